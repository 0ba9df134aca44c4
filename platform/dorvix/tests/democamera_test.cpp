// The layer's C interface driven on the demo camera: counting and presence,
// the mode list, frames and their layout, reopening, closing, the picture
// option and the call log.
#include "demoscene.h"
#include "dorvix.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// What the callback saw: the last frame turned upright, every frame's size
// in order, and the stream ends it was told of.
struct Received {
    std::mutex mutex;
    std::condition_variable arrived;
    cv::Mat upright;
    std::vector<cv::Size> sizes;
    int count = 0;
    int ends = 0;
    bool rowsWrong = false;
};
Received received;

void onFrame(unsigned char* bgr, int, int width, int height)
{
    if (!bgr) {
        std::lock_guard<std::mutex> lock(received.mutex);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
        ++received.ends;
        received.arrived.notify_all();
        return;
    }
    const cv::Mat bottomUp(height, width, CV_8UC3, bgr);  // rows of exactly width * 3 bytes
    cv::Mat upright;
    cv::flip(bottomUp, upright, 0);
    std::lock_guard<std::mutex> lock(received.mutex);
    received.upright = upright;
    received.sizes.push_back(upright.size());
    ++received.count;
    received.arrived.notify_all();
}

// Waits for `more` frames after the present one; the last is returned. The
// bound only stops a broken stream from hanging the test: a first frame of
// the largest mode can take seconds on a machine running two suites at once.
cv::Mat waitFrames(int more, std::chrono::milliseconds limit = 60000ms)
{
    std::unique_lock<std::mutex> lock(received.mutex);
    const int target = received.count + more;
    received.arrived.wait_for(lock, limit, [&] { return received.count >= target; });
    return received.count >= target ? received.upright.clone() : cv::Mat();
}

int framesSoFar()
{
    std::lock_guard<std::mutex> lock(received.mutex);
    return received.count;
}

// Waits for the stream's own end; false when it did not come.
bool waitEnd(int endsBefore, std::chrono::milliseconds limit = 60000ms)
{
    std::unique_lock<std::mutex> lock(received.mutex);
    return received.arrived.wait_for(lock, limit, [&] { return received.ends > endsBefore; });
}

int endsSoFar()
{
    std::lock_guard<std::mutex> lock(received.mutex);
    return received.ends;
}

// The sizes of the frames from position `from` on, in order.
std::vector<cv::Size> sizesFrom(int from)
{
    std::lock_guard<std::mutex> lock(received.mutex);
    return std::vector<cv::Size>(received.sizes.begin() + std::min<size_t>(size_t(from), received.sizes.size()),
                                 received.sizes.end());
}

std::string tempFile(const std::string& name)
{
    return ::testing::TempDir() + "/" + name;
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::trunc) << text;
}

cv::Vec3b at(const cv::Mat& m, int x, int y)
{
    return m.at<cv::Vec3b>(y, x);
}

// Red, green and blue in the top-left, top-right and bottom-left corners.
void expectCornerMarkers(const cv::Mat& upright)
{
    const int side = dorvix::markerSide(upright.cols, upright.rows);
    const int c = dorvix::markerMargin(upright.cols, upright.rows) + side / 2;
    EXPECT_EQ(at(upright, c, c), cv::Vec3b(0, 0, 255)) << "red top-left";
    EXPECT_EQ(at(upright, upright.cols - 1 - c, c), cv::Vec3b(0, 255, 0)) << "green top-right";
    EXPECT_EQ(at(upright, c, upright.rows - 1 - c), cv::Vec3b(255, 0, 0)) << "blue bottom-left";
}

class DemoCamera : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TAVRENIX_CAMERA", "demo", 1);
        unsetenv("TAVRENIX_CAMERA_PRESENCE");
        unsetenv("TAVRENIX_CAMERA_IMAGE");
        unsetenv("TAVRENIX_CAMERA_PRODUCT");
        unsetenv("TAVRENIX_CAMERA_LOG");
        eInitLib();
    }
    void TearDown() override { eCloseCamera(0); }

    void openAt(int index)
    {
        ASSERT_GT(eGetCameraCount(), 0);
        ASSERT_EQ(eOpenCamera(0, 0), 0);
        eSetResolution(0, index);
        hSetVideoCB(0, onFrame);
    }
};

}  // namespace

