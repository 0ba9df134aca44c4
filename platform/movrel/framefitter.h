// Turns a delivered picture of any size into the recording's YUV frame.
// A picture of another shape keeps its proportions and is centred on black,
// so a camera turned a quarter turn mid-recording still looks right.
#pragma once

#include "workqueue.h"

struct AVFrame;
struct SwsContext;

namespace movrel {

struct FitRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The largest rectangle of the source's proportions inside the target,
// centred, with even position and size (the colour planes are half size).
FitRect fitInside(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

class FrameFitter {
public:
    FrameFitter() = default;
    ~FrameFitter();
    FrameFitter(const FrameFitter&) = delete;
    FrameFitter& operator=(const FrameFitter&) = delete;

    // Fills target (YUV 4:2:0, writable) from the tight-rowed picture.
    bool fill(AVFrame* target, const VideoFrame& picture);

private:
    SwsContext* scaler_ = nullptr;
};

}  // namespace movrel
