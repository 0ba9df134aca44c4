#pragma once
// Outline of the bright page region: its skew angle and four corner points.

#include <cstdint>

#include <opencv2/core.hpp>

namespace deskew {

struct SkewCorner {
    int64_t x = 0;  // column
    int64_t y = 0;  // row
};

// Skew angle (radians, folded into +-45 degrees, four decimals) and corners of
// the region marked 0 in regionMask. Always 0.
int measureRegionAngle(cv::Mat grey, cv::Mat regionMask, SkewCorner* corners, float* angle);

// Corners of the minimum-area box around the largest outer contour of pageMask.
// 0, or -1 when the mask is empty or holds no contour (corners untouched).
int largestRegionBox(cv::Mat pageMask, SkewCorner* corners);

// Moves each corner onto the nearest pixel of the region's drawn outline.
// 0, or -1 when the mask is empty or holds no contour (corners untouched).
int refineRegionCorners(cv::Mat pageMask, SkewCorner* corners);

// Box angle in degrees as the minimum-area rectangle reports it, folded into
// [-45, 45], then turned into radians rounded to four decimals.
float foldBoxAngle(float degrees);
float boxAngleToRadians(float degrees);

}  // namespace deskew
