// Frame path benchmark: for a 1920x1080 and a 3840x2160 camera frame, the
// controller's conversion against one plain copy of the same frame (the least
// any callback must do, as the camera's buffer dies with the call), and the
// three-step swap, mirror and half turn for reference. Medians of
// interleaved rounds; the goal is at most 3x the copy.
#include "controlcenter.h"

#include <QImage>
#include <QTransform>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

template <class F>
double timeMs(F&& f)
{
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A bottom-up BGR frame whose rows and columns differ, so a wrong turn shows.
std::vector<unsigned char> makeFrame(int width, int height)
{
    std::vector<unsigned char> frame(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = frame.data() + size_t(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<unsigned char>(x);
            row[3 * x + 1] = static_cast<unsigned char>(y);
            row[3 * x + 2] = static_cast<unsigned char>(x ^ y);
        }
    }
    return frame;
}

QImage threeSteps(const unsigned char* bgr, int width, int height)
{
    const QImage wrapped(bgr, width, height, width * 3, QImage::Format_RGB888);
    return wrapped.rgbSwapped().mirrored(true, false).transformed(QTransform().rotate(180), Qt::FastTransformation);
}

bool sameImage(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        if (!std::equal(a.constScanLine(y), a.constScanLine(y) + a.width() * 3, b.constScanLine(y)))
            return false;
    }
    return true;
}

void run(int width, int height, int rounds)
{
    const std::vector<unsigned char> frame = makeFrame(width, height);
    const unsigned char* bgr = frame.data();
    std::vector<double> copy, conversion, reference;
    QImage sink;
    for (int i = 0; i < rounds; ++i) {
        copy.push_back(timeMs([&] { sink = QImage(bgr, width, height, width * 3, QImage::Format_RGB888).copy(); }));
        conversion.push_back(timeMs([&] { sink = ControlCenter::uprightImage(bgr, width, height); }));
        if (i < rounds / 3)
            reference.push_back(timeMs([&] { sink = threeSteps(bgr, width, height); }));
    }
    const bool same = sameImage(ControlCenter::uprightImage(bgr, width, height), threeSteps(bgr, width, height));
    const double c = median(copy);
    std::printf(
        "%dx%d: copy %.2f ms | conversion %.2f ms = %.2fx copy (goal <= 3x) | "
        "three-step reference %.2f ms = %.2fx copy | same picture: %s\n",
        width, height, c, median(conversion), median(conversion) / c, median(reference), median(reference) / c,
        same ? "yes" : "NO");
}

}  // namespace

int main()
{
    run(1920, 1080, 60);
    run(3840, 2160, 30);
    return 0;
}
