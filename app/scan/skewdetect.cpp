/*
 * Finds the bright page in a picture and measures its turn by growing a bright region outward from
 * its centroid. detectTextSkew shrinks large pictures and passes the copy with its scale to
 * detectOnWorkingCopy, which runs the steps in a fixed order: grey page, halo merge, margin box,
 * Otsu level, centroid, region, angle and crop. The margin box and the Otsu level limit both the
 * centroid and the region growth, so they must be settled first. Corners are measured in working
 * pixels and scaled back before the crop is worked out.
 */
#include "skewdetect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace deskew {

// Every per-pixel step runs on the reduced working copy.
int makeWorkingCopy(const cv::Mat& image, cv::Mat& work)
{
    // Either side alone decides: 4000 x 3000 becomes 1000 x 750 with factor 4, 1400 x 1000 becomes
    // 700 x 500 with factor 2, and 1300 x 1000 keeps its size.
    if (image.cols > 2047 || image.rows > 2047) {
        cv::resize(image, work, cv::Size(), 0.25, 0.25, cv::INTER_LINEAR);
        return 4;
    }
    if (image.cols > 1300 || image.rows > 1300) {
        cv::resize(image, work, cv::Size(), 0.5, 0.5, cv::INTER_LINEAR);
        return 2;
    }
    work = image;  // read only: the grey page is always a new matrix
    return 1;
}

namespace {

// Per-line sums of the values above 85 and counts of saturated pixels.
struct LineStats {
    std::vector<uint64_t> sum;
    std::vector<uint64_t> saturated;
};

// One pass fills the column and row figures together. A saturated pixel enters both figures: a row
// of 80, 90 and 255 gives the sum 345 and one saturated pixel.
void lineStats(const cv::Mat& grey, LineStats& cols, LineStats& rows)
{
    cols.sum.assign(grey.cols, 0);
    cols.saturated.assign(grey.cols, 0);
    rows.sum.assign(grey.rows, 0);
    rows.saturated.assign(grey.rows, 0);
    for (int y = 0; y < grey.rows; ++y) {
        const uchar* p = grey.ptr<uchar>(y);
        for (int x = 0; x < grey.cols; ++x) {
            const uchar v = p[x];
            if (v > 85) {
                cols.sum[x] += v;
                rows.sum[y] += v;
            }
            if (v == 255) {
                ++cols.saturated[x];
                ++rows.saturated[y];
            }
        }
    }
}

// Scans one side inward in bands of up to 8 lines. fromFar: the side's edge is
// the last line (right, bottom).
void scanSide(const LineStats& lines, bool fromFar, int& value)
{
    // Only the outer quarter of the page is searched for a side, so opposite sides cannot cross.
    // With fewer than four lines there is nothing to search and the value stays as it was.
    const int size = int(lines.sum.size());
    const int quarter = size / 4;
    if (quarter == 0)
        return;
    auto line = [&](int i) { return fromFar ? size - 1 - i : i; };
    uint64_t minimum = 65535;
    uint64_t saturated = 0;
    // The band moves inward one line at a time, so neighbouring bands overlap. The saturated count
    // runs on across bands, and one line can enter it up to eight times; the sum starts afresh for
    // each band.
    for (int k = 0; k < quarter; ++k) {
        const int width = std::min(8, quarter - k);
        uint64_t sum = 0;
        for (int i = k; i < k + width; ++i) {
            sum += lines.sum[line(i)];
            saturated += lines.saturated[line(i)];
        }
        // Ten counted saturated pixels end the search. Within the first nine positions the side is
        // set right here, for instance to 1 on the left when k is 0; further in, the darkest band
        // found so far stands.
        if (saturated >= 10) {
            if (k <= 8)
                value = fromFar ? size - 1 - k : k + 1;
            return;
        }
        const uint64_t mean = sum / uint64_t(width);
        // Equal means move the side further inward, so across an evenly dark margin the last such
        // band wins. A mean above 65535 sets nothing.
        if (mean <= minimum) {
            minimum = mean;
            value = line(k);
        }
    }
}

// Reads all four neighbours without a range check, so the caller must keep x and y at least one
// pixel away from the image's edge.
bool bright4(const cv::Mat& grey, int x, int y, int n)
{
    return grey.at<uchar>(y, x) > n && grey.at<uchar>(y, x - 1) > n && grey.at<uchar>(y, x + 1) > n &&
           grey.at<uchar>(y - 1, x) > n && grey.at<uchar>(y + 1, x) > n;
}

// Straightened-canvas crop: the box inside the outer corners of the turned region.
cv::Rect cropOnCanvas(const SkewCorner* corners, int w, int h, float a)
{
    const float c = std::cos(a);
    const float sn = std::sin(a);
    // The canvas is just large enough for the whole turned picture, and tx and ty place the
    // picture's centre on the canvas centre.
    const int newW = int(std::fabs(sn * float(h)) + std::fabs(c * float(w)));
    const int newH = int(std::fabs(sn * float(w)) + std::fabs(c * float(h)));
    const float tx = float(newW) / 2 - float(w) / 2 * c - float(h) / 2 * sn;
    const float ty = float(newH) / 2 + float(w) / 2 * sn - float(h) / 2 * c;
    std::array<int, 4> xs{}, ys{};
    for (int k = 0; k < 4; ++k) {
        const float X = float(corners[k].x);
        const float Y = float(corners[k].y);
        xs[k] = int(X * c + Y * sn + tx);
        ys[k] = int(-X * sn + Y * c + ty);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    // The two middle values are the inner ends of the slanted sides: sorted x values 10, 14, 200
    // and 205 give a box from 14 with width 186.
    return cv::Rect(xs[1], ys[1], xs[2] - xs[1], ys[2] - ys[1]);
}

// OpenCV's median filter in row strips on several threads. Each strip is
// filtered with the rows its window reaches, so the result is the same as one
// filter over the whole image.
void medianBlurInStrips(const cv::Mat& src, cv::Mat& dst, int ksize)
{
    // dst must not be src: the strips would then read rows that others had already filtered.
    dst.create(src.size(), src.type());
    const int reach = ksize / 2;
    const int strips = std::max(1, std::min(cv::getNumThreads(), src.rows / (8 * ksize)));
    cv::parallel_for_(cv::Range(0, strips), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) {
            // With 1000 rows in 8 strips, strip 1 owns rows 125 to 249 but filters rows 121 to 253
            // for a window of 9, then drops the extra rows. The owned rows never overlap, so the
            // threads need no lock.
            const int y0 = src.rows * i / strips;
            const int y1 = src.rows * (i + 1) / strips;
            const int top = std::max(0, y0 - reach);
            const int bottom = std::min(src.rows, y1 + reach);
            cv::Mat filtered;
            cv::medianBlur(src.rowRange(top, bottom), filtered, ksize);
            filtered.rowRange(y0 - top, y1 - top).copyTo(dst.rowRange(y0, y1));
        }
    });
}

