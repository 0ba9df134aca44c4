// The camera controller driven on the demo camera: opening at the stored
// resolution, the frames it hands on, resolution changes and the list with
// and without the extra entry, focusing, closing and unplugging.
#include "appcontext.h"
#include "controlcenter.h"
#include "dorvix.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Limits only bound a hang: under load an 8-megapixel demo frame can take
// seconds, and every wait ends at its event.
constexpr auto kFrameLimit = 120000ms;
constexpr int kSignalLimitMs = 120000;

// The controller reports a stream's end through the event loop.
QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "controlcenter_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// Frames the controller emitted, on the camera thread.
class FrameLog {
public:
    void add(const QImage& image)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        last_ = image;
        sizes_.push_back(image.size());
        ++count_;
        arrived_.notify_all();
    }
    // The frame `more` frames from now, or a null image after the limit.
    QImage next(int more = 1, std::chrono::milliseconds limit = kFrameLimit)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        const int target = count_ + more;
        arrived_.wait_for(lock, limit, [&] { return count_ >= target; });
        return count_ >= target ? last_ : QImage();
    }
    int count()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return count_;
    }
    // The sizes of the frames from position `from` on, in order.
    std::vector<QSize> sizesFrom(int from)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::vector<QSize>(sizes_.begin() + std::min<size_t>(size_t(from), sizes_.size()), sizes_.end());
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    QImage last_;
    std::vector<QSize> sizes_;
    int count_ = 0;
};

std::string tempPath(const char* name)
{
    return ::testing::TempDir() + "/" + name;
}

void writeFile(const std::string& path, const char* text)
{
    std::ofstream(path, std::ios::trunc) << text;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

QString sizeText(const QImage& image)
{
    return QStringLiteral("%1 x %2").arg(image.width()).arg(image.height());
}

class ControlCenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        setenv("TAVRENIX_CAMERA", "demo", 1);
        presence = tempPath("presence");
        writeFile(presence, "1");
        setenv("TAVRENIX_CAMERA_PRESENCE", presence.c_str(), 1);
        unsetenv("TAVRENIX_CAMERA_PRODUCT");
        unsetenv("TAVRENIX_CAMERA_LOG");
        AppContext::writeSetting(QStringLiteral("root/resolution_teaching"), QStringLiteral("5"));
        AppContext* ctx = AppContext::instance();
        ctx->cameraOpen = false;
        ctx->deviceKind = 0;

        center = std::make_unique<ControlCenter>();
        QObject::connect(center.get(), &ControlCenter::sendVideoFrame,
                         [this](const QImage& image) { frames.add(image); });
        QObject::connect(center.get(), &ControlCenter::sendHasDevice, [this](bool flag) {
            if (flag)
                ++hasDeviceSignals;
        });
        QObject::connect(center.get(), &ControlCenter::sendStreamEnded, [this] { ++streamEnds; });
    }

    // Runs the event loop until the controller reports one more end than
    // `before`; false when none came within the bound.
    bool waitForStreamEnd(int before)
    {
        if (streamEnds <= before) {
            QEventLoop loop;
            QObject::connect(center.get(), &ControlCenter::sendStreamEnded, &loop, &QEventLoop::quit);
            QTimer::singleShot(kSignalLimitMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return streamEnds > before;
    }
    void TearDown() override { center.reset(); }

    std::string presence;
    std::unique_ptr<ControlCenter> center;
    FrameLog frames;
    int hasDeviceSignals = 0;
    int streamEnds = 0;
};

}  // namespace

TEST_F(ControlCenterTest, InitOpensCameraZeroAtTheStoredTeachingResolution)
{
    AppContext::writeSetting(QStringLiteral("root/resolution_teaching"), QStringLiteral("3"));
    AppContext::instance()->deviceKind = 4;
    EXPECT_TRUE(center->resolutionList().isEmpty()) << "nothing before a camera is open";

    EXPECT_EQ(center->init(), 1);
    EXPECT_TRUE(center->opened);
    EXPECT_TRUE(AppContext::instance()->cameraOpen);
    EXPECT_EQ(AppContext::instance()->deviceKind, 0);
    EXPECT_EQ(hasDeviceSignals, 1);
    EXPECT_EQ(center->pidText, QStringLiteral("e3a9"));
    EXPECT_EQ(center->vidText, QStringLiteral("a3c0"));

    const QImage frame = frames.next();
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(sizeText(frame), center->resolutionList().value(3));
    EXPECT_EQ(sizeText(frame), QStringLiteral("1920 x 1080"));
}