TEST_F(DemoCamera, ReportsTheMakersIdsAndItsModes)
{
    ASSERT_EQ(eGetCameraCount(), 1);
    EXPECT_EQ(eGetResCount(0), 0) << "no modes before the camera is open";
    ASSERT_EQ(eOpenCamera(0, 0), 0);
    EXPECT_STREQ(eGetCameraPID(0), "e3a9");
    EXPECT_STREQ(eGetCameraVID(0), "a3c0");
    const int count = eGetResCount(0);
    ASSERT_GE(count, 7);
    EXPECT_EQ(eGetResWidth(0, 1) * 3, eGetResHeight(0, 1) * 4) << "index 1 is 4:3";
    EXPECT_EQ(eGetResWidth(0, 5), 1280);
    EXPECT_EQ(eGetResHeight(0, 5), 720);
    EXPECT_EQ(eGetResWidth(0, count), 0);
    EXPECT_EQ(eGetResWidth(0, -1), 0);

    setenv("TAVRENIX_CAMERA_PRODUCT", "A3C4", 1);
    eCloseCamera(0);
    ASSERT_EQ(eOpenCamera(0, 0), 0);
    EXPECT_STREQ(eGetCameraVID(0), "a3c4");
}

TEST_F(DemoCamera, PresenceFileSaysHowManyArePluggedIn)
{
    const std::string presence = tempFile("presence");
    setenv("TAVRENIX_CAMERA_PRESENCE", presence.c_str(), 1);
    const struct {
        const char* text;
        int count;
    } cases[] = {
        {"0", 0}, {"1\n", 1}, {"2", 2}, {"7", 2}, {"-3", 0}, {"junk", 0},
    };
    for (const auto& c : cases) {
        writeFile(presence, c.text);
        EXPECT_EQ(eGetCameraCount(), c.count) << "file holding " << c.text;
        const std::vector<std::string> names = dorvixDeviceNames();
        EXPECT_EQ(int(names.size()), c.count);
        for (const std::string& name : names)
            EXPECT_EQ(name.rfind("usb-e3a9-a3c0:", 0), 0u) << name;
    }
    std::remove(presence.c_str());
    EXPECT_EQ(eGetCameraCount(), 0) << "no file, no camera";
    EXPECT_EQ(eOpenCamera(0, 0), -1);
    EXPECT_EQ(eGetResCount(0), 0);
}

TEST_F(DemoCamera, FramesArriveBottomUpAtTheChosenModeWithTheScene)
{
    openAt(5);
    const cv::Mat frame = waitFrames(2);
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame.cols, 1280);
    EXPECT_EQ(frame.rows, 720);
    expectCornerMarkers(frame);

    // The page in the middle is white paper; the desk around it is darker.
    const cv::Vec3b paper = at(frame, frame.cols * 45 / 100, frame.rows * 70 / 100);
    const cv::Vec3b desk = at(frame, frame.cols / 8, frame.rows / 2);
    EXPECT_GT(paper[0] + paper[1] + paper[2], 3 * 230);
    EXPECT_LT(desk[0] + desk[1] + desk[2], 3 * 120);

    // The page's QR code can be read.
    const ZXing::ImageView view(frame.data, frame.cols, frame.rows, ZXing::ImageFormat::BGR, int(frame.step));
    const ZXing::Result code = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    EXPECT_EQ(code.text(), dorvix::kDemoQrText);

    // Only the frame counter changes from frame to frame.
    const cv::Mat later = waitFrames(1);
    ASSERT_FALSE(later.empty());
    cv::Mat difference;
    cv::absdiff(frame, later, difference);
    cv::Mat outside = difference.clone();
    outside(dorvix::counterArea(frame.cols, frame.rows)).setTo(cv::Scalar::all(0));
    EXPECT_EQ(cv::countNonZero(outside.reshape(1)), 0);
    EXPECT_GT(cv::countNonZero(difference.reshape(1)), 0) << "the counter moves";
}

TEST_F(DemoCamera, ResolutionChangesAndOutOfRangeIndicesAreClamped)
{
    openAt(7);
    cv::Mat frame = waitFrames(1);
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame.size(), cv::Size(640, 480));

    eSetResolution(0, 99);  // past the end: the last mode
    frame = waitFrames(2);
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame.size(), cv::Size(640, 480));

    eSetResolution(0, 3);
    frame = waitFrames(2);
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame.size(), cv::Size(1920, 1080));
    expectCornerMarkers(frame);

    eSetResolution(0, -4);  // before the start: the first mode
    frame = waitFrames(2);
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame.size(), cv::Size(eGetResWidth(0, 0), eGetResHeight(0, 0)));
}

TEST_F(DemoCamera, CloseStopsFramesAndIsSafeTwice)
{
    openAt(7);
    ASSERT_FALSE(waitFrames(1).empty());
    const int endsBefore = endsSoFar();
    EXPECT_EQ(eCloseCamera(0), 0);
    const int after = framesSoFar();
    EXPECT_EQ(eCloseCamera(0), 0);
    EXPECT_EQ(eGetResCount(0), 0);
    // Calls on a closed camera do nothing and do not crash.
    EXPECT_EQ(eSetResolution(0, 2), -1);
    EXPECT_EQ(eSetCameraProp(0, 1, 7, 0), -1);
    EXPECT_EQ(eSetVideoProcAmp(0, 1, 10, 0), -1);

    // And it opens again. Checked by order, not by waiting a while: every
    // frame after the close is the new mode's, and a close is no end.
    openAt(6);
    EXPECT_FALSE(waitFrames(2).empty());
    for (const cv::Size& size : sizesFrom(after))
        EXPECT_EQ(size, cv::Size(1024, 768));
    EXPECT_EQ(endsSoFar(), endsBefore);
}

