// Straightening pages under uneven light: the brighter part of the paper is
// not the page. Whatever is turned, no print is ever cut away.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "deskew.h"
#include "deskpages.h"
#include "printbox.h"

namespace {

using deskpages::Content;

// The box of the dark print on a picture, found independently of the code
// under test: pixels far darker than the paper anywhere.
QRect inkBox(const QImage& picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QRect box;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            if (row[x] < 80)
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

}  // namespace

// A straightened page (what the outline cut gives) under light falling off
// by up to 30 % in any direction keeps all its print: once it came back as a
// 532x1176 cut of its brighter part at 10 %.
TEST(DeskewLighting, StraightPageUnderUnevenLightKeepsAllItsPrint)
{
    const struct {
        Content content;
        double falloff;
        double direction;
    } cases[] = {
        {Content::English, 0.10, 0},   {Content::English, 0.20, 90},  {Content::English, 0.30, 45},
        {Content::English, 0.30, 180}, {Content::Chinese, 0.20, 270}, {Content::Chinese, 0.30, 0},
        {Content::Table, 0.20, 0},     {Content::Table, 0.30, 135},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.content)) + " at " + std::to_string(c.falloff) + " towards " +
                     std::to_string(c.direction));
        const QImage lit = deskpages::litPage(deskpages::renderPage(c.content).image, c.falloff, c.direction);
        const QRect print = inkBox(lit);
        QImage page = lit;
        const QImage straight = deskew::deskewImage(page);
        // The print stays whole and level: blank paper may go, print may not.
        const QRect after = inkBox(straight);
        EXPECT_NEAR(after.width(), print.width(), 4);
        EXPECT_NEAR(after.height(), print.height(), 4);
    }
}

// On the desk the page is still found, turned level and cut to the paper.
TEST(DeskewLighting, PageOnDeskUnderUnevenLightIsTurnedAndCutToThePaper)
{
    const QImage paper = deskpages::renderPage(Content::English).image;
    for (const double degrees : {-9.0, 6.0}) {
        SCOPED_TRACE(degrees);
        QImage page = deskpages::photograph(paper, degrees, 0.2, 0, QSize(2000, 2200));
        const QImage straight = deskew::deskewImage(page);
        EXPECT_NEAR(straight.width(), paper.width(), 0.05 * paper.width());
        EXPECT_NEAR(straight.height(), paper.height(), 0.05 * paper.height());
        EXPECT_NEAR(deskewtest::textLineAngle(straight), 0.0, 0.5);
    }
}

TEST(PrintBox, HoldsEveryMarkButNotTheEdgeOfTheCoveredArea)
{
    cv::Mat paper(400, 300, CV_8UC1, cv::Scalar(235));
    // Light falling off across the sheet is no print.
    for (int x = 0; x < paper.cols; ++x)
        paper.col(x) -= cv::Scalar(x / 5);
    EXPECT_TRUE(deskew::printBox(paper, cv::Mat(), cv::Point(150, 200)).empty());

    cv::putText(paper, "ab", cv::Point(40, 60), cv::FONT_HERSHEY_SIMPLEX, 1.0, cv::Scalar(20), 2);
    cv::putText(paper, "z", cv::Point(240, 370), cv::FONT_HERSHEY_SIMPLEX, 1.0, cv::Scalar(20), 2);
    const cv::Rect box = deskew::printBox(paper, cv::Mat(), cv::Point(150, 200));
    EXPECT_NEAR(box.x, 40, 3);
    EXPECT_NEAR(box.br().y, 372, 4);
    EXPECT_NEAR(box.br().x, 258, 4);

    // Black beyond a covered area is not print, nor is the area's edge.
    cv::Mat covered(paper.size(), CV_8UC1, cv::Scalar(0));
    covered(cv::Rect(20, 20, 260, 370)).setTo(255);
    cv::Mat framed = paper.clone();
    framed.setTo(0, covered == 0);
    EXPECT_EQ(deskew::printBox(framed, covered, cv::Point(150, 200)), box);
}
