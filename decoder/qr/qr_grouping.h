// QR finder grouping: hands the QR stage one group at a time of the finders
// that belong to one symbol, each finder's corners refined and turned so
// that corner c0 is the symbol's outer corner. Seeds nearest the image
// centre go first; two fallbacks look once at images of two or three finders.
#pragma once

#include "qr_finder.h"

namespace barvex {

// Kinds of group: one finder, three, two without the corner finder, two with it.
enum : int { kFinderGroupOne = 1, kFinderGroupThree = 3, kFinderGroupDiagonal = 4, kFinderGroupAdjacent = 5 };

// Seven lines around one finder that sort the others into zones.
struct FinderZoneLine {
    int16_t dx, dy;
    int32_t k;
    bool referenceAbove;
};
struct FinderZones {
    FinderZoneLine diagonal, edgeA, edgeB, band1, band3, band2a, band2b;
};

// Set before detection: the image centre for the seed order, fallbacks armed.
void ResetQrFinderGrouping(FinderDetector& d, int width, int height);

// Copies the next group's finders (p0, p1, p2, absent ones skipped) into out
// and its kind; returns the number copied, 0 when no group is left.
int NextFinderGroup(FinderDetector& d, FinderPattern* out, int* kind);

FinderZones BuildFinderZones(const FinderPattern& f);
// 4 outside the wedge, 1 along side c0-c1, 3 along c0-c3, 2 along the diagonal, 0 elsewhere.
int ClassifyZone(const FinderZones& zones, const FinderPattern& other);

void RefineFinderCorners(FinderPattern& f);
int OrientFinder(FinderPattern& f);
int64_t ShapeMismatch(const FinderPattern& a, const FinderPattern& b, int shift);
void TurnFarthestCornerFirst(Point* corners, Point point);

}  // namespace barvex
