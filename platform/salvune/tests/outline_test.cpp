// Pages photographed on a desk, rendered with known corners: the outline
// must come back close to them, and a desk without a page gives nothing.
#include "salvune.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Builds camera frames whose page corners are known and feeds their raw pixels to the exported
// outline functions. A shaded desk is drawn first and a paper sheet is warped onto it; the
// detected corners or the rectified pixels are then compared with the geometry that placed the
// sheet. Corners run clockwise from the top-left throughout, the order the detector returns, so
// index k means the same corner on both sides. Tests that render scenes seed their own generator,
// and its draws are consumed in order, so adding one changes the scenes after it. The model handle
// points to one static object and is not released.
struct Scene {
    cv::Mat rgb;
    std::vector<cv::Point2f> corners;  // clockwise from the top-left
};

cv::Mat desk(int width, int height, cv::Scalar colour, std::mt19937& rng, bool busy)
{
    cv::Mat img(height, width, CV_8UC3, colour);
    // Lighting falls off towards one side, as under a desk lamp.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Full light at the top-left, 0.875 in the middle, and just over 0.75 at the
            // bottom-right.
            const double light = 0.75 + 0.25 * (1.0 - double(x + y) / (width + height));
            cv::Vec3b& p = img.at<cv::Vec3b>(y, x);
            for (int c = 0; c < 3; ++c)
                p[c] = cv::saturate_cast<uchar>(p[c] * light);
        }
    // Drawn after the shading, so the lines keep 0.6 of the desk colour and stay darker than even
    // its dimmest corner at 0.75. They give the edge search contours that belong to no page.
    if (busy)
        for (int i = 0; i < 12; ++i)
            cv::line(img, {int(rng() % width), int(rng() % height)}, {int(rng() % width), int(rng() % height)},
                     colour * 0.6, 2);
    return img;
}

cv::Mat page(int width, int height)
{
    cv::Mat p(height, width, CV_8UC3, cv::Scalar(245, 245, 240));
    for (int line = 0; line < 14; ++line)
        cv::putText(p, "The quick brown fox jumps over the lazy dog", {30, 60 + line * 38}, cv::FONT_HERSHEY_SIMPLEX,
                    0.6, cv::Scalar(20, 20, 20), 1, cv::LINE_AA);
    // On a 420 x 594 page this fills x 40 to 210 and y 434 to 554, covering the text there. It is
    // off-centre so that a turned or mirrored result can be told from an upright one.
    cv::rectangle(p, {40, height - 160}, {width / 2, height - 40}, cv::Scalar(60, 90, 140), cv::FILLED);
    return p;
}

