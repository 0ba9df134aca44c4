/*
 * Merges the sizes reported per pixel format into one list of modes, and clamps stored positions
 * to it.
 */
#include "v4l2modes.h"

#include <algorithm>
#include <linux/videodev2.h>

namespace dorvix {

namespace {

void appendSizes(const std::vector<FormatSizes>& formats, uint32_t fourcc, std::vector<Mode>& modes)
{
    for (const FormatSizes& format : formats) {
        if (format.fourcc != fourcc)
            continue;
        for (const std::pair<int, int>& size : format.sizes) {
            // Named copies: a lambda cannot capture structured bindings in C++17.
            const int width = size.first;
            const int height = size.second;
            if (width <= 0 || height <= 0)
                continue;
            // Checks modes from earlier formats too, so the first format appended wins: MJPEG
            // 640x480 followed by YUYV 640x480 and 320x240 gives only 320x240 as YUYV.
            const bool known = std::any_of(modes.begin(), modes.end(),
                                           [&](const Mode& m) { return m.width == width && m.height == height; });
            if (!known)
                modes.push_back(Mode{width, height, fourcc});
        }
    }
}

}  // namespace

std::vector<Mode> buildModeList(const std::vector<FormatSizes>& formats)
{
    std::vector<Mode> modes;
    appendSizes(formats, V4L2_PIX_FMT_MJPEG, modes);
    appendSizes(formats, V4L2_PIX_FMT_YUYV, modes);
    return modes;
}

int clampModeIndex(int index, int count)
{
    // std::clamp needs its lower bound not above the upper, which an empty list would break.
    if (count <= 0)
        return -1;
    return std::clamp(index, 0, count - 1);
}

}  // namespace dorvix
