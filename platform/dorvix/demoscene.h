// The demo camera's picture: a printed page with a QR code lying slightly
// turned on a darker desk, red, green and blue markers in the top-left,
// top-right and bottom-left corners, and room for a frame counter in the
// bottom-right corner. Everything but the counter is the same in every frame
// and every run, so tests can rely on it.
#pragma once

#include <opencv2/core.hpp>

namespace dorvix {

// What the page's QR code holds.
extern const char* const kDemoQrText;

// The scene at width x height, upright BGR.
cv::Mat drawDemoScene(int width, int height);

// A picture fitted into width x height with its aspect kept, centred on black.
cv::Mat fitPicture(const cv::Mat& picture, int width, int height);

// Where the counter goes in a frame of width x height (upright), and the
// counter itself drawn over that part of the scene.
cv::Rect counterArea(int width, int height);
void drawCounter(cv::Mat& area, long frameNumber);

// The side of a corner marker and its distance from the frame's edges.
int markerSide(int width, int height);
int markerMargin(int width, int height);

}  // namespace dorvix
