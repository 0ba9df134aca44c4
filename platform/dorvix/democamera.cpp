#include "democamera.h"

#include "demoscene.h"
#include "frameconvert.h"

#include <opencv2/imgproc.hpp>
#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dorvix {

// ---- The picture file ----
// The demo camera's chosen picture, read from its file: PNG through libpng,
// JPEG through libturbojpeg, told apart by their first bytes. Reading them
// here keeps OpenCV's image codecs, and the hundred-odd libraries they bring
// along, out of the program's start-up.
namespace {

using Bytes = std::vector<unsigned char>;

Bytes fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isPng(const Bytes& bytes)
{
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

bool isJpeg(const Bytes& bytes)
{
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// Read with alpha and dropped afterwards: the colours stay as stored, with
// nothing blended over a background.
cv::Mat decodePng(const Bytes& bytes)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return cv::Mat();
    image.format = PNG_FORMAT_BGRA;
    cv::Mat bgra(int(image.height), int(image.width), CV_8UC4);
    if (!png_image_finish_read(&image, nullptr, bgra.data, png_int_32(bgra.step), nullptr)) {
        png_image_free(&image);
        return cv::Mat();
    }
    cv::Mat bgr;
    cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
    return bgr;
}

cv::Mat decodeJpeg(const Bytes& bytes)
{
    tjhandle tj = tjInitDecompress();
    if (!tj)
        return cv::Mat();
    cv::Mat bgr;
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    const auto size = static_cast<unsigned long>(bytes.size());
    if (tjDecompressHeader3(tj, bytes.data(), size, &width, &height, &subsampling, &colourspace) == 0 && width > 0 &&
        height > 0) {
        bgr.create(height, width, CV_8UC3);
        if (tjDecompress2(tj, bytes.data(), size, bgr.data, width, int(bgr.step), height, TJPF_BGR, 0) != 0 &&
            tjGetErrorCode(tj) != TJERR_WARNING)
            bgr.release();
    }
    tjDestroy(tj);
    return bgr;
}

}  // namespace

// The picture as upright BGR, an alpha channel dropped; empty when the file
// is missing, broken or neither PNG nor JPEG.
cv::Mat readPicture(const std::string& path)
{
    const Bytes bytes = fileBytes(path);
    if (isPng(bytes))
        return decodePng(bytes);
    if (isJpeg(bytes))
        return decodeJpeg(bytes);
    return cv::Mat();
}

// ---- The demo camera ----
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
