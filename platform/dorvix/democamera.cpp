#include "democamera.h"

#include "demoscene.h"
#include "frameconvert.h"
#include "picturefile.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace dorvix {

const char* const kDemoDefaultProduct = "a3c0";

namespace {

constexpr auto kFramePeriod = std::chrono::milliseconds(40);  // 25 frames a second

std::string productId()
{
    const char* text = std::getenv("TAVRENIX_CAMERA_PRODUCT");
    if (!text || std::strlen(text) != 4 ||
        !std::all_of(text, text + 4, [](unsigned char c) { return std::isxdigit(c); }))
        return kDemoDefaultProduct;
    std::string id(text);
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return id;
}

// The scene of one stream: the drawn scene, or the chosen picture.
cv::Mat streamPicture(int width, int height, bool& drawn)
{
    drawn = true;
    if (const char* path = std::getenv("TAVRENIX_CAMERA_IMAGE"); path && *path) {
        const cv::Mat picture = readPicture(path);
        if (!picture.empty()) {
            drawn = false;
            return fitPicture(picture, width, height);
        }
        std::fprintf(stderr, "dorvix: cannot read the demo picture %s, drawing the scene\n", path);
    }
    return drawDemoScene(width, height);
}

// The part of the scene under the counter, kept so that every frame's
// counter is drawn on the clean scene.
struct CounterPatch {
    cv::Rect area;  // in the upright scene
    cv::Mat background;
};

CounterPatch counterPatch(const cv::Mat& scene)
{
    const cv::Rect area = counterArea(scene.cols, scene.rows);
    return CounterPatch{area, scene(area).clone()};
}

// Draws the counter over its part of a bottom-up frame.
void stampCounter(const CounterPatch& counter, long number, BgrFrame& frame)
{
    cv::Mat patch = counter.background.clone();
    drawCounter(patch, number);
    cv::Mat bottomUp(frame.height, frame.width, CV_8UC3, frame.pixels.data());
    const cv::Rect& area = counter.area;
    const cv::Rect flipped(area.x, frame.height - area.y - area.height, area.width, area.height);
    cv::Mat target = bottomUp(flipped);
    cv::flip(patch, target, 0);
}

}  // namespace

int demoPresence()
{
    const char* path = std::getenv("TAVRENIX_CAMERA_PRESENCE");
    if (!path || !*path)
        return 1;
    std::ifstream in(path);
    int count = 0;
    if (!(in >> count))
        return 0;
    return std::clamp(count, 0, 2);
}

std::vector<DeviceInfo> demoDevices()
{
    std::vector<DeviceInfo> devices;
    const std::string product = productId();
    const int count = demoPresence();
    for (int i = 0; i < count; ++i)
        devices.push_back(DeviceInfo{"demo" + std::to_string(i), "e3a9", product, true});
    return devices;
}

const std::vector<Mode>& demoModes()
{
    static const std::vector<Mode> modes = {
        {3264, 2448, 0}, {2592, 1944, 0}, {2048, 1536, 0}, {1920, 1080, 0},
        {1600, 1200, 0}, {1280, 720, 0},  {1024, 768, 0},  {640, 480, 0},
    };
    return modes;
}

DemoCamera::DemoCamera() = default;

DemoCamera::~DemoCamera()
{
    stopStream();
}

bool DemoCamera::startStream(int modeIndex, FrameSink sink)
{
    stopStream();
    const std::vector<Mode>& all = demoModes();
    if (modeIndex < 0 || modeIndex >= int(all.size()))
        return false;
    const Mode mode = all[size_t(modeIndex)];
    thread_.start([mode, sink = std::move(sink)](StreamThread& thread) {
        // One frame buffer for the whole stream: only the counter changes
        // from frame to frame, and a full-size picture of the largest mode
        // is 25 MB (the sink reads the frame and does not change it).
        bool drawn = true;
        BgrFrame frame;
        CounterPatch counter;
        {
            const cv::Mat scene = streamPicture(mode.width, mode.height, drawn);
            uprightToBottomUp(scene.data, scene.cols, scene.rows, scene.step, frame);
            if (drawn)
                counter = counterPatch(scene);
        }
        auto next = StreamThread::Clock::now();
        for (long number = 0; !thread.stopping(); ++number) {
            // Pulled out: the stream ends, as a real camera's does.
            if (demoPresence() < 1) {
                sink(nullptr, 0, 0);
                return;
            }
            if (drawn)
                stampCounter(counter, number, frame);
            sink(frame.pixels.data(), frame.width, frame.height);
            next = std::max(next + kFramePeriod, StreamThread::Clock::now());
            if (!thread.waitUntil(next))
                return;
        }
    });
    return true;
}

void DemoCamera::stopStream()
{
    thread_.stop();
}

}  // namespace dorvix
