/*
 * Turns one camera buffer, JPEG or packed YUYV, into a bottom-up BGR frame. The JPEG path has the
 * library write the flipped rows straight into the frame's own vector; the YUYV path converts into
 * an upright temporary and hands it to uprightToBottomUp. Both overwrite the frame's size and
 * resize its pixels, so one frame can be reused from picture to picture.
 */
#include "frameconvert.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <turbojpeg.h>

namespace dorvix {

MjpegDecoder::MjpegDecoder() : handle_(tjInitDecompress())
{}

MjpegDecoder::~MjpegDecoder()
{
    if (handle_)
        tjDestroy(static_cast<tjhandle>(handle_));
}

bool MjpegDecoder::decode(const uint8_t* data, size_t size, BgrFrame& frame)
{
    if (!handle_ || !data || size == 0)
        return false;
    auto* tj = static_cast<tjhandle>(handle_);
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    // The header comes first because the vector must be sized before the decoder writes into it.
    if (tjDecompressHeader3(tj, data, static_cast<unsigned long>(size), &width, &height, &subsampling, &colourspace) !=
            0 ||
        width <= 0 || height <= 0)
        return false;
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(size_t(width) * size_t(height) * 3);
    // BOTTOMUP gives the callback's row order directly; a warning (such as
    // a few missing bytes at the end of a camera frame) still yields a picture.
    const int rc = tjDecompress2(tj, data, static_cast<unsigned long>(size), frame.pixels.data(), width, width * 3,
                                 height, TJPF_BGR, TJFLAG_BOTTOMUP);
    return rc == 0 || tjGetErrorCode(tj) == TJERR_WARNING;
}

bool decodeYuyv(const uint8_t* data, size_t size, int width, int height, int stride, BgrFrame& frame)
{
    if (!data || width <= 0 || height <= 0 || width % 2 != 0 || stride < width * 2)
        return false;
    // The last row needs no padding: 64 x 48 with a stride of 160 needs 160 * 47 + 128 = 7648
    // bytes, not 7680.
    if (size < size_t(stride) * size_t(height - 1) + size_t(width) * 2)
        return false;
    const cv::Mat yuyv(height, width, CV_8UC2, const_cast<uint8_t*>(data), size_t(stride));
    cv::Mat upright;
    cv::cvtColor(yuyv, upright, cv::COLOR_YUV2BGR_YUYV);
    uprightToBottomUp(upright.data, width, height, upright.step, frame);
    return true;
}

void uprightToBottomUp(const unsigned char* bgr, int width, int height, size_t stride, BgrFrame& frame)
{
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(size_t(width) * size_t(height) * 3);
    const cv::Mat src(height, width, CV_8UC3, const_cast<unsigned char*>(bgr), stride);
    // dst only wraps the vector. Its size and type already match src, so the flip writes there
    // instead of allocating.
    cv::Mat dst(height, width, CV_8UC3, frame.pixels.data());
    cv::flip(src, dst, 0);
}

}  // namespace dorvix
