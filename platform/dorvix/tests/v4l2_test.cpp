// The V4L2 path's device-independent parts: the mode list, the control
// scales and the sysfs listing (over a made-up sysfs tree).
#include "v4l2controls.h"
#include "v4l2devices.h"
#include "v4l2modes.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace dorvix;

namespace {

constexpr uint32_t kMjpg = V4L2_PIX_FMT_MJPEG;
constexpr uint32_t kYuyv = V4L2_PIX_FMT_YUYV;
constexpr uint32_t kH264 = V4L2_PIX_FMT_H264;

}  // namespace

TEST(ModeList, MjpegFirstInCameraOrderThenYuyvOnlySizes)
{
    // MJPEG is listed last here to show that the input order of formats does not matter. Its
    // repeated 1920 x 1080 counts once, the YUYV sizes it already offers are dropped, and H.264
    // adds nothing, which leaves 160 x 120 as the only YUYV mode.
    const std::vector<FormatSizes> formats = {
        {kYuyv, {{640, 480}, {160, 120}, {1280, 720}}},
        {kH264, {{3840, 2160}}},
        {kMjpg, {{1920, 1080}, {640, 480}, {1280, 720}, {1920, 1080}}},
    };
    const std::vector<Mode> expected = {{1920, 1080, kMjpg}, {640, 480, kMjpg}, {1280, 720, kMjpg}, {160, 120, kYuyv}};
    EXPECT_EQ(buildModeList(formats), expected);
    // Asked twice, the same list: the positions are stored as settings.
    EXPECT_EQ(buildModeList(formats), buildModeList(formats));
}

TEST(ModeList, NoUsableFormatGivesNoModes)
{
    EXPECT_TRUE(buildModeList({{kH264, {{1920, 1080}}}}).empty());
    // A usable format with a zero size must not produce a mode either.
    EXPECT_TRUE(buildModeList({{kMjpg, {{0, 0}}}}).empty());
}

