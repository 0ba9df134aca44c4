// The baseline: the least a Qt program does to show a 1280 x 720 camera
// stream over the full screen height. A thread delivers frames at the demo
// camera's pace, each a new picture (a counter box changes), as bottom-up BGR
// like the camera's; the widget converts each once and paints it scaled.
#include <QApplication>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr auto kFramePeriod = std::chrono::milliseconds(40);

// Grey with the demo scene's red, green and blue corner markers, so the
// benchmark knows the picture is up by the same rule as the program's.
std::vector<unsigned char> sceneBottomUp()
{
    std::vector<unsigned char> bgr(size_t(kWidth) * kHeight * 3, 90);
    const int s = kHeight / 10;
    const auto box = [&](int x0, int y0, unsigned char b, unsigned char g, unsigned char r) {
        for (int y = y0; y < y0 + s; ++y)
            for (int x = x0; x < x0 + s; ++x) {
                unsigned char* p = &bgr[(size_t(kHeight - 1 - y) * kWidth + x) * 3];
                p[0] = b;
                p[1] = g;
                p[2] = r;
            }
    };
    box(0, 0, 0, 0, 255);
    box(kWidth - s, 0, 0, 255, 0);
    box(0, kHeight - s, 255, 0, 0);
    return bgr;
}

class ImageWidget : public QWidget {
public:
    ImageWidget()
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        feeder_ = std::thread([this] { feed(); });
    }
    ~ImageWidget() override
    {
        stop_ = true;
        feeder_.join();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        QMutexLocker lock(&mutex_);
        if (frame_.isNull())
            return;
        const QSize fitted = frame_.size().scaled(size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted),
                          frame_);
    }

private:
    void feed()
    {
        std::vector<unsigned char> bgr = sceneBottomUp();
        auto next = std::chrono::steady_clock::now();
        for (unsigned char n = 0; !stop_; ++n) {
            for (int y = 300; y < 340; ++y)
                std::fill_n(&bgr[(size_t(y) * kWidth + 600) * 3], 120, n);
            const QImage bottomUp(bgr.data(), kWidth, kHeight, kWidth * 3, QImage::Format_BGR888);
            QImage upright = bottomUp.mirrored(false, true).convertToFormat(QImage::Format_RGB32);
            {
                QMutexLocker lock(&mutex_);
                frame_ = std::move(upright);
            }
            QMetaObject::invokeMethod(
                this, [this] { update(); }, Qt::QueuedConnection);
            next += kFramePeriod;
            std::this_thread::sleep_until(next);
        }
    }

    QMutex mutex_;
    QImage frame_;
    std::atomic<bool> stop_{false};
    std::thread feeder_;
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ImageWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.show();
    return QApplication::exec();
}
