// What the two masks share: the hit zones by number and the cursor each
// zone shows.
#pragma once

#include <Qt>

namespace maskzones {

// 0 moves the mask; 1-4 are the left, top, right and bottom edges; 5-8 the
// top-left, top-right, bottom-right and bottom-left corners.
constexpr int kMove = 0;
constexpr int kLeft = 1;
constexpr int kTop = 2;
constexpr int kRight = 3;
constexpr int kBottom = 4;
constexpr int kTopLeft = 5;
constexpr int kTopRight = 6;
constexpr int kBottomRight = 7;
constexpr int kBottomLeft = 8;
constexpr int kZoneCount = 9;

inline Qt::CursorShape cursorShape(int zone)
{
    static const Qt::CursorShape shapes[kZoneCount] = {Qt::SizeAllCursor,   Qt::SizeHorCursor,   Qt::SizeVerCursor,
                                                       Qt::SizeHorCursor,   Qt::SizeVerCursor,   Qt::SizeFDiagCursor,
                                                       Qt::SizeBDiagCursor, Qt::SizeFDiagCursor, Qt::SizeBDiagCursor};
    return zone >= 0 && zone < kZoneCount ? shapes[zone] : Qt::SizeAllCursor;
}

inline bool movesLeftEdge(int zone)
{
    return zone == kLeft || zone == kTopLeft || zone == kBottomLeft;
}
inline bool movesRightEdge(int zone)
{
    return zone == kRight || zone == kTopRight || zone == kBottomRight;
}
inline bool movesTopEdge(int zone)
{
    return zone == kTop || zone == kTopLeft || zone == kTopRight;
}
inline bool movesBottomEdge(int zone)
{
    return zone == kBottom || zone == kBottomRight || zone == kBottomLeft;
}

}  // namespace maskzones
