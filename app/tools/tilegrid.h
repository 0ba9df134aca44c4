// Where the comparison page's tiles and their buttons stand, for a grid of
// 1, 2, 4 or 6 tiles on a page of W x H pixels. An empty tile is framed: it
// shrinks so that the grey tiles stand apart with small gaps; a tile that
// shows something fills its whole cell.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace tilegrid {

// The cell of one tile; divisions truncate. Counts other than 1, 2 and 4
// take the six-tile cell.
QSize cellSize(int count, int pageWidth, int pageHeight);

// Tile n (1..6) framed or filling its cell; none when the grid leaves that
// tile where it is (a single tile, or a tile the grid does not use).
std::optional<QRect> tileRect(int n, int count, bool framed, QSize cell);

// Where the grid puts tile n when it lays out the page: the single tile fills
// the page, every other shown tile is framed.
std::optional<QRect> gridRect(int n, int count, QSize cell);

// The tile buttons' places inside a tile: the four tools as a centred 2 x 2
// block with 20-pixel gaps, the two live-picture buttons side by side near
// the top. Sizes are tile 1's and its buttons'.
struct ButtonPlaces {
    QPoint t1, t2, t3, t4, t5, t6;
};
ButtonPlaces buttonPlaces(QSize tile, QSize t1, QSize t2, QSize t3, QSize t5, QSize t6);

}  // namespace tilegrid
