// The layer's calls as the program links them, each handed on to the
// recorder engine (libmovrel_engine.so beside this library). The engine links
// FFmpeg, whose eighty-odd libraries took a good part of the program's
// start-up, so it is loaded at the first call instead: the first recording,
// audio input list or PDF. Without the engine every call fails as a broken
// encoder would: starts report MOVREL_ENCODER_FAILED, the rest do nothing.
#include "movrel.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace {

// The folder of this library, with its trailing '/'.
std::string ownFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&ownFolder), &info) || !info.dli_fname)
        return std::string();
    const std::string path(info.dli_fname);
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void* engine()
{
    static void* const handle = [] {
        const std::string path = ownFolder() + "libmovrel_engine.so";
        void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!h)
            std::fprintf(stderr, "movrel: the recorder engine did not load: %s\n", dlerror());
        return h;
    }();
    return handle;
}

// The engine's own definition of the call: looked up in the engine, never in
// this library, whose calls carry the same names.
template <typename Fn>
Fn* engineCall(const char* name)
{
    void* handle = engine();
    return handle ? reinterpret_cast<Fn*>(dlsym(handle, name)) : nullptr;
}

}  // namespace

#define MOVREL_FORWARD(type, name, params, args, fallback)           \
    type name params                                                 \
    {                                                                \
        static auto* const call = engineCall<decltype(name)>(#name); \
        return call ? call args : fallback;                          \
    }
#define MOVREL_FORWARD_VOID(name, params, args)                      \
    void name params                                                 \
    {                                                                \
        static auto* const call = engineCall<decltype(name)>(#name); \
        if (call)                                                    \
            call args;                                               \
    }

extern "C" {

MOVREL_FORWARD(int, Movrel_VideoCap_start,
               (int width, int height, int fps, int audioIndex, int quality, const char* path),
               (width, height, fps, audioIndex, quality, path), MOVREL_ENCODER_FAILED)
MOVREL_FORWARD_VOID(Movrel_VideoCap_writrDate, (unsigned char* bgr, int a, int b, int c), (bgr, a, b, c))
MOVREL_FORWARD_VOID(Movrel_VideoCap_writeFrame, (const unsigned char* bgr, int width, int height, int bytesPerLine),
                    (bgr, width, height, bytesPerLine))
MOVREL_FORWARD_VOID(Movrel_VideoCap_pause, (), ())
MOVREL_FORWARD_VOID(Movrel_VideoCap_resume, (), ())
MOVREL_FORWARD_VOID(Movrel_VideoCap_mute, (), ())
MOVREL_FORWARD_VOID(Movrel_VideoCap_unmute, (), ())
MOVREL_FORWARD(int, Movrel_VideoCap_stop, (), (), MOVREL_NOT_RECORDING)
MOVREL_FORWARD(int, Movrel_VideoCap_status, (), (), MOVREL_NOT_RECORDING)

MOVREL_FORWARD(int, Movrel_ScreenCap_start,
               (int screenWidth, int screenHeight, int fps, int audioIndex, int quality, const char* path),
               (screenWidth, screenHeight, fps, audioIndex, quality, path), MOVREL_ENCODER_FAILED)
MOVREL_FORWARD_VOID(Movrel_ScreenCap_pause, (), ())
MOVREL_FORWARD_VOID(Movrel_ScreenCap_resume, (), ())
MOVREL_FORWARD_VOID(Movrel_ScreenCap_mute, (), ())
MOVREL_FORWARD_VOID(Movrel_ScreenCap_unmute, (), ())
MOVREL_FORWARD(int, Movrel_ScreenCap_stop, (), (), MOVREL_NOT_RECORDING)
MOVREL_FORWARD(int, Movrel_ScreenCap_status, (), (), MOVREL_NOT_RECORDING)

MOVREL_FORWARD_VOID(Movrel_Audio_init, (), ())
MOVREL_FORWARD(int, Movrel_Audio_Count, (), (), 0)
MOVREL_FORWARD_VOID(Movrel_Audio_uninit, (), ())

MOVREL_FORWARD(bool, Movrel_PDF, (const char* imagePath, const char* pdfPath), (imagePath, pdfPath), false)
}

std::string Movrel_Audio_getName(int index)
{
    // A C++ call: the engine offers it under a C name (see audiolist.cpp).
    static auto* const call = engineCall<void(int, std::string*)>("Movrel_Audio_getNameInto");
    std::string name;
    if (call)
        call(index, &name);
    return name;
}
