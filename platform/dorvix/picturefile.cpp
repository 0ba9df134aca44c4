/*
 * Loads a whole file into memory, picks a decoder by the leading bytes rather than the file name,
 * and returns an upright BGR picture. A file that cannot be opened gives no bytes, so it fails
 * both signature tests and ends as an empty Mat, just as a failed decode does.
 */
#include "picturefile.h"

#include <opencv2/imgproc.hpp>
#include <png.h>
#include <turbojpeg.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace dorvix {

namespace {

using Bytes = std::vector<unsigned char>;

Bytes fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isPng(const Bytes& bytes)
{
    // The size test must come first, as png_sig_cmp reads eight bytes.
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

bool isJpeg(const Bytes& bytes)
{
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// Read with alpha and dropped afterwards: the colours stay as stored, with
// nothing blended over a background.
cv::Mat decodePng(const Bytes& bytes)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return cv::Mat();
    // Beginning the read fills in the file's own format; replacing it before the finish makes
    // libpng convert to four 8-bit channels, which is what bgra is allocated for.
    image.format = PNG_FORMAT_BGRA;
    cv::Mat bgra(int(image.height), int(image.width), CV_8UC4);
    if (!png_image_finish_read(&image, nullptr, bgra.data, png_int_32(bgra.step), nullptr)) {
        png_image_free(&image);
        return cv::Mat();
    }
    cv::Mat bgr;
    cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
    return bgr;
}

cv::Mat decodeJpeg(const Bytes& bytes)
{
    tjhandle tj = tjInitDecompress();
    if (!tj)
        return cv::Mat();
    cv::Mat bgr;
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    const auto size = static_cast<unsigned long>(bytes.size());
    if (tjDecompressHeader3(tj, bytes.data(), size, &width, &height, &subsampling, &colourspace) == 0 && width > 0 &&
        height > 0) {
        bgr.create(height, width, CV_8UC3);
        // Flag 0 keeps the top row first. A warning still leaves a usable picture, so only a real
        // error empties it.
        if (tjDecompress2(tj, bytes.data(), size, bgr.data, width, int(bgr.step), height, TJPF_BGR, 0) != 0 &&
            tjGetErrorCode(tj) != TJERR_WARNING)
            bgr.release();
    }
    tjDestroy(tj);
    return bgr;
}

}  // namespace

cv::Mat readPicture(const std::string& path)
{
    const Bytes bytes = fileBytes(path);
    if (isPng(bytes))
        return decodePng(bytes);
    if (isJpeg(bytes))
        return decodeJpeg(bytes);
    return cv::Mat();
}

}  // namespace dorvix
