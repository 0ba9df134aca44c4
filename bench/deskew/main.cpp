// bench_deskew [picture files...]
// Prints, per page, the measured skew, the page region and the time of
// deskewImage, and its ratio to one adaptive threshold of the same image timed
// in the same run. Without files a 4000x3000 page is rendered.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include <QImage>
#include <QString>
#include <opencv2/imgproc.hpp>

#include "deskew.h"
#include "deskew_pages.h"
#include "skewdetect.h"

namespace {

// Median wall time of a few runs, in milliseconds.
double timeMs(const std::function<void()>& run, int repeats = 7)
{
    // The middle of the sorted times is little moved by a single slow run: with 7 runs it is the
    // fourth. repeats must be at least 1, since an empty list has no middle element.
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QImage renderedPage()
{
    using namespace deskewtest;
    const PageStyle style = {"Liberation Serif", 40, false, 2, true};
    const QImage paper = renderPaper(QSize(1700, 2200), style);
    // The turn of 7.0 is repeated in the label that main prints, so change both together.
    return placeOnDesk(paper, QSize(4000, 3000), QColor(70, 72, 75), 7.0);
}

void benchPage(const QString& name, const QImage& image)
{
    // Converted once, outside the timings, so both measurements start from the same pixels and
    // neither includes the conversion.
    const QImage page888 = image.convertToFormat(QImage::Format_RGB888);
    float angle = 0;
    deskew::SkewCorner corners[4];
    cv::Rect rect;
    // A separate, untimed run that supplies the figures printed below. Angle, corners and cut are
    // printed only when it returns 0.
    const int rc = deskew::detectTextSkew(deskew::qImageToMat(page888), &angle, corners, &rect);

    QImage straight;
    const double deskewMs = timeMs([&] {
        // A QImage copy shares its pixels until one side is written to, so this is cheap and each
        // run still starts from the unturned page. straight keeps the last result for its size.
        QImage page = page888;
        straight = deskew::deskewImage(page);
    });

    cv::Mat grey, binary;
    // The grey picture is made beforehand, so the yardstick times the threshold alone.
    cv::cvtColor(deskew::qImageToMat(page888), grey, cv::COLOR_BGR2GRAY);
    const double thresholdMs = timeMs(
        [&] { cv::adaptiveThreshold(grey, binary, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY, 15, -3); });

    std::printf("%s  %dx%d\n", qPrintable(name), image.width(), image.height());
    if (rc == 0)
        std::printf(
            "  skew %.4f rad (%.2f deg), page corners (%lld,%lld) (%lld,%lld) (%lld,%lld) (%lld,%lld), "
            "cut %d,%d %dx%d\n",
            double(angle), double(angle) * 180.0 / M_PI, (long long)corners[0].x, (long long)corners[0].y,
            (long long)corners[1].x, (long long)corners[1].y, (long long)corners[2].x, (long long)corners[2].y,
            (long long)corners[3].x, (long long)corners[3].y, rect.x, rect.y, rect.width, rect.height);
    else
        std::printf("  no page region found: returned unturned\n");
    // A deskew of 50 ms against a threshold of 10 ms prints 5.0x. The goal is only shown; missing
    // it does not change the exit code.
    std::printf("  deskewImage %.1f ms -> %dx%d; adaptive threshold %.1f ms; ratio %.1fx (goal <= 10x)\n", deskewMs,
                straight.width(), straight.height(), thresholdMs, deskewMs / thresholdMs);
}

}  // namespace

int main(int argc, char** argv)
{
    // Comes first because drawing text into the rendered page needs a Qt GUI application.
    deskewtest::ensureGuiApp();
    if (argc < 2) {
        benchPage(QStringLiteral("rendered page at 7 deg on a desk"), renderedPage());
        return 0;
    }
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        const QImage image(QString::fromLocal8Bit(argv[i]));
        if (image.isNull()) {
            // An unreadable file is reported and skipped, and the remaining pages are still
            // measured.
            std::fprintf(stderr, "%s: cannot read\n", argv[i]);
            ++failures;
            continue;
        }
        benchPage(QString::fromLocal8Bit(argv[i]), image);
    }
    // Reduced to 1 because an exit status keeps only its low byte on POSIX, where 256 failures
    // would look like success.
    return failures ? 1 : 0;
}
