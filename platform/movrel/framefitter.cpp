/*
 * Scales a BGR picture into a YUV 4:2:0 frame, keeping its proportions. fill() asks fitInside()
 * for the place, paints the frame black when bands will remain, and has libswscale convert and
 * scale straight into that place. The place starts at even coordinates, because the two colour
 * planes have half as many rows and columns.
 */
#include "framefitter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace movrel {

namespace {

int evenDown(int v)
{
    return v & ~1;
}

// Black is 16 in the brightness plane and 128 in both colour planes; zeros throughout would show
// as green.
void paintBlack(AVFrame* frame)
{
    for (int y = 0; y < frame->height; ++y)
        std::memset(frame->data[0] + y * frame->linesize[0], 16, size_t(frame->width));
    for (int plane = 1; plane <= 2; ++plane)
        for (int y = 0; y < frame->height / 2; ++y)
            std::memset(frame->data[plane] + y * frame->linesize[plane], 128, size_t(frame->width / 2));
}

}  // namespace

// A 1080 x 1920 picture in a 1920 x 1080 frame gets the full height and a width of 607, made 606;
// x is 657, made 656, and y is 0. A size of zero or less gives an empty rectangle, which fill()
// takes as failure.
FitRect fitInside(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight)
{
    FitRect r;
    if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0)
        return r;
    // Compare the two proportions in 64 bits: source w/h against target w/h.
    const int64_t lhs = int64_t(sourceWidth) * targetHeight;
    const int64_t rhs = int64_t(targetWidth) * sourceHeight;
    if (lhs == rhs) {
        r.width = targetWidth;
        r.height = targetHeight;
    } else if (lhs > rhs) {  // wider than the target: full width, bands above and below
        r.width = targetWidth;
        r.height = evenDown(int(int64_t(targetWidth) * sourceHeight / sourceWidth));
    } else {
        r.height = targetHeight;
        r.width = evenDown(int(int64_t(targetHeight) * sourceWidth / sourceHeight));
    }
    // A very flat picture can round down to nothing: 5000 x 2 in a width of 1920 gives height 0,
    // raised to 2.
    if (r.width < 2)
        r.width = 2;
    if (r.height < 2)
        r.height = 2;
    r.x = evenDown((targetWidth - r.width) / 2);
    r.y = evenDown((targetHeight - r.height) / 2);
    return r;
}

FrameFitter::~FrameFitter()
{
    sws_freeContext(scaler_);
}

bool FrameFitter::fill(AVFrame* target, const VideoFrame& picture)
{
    const FitRect r = fitInside(picture.width, picture.height, target->width, target->height);
    if (r.width <= 0)
        return false;
    const AVPixelFormat source = picture.layout == PixelLayout::Bgr24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGR0;
    // The context is reused while sizes and formats stay the same; otherwise the old one is freed,
    // so the result must replace scaler_.
    scaler_ = sws_getCachedContext(scaler_, picture.width, picture.height, source, r.width, r.height,
                                   AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_)
        return false;
    const bool whole = r.width == target->width && r.height == target->height;
    if (!whole)
        paintBlack(target);
    // An x of 656 is column 328 in the colour planes.
    uint8_t* planes[3] = {
        target->data[0] + r.y * target->linesize[0] + r.x,
        target->data[1] + (r.y / 2) * target->linesize[1] + r.x / 2,
        target->data[2] + (r.y / 2) * target->linesize[2] + r.x / 2,
    };
    const uint8_t* sourcePlanes[1] = {picture.pixels.data()};
    const int sourceStride[1] = {picture.width * bytesPerPixel(picture.layout)};
    sws_scale(scaler_, sourcePlanes, sourceStride, 0, picture.height, planes, target->linesize);
    return true;
}

}  // namespace movrel
