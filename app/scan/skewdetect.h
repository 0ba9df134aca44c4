#pragma once
// Finds the bright page region around the text of a page image and measures
// how far it is turned. Pure functions: safe to call from several threads.

#include <opencv2/core.hpp>

#include "regionoutline.h"

namespace deskew {

// Margin box of the grey page; sides a scan does not settle keep their value.
struct MarginBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// image: 8-bit, one channel or three in blue-green-red order (pixels not changed).
// Writes the angle (radians) and the four corners (input pixels) once measured
// and the crop rectangle of the straightened canvas once worked out, even when a
// later check rejects. 0 found, -1 not found.
int detectTextSkew(cv::Mat image, float* angle, SkewCorner* corners, cv::Rect* rect);

// Working copy of image at a reduced scale for large images; returns the
// scale factor s (1, 2 or 4) from working-copy to image pixels.
int makeWorkingCopy(const cv::Mat& image, cv::Mat& work);

// detectTextSkew on a working copy already made (by makeWorkingCopy, or by
// resizing pixels of another channel order and converting the small copy,
// which gives the same working copy).
int detectOnWorkingCopy(cv::Mat work, int s, cv::Size original, float* angle, SkewCorner* corners, cv::Rect* rect);

// Grey page of a three-channel working copy: coloured pixels white, pale pixels
// their blue value, the rest black. False when there is no bright page at all.
bool buildGreyPage(const cv::Mat& bgr, cv::Mat& grey);

// Pushes pixels a little brighter than their neighbourhood to white.
void mergeHalo(cv::Mat& grey);

void scanMargins(const cv::Mat& grey, MarginBox& box);
int otsuThreshold(const cv::Mat& grey);
// 0, or -1 when the page is empty, the box has no right or bottom side, or no
// pixel of the box exceeds n.
int brightCentroid(const cv::Mat& grey, int n, const MarginBox& box, cv::Point& centroid);
// Region mask: 0 on the 4-connected bright region holding the seeds through the
// centroid, 1 elsewhere. 0, or -1 when the page is empty or there is no seed.
int growPageRegion(const cv::Mat& grey, int n, const MarginBox& box, cv::Point centroid, cv::Mat& regionMask);

}  // namespace deskew
