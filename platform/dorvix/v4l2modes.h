// The mode list of a V4L2 camera, built from the frame sizes it reports per
// pixel format. The positions are what the program stores as resolution
// indices, so the order must not change between calls.
#pragma once

#include "cameradevice.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace dorvix {

// The frame sizes a camera reports for one pixel format, in its own order.
struct FormatSizes {
    uint32_t fourcc = 0;
    std::vector<std::pair<int, int>> sizes;
};

// MJPEG sizes first in the camera's order (they reach the high resolutions
// at a usable rate), then YUYV sizes that MJPEG lacks. Other formats are
// left out; a size is listed once.
std::vector<Mode> buildModeList(const std::vector<FormatSizes>& formats);

// An index outside 0..count-1 is pulled to the nearest end; -1 when there
// are no modes.
int clampModeIndex(int index, int count);

}  // namespace dorvix
