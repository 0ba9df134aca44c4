// The paper a scanned page prints on, from its proportions or the camera's
// field, and the resolution that makes it print at that size.
#include <gtest/gtest.h>

#include "papersize.h"

namespace {

struct SheetCase {
    const char* what;
    QSize page;
    QSizeF millimetres;
};

TEST(PaperSize, SheetsFollowThePagesProportions)
{
    const SheetCase cases[] = {
        {"A4 portrait", {1240, 1754}, {210, 297}},
        {"A4, 2.5 % long", {1000, 1450}, {210, 297}},
        {"A4 landscape", {1754, 1240}, {297, 210}},
        {"A5 takes A4's size", {874, 1240}, {210, 297}},
        {"Letter", {850, 1100}, {215.9, 279.4}},
        {"Letter landscape, from a 1080p camera", {940, 727}, {279.4, 215.9}},
        {"Legal", {850, 1400}, {215.9, 355.6}},
        {"Tabloid", {1100, 1700}, {279.4, 431.8}},
        // Between A4 and Letter, and a square note: their own proportions.
        {"between A4 and Letter", {1000, 1350}, {210, 283.5}},
        {"square", {600, 600}, {210, 210}},
        {"a strip", {300, 1200}, {210, 840}},
        {"empty", {0, 0}, {}},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QSizeF sheet = papersize::sheetFor(c.page);
        EXPECT_NEAR(sheet.width(), c.millimetres.width(), 0.05);
        EXPECT_NEAR(sheet.height(), c.millimetres.height(), 0.05);
    }
}

TEST(PaperSize, WithoutAnOutlineTheFieldSpansAnA4SheetAcross)
{
    // The whole field, either way round, and a cut of it at the same scale.
    EXPECT_EQ(papersize::fieldShareFor({1920, 1080}, {1920, 1080}), QSizeF(297, 297.0 * 1080 / 1920));
    EXPECT_EQ(papersize::fieldShareFor({1080, 1920}, {1080, 1920}), QSizeF(297.0 * 1080 / 1920, 297));
    EXPECT_EQ(papersize::fieldShareFor({960, 540}, {1920, 1080}), QSizeF(148.5, 297.0 * 540 / 1920));
    EXPECT_TRUE(papersize::fieldShareFor({960, 540}, {}).isEmpty());
}

TEST(PaperSize, PrintedAtSetsEachAxisOwnResolution)
{
    // A page a little off A4's proportions still fills the sheet.
    const QImage page = papersize::printedAt(QImage(1000, 1450, QImage::Format_RGB888), {210, 297});
    EXPECT_NEAR(page.width() * 1000.0 / page.dotsPerMeterX(), 210, 0.01);
    EXPECT_NEAR(page.height() * 1000.0 / page.dotsPerMeterY(), 297, 0.01);
    const QImage unsized(10, 10, QImage::Format_RGB888);
    EXPECT_EQ(papersize::printedAt(unsized, {}).dotsPerMeterX(), unsized.dotsPerMeterX());
    EXPECT_TRUE(papersize::printedAt(QImage(), {210, 297}).isNull());
}

}  // namespace