// Rejects a collapsed outline, in which two corners nearly coincide. The limit is 8% of the
// shorter side, cut to a whole number: 64 pixels for 1000 x 810.
bool cornersTooClose(const SkewCorner* corners, int w, int h)
{
    const int64_t d = int64_t(0.08 * std::min(w, h));
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            const double dx = double(corners[i].x - corners[j].x);
            const double dy = double(corners[i].y - corners[j].y);
            if (std::sqrt(dx * dx + dy * dy) < double(d))
                return true;
        }
    return false;
}

}  // namespace

bool buildGreyPage(const cv::Mat& bgr, cv::Mat& grey)
{
    cv::Mat g;
    cv::cvtColor(bgr, g, cv::COLOR_BGR2GRAY);
    const double total = double(g.total());
    const float r70 = float(cv::countNonZero(g > 70)) / float(total);
    const double m = cv::mean(g)[0];
    const int mi = int(m);

    // Both limits follow the mean brightness: thr picks the pale pixels of the grey page, t tests
    // whether there is a page at all. They part at the ends of their ranges: with a mean of 220
    // and over 92% of the pixels above 70, thr is 225 but t is 180.
    int thr;
    double t;
    if (mi < 100)
        thr = mi + 30;
    else if (r70 < 0.92f)
        thr = std::max(mi - 20, 80);
    else
        thr = std::min(mi + 20, 225);
    if (m < 100)
        t = m + 30;
    else if (r70 < 0.92f)
        t = std::max(mi - 20, 100);
    else
        t = std::min(mi + 20, 180);

    // Eroding and then dilating removes bright specks that cannot hold a 5 x 5 square, so
    // scattered noise does not pass for a page. What remains must cover at least 0.5% of the
    // picture, 5000 pixels in a million.
    cv::Mat e;
    cv::threshold(g, e, t, 255, cv::THRESH_BINARY);
    const cv::Mat square5 = cv::Mat::ones(5, 5, CV_8U);
    cv::erode(e, e, square5);
    cv::dilate(e, e, square5);
    if (cv::countNonZero(e) < 0.005 * total)
        return false;

    grey.create(bgr.size(), CV_8U);
    for (int y = 0; y < bgr.rows; ++y) {
        const uchar* p = bgr.ptr<uchar>(y);
        uchar* out = grey.ptr<uchar>(y);
        for (int x = 0; x < bgr.cols; ++x, p += 3) {
            const int b = p[0], gr = p[1], r = p[2];
            const int hi = std::max(b, std::max(gr, r));
            const int lo = std::min(b, std::min(gr, r));
            // Colour is tested before paleness. With thr at 170, blue 200, green 150, red 180
            // spreads by 50 and turns white, while 180, 170, 190 spreads by 20 and keeps its blue
            // value 180.
            if (hi - lo > 40)
                out[x] = 255;
            else if (lo >= thr)
                out[x] = uchar(b);
            else
                out[x] = 0;
        }
    }
    return true;
}

