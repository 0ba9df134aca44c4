// Skew detection: the gates that reject a picture, the margin box, the Otsu
// level, the centroid and the grown region, and the working scale.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <opencv2/imgproc.hpp>

#include "deskew.h"
#include "deskew_pages.h"
#include "skewdetect.h"

using deskew::MarginBox;
using deskew::SkewCorner;

namespace {

constexpr float kUntouchedAngle = 9.0f;
const SkewCorner kUntouched = {-7, -9};
const cv::Rect kUntouchedRect(-1, -2, -3, -4);

struct Outputs {
    float angle = kUntouchedAngle;
    SkewCorner corners[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
    cv::Rect rect = kUntouchedRect;

    int detect(const cv::Mat& image) { return deskew::detectTextSkew(image, &angle, corners, &rect); }
    bool untouched() const
    {
        return angle == kUntouchedAngle && corners[0].x == kUntouched.x && rect == kUntouchedRect;
    }
};

TEST(SkewDetect, RejectsUnusableInputWithoutWritingResults)
{
    struct Case {
        const char* name;
        cv::Mat image;
        bool corners;
    };
    const Case cases[] = {
        {"empty", cv::Mat(), true},
        {"two channels", cv::Mat(300, 400, CV_8UC2, cv::Scalar(200, 200)), true},
        {"four channels", cv::Mat(300, 400, CV_8UC4, cv::Scalar(200, 200, 200, 255)), true},
        {"16-bit", cv::Mat(300, 400, CV_16UC1, cv::Scalar(40000)), true},
        {"no corner storage", cv::Mat(300, 400, CV_8UC3, cv::Scalar(200, 200, 200)), false},
        // Colour picture with almost nothing brighter than the page threshold.
        {"no page", cv::Mat(300, 400, CV_8UC3, cv::Scalar(30, 30, 30)), true},
        {"3 pixels wide", cv::Mat(300, 3, CV_8UC1, cv::Scalar(200)), true},
        {"3 pixels high", cv::Mat(3, 400, CV_8UC1, cv::Scalar(200)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outputs out;
        const int rc =
            c.corners ? out.detect(c.image) : deskew::detectTextSkew(c.image, &out.angle, nullptr, &out.rect);
        EXPECT_EQ(rc, -1);
        EXPECT_TRUE(out.untouched());
    }
}

// A one-channel picture skips the page-presence test that rejects the same
// picture in colour.
TEST(SkewDetect, OneChannelPictureSkipsThePageTest)
{
    Outputs out;
    EXPECT_EQ(out.detect(cv::Mat(300, 400, CV_8UC1, cv::Scalar(30))), 0);
    EXPECT_EQ(out.angle, 0.0f);
}

// For a 1000 x 600 picture, corners closer than trunc(0.08 * 600) = 48 pixels
// are rejected; the results are written all the same.
TEST(SkewDetect, RegionTooSmallIsRejectedAfterMeasuring)
{
    struct Case {
        int side;
        int rc;
    };
    for (const Case c : {Case{40, -1}, Case{120, 0}}) {
        SCOPED_TRACE(c.side);
        cv::Mat image(600, 1000, CV_8UC1, cv::Scalar(0));
        const cv::Rect square(500 - c.side / 2, 300 - c.side / 2, c.side, c.side);
        cv::rectangle(image, square, cv::Scalar(200), cv::FILLED);
        Outputs out;
        EXPECT_EQ(out.detect(image), c.rc);
        EXPECT_EQ(out.angle, 0.0f);
        EXPECT_NEAR(double(out.rect.width), c.side, 4);
        EXPECT_NEAR(double(out.rect.height), c.side, 4);
        for (const SkewCorner& k : out.corners) {
            EXPECT_NEAR(double(k.x), k.x < 500 ? square.x : square.br().x, 3);
            EXPECT_NEAR(double(k.y), k.y < 300 ? square.y : square.br().y, 3);
        }
    }
}

// Large pictures are measured on a reduced copy and the corners scaled back.
TEST(SkewDetect, WorkingScaleFollowsThePictureSize)
{
    using namespace deskewtest;
    struct Case {
        QSize canvas;
        int scale;
    };
    const Case cases[] = {{{2048, 1000}, 4}, {{1301, 1000}, 2}, {{1300, 1300}, 1}};
    const double degrees = 8.0;
    const QSize paperSize(520, 680);
    const QImage paper = renderPaper(paperSize, {"Liberation Sans", 14, false, 1, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.canvas.width()) + "x" + std::to_string(c.canvas.height()));
        cv::Mat reduced;
        EXPECT_EQ(deskew::makeWorkingCopy(cv::Mat::zeros(c.canvas.height(), c.canvas.width(), CV_8UC3), reduced),
                  c.scale);
        EXPECT_EQ(reduced.cols, c.canvas.width() / c.scale);

        const QImage scene = placeOnDesk(paper, c.canvas, QColor(70, 72, 75), degrees);
        Outputs out;
        ASSERT_EQ(out.detect(deskew::qImageToMat(scene)), 0);
        EXPECT_NEAR(out.angle * 180.0 / M_PI, degrees, 0.5);
        // True corners of the paper, turned about the canvas centre.
        const double a = degrees * M_PI / 180.0;
        for (const SkewCorner& k : out.corners) {
            EXPECT_EQ(k.x % c.scale, 0);
            EXPECT_EQ(k.y % c.scale, 0);
            double best = 1e9;
            for (int sx : {-1, 1})
                for (int sy : {-1, 1}) {
                    const double dx = sx * paperSize.width() / 2.0, dy = sy * paperSize.height() / 2.0;
                    const double x = c.canvas.width() / 2.0 + dx * std::cos(a) - dy * std::sin(a);
                    const double y = c.canvas.height() / 2.0 + dx * std::sin(a) + dy * std::cos(a);
                    best = std::min(best, std::hypot(double(k.x) - x, double(k.y) - y));
                }
            EXPECT_LE(best, 3.0 * c.scale + 3.0);
        }
    }
}

TEST(SkewDetect, MarginScanSettlesEachSide)
{
    // 200 x 160 black grey page: quarters of 50 columns and 40 rows. Saturated
    // lines are drawn as segments that stay out of the other sides' quarters.
    struct Case {
        const char* name;
        void (*draw)(cv::Mat&);
        MarginBox expected;
    };
    const Case cases[] = {
        // No saturated pixel: every band ties at mean 0 and the last one wins.
        {"black", [](cv::Mat&) {}, {49, 39, 150, 120}},
        // A saturated line within the first nine bands ends the side one line
        // inside the band's edge (left, top) or on it (right, bottom).
        {"saturated lines near the edges",
         [](cv::Mat& g) {
             g.col(3).rowRange(45, 115).setTo(255);
             g.col(199 - 12).rowRange(45, 115).setTo(255);  // first in band k = 5
             g.row(5).colRange(55, 145).setTo(255);
             g.row(159 - 16).colRange(55, 145).setTo(255);  // first in band k = 9: too late
         },
         {1, 1, 194, 151}},
        // Later saturation keeps the side where the darkest band put it.
        {"saturated line past the ninth band",
         [](cv::Mat& g) { g.col(20).rowRange(45, 115).setTo(255); },
         {12, 39, 150, 120}},
        // A darkest band (values up to 85 count as 0) inside a brighter field.
        {"dark stripes",
         [](cv::Mat& g) {
             g.setTo(120);
             g.colRange(20, 28).setTo(80);
             g.colRange(200 - 28 - 6, 200 - 20 - 6).setTo(60);
             g.rowRange(30, 38).setTo(0);
         },
         {20, 30, 199 - 26, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cv::Mat grey(160, 200, CV_8UC1, cv::Scalar(0));
        c.draw(grey);
        MarginBox box;
        deskew::scanMargins(grey, box);
        EXPECT_EQ(box.left, c.expected.left);
        EXPECT_EQ(box.top, c.expected.top);
        EXPECT_EQ(box.right, c.expected.right);
        EXPECT_EQ(box.bottom, c.expected.bottom);
    }

    // Sides with a quarter of 0 keep what they had.
    MarginBox box{5, 6, 7, 8};
    deskew::scanMargins(cv::Mat(3, 3, CV_8UC1, cv::Scalar(255)), box);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.top, 6);
    EXPECT_EQ(box.right, 7);
    EXPECT_EQ(box.bottom, 8);
}

TEST(SkewDetect, OtsuLevelSplitsTwoPopulations)
{
    struct Case {
        const char* name;
        int dark, bright, level;
    };
    const Case cases[] = {
        {"uniform: no split", 90, 90, 0},
        {"0 and 20: first maximum at 0", 0, 20, 0},
        {"5 and 20: a rejected level", 5, 20, 5},
        {"40 and 200", 40, 200, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cv::Mat grey(40, 60, CV_8UC1, cv::Scalar(c.dark));
        grey.colRange(20, 60).setTo(c.bright);
        EXPECT_EQ(deskew::otsuThreshold(grey), c.level);
    }
}

TEST(SkewDetect, BrightCentroidWeighsPixelsAboveTheLevelInsideTheBox)
{
    cv::Mat grey(50, 60, CV_8UC1, cv::Scalar(10));
    grey.at<uchar>(10, 10) = 200;
    grey.at<uchar>(30, 20) = 200;
    grey.at<uchar>(45, 40) = 200;  // column 40 = right: outside the box
    cv::Point c;
    ASSERT_EQ(deskew::brightCentroid(grey, 100, {0, 0, 40, 50}, c), 0);
    EXPECT_EQ(c, cv::Point(15, 20));

    EXPECT_EQ(deskew::brightCentroid(grey, 250, {0, 0, 40, 50}, c), -1);  // nothing bright
    EXPECT_EQ(deskew::brightCentroid(grey, 100, {0, 0, 0, 50}, c), -1);   // right = 0
    EXPECT_EQ(deskew::brightCentroid(grey, 100, {0, 0, 40, 0}, c), -1);   // bottom = 0
    EXPECT_EQ(deskew::brightCentroid(cv::Mat(), 100, {0, 0, 40, 50}, c), -1);
}

TEST(SkewDetect, GrownRegionIsTheFourConnectedSetHoldingTheSeeds)
{
    // Block A crosses the centroid; B touches A only at a corner; C stands apart.
    cv::Mat grey(60, 80, CV_8UC1, cv::Scalar(0));
    grey(cv::Rect(10, 10, 30, 30)).setTo(200);  // A: x 10..39, y 10..39
    grey(cv::Rect(40, 40, 10, 10)).setTo(200);  // B: diagonal neighbour of A
    grey(cv::Rect(60, 5, 10, 10)).setTo(200);   // C
    const MarginBox box{0, 0, 80, 60};
    cv::Mat mask;
    ASSERT_EQ(deskew::growPageRegion(grey, 100, box, {25, 25}, mask), 0);
    EXPECT_EQ(cv::countNonZero(mask == 0), 30 * 30);
    EXPECT_EQ(mask.at<uchar>(25, 25), 0);
    EXPECT_EQ(mask.at<uchar>(45, 45), 1);
    EXPECT_EQ(mask.at<uchar>(10, 65), 1);

    // The growth stays inside the box.
    ASSERT_EQ(deskew::growPageRegion(grey, 100, {0, 0, 30, 60}, {25, 25}, mask), 0);
    EXPECT_EQ(cv::countNonZero(mask == 0), 20 * 30);

    // No seed on the centroid's row or column.
    EXPECT_EQ(deskew::growPageRegion(grey, 100, box, {55, 52}, mask), -1);
    EXPECT_EQ(deskew::growPageRegion(cv::Mat(), 100, box, {25, 25}, mask), -1);
}

// The median filter runs in strips on several threads; it must equal one
// filter over the whole picture.
TEST(SkewDetect, HaloMergeEqualsOneFilterOverThePage)
{
    cv::Mat grey(389, 523, CV_8UC1);
    cv::RNG rng(11);
    rng.fill(grey, cv::RNG::UNIFORM, 0, 256);
    cv::GaussianBlur(grey, grey, cv::Size(5, 5), 0);

    cv::Mat expected = grey.clone(), halo;
    cv::medianBlur(grey, halo, 9);
    cv::adaptiveThreshold(halo, halo, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY, 15, -3);
    expected.setTo(255, halo);

    deskew::mergeHalo(grey);
    EXPECT_EQ(cv::countNonZero(grey != expected), 0);
}

}  // namespace
