// The demo camera's chosen picture, read from its file: PNG through libpng,
// JPEG through libturbojpeg, told apart by their first bytes. Reading them
// here keeps OpenCV's image codecs, and the hundred-odd libraries they bring
// along, out of the program's start-up.
#pragma once

#include <opencv2/core.hpp>

#include <string>

namespace dorvix {

// The picture as upright BGR, an alpha channel dropped; empty when the file
// is missing, broken or neither PNG nor JPEG.
cv::Mat readPicture(const std::string& path);

}  // namespace dorvix
