// Printed pages rendered at known angles: the measured skew must match the
// truth and the straightened page must read level.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "deskew.h"
#include "deskew_pages.h"
#include "skewdetect.h"

using namespace deskewtest;

namespace {

constexpr double kToleranceDeg = 0.5;

const PageStyle kStyles[] = {
    {"Liberation Serif", 14, false, 1, true},  {"Liberation Sans", 18, false, 2, false},
    {"Liberation Mono", 12, false, 1, false},  {"Noto Sans CJK SC", 16, true, 1, true},
    {"Noto Serif CJK SC", 22, true, 2, false}, {"Liberation Sans", 11, false, 2, true},
};
constexpr int kStyleCount = int(sizeof(kStyles) / sizeof(kStyles[0]));

// Desks darker than the paper and of little colour.
const QColor kDesks[] = {QColor(70, 72, 75), QColor(130, 125, 120), QColor(45, 50, 60), QColor(190, 190, 190)};
constexpr int kDeskCount = int(sizeof(kDesks) / sizeof(kDesks[0]));

struct Measure {
    int rc = -1;
    double degrees = 0;
};

Measure measure(const QImage& scene)
{
    float angle = 0;
    deskew::SkewCorner corners[4];
    cv::Rect rect;
    Measure m;
    m.rc = deskew::detectTextSkew(deskew::qImageToMat(scene), &angle, corners, &rect);
    m.degrees = double(angle) * 180.0 / M_PI;
    return m;
}

std::string describe(const PageStyle& style, QColor desk, double degrees, QSize canvas)
{
    return std::string(style.family) + " " + std::to_string(style.pixelSize) + "px " + std::to_string(style.columns) +
           " col" + (style.picture ? " +picture" : "") + " desk " + std::to_string(desk.red()) + " at " +
           std::to_string(degrees) + " deg on " + std::to_string(canvas.width()) + "x" +
           std::to_string(canvas.height());
}

// Largest errors seen, printed after each table (degrees).
struct Worst {
    double measured = 0, after = 0, textLines = 0;
    int cases = 0;
    void print(const char* table) const
    {
        std::printf("%s: %d pages, worst error %.3f deg measured, %.3f deg re-measured, %.1f deg text lines\n", table,
                    cases, measured, after, textLines);
    }
};
Worst worst;

// Measures the scene, straightens it, and checks that the straightened page is
// level both by the detector (laid back on the desk) and by its text lines.
void checkScene(const QImage& paper, const PageStyle& style, QColor desk, double degrees, QSize canvas)
{
    SCOPED_TRACE(describe(style, desk, degrees, canvas));
    QImage scene = placeOnDesk(paper, canvas, desk, degrees);

    const Measure before = measure(scene);
    ++worst.cases;
    ASSERT_EQ(before.rc, 0);
    worst.measured = std::max(worst.measured, std::fabs(before.degrees - degrees));
    EXPECT_NEAR(before.degrees, degrees, kToleranceDeg);

    QImage page = scene;
    const QImage straight = deskew::deskewImage(page);
    ASSERT_FALSE(straight.isNull());
    EXPECT_EQ(straight.format(), QImage::Format_RGB888);
    // Cut to the page: close to the paper's own size.
    EXPECT_NEAR(straight.width(), paper.width(), 0.05 * paper.width());
    EXPECT_NEAR(straight.height(), paper.height(), 0.05 * paper.height());

    const Measure after = measure(placeOnDesk(straight, canvas, desk, 0));
    ASSERT_EQ(after.rc, 0);
    EXPECT_NEAR(after.degrees, 0.0, kToleranceDeg);
    const double textLines = textLineAngle(straight);
    EXPECT_NEAR(textLines, 0.0, kToleranceDeg);
    worst.after = std::max(worst.after, std::fabs(after.degrees));
    worst.textLines = std::max(worst.textLines, std::fabs(textLines));
}

TEST(DeskewRendered, AnglesFromMinus30To30OnDarkerDesks)
{
    ensureGuiApp();
    const QSize canvas(1000, 760);  // measured at full size
    const QSize paperSize(400, 520);
    QImage papers[kStyleCount];
    for (int i = 0; i < kStyleCount; ++i)
        papers[i] = renderPaper(paperSize, kStyles[i]);

    // Steps of 0.55 degrees, so the angles fall on many fractions of a degree;
    // each angle takes the next style, and the desk changes after every round
    // of styles, so every style meets every desk.
    int i = 0;
    for (double degrees = -30.0; degrees < 30.0; degrees += 0.55, ++i) {
        const int s = i % kStyleCount;
        checkScene(papers[s], kStyles[s], kDesks[(i / kStyleCount) % kDeskCount], degrees, canvas);
    }
    checkScene(papers[0], kStyles[0], kDesks[1], 30.0, canvas);
    worst.print("table");
    worst = Worst();
}

TEST(DeskewRendered, LargePagesMeasuredAtReducedScale)
{
    ensureGuiApp();
    struct Case {
        QSize canvas;
        QSize paper;
        int style;
        double degrees;
    };
    const Case cases[] = {
        {{1600, 1200}, {640, 830}, 0, -23.5},  // half scale
        {{1600, 1200}, {640, 830}, 3, 7.25},   {{1600, 1200}, {900, 700}, 4, -1.0},
        {{2400, 1800}, {960, 1240}, 1, 12.75},  // quarter scale
        {{2400, 1800}, {960, 1240}, 5, -29.0}, {{2400, 1800}, {1300, 1000}, 2, 0.5},
    };
    for (const Case& c : cases) {
        const PageStyle style = {kStyles[c.style].family, kStyles[c.style].pixelSize * c.paper.width() / 400,
                                 kStyles[c.style].chinese, kStyles[c.style].columns, kStyles[c.style].picture};
        checkScene(renderPaper(c.paper, style), style, kDesks[0], c.degrees, c.canvas);
    }
    worst.print("large pages");
    worst = Worst();
}

// The page's outline is what is measured. A white desk shows no outline, and
// a strongly coloured one is pushed to white with the page, so the page is
// reported level and comes back unturned at nearly the picture's size.
TEST(DeskewRendered, DeskThatReadsAsPageLeavesThePageUnturned)
{
    ensureGuiApp();
    const QImage paper = renderPaper(QSize(400, 520), kStyles[0]);
    struct Case {
        const char* desk;
        QColor colour;
        double degrees;
    };
    const Case cases[] = {
        {"white", Qt::white, -12.0},
        {"white", Qt::white, 4.5},
        {"white", Qt::white, 25.0},
        {"wood", QColor(150, 110, 70), -17.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.desk) + " " + std::to_string(c.degrees));
        QImage scene = placeOnDesk(paper, QSize(1000, 760), c.colour, c.degrees);
        const Measure m = measure(scene);
        EXPECT_EQ(m.rc, 0);
        EXPECT_EQ(m.degrees, 0.0);
        QImage page = scene;
        const QImage out = deskew::deskewImage(page);
        EXPECT_GE(out.width(), 990);
        EXPECT_GE(out.height(), 750);
    }
}

TEST(DeskewRendered, PagesWithoutTextReportNoSkew)
{
    ensureGuiApp();
    struct Case {
        const char* name;
        QColor fill;
        QImage::Format format;
    };
    const Case cases[] = {
        {"blank white frame", QColor(250, 250, 247), QImage::Format_RGB888},
        {"blank grey frame", QColor(200, 200, 200), QImage::Format_Grayscale8},
        {"dark frame, no page", QColor(30, 30, 30), QImage::Format_RGB888},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage blank(800, 600, QImage::Format_RGB32);
        blank.fill(c.fill);
        blank = blank.convertToFormat(c.format);
        float angle = 0;
        deskew::SkewCorner corners[4];
        deskew::detectTextSkew(deskew::qImageToMat(blank), &angle, corners, nullptr);
        EXPECT_EQ(angle, 0.0f);
        QImage page = blank;
        const QImage out = deskew::deskewImage(page);
        // Not turned: at most the thin frame the outline keeps off the border is cut.
        EXPECT_GE(out.width(), 790);
        EXPECT_GE(out.height(), 590);
        EXPECT_EQ(out.pixelColor(out.width() / 2, out.height() / 2), blank.pixelColor(400, 300));
    }
}

}  // namespace
