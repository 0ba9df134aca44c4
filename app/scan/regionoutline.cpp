#include "regionoutline.h"

#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace deskew {
namespace {

cv::Mat square(int side)
{
    return cv::Mat::ones(side, side, CV_8U);
}

// Clears a two-pixel frame so that no contour touches the image border.
void clearFrame(cv::Mat& m)
{
    const int f = 2;
    m.rowRange(0, std::min(f, m.rows)).setTo(0);
    m.rowRange(std::max(0, m.rows - f), m.rows).setTo(0);
    m.colRange(0, std::min(f, m.cols)).setTo(0);
    m.colRange(std::max(0, m.cols - f), m.cols).setTo(0);
}

// Index of the outer contour with the largest upright bounding box (first on a tie), or -1.
int largestContour(const std::vector<std::vector<cv::Point>>& contours)
{
    int best = -1;
    int64_t bestArea = -1;
    for (size_t i = 0; i < contours.size(); ++i) {
        const cv::Rect r = cv::boundingRect(contours[i]);
        const int64_t area = int64_t(r.width) * r.height;
        if (area > bestArea) {
            bestArea = area;
            best = int(i);
        }
    }
    return best;
}

std::vector<std::vector<cv::Point>> outerContours(const cv::Mat& d)
{
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(d, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    return contours;
}

}  // namespace

float foldBoxAngle(float degrees)
{
    if (degrees < -45.0f)
        return degrees + 90.0f;
    if (degrees > 45.0f)
        return degrees - 90.0f;
    return degrees;
}

float boxAngleToRadians(float degrees)
{
    const float folded = foldBoxAngle(degrees);
    // Truncation toward zero: negative angles round differently from positive ones.
    const float scaled = folded * 3.1415925f / 180.0f * 10000.0f + 0.5f;
    return float(int(scaled)) / 10000.0f;
}

namespace {

// The mask closed (dilated by dilateSize, eroded by 5) with its frame cleared,
// its outer contours, and the index of the largest (-1 when none).
int largestClosedContour(const cv::Mat& pageMask, int dilateSize, cv::Mat* closed,
                         std::vector<std::vector<cv::Point>>* contours)
{
    if (pageMask.empty())
        return -1;
    cv::dilate(pageMask, *closed, square(dilateSize));
    cv::erode(*closed, *closed, square(5));
    clearFrame(*closed);
    *contours = outerContours(*closed);
    return largestContour(*contours);
}

}  // namespace

int largestRegionBox(cv::Mat pageMask, SkewCorner* corners)
{
    cv::Mat d;
    std::vector<std::vector<cv::Point>> contours;
    const int best = largestClosedContour(pageMask, 3, &d, &contours);
    if (best < 0)
        return -1;
    cv::Point2f v[4];
    cv::minAreaRect(contours[best]).points(v);
    for (int k = 0; k < 4; ++k) {
        corners[k].x = int64_t(v[k].x);
        corners[k].y = int64_t(v[k].y);
    }
    return 0;
}

int refineRegionCorners(cv::Mat pageMask, SkewCorner* corners)
{
    cv::Mat d;
    std::vector<std::vector<cv::Point>> contours;
    const int best = largestClosedContour(pageMask, 5, &d, &contours);
    if (best < 0)
        return -1;
    cv::Mat outline = cv::Mat::zeros(d.size(), CV_8U);
    cv::drawContours(outline, contours, best, cv::Scalar(255), 3, cv::LINE_8);
    cv::erode(outline, outline, square(3));

    // Outline pixels in row-major order; the last row and column are never visited.
    std::vector<cv::Point> pixels;
    for (int y = 0; y < outline.rows - 1; ++y) {
        const uchar* row = outline.ptr<uchar>(y);
        for (int x = 0; x < outline.cols - 1; ++x)
            if (row[x] == 255)
                pixels.emplace_back(x, y);
    }
    if (pixels.empty())
        return 0;

    cv::Point2f v[4];
    cv::minAreaRect(contours[best]).points(v);
    for (int k = 0; k < 4; ++k) {
        int bestDistance = 0;
        const cv::Point* candidate = nullptr;
        for (const cv::Point& p : pixels) {
            const float dy = v[k].y - float(p.y);
            const float dx = v[k].x - float(p.x);
            const int dist = int(std::fabs(std::sqrt(dy * dy + dx * dx)));
            // "not greater": the last pixel at the smallest distance wins.
            if (!candidate || dist <= bestDistance) {
                candidate = &p;
                bestDistance = dist;
            }
        }
        corners[k].x = candidate->x;
        corners[k].y = candidate->y;
    }
    return 0;
}

int measureRegionAngle(cv::Mat grey, cv::Mat regionMask, SkewCorner* corners, float* angle)
{
    (void)grey;  // same size as the mask; kept for the caller's symmetry
    cv::Mat pageMask;
    if (!regionMask.empty())
        cv::compare(regionMask, 0, pageMask, cv::CMP_EQ);
    largestRegionBox(pageMask, corners);

    std::vector<cv::Point2f> points;
    for (int k = 0; k < 4; ++k)
        points.emplace_back(float(corners[k].x), float(corners[k].y));
    *angle = boxAngleToRadians(cv::minAreaRect(points).angle);

    refineRegionCorners(pageMask, corners);
    return 0;
}

}  // namespace deskew
