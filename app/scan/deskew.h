#pragma once
// Page straightening before text recognition: measure the page region's skew,
// turn the page level and cut it to the region. Stateless; safe on pool threads.

#include <QImage>
#include <opencv2/core.hpp>

namespace deskew {

// Straightens page and returns it; page holds the same image afterwards. The
// cut to the found region is widened to keep every mark of print; a page
// without a found region, or whose print lies well outside it (a brighter
// patch of an unevenly lit page), comes back unturned and uncut (Indexed8 as
// Grayscale8, RGB32 and any other format as RGB888).
QImage deskewImage(QImage& page);

// Turns src by angle (radians, positive counter-clockwise) onto an enlarged
// black canvas and copies rect of it into dst. -1 (dst untouched) when src is
// empty, a rect value is negative or the rect cut to the canvas has no area.
int rotateBySkew(cv::Mat src, cv::Mat& dst, float angle, cv::Rect rect);

// Indexed8 and Grayscale8: one channel over the page's own rows. RGB32 and
// RGB888: a new blue-green-red matrix. Other formats: empty.
cv::Mat qImageToMat(const QImage& page);

// One channel: Grayscale8; three (blue-green-red): RGB888; four: ARGB32; all
// with their own pixels. Anything else: null image.
QImage matToQImage(const cv::Mat& mat);

}  // namespace deskew