TEST_F(ControlCenterTest, DeliveredFrameIsUprightAndUnmirrored)
{
    ASSERT_EQ(center->init(), 1);  // teaching default 5: 1280 x 720
    const QImage frame = frames.next(2);
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.format(), QImage::Format_RGB888);
    EXPECT_EQ(frame.size(), QSize(1280, 720));
    // The demo camera's markers: red top-left, green top-right, blue bottom-left.
    const int c = 720 / 14;
    EXPECT_EQ(frame.pixel(c, c), qRgb(255, 0, 0));
    EXPECT_EQ(frame.pixel(1279 - c, c), qRgb(0, 255, 0));
    EXPECT_EQ(frame.pixel(c, 719 - c), qRgb(0, 0, 255));
    // The fourth corner holds the frame counter on the desk, no marker.
    const QRgb bottomRight = frame.pixel(1279 - c / 4, 719 - c / 4);
    EXPECT_LT(qRed(bottomRight) + qGreen(bottomRight) + qBlue(bottomRight), 3 * 120);
}

TEST_F(ControlCenterTest, UprightImageTurnsOddWidthFramesOverExactly)
{
    // 3 x 2, bottom row first: rows of exactly 9 bytes, which QImage pads.
    const unsigned char bgr[] = {
        1,  2,  3,  4,  5,  6,  7,  8,  9,  // bottom row
        10, 11, 12, 13, 14, 15, 16, 17, 18  // top row
    };
    const QImage image = ControlCenter::uprightImage(bgr, 3, 2);
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixel(0, 0), qRgb(12, 11, 10));
    EXPECT_EQ(image.pixel(2, 0), qRgb(18, 17, 16));
    EXPECT_EQ(image.pixel(0, 1), qRgb(3, 2, 1));
    EXPECT_EQ(image.pixel(2, 1), qRgb(9, 8, 7));
}

TEST_F(ControlCenterTest, ChangeResolutionReopensOnlyAnOpenCamera)
{
    center->changeResolution(7);
    EXPECT_FALSE(center->opened);
    EXPECT_EQ(hasDeviceSignals, 0);
    EXPECT_EQ(eGetResCount(0), 0) << "a closed camera stays closed: no stream to deliver";

    ASSERT_EQ(center->init(), 1);
    const QStringList list = center->resolutionList();
    for (int index : {7, 1, 6}) {
        center->changeResolution(index);
        const QImage frame = frames.next(2);
        ASSERT_FALSE(frame.isNull());
        EXPECT_EQ(sizeText(frame), list.value(index)) << "position " << index;
    }
    // A stored index beyond the list: the last mode.
    center->changeResolution(42);
    EXPECT_EQ(sizeText(frames.next(2)), list.last());
}

TEST_F(ControlCenterTest, ResolutionListHoldsTheCameraModesInOrder)
{
    ASSERT_EQ(center->init(), 1);
    const QStringList list = center->resolutionList();
    ASSERT_EQ(list.size(), eGetResCount(0));
    EXPECT_EQ(list.value(1), QStringLiteral("2592 x 1944"));
    EXPECT_EQ(list.value(5), QStringLiteral("1280 x 720"));
    EXPECT_EQ(center->resolutionList(), list) << "stable between calls";
    EXPECT_TRUE(center->extraResolution().isEmpty());
}

