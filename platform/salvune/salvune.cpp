// The document outline layer: the model handle, page detection and rectification.
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "logger.h"
#include "outline_finder.h"
#include "salvune.h"

// ---- The model handle ----
// What a U2NetP_Create handle holds. The outline finder keeps no state
// between calls, so one handle serves the camera and GUI threads at once.
struct SalvuneModel {
    int threads = 1;
};

void* U2NetP_Create(int threads)
{
    // One model for the process: it holds only parameters.
    static SalvuneModel model;
    model.threads = threads > 0 ? threads : 1;
    LOGI("document outline model ready (%d threads)", model.threads);
    return &model;
}

// ---- Detection ----
namespace {

RectifyResult resultOf(bool found)
{
    RectifyResult r{};
    r.found = found ? 1 : 0;
    return r;
}

// The caller's frame as a matrix over its own rows (no copy).
bool frameOf(const unsigned char* rgb, int width, int height, int channels, int stride, cv::Mat* out)
{
    if (!rgb || width <= 0 || height <= 0 || channels != 3 || stride < width * 3)
        return false;
    *out = cv::Mat(height, width, CV_8UC3, const_cast<unsigned char*>(rgb), size_t(stride));
    return true;
}

}  // namespace

RectifyResult U2NetP_DetectVertices(void* handle, const unsigned char* rgb, int width, int height, int channels,
                                    int stride, int /*flag*/, int* vertices)
{
    cv::Mat frame;
    salvune::Quad quad;
    if (!handle || !vertices || !frameOf(rgb, width, height, channels, stride, &frame) ||
        !salvune::findPageOutline(frame, &quad))
        return resultOf(false);
    for (int i = 0; i < 4; ++i) {
        vertices[2 * i] = cvRound(quad[i].x);
        vertices[2 * i + 1] = cvRound(quad[i].y);
    }
    return resultOf(true);
}

RectifyResult U2NetP_DetectAndRectify(void* handle, const unsigned char* rgb, int width, int height, int channels,
                                      int stride, unsigned char* out, int* outWidth, int* outHeight, int* outChannels,
                                      int* outStride, int /*flag*/, int* /*reserved*/)
{
    cv::Mat frame;
    salvune::Quad quad;
    if (!handle || !out || !outWidth || !outHeight || !outStride ||
        !frameOf(rgb, width, height, channels, stride, &frame) || !salvune::findPageOutline(frame, &quad))
        return resultOf(false);
    cv::Mat page = salvune::rectifyPage(frame, quad);
    if (page.empty())
        return resultOf(false);
    // The caller's buffer holds width * height * 3 bytes: a page larger than
    // the frame is scaled down to fit.
    const double capacity = double(width) * height;
    if (double(page.cols) * page.rows > capacity) {
        const double f = std::sqrt(capacity / (double(page.cols) * page.rows));
        cv::resize(page, page, cv::Size(std::max(1, int(page.cols * f)), std::max(1, int(page.rows * f))), 0, 0,
                   cv::INTER_AREA);
    }
    for (int y = 0; y < page.rows; ++y)
        std::memcpy(out + size_t(y) * page.cols * 3, page.ptr(y), size_t(page.cols) * 3);
    *outWidth = page.cols;
    *outHeight = page.rows;
    *outStride = page.cols * 3;
    if (outChannels)
        *outChannels = 3;
    return resultOf(true);
}
