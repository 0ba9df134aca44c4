// Region outline: the skew angle of the page region and its corner points.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "regionoutline.h"

using deskew::SkewCorner;

namespace {

const SkewCorner kUntouched = {-7, -9};

// Region mask (0 on the region, 1 elsewhere) of a w x h rectangle turned
// clockwise on screen by degrees about (cx, cy); returns its true vertices.
std::vector<cv::Point2d> drawTurnedRect(cv::Mat& mask, cv::Point2d centre, double w, double h, double degrees)
{
    const double a = degrees * M_PI / 180.0;
    std::vector<cv::Point2d> vertices;
    std::vector<cv::Point> poly;
    for (const auto& d : {cv::Point2d(-w / 2, -h / 2), cv::Point2d(w / 2, -h / 2), cv::Point2d(w / 2, h / 2),
                          cv::Point2d(-w / 2, h / 2)}) {
        const cv::Point2d p(centre.x + d.x * std::cos(a) - d.y * std::sin(a),
                            centre.y + d.x * std::sin(a) + d.y * std::cos(a));
        vertices.push_back(p);
        poly.emplace_back(int(std::lround(p.x)), int(std::lround(p.y)));
    }
    cv::fillConvexPoly(mask, poly, cv::Scalar(0), cv::LINE_8);
    return vertices;
}

double nearest(const SkewCorner& c, const std::vector<cv::Point2d>& points)
{
    double best = 1e9;
    for (const auto& p : points)
        best = std::min(best, std::hypot(double(c.x) - p.x, double(c.y) - p.y));
    return best;
}

TEST(RegionOutline, BoxAngleFoldsIntoPlusMinus45AndRoundsTowardZero)
{
    struct Case {
        float degrees;
        int tenThousandths;
    };
    const Case cases[] = {
        {-60.0f, 5236},   // folded to +30
        {50.0f, -6980},   // folded to -40; -6981.3 + 0.5 truncates toward zero
        {-45.0f, -7853},  // stays
        {45.0f, 7854},    // stays
        {10.0f, 1745},    // 1745.33 + 0.5
        {-10.0f, -1744},  // -1745.33 + 0.5: asymmetric with +10
        {90.0f, 0},       // an upright box as the contour search reports it
        {0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_FLOAT_EQ(deskew::boxAngleToRadians(c.degrees), float(c.tenThousandths) / 10000.0f);
    }
}

TEST(RegionOutline, TurnedRectangleGivesItsAngleAndCorners)
{
    for (double degrees : {-44.0, -30.0, -12.5, -3.0, 0.0, 0.7, 2.0, 17.0, 30.0, 44.0}) {
        SCOPED_TRACE(degrees);
        cv::Mat mask(500, 600, CV_8U, cv::Scalar(1));
        const auto vertices = drawTurnedRect(mask, {300, 250}, 260, 200, degrees);
        SkewCorner corners[4];
        float angle = 99;
        EXPECT_EQ(deskew::measureRegionAngle(mask, mask, corners, &angle), 0);
        // Positive: the region is turned clockwise, so it is levelled by turning it back.
        EXPECT_NEAR(angle * 180.0 / M_PI, degrees, 0.3);
        for (const SkewCorner& c : corners)
            EXPECT_LE(nearest(c, vertices), 3.0);
    }
}

TEST(RegionOutline, NoRegionLeavesCornersAndGivesLevel)
{
    const cv::Mat masks[] = {cv::Mat(100, 120, CV_8U, cv::Scalar(1)), cv::Mat()};
    for (const cv::Mat& mask : masks) {
        SkewCorner corners[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
        float angle = 99;
        EXPECT_EQ(deskew::measureRegionAngle(mask, mask, corners, &angle), 0);
        EXPECT_EQ(angle, 0.0f);
        for (const SkewCorner& c : corners) {
            EXPECT_EQ(c.x, kUntouched.x);
            EXPECT_EQ(c.y, kUntouched.y);
        }
        cv::Mat pageMask;
        if (!mask.empty())
            cv::compare(mask, 0, pageMask, cv::CMP_EQ);
        EXPECT_EQ(deskew::largestRegionBox(pageMask, corners), -1);
        EXPECT_EQ(deskew::refineRegionCorners(pageMask, corners), -1);
    }
}

// The region whose upright bounding box is largest is measured, not the one
// with the most pixels.
TEST(RegionOutline, LargestBoundingBoxWinsOverLargestArea)
{
    cv::Mat mask(400, 400, CV_8U, cv::Scalar(1));
    cv::line(mask, {30, 370}, {370, 30}, cv::Scalar(0), 12);                     // thin, huge box
    cv::rectangle(mask, cv::Rect(40, 40, 110, 110), cv::Scalar(0), cv::FILLED);  // solid, small box
    SkewCorner corners[4];
    float angle = 0;
    deskew::measureRegionAngle(mask, mask, corners, &angle);
    EXPECT_NEAR(std::fabs(angle * 180.0 / M_PI), 45.0, 1.0);
    for (const SkewCorner& c : corners)
        EXPECT_FALSE(c.x > 45 && c.x < 145 && c.y > 45 && c.y < 145) << c.x << "," << c.y;
}

// A region filling the whole mask is kept off the border by the frame and reads level.
TEST(RegionOutline, RegionFillingTheImageReadsLevel)
{
    cv::Mat mask(120, 160, CV_8U, cv::Scalar(0));
    SkewCorner corners[4];
    float angle = 99;
    deskew::measureRegionAngle(mask, mask, corners, &angle);
    EXPECT_EQ(angle, 0.0f);
    for (const SkewCorner& c : corners) {
        EXPECT_GE(c.x, 1);
        EXPECT_LE(c.x, 158);
        EXPECT_GE(c.y, 1);
        EXPECT_LE(c.y, 118);
    }
}

}  // namespace