TEST_F(ControlCenterTest, ExtraEntryNeedsTheVendorAndOneOfFourProducts)
{
    const struct {
        const char* pid;
        const char* vid;
        const char* entry;
    } cases[] = {
        {"e3a9", "a3c1", "4633 x 3475"},
        {"e3a9", "a3c2", "4336 x 3252"},
        {"e3a9", "a3c3", "5785 x 4339"},
        {"E3A9", "A3C4", "6000 x 4500"},
        {"e3a9", "a3c0", ""},
        {"a3c4", "e3a9", ""},
        {"046d", "a3c4", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        center->pidText = QString::fromLatin1(c.pid);
        center->vidText = QString::fromLatin1(c.vid);
        EXPECT_EQ(center->extraResolution(), QString::fromLatin1(c.entry)) << c.pid << " " << c.vid;
    }
}

// The extra entry sits at position 0; every later position must still open
// the mode it shows, not the one after it.
TEST_F(ControlCenterTest, ExtraEntryDoesNotShiftTheOtherPositions)
{
    setenv("TAVRENIX_CAMERA_PRODUCT", "A3C4", 1);
    AppContext::writeSetting(QStringLiteral("root/resolution_teaching"), QStringLiteral("6"));
    ASSERT_EQ(center->init(), 1);
    const QStringList list = center->resolutionList();
    ASSERT_EQ(list.size(), eGetResCount(0) + 1);
    EXPECT_EQ(list.first(), QStringLiteral("6000 x 4500"));
    EXPECT_EQ(list.value(1), QStringLiteral("3264 x 2448"));

    // Already the first open, at the stored position 6, shows what the list says.
    EXPECT_EQ(sizeText(frames.next(1)), list.value(6));
    for (int index : {1, 6, 8}) {
        center->changeResolution(index);
        EXPECT_EQ(sizeText(frames.next(2)), list.value(index)) << "position " << index;
    }
    // The extra entry itself opens the largest mode.
    center->changeResolution(0);
    EXPECT_EQ(sizeText(frames.next(2)), QStringLiteral("3264 x 2448"));
}

TEST_F(ControlCenterTest, FocusOnceTriggersOneFocusOnlyOnAnOpenUsbCamera)
{
    const std::string log = tempPath("focus.log");
    std::remove(log.c_str());
    setenv("TAVRENIX_CAMERA_LOG", log.c_str(), 1);
    const std::string focusCalls = "eSetCameraProp 0 1 7 0\neSetCameraProp 0 1 7 1\n";

    center->focusOnce();
    EXPECT_EQ(readFile(log), "") << "no camera open";

    ASSERT_EQ(center->init(), 1);
    std::remove(log.c_str());
    center->focusOnce();
    EXPECT_EQ(readFile(log), focusCalls);

    std::remove(log.c_str());
    AppContext::instance()->deviceKind = 1;
    center->focusOnce();
    AppContext::instance()->deviceKind = 0;
    AppContext::instance()->cameraOpen = false;
    center->focusOnce();
    EXPECT_EQ(readFile(log), "") << "another device kind, or the camera marked closed";
}

TEST_F(ControlCenterTest, CloseStopsFramesAndIsSafeTwice)
{
    ASSERT_EQ(center->init(), 1);  // 1280 x 720
    ASSERT_FALSE(frames.next().isNull());
    center->closeCamera();
    EXPECT_FALSE(center->opened);
    const int after = frames.count();
    center->closeCamera();
    EXPECT_FALSE(center->opened);
    EXPECT_TRUE(center->resolutionList().isEmpty());

    // Once the close returned, only the next open's frames come: checked by
    // order, which holds however slow the machine is.
    center->openCamera(7);
    ASSERT_FALSE(frames.next(2).isNull());
    for (const QSize& size : frames.sizesFrom(after))
        EXPECT_EQ(size, QSize(640, 480));
}

TEST_F(ControlCenterTest, UnplugAndPlugThroughThePresenceFile)
{
    writeFile(presence, "0");
    EXPECT_EQ(center->init(), 0) << "no camera at start";
    EXPECT_FALSE(center->opened);
    EXPECT_FALSE(AppContext::instance()->cameraOpen);
    EXPECT_TRUE(center->resolutionList().isEmpty());

    // Plugged in: what the hot-plug arrival does.
    writeFile(presence, "1");
    ASSERT_EQ(eGetCameraCount(), 1);
    eInitLib();
    center->openCamera(5);
    EXPECT_EQ(sizeText(frames.next()), QStringLiteral("1280 x 720"));

    // Pulled out: the count falls, the stream ends and says so, and the
    // controller closes the camera itself.
    writeFile(presence, "0");
    EXPECT_EQ(eGetCameraCount(), 0);
    ASSERT_TRUE(waitForStreamEnd(0));
    EXPECT_FALSE(center->opened);
    EXPECT_EQ(eGetResCount(0), 0);

    writeFile(presence, "2");
    EXPECT_EQ(eGetCameraCount(), 2);
    eInitLib();
    center->openCamera(7);
    EXPECT_EQ(sizeText(frames.next()), QStringLiteral("640 x 480"));
}

// The first frame of a recorded file, as RGB bytes, through ffmpeg.
std::vector<unsigned char> firstVideoFrame(const std::string& path, int width, int height)
{
    const std::string command = "ffmpeg -v error -i '" + path + "' -frames:v 1 -f rawvideo -pix_fmt rgb24 -";
    std::vector<unsigned char> rgb(size_t(width) * height * 3);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    const size_t got = std::fread(rgb.data(), 1, rgb.size(), pipe);
    pclose(pipe);
    return got == rgb.size() ? rgb : std::vector<unsigned char>();
}

TEST_F(ControlCenterTest, CameraRecordingGetsUprightFrames)
{
    AppContext::writeSetting(QStringLiteral("root/resolution_teaching"), QStringLiteral("7"));
    ASSERT_EQ(center->init(), 1);
    ASSERT_FALSE(frames.next().isNull());
    const std::string path = tempPath("recording.mp4");
    std::remove(path.c_str());
    ASSERT_EQ(center->videoCapStart(640, 480, 30, -1, 1, QString::fromStdString(path)), 0);
    EXPECT_TRUE(center->recording);
    ASSERT_FALSE(frames.next(15).isNull());
    center->videoCapStop();
    EXPECT_FALSE(center->recording);

    const std::vector<unsigned char> rgb = firstVideoFrame(path, 640, 480);
    ASSERT_FALSE(rgb.empty()) << "a readable 640 x 480 video";
    const auto near = [&](int x, int y, int r, int g, int b) {
        const unsigned char* p = rgb.data() + (size_t(y) * 640 + x) * 3;
        return std::abs(p[0] - r) < 60 && std::abs(p[1] - g) < 60 && std::abs(p[2] - b) < 60;
    };
    const int c = 480 / 14;
    EXPECT_TRUE(near(c, c, 255, 0, 0)) << "red top-left";
    EXPECT_TRUE(near(639 - c, c, 0, 255, 0)) << "green top-right";
    EXPECT_TRUE(near(c, 479 - c, 0, 0, 255)) << "blue bottom-left";
}

// The size a recording is started at: the last frame's, from the frame of
// the newly opened mode on, none once the camera is closed. A start the
// recorder refuses feeds nothing.
TEST_F(ControlCenterTest, FrameSizeForRecordingsAndRefusedStarts)
{
    EXPECT_TRUE(center->lastFrameSize().isEmpty());
    AppContext::writeSetting(QStringLiteral("root/resolution_teaching"), QStringLiteral("7"));
    ASSERT_EQ(center->init(), 1);
    ASSERT_FALSE(frames.next().isNull());
    EXPECT_EQ(center->lastFrameSize(), QSize(640, 480));
    center->changeResolution(6);
    ASSERT_FALSE(frames.next().isNull());
    EXPECT_EQ(center->lastFrameSize(), QSize(1024, 768));

    EXPECT_NE(center->videoCapStart(640, 480, 30, -1, 1, QString()), 0);
    EXPECT_FALSE(center->recording);

    center->closeCamera();
    EXPECT_TRUE(center->lastFrameSize().isEmpty());
}

TEST_F(ControlCenterTest, ControllerClosesTheCameraBeforeItGoes)
{
    ASSERT_EQ(center->init(), 1);
    ASSERT_FALSE(frames.next().isNull());
    center.reset();
    EXPECT_EQ(ControlCenter::s_instance.load(), nullptr);
    // Closing joined the stream: no frame can reach the controller any more.
    EXPECT_EQ(eGetResCount(0), 0) << "the camera is closed";
}

// A dropout shorter than the hot-plug check's period: the stream's own end
// is what tells the window, and one open later the camera works again.
TEST_F(ControlCenterTest, StreamThatEndsByItselfIsReportedAndTheCameraClosed)
{
    ASSERT_EQ(center->init(), 1);
    ASSERT_FALSE(frames.next().isNull());
    writeFile(presence, "0");
    ASSERT_TRUE(waitForStreamEnd(0));
    EXPECT_FALSE(center->opened);
    writeFile(presence, "1");
    EXPECT_TRUE(center->openCamera(7));
    EXPECT_EQ(sizeText(frames.next()), QStringLiteral("640 x 480"));
    QCoreApplication::processEvents();
    EXPECT_EQ(streamEnds, 1) << "one end per stream";
    EXPECT_TRUE(center->opened);
}

// An open that finds no camera (gone again between the count and the open)
// is no working camera: no present state, and the end is reported.
TEST_F(ControlCenterTest, OpenWithoutACameraReportsTheEnd)
{
    writeFile(presence, "0");
    EXPECT_FALSE(center->openCamera(5));
    EXPECT_FALSE(center->opened);
    EXPECT_FALSE(AppContext::instance()->cameraOpen);
    EXPECT_EQ(hasDeviceSignals, 0);
    EXPECT_TRUE(waitForStreamEnd(0));
}