// The constant -3 raises the limit to the local mean plus 3: with a mean of 100, a median value of
// 104 turns white and 103 does not. Merging by OR leaves the other pixels as they were.
void mergeHalo(cv::Mat& grey)
{
    cv::Mat halo;
    medianBlurInStrips(grey, halo, 9);
    cv::adaptiveThreshold(halo, halo, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY, 15, -3);
    cv::bitwise_or(grey, halo, grey);
}

// Runs after mergeHalo, because the pixels whitened there count as saturated and can end a side's
// search.
void scanMargins(const cv::Mat& grey, MarginBox& box)
{
    LineStats cols, rows;
    lineStats(grey, cols, rows);
    scanSide(cols, false, box.left);
    scanSide(cols, true, box.right);
    scanSide(rows, false, box.top);
    scanSide(rows, true, box.bottom);
}

// Tries each level t with values up to t as the dark class and keeps the one with the greatest
// variance between the classes. The first of equal levels wins: a page of only 0 and 200 gives 0.
// A page of a single value gives 0 too.
int otsuThreshold(const cv::Mat& grey)
{
    std::array<uint64_t, 256> count{};
    for (int y = 0; y < grey.rows; ++y) {
        const uchar* row = grey.ptr<uchar>(y);
        for (int x = 0; x < grey.cols; ++x)
            ++count[row[x]];
    }
    const uint64_t total = grey.total();
    if (total == 0)
        return 0;
    double meanAll = 0;
    for (int i = 0; i < 256; ++i)
        meanAll += i * double(count[i]) / double(total);

    int level = 0;
    double best = 0;
    uint64_t count0 = 0;
    double sum0 = 0;  // sum of i * p[i] over class 0
    for (int t = 0; t < 256; ++t) {
        count0 += count[t];
        sum0 += t * double(count[t]) / double(total);
        if (count0 == 0 || count0 == total)
            continue;  // one class is empty
        const double w0 = double(count0) / double(total);
        const double w1 = 1.0 - w0;
        const double mu0 = sum0 / w0;
        const double mu1 = (meanAll - sum0) / w1;
        const double between = w0 * w1 * (mu1 - mu0) * (mu1 - mu0);
        if (between > best) {
            best = between;
            level = t;
        }
    }
    return level;
}

// Each pixel above n weighs the same however bright it is, and the right and bottom sides are left
// out. The mean is rounded down: pixels at x 10 and 13 give 11.
int brightCentroid(const cv::Mat& grey, int n, const MarginBox& box, cv::Point& centroid)
{
    if (grey.empty() || box.right == 0 || box.bottom == 0)
        return -1;
    uint64_t sx = 0, sy = 0, sw = 0;
    for (int y = box.top; y < box.bottom; ++y) {
        const uchar* row = grey.ptr<uchar>(y);
        for (int x = box.left; x < box.right; ++x)
            if (row[x] > n) {
                sx += uint64_t(x) * 255;
                sy += uint64_t(y) * 255;
                sw += 255;
            }
    }
    if (sw == 0)
        return -1;
    centroid = cv::Point(int(sx / sw), int(sy / sw));
    return 0;
}