Scene photograph(std::mt19937& rng, cv::Scalar deskColour, bool busy)
{
    const int W = 1280, H = 720;
    Scene s;
    s.rgb = desk(W, H, deskColour, rng, busy);
    const cv::Mat paper = page(420, 594);
    std::uniform_real_distribution<float> jitter(-40, 40);
    const float cx = W / 2.0f + jitter(rng), cy = H / 2.0f + jitter(rng) / 2;
    // The cast to int comes before the subtraction because rng() is unsigned; the result is -20 to
    // 20 degrees.
    const float angle = float((int(rng() % 41) - 20) * CV_PI / 180.0);
    const float hw = 210 + jitter(rng) / 4, hh = 297 * 0.95f + jitter(rng) / 4;
    const cv::Point2f local[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    for (int i = 0; i < 4; ++i) {
        // Turned, and in perspective: the far edge a little narrower.
        const float shrink = local[i].y < 0 ? 0.88f : 1.0f;
        // With hw at 210 the top edge is 369.6 wide and the bottom edge 420.
        const float x = local[i].x * shrink, y = local[i].y;
        s.corners.push_back(
            {cx + x * std::cos(angle) - y * std::sin(angle), cy + x * std::sin(angle) + y * std::cos(angle)});
    }
    const cv::Point2f src[4] = {{0, 0}, {419, 0}, {419, 593}, {0, 593}};
    const cv::Mat m = cv::getPerspectiveTransform(src, s.corners.data());
    // BORDER_TRANSPARENT leaves pixels outside the sheet as they were, so the desk must already be
    // in s.rgb.
    cv::warpPerspective(paper, s.rgb, m, s.rgb.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    cv::Mat noise(s.rgb.size(), CV_8UC3);
    // Unsigned bytes clip negative draws to 0, so the noise only brightens. It comes from OpenCV's
    // own generator, which the test's seed does not set.
    cv::randn(noise, 0, 6);
    s.rgb += noise;
    return s;
}

double diagonal(const cv::Mat& m)
{
    return std::hypot(m.cols, m.rows);
}

}  // namespace

TEST(Outline, FindsPagesOnDesksWithinTwoPercentOfTheDiagonal)
{
    std::mt19937 rng(42);
    void* model = U2NetP_Create(4);
    const cv::Scalar desks[] = {{70, 50, 35}, {110, 110, 110}, {40, 60, 90}, {150, 120, 90}, {30, 30, 30}};
    int good = 0, total = 0;
    for (int i = 0; i < 20; ++i) {
        // Five desks against every third scene busy: within the first 15 scenes each desk appears
        // once with lines and twice without.
        Scene s = photograph(rng, desks[i % 5], i % 3 == 0);
        int v[8];
        const RectifyResult r =
            U2NetP_DetectVertices(model, s.rgb.data, s.rgb.cols, s.rgb.rows, 3, int(s.rgb.step), 1, v);
        // Counted before the found check, so a missed page lowers the score.
        ++total;
        if (!r.found)
            continue;
        double worst = 0;
        for (int k = 0; k < 4; ++k)
            worst = std::max(worst, double(std::hypot(v[2 * k] - s.corners[k].x, v[2 * k + 1] - s.corners[k].y)));
        // The worst corner decides. For 1280 x 720 the diagonal is about 1469, which allows some
        // 29 pixels.
        good += worst <= 0.02 * diagonal(s.rgb);
    }
    // Kept in integers: with 20 scenes, at least 18 must be good.
    EXPECT_GE(good * 10, total * 9) << good << " of " << total;
}

TEST(Outline, NoPageGivesNotFound)
{
    std::mt19937 rng(7);
    void* model = U2NetP_Create(4);
    for (bool busy : {false, true}) {
        // The plain desk's grey runs from about 64 down to 48, less than the 20 levels by which a
        // page must outshine its surroundings.
        cv::Mat empty = desk(1280, 720, {80, 60, 40}, rng, busy);
        int v[8];
        EXPECT_EQ(U2NetP_DetectVertices(model, empty.data, empty.cols, empty.rows, 3, int(empty.step), 1, v).found, 0);
    }
}

TEST(Outline, RectifiedPageFitsTheCallersBufferAndIsUpright)
{
    std::mt19937 rng(3);
    void* model = U2NetP_Create(4);
    Scene s = photograph(rng, {70, 50, 35}, false);
    std::vector<unsigned char> out(size_t(s.rgb.cols) * s.rgb.rows * 3);
    int w = 0, h = 0, ch = 0, stride = 0, unused = 0;
    const RectifyResult r = U2NetP_DetectAndRectify(model, s.rgb.data, s.rgb.cols, s.rgb.rows, 3, int(s.rgb.step),
                                                    out.data(), &w, &h, &ch, &stride, 1, &unused);
    // Stops here on failure, as the sizes would still be 0 and the checks below divide by w and
    // read pixels.
    ASSERT_EQ(r.found, 1);
    EXPECT_EQ(stride, w * 3);
    EXPECT_LE(size_t(w) * h * 3, out.size());
    // A portrait page stays portrait, with the proportions of its longer edges.
    auto len = [&](int a, int b) {
        return std::hypot(s.corners[a].x - s.corners[b].x, s.corners[a].y - s.corners[b].y);
    };
    // Mirrors rectifyPage, which takes the longer of each pair of opposite edges. Without jitter
    // that is about 565 / 420, or 1.34.
    const double expected = std::max(len(0, 3), len(1, 2)) / std::max(len(0, 1), len(3, 2));
    EXPECT_NEAR(double(h) / w, expected, 0.05);
    // The picture block sits in the lower-left quarter of an upright page.
    const cv::Mat pageImg(h, w, CV_8UC3, out.data(), size_t(stride));
    // On the 420 x 594 sheet these points are near (105, 475), inside the dark block, and (378,
    // 30), on blank paper above the first text line.
    const cv::Vec3b lowerLeft = pageImg.at<cv::Vec3b>(h * 4 / 5, w / 4),
                    upperRight = pageImg.at<cv::Vec3b>(h / 20, w - w / 10);
    EXPECT_LT(lowerLeft[0] + lowerLeft[1] + lowerLeft[2], upperRight[0] + upperRight[1] + upperRight[2]);
}

namespace {

// How many lines at each edge of a rectified page still show desk: lines
// whose middle is clearly darker than the paper.
int deskRim(const cv::Mat& page)
{
    cv::Mat grey;
    cv::cvtColor(page, grey, cv::COLOR_RGB2GRAY);
    // Skips the ends of each line, where the rims of the neighbouring sides would darken the mean.
    const int inset = page.cols / 10;
    // Paper is about 244 in grey. Against a desk of 110, a line counts as dark once roughly a
    // third of it is desk.
    auto dark = [&](const cv::Mat& line) { return cv::mean(line)[0] < 200; };
    int widest = 0;
    for (int side = 0; side < 4; ++side) {
        int rim = 0;
        // The cap bounds the count, so 20 means 20 or more.
        while (rim < 20) {
            const bool rows = side % 2 == 0;
            // Sides run top, left, bottom, right; the last two count inwards from the far end.
            const int index = side < 2 ? rim : (rows ? grey.rows : grey.cols) - 1 - rim;
            const cv::Mat line = rows ? grey.row(index).colRange(inset, grey.cols - inset)
                                      : grey.col(index).rowRange(inset, grey.rows - inset);
            if (!dark(line))
                break;
            ++rim;
        }
        widest = std::max(widest, rim);
    }
    return widest;
}

}  // namespace

TEST(Outline, RectifiedPagesKeepNoRimOfDesk)
{
    std::mt19937 rng(11);
    void* model = U2NetP_Create(4);
    const cv::Scalar desks[] = {{70, 50, 35}, {40, 60, 90}, {30, 30, 30}, {110, 110, 110}};
    for (int i = 0; i < 8; ++i) {
        Scene s = photograph(rng, desks[i % 4], i % 3 == 0);
        std::vector<unsigned char> out(size_t(s.rgb.cols) * s.rgb.rows * 3);
        int w = 0, h = 0, ch = 0, stride = 0, unused = 0;
        ASSERT_EQ(U2NetP_DetectAndRectify(model, s.rgb.data, s.rgb.cols, s.rgb.rows, 3, int(s.rgb.step), out.data(), &w,
                                          &h, &ch, &stride, 1, &unused)
                      .found,
                  1);
        const cv::Mat pageImg(h, w, CV_8UC3, out.data(), size_t(stride));
        EXPECT_EQ(deskRim(pageImg), 0) << "scene " << i;
        // Only the rim goes: the page keeps its size within a few pixels.
        const double width = std::hypot(s.corners[3].x - s.corners[2].x, s.corners[3].y - s.corners[2].y);
        // At this frame size the working scale is 2, so trimming may take up to 6 columns per
        // side, 12 in all; 14 leaves 2 for corner error.
        EXPECT_GT(w, width - 14) << "scene " << i;
    }
}

// Each call spoils one argument of an otherwise valid 640 x 480 frame with 1920-byte rows.
TEST(Outline, RejectsUnusableInput)
{
    void* model = U2NetP_Create(4);
    std::vector<unsigned char> frame(640 * 480 * 3, 200);
    int v[8];
    EXPECT_EQ(U2NetP_DetectVertices(nullptr, frame.data(), 640, 480, 3, 640 * 3, 1, v).found, 0);
    EXPECT_EQ(U2NetP_DetectVertices(model, frame.data(), 640, 480, 3, 640, 1, v).found, 0);  // row too short
    EXPECT_EQ(U2NetP_DetectVertices(model, frame.data(), 640, 480, 4, 640 * 3, 1, v).found, 0);
    EXPECT_EQ(U2NetP_DetectVertices(model, nullptr, 640, 480, 3, 640 * 3, 1, v).found, 0);
}

// A page filling the picture's height, turned a little, comes within a few
// pixels of the top and bottom edges and is still a page; paper running past
// two edges of the picture is not one lying in view.
TEST(Outline, PageNearTheEdgesIsFoundPaperPastThemIsNot)
{
    std::mt19937 rng(5);
    void* model = U2NetP_Create(4);
    const cv::Mat paper = page(420, 594);
    const cv::Point2f src[4] = {{0, 0}, {419, 0}, {419, 593}, {0, 593}};
    struct Case {
        const char* what;
        std::vector<cv::Point2f> corners;
        bool found;
    };
    // Detection halves these frames to 640 x 360 and counts corners within 2 pixels of an edge.
    // The first sheet's extremes fall near y 4 and 355, clear of that margin. The second is cut by
    // the top and left edges, leaving three of its four visible corners on the border, where two
    // are enough to reject it.
    const Case cases[] = {
        {"near the edges", {{560, 8}, {1060, 40}, {1000, 711}, {500, 679}}, true},
        {"past two edges", {{-150, -120}, {700, -60}, {640, 600}, {-210, 540}}, false},
    };
    for (const Case& c : cases) {
        // A fresh desk for each case, since the warp draws into it.
        cv::Mat scene = desk(1280, 720, {70, 50, 35}, rng, false);
        const cv::Mat m = cv::getPerspectiveTransform(src, c.corners.data());
        cv::warpPerspective(paper, scene, m, scene.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
        int v[8];
        EXPECT_EQ(U2NetP_DetectVertices(model, scene.data, scene.cols, scene.rows, 3, int(scene.step), 1, v).found,
                  c.found ? 1 : 0)
            << c.what;
    }
}