TEST_F(DemoCamera, UnpluggedCameraStopsDeliveringAndComesBack)
{
    const std::string presence = tempFile("presence-unplug");
    setenv("TAVRENIX_CAMERA_PRESENCE", presence.c_str(), 1);
    writeFile(presence, "1");
    openAt(7);
    ASSERT_FALSE(waitFrames(1).empty());

    const int endsBefore = endsSoFar();
    writeFile(presence, "0");
    EXPECT_EQ(eGetCameraCount(), 0);
    // The stream ends by itself and says so once; no frame of it follows.
    ASSERT_TRUE(waitEnd(endsBefore));
    const int atEnd = framesSoFar();
    eCloseCamera(0);

    writeFile(presence, "1");
    openAt(6);
    EXPECT_FALSE(waitFrames(2).empty());
    for (const cv::Size& size : sizesFrom(atEnd))
        EXPECT_EQ(size, cv::Size(1024, 768));
    EXPECT_EQ(endsSoFar(), endsBefore + 1);
}

TEST_F(DemoCamera, ShowsTheChosenPictureInstead)
{
    // A 4:3 picture: left half yellow, right half magenta; as PNG, as PNG
    // with an alpha channel (dropped, not blended) and as JPEG (lossy).
    cv::Mat picture(300, 400, CV_8UC3, cv::Scalar(0, 255, 255));
    picture(cv::Rect(200, 0, 200, 300)).setTo(cv::Scalar(255, 0, 255));
    cv::Mat translucent(300, 400, CV_8UC4, cv::Scalar(0, 255, 255, 100));
    translucent(cv::Rect(200, 0, 200, 300)).setTo(cv::Scalar(255, 0, 255, 30));
    const struct {
        const char* file;
        cv::Mat pixels;
        int tolerance;
    } cases[] = {{"picture.png", picture, 0}, {"translucent.png", translucent, 0}, {"picture.jpg", picture, 12}};
    const auto near = [](cv::Vec3b seen, cv::Vec3b wanted, int tolerance) {
        return cv::norm(cv::Vec3i(seen) - cv::Vec3i(wanted), cv::NORM_INF) <= tolerance;
    };
    for (const auto& c : cases) {
        const std::string path = tempFile(c.file);
        ASSERT_TRUE(cv::imwrite(path, c.pixels));
        setenv("TAVRENIX_CAMERA_IMAGE", path.c_str(), 1);
        openAt(7);  // 640 x 480, the same aspect
        const cv::Mat frame = waitFrames(2);
        ASSERT_FALSE(frame.empty()) << c.file;
        EXPECT_PRED3(near, at(frame, 100, 240), cv::Vec3b(0, 255, 255), c.tolerance) << c.file;
        EXPECT_PRED3(near, at(frame, 540, 240), cv::Vec3b(255, 0, 255), c.tolerance) << c.file;
        EXPECT_PRED3(near, at(frame, 100, 5), cv::Vec3b(0, 255, 255), c.tolerance) << c.file << ": markers over it";
        eCloseCamera(0);
    }

    // An unreadable or unknown picture falls back to the drawn scene.
    const std::string text = tempFile("picture.txt");
    std::ofstream(text) << "not a picture";
    for (const std::string& path : {tempFile("absent.png"), text}) {
        setenv("TAVRENIX_CAMERA_IMAGE", path.c_str(), 1);
        openAt(7);
        const cv::Mat scene = waitFrames(2);
        ASSERT_FALSE(scene.empty()) << path;
        expectCornerMarkers(scene);
        eCloseCamera(0);
    }
}

TEST_F(DemoCamera, CallLogRecordsWhatTheProgramAsked)
{
    const std::string log = tempFile("calls.log");
    std::remove(log.c_str());
    setenv("TAVRENIX_CAMERA_LOG", log.c_str(), 1);
    openAt(5);
    eSetCameraProp(0, 1, 7, 0);
    eSetCameraProp(0, 1, 7, 1);
    eSetCameraProp(0, -5, 1, 1);
    eSetVideoProcAmp(0, 3, 128, 0);
    eCloseCamera(0);

    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "eOpenCamera 0 0\neSetResolution 0 5\nhSetVideoCB 0 1\n"
              "eSetCameraProp 0 1 7 0\neSetCameraProp 0 1 7 1\neSetCameraProp 0 -5 1 1\n"
              "eSetVideoProcAmp 0 3 128 0\neCloseCamera 0\n");
}
