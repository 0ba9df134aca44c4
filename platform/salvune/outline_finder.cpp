#include "outline_finder.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace salvune {

namespace {

// Work at this long side: the outline needs no more, and the live overlay
// runs on every frame.
constexpr int kWorkSide = 640;
// A page must cover this share of the frame to count.
constexpr double kMinAreaShare = 0.12;
// An edge line darker than this share of the page's mean brightness still
// carries desk.
constexpr double kRimShare = 0.9;

Quad orderClockwise(const std::vector<cv::Point>& pts, double scale)
{
    // Top-left has the smallest x + y, bottom-right the largest; top-right the
    // largest x - y, bottom-left the smallest.
    Quad q;
    auto bySum = [](const cv::Point& a, const cv::Point& b) { return a.x + a.y < b.x + b.y; };
    auto byDiff = [](const cv::Point& a, const cv::Point& b) { return a.x - a.y < b.x - b.y; };
    const cv::Point tl = *std::min_element(pts.begin(), pts.end(), bySum);
    const cv::Point br = *std::max_element(pts.begin(), pts.end(), bySum);
    const cv::Point tr = *std::max_element(pts.begin(), pts.end(), byDiff);
    const cv::Point bl = *std::min_element(pts.begin(), pts.end(), byDiff);
    const cv::Point ordered[4] = {tl, tr, br, bl};
    for (int i = 0; i < 4; ++i)
        q[i] = cv::Point2f(float((ordered[i].x + 0.5) * scale), float((ordered[i].y + 0.5) * scale));
    return q;
}

// A region cut off by the frame's edges is lighting or desk, not a page lying in view.
// Its corners lie on the edges; a page that fills the picture's height, turned
// a little, comes within a few working pixels of them and is still a page.
bool touchesFrameTwice(const std::vector<cv::Point>& quad, cv::Size size)
{
    const int margin = 2;
    int onBorder = 0;
    for (const cv::Point& p : quad)
        onBorder += p.x <= margin || p.y <= margin || p.x >= size.width - 1 - margin || p.y >= size.height - 1 - margin;
    return onBorder >= 2;
}

// A page is clearly brighter than what lies around it.
bool brighterThanSurroundings(const cv::Mat& grey, const std::vector<cv::Point>& quad)
{
    cv::Mat inside = cv::Mat::zeros(grey.size(), CV_8U);
    cv::fillConvexPoly(inside, quad, cv::Scalar(255));
    cv::Mat ring;
    cv::dilate(inside, ring, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(25, 25)));
    ring -= inside;
    if (cv::countNonZero(ring) == 0)
        return false;
    return cv::mean(grey, inside)[0] > cv::mean(grey, ring)[0] + 20;
}

// The largest convex quadrilateral among the outer contours of a mask.
bool largestQuad(const cv::Mat& mask, const cv::Mat& grey, double minArea, std::vector<cv::Point>* best,
                 double* bestArea)
{
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    bool found = false;
    for (const auto& c : contours) {
        const double area = cv::contourArea(c);
        if (area < minArea || area <= *bestArea)
            continue;
        std::vector<cv::Point> hull, approx;
        cv::convexHull(c, hull);
        const double perimeter = cv::arcLength(hull, true);
        for (double eps : {0.02, 0.03, 0.05}) {
            cv::approxPolyDP(hull, approx, eps * perimeter, true);
            if (approx.size() == 4)
                break;
        }
        if (approx.size() != 4 || !cv::isContourConvex(approx))
            continue;
        const double quadArea = cv::contourArea(approx);
        if (quadArea < minArea || quadArea <= *bestArea || touchesFrameTwice(approx, mask.size()) ||
            !brighterThanSurroundings(grey, approx))
            continue;
        *best = approx;
        *bestArea = quadArea;
        found = true;
    }
    return found;
}

double workScale(const cv::Mat& rgb)
{
    return std::max(1.0, double(std::max(rgb.cols, rgb.rows)) / kWorkSide);
}

// The mean brightness of one line of the page, row or column, leaving out
// the ends where it meets the rims of the neighbouring edges.
double lineLevel(const cv::Mat& grey, bool row, int index, int inset)
{
    const cv::Mat line =
        row ? grey.row(index).colRange(inset, grey.cols - inset) : grey.col(index).rowRange(inset, grey.rows - inset);
    return cv::mean(line)[0];
}

