#pragma once
// Where the print of a page lies: the dark marks that stand out from their
// surroundings (text, lines, pictures' edges), as opposed to paper, desk and
// light that falls off gently across the page. Straightening may turn a page
// and cut away the desk, but never the print.

#include <opencv2/core.hpp>

namespace deskew {

// The box holding every mark on the sheet of paper at point on, in the
// picture (8-bit, one, three or four channels) that lies on covered (8-bit, 255 where the picture has
// whole pixels; an empty matrix covers everything). Marks on a darker desk,
// long thin lines (a desk's edge along the paper, a ruled line), and marks
// along the edge of the covered area (and the picture's own edge when covered
// is given) are left out. An empty rect when the paper holds no mark.
cv::Rect printBox(const cv::Mat& picture, const cv::Mat& covered, cv::Point on);

}  // namespace deskew