TEST(ModeList, IndexOutsideTheListIsClamped)
{
    // Covers both ends and the first index past the end: 8 of 8 becomes 7. An empty list has no
    // valid position, so it gives -1 instead of 0.
    const struct {
        int index, count, expected;
    } cases[] = {
        {0, 8, 0}, {5, 8, 5}, {7, 8, 7}, {8, 8, 7}, {99, 3, 2}, {-1, 8, 0}, {5, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clampModeIndex(c.index, c.count), c.expected) << c.index << " of " << c.count;
}

TEST(ControlScale, ExposureIsLog2SecondsIn100MicrosecondUnits)
{
    // One second is 10000 units, so the value is 10000 * 2^v, rounded and then held within the
    // range. For v = -5 that is 312.5, giving 313; for v = -14 it is 0.61, giving 1; v = 3 would
    // be 80000 and stops at 10000.
    const ControlRange uvc{1, 10000, 1};
    const struct {
        int v, expected;
    } cases[] = {
        {-1, 5000}, {-5, 313}, {-10, 10}, {-13, 1}, {-14, 1}, {0, 10000}, {3, 10000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exposureToDevice(c.v, uvc), c.expected) << "v=" << c.v;
    // A camera with a narrow range and a coarse step.
    EXPECT_EQ(exposureToDevice(-1, ControlRange{3, 2047, 1}), 2047);
    // The exact result is about 1.2, below this camera's minimum, so it is raised to 3.
    EXPECT_EQ(exposureToDevice(-13, ControlRange{3, 2047, 1}), 3);
    // 312.5 lies between the steps 300 and 350 and goes to the nearer one.
    EXPECT_EQ(exposureToDevice(-5, ControlRange{0, 1000, 50}), 300);
}

TEST(ControlScale, PictureControlsMapOntoTheCameraRange)
{
    // The expected values follow from a linear mapping of the program's range onto the camera's.
    // Property 1 runs from -64 to 64, so 0 is halfway and lands on 127.5 of 0 to 255, rounded to
    // 128. Property 3 runs from 64 to 192, so 128 lands on 100 of 0 to 200.
    const struct {
        int property, value;
        ControlRange range;
        int expected;
    } cases[] = {
        // The maker's ranges pass through unchanged.
        {1, -64, {-64, 64, 1}, -64},
        {1, 17, {-64, 64, 1}, 17},
        {2, 96, {32, 96, 1}, 96},
        {3, 100, {64, 192, 1}, 100},
        // Another camera: ends to ends, middle to middle.
        {1, -64, {0, 255, 1}, 0},
        {1, 0, {0, 255, 1}, 128},
        {1, 64, {0, 255, 1}, 255},
        {2, 64, {0, 100, 1}, 50},
        {3, 128, {0, 200, 10}, 100},
        // Out of the program's range: pulled to its end first.
        {1, 500, {0, 255, 1}, 255},
        {3, 0, {0, 255, 1}, 0},
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so a call that returns true without writing its
        // result is caught.
        int value = -999;
        ASSERT_TRUE(procAmpToDevice(c.property, c.value, c.range, value));
        EXPECT_EQ(value, c.expected) << "property " << c.property << " value " << c.value;
    }
    int unused = 0;
    // A property without a known range is refused rather than passed through.
    EXPECT_FALSE(procAmpToDevice(4, 10, ControlRange{0, 255, 1}, unused));
}

namespace {

// A made-up /sys/class/video4linux: entries link into a device tree whose
// USB device folder holds idVendor and idProduct, as the kernel lays it out.
class FakeSysfs : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::path(::testing::TempDir()) / "fakesysfs";
        // Clears what an interrupted earlier run may have left, since creating a symlink that
        // already exists would throw.
        fs::remove_all(root);
        fs::create_directories(root / "class");
    }
    void TearDown() override { fs::remove_all(root); }

    // The ids sit one level above the folder that the device link resolves to. For video2,
    // class/video2/device leads to devices/usb1/1-video2/1-1:1.0, and idVendor is in 1-video2, so
    // a lookup has to resolve the links before going up.
    void addUsbNode(const std::string& name, const std::string& vendor, const std::string& product)
    {
        const fs::path usb = root / "devices/usb1" / ("1-" + name);
        const fs::path iface = usb / "1-1:1.0";
        fs::create_directories(iface / "video4linux" / name);
        std::ofstream(usb / "idVendor") << vendor << "\n";
        std::ofstream(usb / "idProduct") << product << "\n";
        fs::create_directory_symlink(iface, iface / "video4linux" / name / "device");
        fs::create_directory_symlink(iface / "video4linux" / name, root / "class" / name);
    }
    // Has the same links but no id files, like a camera that is not on USB.
    void addPlatformNode(const std::string& name)
    {
        const fs::path dev = root / "devices/platform/cam" / name;
        fs::create_directories(dev);
        fs::create_directory_symlink(root / "devices/platform/cam", dev / "device");
        fs::create_directory_symlink(dev, root / "class" / name);
    }

    fs::path root;
};

}  // namespace

// Nodes are added out of order, and as text video10 would sort before video2, so only a numeric
// sort passes. The platform camera stays in the list with empty ids.
TEST_F(FakeSysfs, ListsCaptureNodesInNumberOrderWithTheirUsbIds)
{
    addUsbNode("video10", "046D", "085c");
    addUsbNode("video2", "e3a9", "a3c4");
    addUsbNode("video3", "e3a9", "a3c4");  // the metadata node of the same camera
    addPlatformNode("video0");
    // Stands in for the real probe, so no device is opened; it is given the full node path, not
    // the bare name.
    const auto capture = [](const std::string& node) { return node != "/dev/video3"; };

    const std::vector<DeviceInfo> devices = listSysfsDevices((root / "class").string(), "/dev", capture);
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].node, "/dev/video0");
    EXPECT_EQ(devices[0].vendor, "");
    EXPECT_EQ(devices[1].node, "/dev/video2");
    EXPECT_EQ(devices[1].vendor, "e3a9");
    EXPECT_EQ(devices[1].product, "a3c4");
    EXPECT_EQ(devices[2].node, "/dev/video10");
    EXPECT_EQ(devices[2].vendor, "046d") << "ids are compared in lower case";
}

TEST_F(FakeSysfs, MissingClassFolderListsNothing)
{
    // The probe accepts everything, so the empty result can only come from the absent folder.
    EXPECT_TRUE(listSysfsDevices((root / "absent").string(), "/dev", [](const std::string&) { return true; }).empty());
}

TEST(CaptureProbe, NodesThatAreNoCameraAreRefused)
{
    // The first path exists but is no video device; the second does not exist at all.
    EXPECT_FALSE(isCaptureNode("/dev/null"));
    EXPECT_FALSE(isCaptureNode("/nonexistent/video0"));
}