// The outline is found on a reduced frame and its corners lie on the
// outermost page pixels, so the warped page keeps a thin rim of desk along
// its edges. Edge lines clearly darker than the page are cut off, at most
// maxRim of them per side: page content near an edge loses no more.
cv::Mat trimDeskRim(const cv::Mat& page, int maxRim)
{
    if (page.cols <= 4 * maxRim || page.rows <= 4 * maxRim)
        return page;
    cv::Mat grey;
    cv::cvtColor(page, grey, cv::COLOR_RGB2GRAY);
    const cv::Rect inner(2 * maxRim, 2 * maxRim, page.cols - 4 * maxRim, page.rows - 4 * maxRim);
    const double threshold = kRimShare * cv::mean(grey(inner))[0];
    int cut[4] = {0, 0, 0, 0};  // top, right, bottom, left
    while (cut[0] < maxRim && lineLevel(grey, true, cut[0], maxRim) < threshold)
        ++cut[0];
    while (cut[1] < maxRim && lineLevel(grey, false, grey.cols - 1 - cut[1], maxRim) < threshold)
        ++cut[1];
    while (cut[2] < maxRim && lineLevel(grey, true, grey.rows - 1 - cut[2], maxRim) < threshold)
        ++cut[2];
    while (cut[3] < maxRim && lineLevel(grey, false, cut[3], maxRim) < threshold)
        ++cut[3];
    const cv::Rect kept(cut[3], cut[0], page.cols - cut[1] - cut[3], page.rows - cut[0] - cut[2]);
    return page(kept).clone();
}

}  // namespace

bool findPageOutline(const cv::Mat& rgb, Quad* quad)
{
    if (rgb.empty() || rgb.channels() != 3)
        return false;
    const double scale = double(std::max(rgb.cols, rgb.rows)) / kWorkSide;
    cv::Mat small, grey;
    if (scale > 1.0)
        cv::resize(rgb, small, cv::Size(), 1.0 / scale, 1.0 / scale, cv::INTER_AREA);
    else
        small = rgb;
    cv::cvtColor(small, grey, cv::COLOR_RGB2GRAY);
    cv::GaussianBlur(grey, grey, cv::Size(5, 5), 0);
    const double minArea = kMinAreaShare * grey.cols * grey.rows;

    std::vector<cv::Point> best;
    double bestArea = 0;
    // The page is brighter than the desk: a global threshold finds its body.
    cv::Mat bright;
    cv::threshold(grey, bright, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    cv::morphologyEx(bright, bright, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(9, 9)));
    largestQuad(bright, grey, minArea, &best, &bestArea);
    // Its edges find it where the desk is bright too.
    cv::Mat edges;
    cv::Canny(grey, edges, 40, 120);
    cv::dilate(edges, edges, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
    largestQuad(edges, grey, minArea, &best, &bestArea);
    if (best.empty())
        return false;
    *quad = orderClockwise(best, scale > 1.0 ? scale : 1.0);
    if (scale <= 1.0)
        for (auto& p : *quad)
            p -= cv::Point2f(0.5f, 0.5f);
    return true;
}

cv::Mat rectifyPage(const cv::Mat& rgb, const Quad& q)
{
    auto dist = [](cv::Point2f a, cv::Point2f b) { return std::hypot(a.x - b.x, a.y - b.y); };
    const int width = int(std::lround(std::max(dist(q[0], q[1]), dist(q[3], q[2]))));
    const int height = int(std::lround(std::max(dist(q[0], q[3]), dist(q[1], q[2]))));
    if (width < 2 || height < 2)
        return cv::Mat();
    const cv::Point2f target[4] = {
        {0, 0}, {float(width - 1), 0}, {float(width - 1), float(height - 1)}, {0, float(height - 1)}};
    const cv::Mat m = cv::getPerspectiveTransform(q.data(), target);
    cv::Mat out;
    cv::warpPerspective(rgb, out, m, cv::Size(width, height), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return trimDeskRim(out, int(std::ceil(2 * workScale(rgb))) + 2);
}

}  // namespace salvune
