#include "papersize.h"

#include <algorithm>
#include <cmath>

namespace papersize {

namespace {

struct Sheet {
    double shortSide;  // millimetres
    double longSide;
};

// In the order a document camera most often sees them: of sheets with the
// same proportions the first is taken.
constexpr Sheet kSheets[] = {
    {210.0, 297.0},  // A4 (and A3, A5, B5)
    {215.9, 279.4},  // Letter
    {215.9, 355.6},  // Legal
    {279.4, 431.8},  // Tabloid
};

// How far a page's proportions may lie from a sheet's: a page's outline
// found on a camera picture measures its proportions to about 1 %, and the
// nearest two sheets (A4 and Letter) lie 9 % apart.
constexpr double kTolerance = 0.03;

constexpr double kFreeShortSide = 210.0;
constexpr double kFieldLongSide = 297.0;

QSizeF turnedLike(QSize page, double shortSide, double longSide)
{
    return page.width() > page.height() ? QSizeF(longSide, shortSide) : QSizeF(shortSide, longSide);
}

}  // namespace

QSizeF sheetFor(QSize page)
{
    if (page.isEmpty())
        return QSizeF();
    const double ratio = double(std::max(page.width(), page.height())) / std::min(page.width(), page.height());
    for (const Sheet& sheet : kSheets)
        if (std::fabs(ratio / (sheet.longSide / sheet.shortSide) - 1.0) <= kTolerance)
            return turnedLike(page, sheet.shortSide, sheet.longSide);
    return turnedLike(page, kFreeShortSide, kFreeShortSide * ratio);
}

QSizeF fieldShareFor(QSize picture, QSize field)
{
    if (picture.isEmpty() || field.isEmpty())
        return QSizeF();
    const double millimetresPerPixel = kFieldLongSide / std::max(field.width(), field.height());
    return QSizeF(picture.width() * millimetresPerPixel, picture.height() * millimetresPerPixel);
}

QImage printedAt(QImage page, QSizeF millimetres)
{
    if (page.isNull() || millimetres.isEmpty())
        return page;
    page.setDotsPerMeterX(int(std::lround(page.width() * 1000.0 / millimetres.width())));
    page.setDotsPerMeterY(int(std::lround(page.height() * 1000.0 / millimetres.height())));
    return page;
}

}  // namespace papersize
