// Finds the outline of a document page in a camera frame: the largest convex
// quadrilateral of page edges or of the bright page against the desk.
#pragma once

#include <opencv2/core.hpp>

#include <array>

namespace salvune {

// Corners in frame pixels, clockwise from the top-left.
using Quad = std::array<cv::Point2f, 4>;

// rgb: 8-bit, 3 channels. False when no page fills enough of the frame.
bool findPageOutline(const cv::Mat& rgb, Quad* quad);

// The page cut out and turned into an upright rectangle.
cv::Mat rectifyPage(const cv::Mat& rgb, const Quad& quad);

}  // namespace salvune
