// Live outline detection against the frame conversion, both on a 1920x1080
// frame of a page on a desk, measured in the same run.
#include "controlcenter.h"
#include "salvune.h"

#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

cv::Mat scene()
{
    cv::Mat rgb(1080, 1920, CV_8UC3, cv::Scalar(70, 55, 40));
    const std::vector<cv::Point> page = {{620, 140}, {1330, 200}, {1280, 1000}, {560, 930}};
    cv::fillConvexPoly(rgb, page, cv::Scalar(240, 240, 235), cv::LINE_AA);
    for (int line = 0; line < 16; ++line)
        cv::putText(rgb, "Printed text on the page", {660 - line * 3, 260 + line * 44}, cv::FONT_HERSHEY_SIMPLEX, 1.0,
                    cv::Scalar(20, 20, 20), 2, cv::LINE_AA);
    return rgb;
}

// Gives the mean over all runs, not a median, so a slow first call counts too.
template <typename F>
double millisecondsPerRun(int runs, F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / runs;
}

}  // namespace

int main()
{
    const cv::Mat rgb = scene();
    cv::Mat bgrBottomUp;
    cv::cvtColor(rgb, bgrBottomUp, cv::COLOR_RGB2BGR);
    // Flip code 0 reverses the row order, giving the bottom-up BGR layout the conversion is fed;
    // detection gets the upright RGB frame instead.
    cv::flip(bgrBottomUp, bgrBottomUp, 0);
    void* model = U2NetP_Create(4);
    int vertices[8];
    int found = 0;
    const int runs = 40;
    const double convert = millisecondsPerRun(runs, [&] {
        // The volatile store keeps the result in use, so the timed work is not optimised away.
        volatile int keep = ControlCenter::uprightImage(bgrBottomUp.data, 1920, 1080).width();
        (void)keep;
    });
    const double outline = millisecondsPerRun(runs, [&] {
        found += U2NetP_DetectVertices(model, rgb.data, 1920, 1080, 3, int(rgb.step), 1, vertices).found;
    });
    std::printf("frame 1920x1080, %d runs each\n", runs);
    std::printf("frame conversion   %8.2f ms\n", convert);
    std::printf("outline detection  %8.2f ms  (found %d of %d)\n", outline, found, runs);
    std::printf("ratio outline / conversion: %.2f\n", outline / convert);
    // An outline time of 12 ms would print as 30%.
    std::printf("camera frame budget: 30 ms pause + conversion; outline share of a 40 ms frame: %.0f%%\n",
                100.0 * outline / 40.0);
    return 0;
}
