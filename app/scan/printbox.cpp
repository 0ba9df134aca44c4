#include "printbox.h"

#include <algorithm>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace deskew {

namespace {

// A mark is darker than the mean of its neighbourhood by this much: print on
// paper is, paper under a light gradient of 30 % across the page is not.
constexpr double kMarkContrast = 28.0;

cv::Mat toGrey(const cv::Mat& picture)
{
    cv::Mat grey;
    switch (picture.channels()) {
        case 3:
            cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
            return grey;
        case 4:
            cv::cvtColor(picture, grey, cv::COLOR_BGRA2GRAY);
            return grey;
        default:
            return picture;
    }
}

// Drops long marks that are thin or sparse: the dark desk along the paper's
// edge reads as a thin frame round the page, or as its straight sides, and a
// ruled line is no text either. Letters, words and pictures stay.
void dropOutlines(cv::Mat& marks, int block)
{
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(marks, labels, stats, centroids, 8, CV_32S);
    std::vector<uchar> drop(size_t(count), 0);
    bool any = false;
    for (int i = 1; i < count; ++i) {
        const int w = stats.at<int>(i, cv::CC_STAT_WIDTH), h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        const int area = stats.at<int>(i, cv::CC_STAT_AREA);
        const bool thin = std::min(w, h) < block / 2;
        const bool sparse = double(area) < 0.15 * double(w) * double(h);
        if (std::max(w, h) > 2 * block && (thin || sparse)) {
            drop[size_t(i)] = 1;
            any = true;
        }
    }
    if (!any)
        return;
    for (int y = 0; y < marks.rows; ++y) {
        const int* label = labels.ptr<int>(y);
        uchar* mark = marks.ptr<uchar>(y);
        for (int x = 0; x < marks.cols; ++x)
            if (drop[size_t(label[x])])
                mark[x] = 0;
    }
}

// The sheet of paper that holds the point: the connected area whose
// brightness, print closed over, is at least 60 % of the brightest there is.
// Light falling off by 30 % across a page keeps it one sheet; a darker desk,
// and what lies on it, is no part of it.
cv::Mat sheetAt(const cv::Mat& grey, const cv::Mat& covered, int block, cv::Point on)
{
    cv::Mat background;
    cv::morphologyEx(grey, background, cv::MORPH_CLOSE,
                     cv::getStructuringElement(cv::MORPH_RECT, cv::Size(block, block)));
    double brightest = 0;
    cv::minMaxLoc(background, nullptr, &brightest, nullptr, nullptr, covered.empty() ? cv::noArray() : covered);
    cv::Mat paper, labels;
    cv::compare(background, 0.6 * brightest, paper, cv::CMP_GE);
    cv::connectedComponents(paper, labels, 4, CV_32S);
    const cv::Rect all(0, 0, grey.cols, grey.rows);
    const int sheet = all.contains(on) ? labels.at<int>(on) : 0;
    cv::Mat out;
    if (sheet == 0)
        return cv::Mat(grey.size(), CV_8UC1, cv::Scalar(255));  // no sheet there: every mark counts
    cv::compare(labels, sheet, out, cv::CMP_EQ);
    return out;
}

}  // namespace

cv::Rect printBox(const cv::Mat& picture, const cv::Mat& covered, cv::Point on)
{
    if (picture.empty() || picture.depth() != CV_8U)
        return cv::Rect();
    const cv::Mat grey = toGrey(picture);
    // The neighbourhood: a few text lines high, odd.
    const int block = std::max(15, std::min(grey.cols, grey.rows) / 40) | 1;
    cv::Mat marks;
    cv::adaptiveThreshold(grey, marks, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV, block, kMarkContrast);
    if (!covered.empty()) {
        // Next to the black beyond the picture everything looks like a mark.
        // Beyond the matrix is not covered either, and pixels blended with the
        // black at the edge are not whole.
        cv::Mat whole, inside;
        cv::compare(covered, 255, whole, cv::CMP_EQ);
        cv::erode(whole, inside, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(block, block)), cv::Point(-1, -1),
                  1, cv::BORDER_CONSTANT, cv::Scalar(0));
        marks &= inside;
    }
    dropOutlines(marks, block);
    marks &= sheetAt(grey, covered, block, on);
    // The rows and columns that hold a mark.
    cv::Mat rows, columns;
    cv::reduce(marks, rows, 1, cv::REDUCE_MAX);
    cv::reduce(marks, columns, 0, cv::REDUCE_MAX);
    const auto span = [](const cv::Mat& line, int& first, int& last) {
        const uchar* v = line.ptr<uchar>();
        const int n = int(line.total());
        first = 0;
        while (first < n && v[first] == 0)
            ++first;
        last = n - 1;
        while (last >= first && v[last] == 0)
            --last;
        return first <= last;
    };
    int top = 0, bottom = 0, left = 0, right = 0;
    if (!span(rows, top, bottom) || !span(columns, left, right))
        return cv::Rect();
    return cv::Rect(left, top, right - left + 1, bottom - top + 1);
}

}  // namespace deskew
