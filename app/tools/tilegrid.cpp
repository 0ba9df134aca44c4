/*
 * Works out where the comparison page's tiles and their buttons go, from sizes alone and without
 * touching a widget. The cell size comes first; tileRect and gridRect turn it into a tile's
 * rectangle, and buttonPlaces centres the buttons inside a tile. An empty result means there is no
 * rectangle to apply.
 */
#include "tilegrid.h"

namespace tilegrid {

namespace {
constexpr int kGap = 20;
constexpr int kLiveButtonsTop = 100;
}  // namespace

QSize cellSize(int count, int pageWidth, int pageHeight)
{
    switch (count) {
        case 1:
            return {pageWidth, pageHeight};
        case 2:
            return {pageWidth / 2, pageHeight};
        case 4:
            return {pageWidth / 2, pageHeight / 2};
        default:
            // Six tiles make three columns and two rows: a 1920 by 1080 page gives cells of 640 by
            // 540.
            return {pageWidth / 3, pageHeight / 2};
    }
}

std::optional<QRect> tileRect(int n, int count, bool framed, QSize cell)
{
    const int w = cell.width();
    const int h = cell.height();
    // A single tile gets no rectangle here, framed or not; gridRect supplies it.
    if (count == 1)
        return std::nullopt;
    switch (n) {
        case 1:
            if (!framed)
                return QRect(0, 0, w, h);
            return count == 2 ? QRect(0, 0, w - 2, h) : QRect(0, 0, w - 2, h - 2);
        case 2:
            if (!framed)
                return QRect(w, 0, w, h);
            if (count == 2)
                return QRect(w + 2, 0, w - 2, h);
            if (count == 4)
                return QRect(w + 2, 0, w - 2, h - 2);
            // The middle column gives up 2 pixels on both sides: with 640 wide cells it covers 642
            // to 1277, and tile 3 starts at 1282.
            return QRect(w + 2, 0, w - 4, h - 2);
        case 3:
            if (count == 4)
                return framed ? QRect(0, h + 2, w - 2, h - 2) : QRect(0, h, w, h);
            if (count == 6)
                return framed ? QRect(2 * w + 2, 0, w - 2, h - 2) : QRect(2 * w, 0, w, h);
            return std::nullopt;
        case 4:
            if (count == 4)
                return framed ? QRect(w + 2, h + 2, w - 2, h - 2) : QRect(w, h, w, h);
            if (count == 6)
                return framed ? QRect(0, h + 2, w - 2, h - 2) : QRect(0, h, w, h);
            return std::nullopt;
        case 5:
            return framed ? QRect(w + 2, h + 2, w - 4, h - 2) : QRect(w, h, w, h);
        case 6:
            return framed ? QRect(2 * w + 2, h + 2, w - 2, h - 2) : QRect(2 * w, h, w, h);
        default:
            return std::nullopt;
    }
}

std::optional<QRect> gridRect(int n, int count, QSize cell)
{
    if (count == 1)
        return n == 1 ? std::optional<QRect>(QRect(QPoint(0, 0), cell)) : std::nullopt;
    // Needed because tileRect places tiles 5 and 6 without looking at the count.
    if (n > count)
        return std::nullopt;
    return tileRect(n, count, true, cell);
}

ButtonPlaces buttonPlaces(QSize tile, QSize t1, QSize t2, QSize t3, QSize t5, QSize t6)
{
    // Two columns, 20 apart, are centred as a block: a 640 wide tile with 160 wide buttons gives
    // x0 = (640 - 340) / 2 = 150 and a second column at 330.
    const int x0 = (tile.width() - (t2.width() + kGap + t1.width())) / 2;
    const int y0 = (tile.height() - (t3.height() + t1.height() + kGap)) / 2;
    const int x1 = (tile.width() - t6.width() - t5.width() - kGap) / 2;
    const int y1 = kLiveButtonsTop;
    ButtonPlaces places;
    places.t1 = {x0, y0};
    places.t2 = {x0 + t1.width() + kGap, y0};
    places.t3 = {x0, y0 + kGap + t1.height()};
    places.t4 = {x0 + t1.width() + kGap, y0 + kGap + t1.height()};
    places.t5 = {x1, y1};
    places.t6 = {x1 + t5.width() + kGap, y1};
    return places;
}

}  // namespace tilegrid
