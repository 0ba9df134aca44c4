// The shared library exports the command and serial families under their
// exact names: plain C names, and the one C++ name existing callers link.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

const char* const kExports[] = {
    "KQ_SendSetSSID",
    "KQ_SendSetPassword",
    "KQ_SendClearPass",
    "KQ_SendSetChannel",
    "KQ_SendApParams",
    "KQ_SendApParamsWithIp",
    "KQ_SendClearApParams",
    "KQ_SendSetEthernet",
    "KQ_SendSetResolution",
    "KQ_SendGetResolution",
    "KQ_SendGetCameraParams",
    "KQ_SendSetCameraParams",
    "KQ_SendResetCameraParams",
    "KQ_SendSetAutoFocus",
    "_Z22KQ_SendSetAutoExposurePKci",
    "KQ_SendGetCameraValue",
    "KQ_SendSetCameraValue",
    "KQ_SendQueryCameraValue",
    "KQ_SendReboot",
    "KQ_SendGetKeyStatus",
    "KQ_SendGetVersion",
    "KQ_SendGetVersionWithIp",
    "KQ_SendGetBattery",
    "KQ_SendGetBattery2",
    "KQ_SendGetDeviceType",
    "KQ_SendSetDeviceType",
    "KQ_SendGetDeviceValue",
    "KQ_SendSetDeviceValue",
    "KQ_SendGetIMUData",
    "KQ_SendSetWZPRLed",
    "KQ_SendSetWZPRFan",
    "KQ_SendK42Update",
    "KQ_InitUartSocket",
    "KQ_DeinitUartSocket",
    "KQ_UartSendData",
    "KQ_UartRecvData",
};

// The library sits beside the test program (a sanitizer's dlopen would not
// search the program's own run path).
std::string besideThisProgram(const char* file)
{
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
    return path.substr(0, path.rfind('/') + 1) + file;
}

TEST(CommandExports, EveryNameResolvesAndInternalsStayHidden)
{
    void* library = dlopen(besideThisProgram("libKestrom.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : kExports)
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    EXPECT_EQ(dlsym(library, "KQ_SendSetAutoExposure"), nullptr);  // only under its C++ name
    EXPECT_EQ(dlsym(library, "_Z15udpEndpointOpenPKcti"), nullptr);
    EXPECT_EQ(dlsym(library, "udpEndpointOpen"), nullptr);
    dlclose(library);
}

}  // namespace