// Seeds lie on the row and the column through the centroid, so the region may consist of several
// separate parts. A seed needs bright neighbours on all four sides, which keeps lone bright pixels
// from starting a region; growth then asks only for the pixel itself. The explicit stack avoids
// deep recursion on large pages.
int growPageRegion(const cv::Mat& grey, int n, const MarginBox& box, cv::Point centroid, cv::Mat& regionMask)
{
    if (grey.empty())
        return -1;
    const int w = grey.cols, h = grey.rows;
    regionMask.create(grey.size(), CV_8U);
    regionMask.setTo(1);

    // One entry per pixel (plus the crossing seed that may be pushed twice).
    std::vector<cv::Point> stack;
    stack.reserve(size_t(w) * size_t(h) + 1);
    auto mark = [&](int x, int y) {
        // Cleared when pushed, not when popped; otherwise several neighbours could push the same
        // pixel.
        regionMask.at<uchar>(y, x) = 0;
        stack.emplace_back(x, y);
    };
    const int cx = centroid.x, cy = centroid.y;
    if (cy >= 1 && cy + 1 < h)
        for (int x = box.left + 1; x < box.right - 1; ++x)
            if (bright4(grey, x, cy, n))
                mark(x, cy);
    if (cx >= 1 && cx + 1 < w)
        for (int y = box.top + 1; y < box.bottom - 1; ++y)
            if (bright4(grey, cx, y, n))
                mark(cx, y);
    if (stack.empty())
        return -1;

    auto visit = [&](int x, int y) {
        if (regionMask.at<uchar>(y, x) != 0 && grey.at<uchar>(y, x) > n)
            mark(x, y);
    };
    while (!stack.empty()) {
        const cv::Point p = stack.back();
        stack.pop_back();
        if (p.x - 1 >= box.left)
            visit(p.x - 1, p.y);
        if (p.x + 1 < box.right)
            visit(p.x + 1, p.y);
        if (p.y - 1 >= box.top)
            visit(p.x, p.y - 1);
        if (p.y + 1 < box.bottom)
            visit(p.x, p.y + 1);
    }
    return 0;
}

int detectTextSkew(cv::Mat image, float* angle, SkewCorner* corners, cv::Rect* rect)
{
    if (image.empty() || !corners || (image.channels() != 1 && image.channels() != 3) || image.depth() != CV_8U)
        return -1;
    cv::Mat work;
    const int s = makeWorkingCopy(image, work);
    return detectOnWorkingCopy(work, s, image.size(), angle, corners, rect);
}

int detectOnWorkingCopy(cv::Mat work, int s, cv::Size original, float* angle, SkewCorner* corners, cv::Rect* rect)
{
    if (work.empty() || !corners || (work.channels() != 1 && work.channels() != 3) || work.depth() != CV_8U)
        return -1;
    cv::Mat grey;
    if (work.channels() == 3) {
        if (!buildGreyPage(work, grey))
            return -1;
    } else {
        // mergeHalo writes into the grey page, and an unreduced working copy shares its pixels
        // with the caller's image, hence the clone.
        grey = work.clone();
    }
    mergeHalo(grey);

    MarginBox box;
    scanMargins(grey, box);
    if (box.left > box.right || box.top > box.bottom || box.right == 0 || box.bottom == 0)
        return -1;

    const int n = otsuThreshold(grey);
    // Level 0 passes because a clean split between black and bright pixels yields it; levels 1 to
    // 14 are rejected.
    if (n != 0 && n < 15)
        return -1;

    cv::Point centroid;
    if (brightCentroid(grey, n, box, centroid) != 0)
        return -1;
    if (centroid.x < box.left || centroid.x > box.right)
        centroid.x = (box.left + box.right) / 2;

    cv::Mat regionMask;
    if (growPageRegion(grey, n, box, centroid, regionMask) != 0)
        return -1;

    float a = 0;
    measureRegionAngle(grey, regionMask, corners, &a);
    if (angle)
        *angle = a;
    // The crop below works with the original size, so the corners are scaled first: (250, 180)
    // with s = 4 becomes (1000, 720). The angle is unaffected by an even scale.
    for (int k = 0; k < 4; ++k) {
        corners[k].x *= s;
        corners[k].y *= s;
    }

    const int w = original.width, h = original.height;
    const cv::Rect crop = cropOnCanvas(corners, w, h, a);
    if (rect)
        *rect = crop;

    if (cornersTooClose(corners, w, h))
        return -1;
    return 0;
}

}  // namespace deskew
