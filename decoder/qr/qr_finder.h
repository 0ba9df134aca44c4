// QR finder pattern detection: every dark 1:1:3:1:1 square of the working
// image, described by the outline of its outer dark ring. Positions are in
// sixteenths of a pixel (pixel k's centre at 16k + 8) unless said otherwise.
#pragma once

#include <cstdint>

#include "barvex.h"
#include "geometry.h"
#include "primitives.h"

namespace barvex {

constexpr int kFinderQueueSlots = 400;
constexpr int kFinderTableCapacity = 250;
constexpr int kFinderRayCount = 16;
constexpr int kFinderRaySamples = 250;
// The queue's 16-bit coordinates bound the image the detector accepts.
constexpr int kFinderMaxImageSide = BARVEX_MAX_QR_IMAGE_SIDE;

struct FinderRowCandidate {
    uint16_t x16;
    uint16_t y16;
    uint16_t due16;  // confirmed once the scan reaches this row
    uint8_t ringLevel;
    int32_t polarity;
};

struct RowCandidateQueue {
    FinderRowCandidate slots[kFinderQueueSlots];
    int write = 0;
    int read = 0;
    int lap = 1;  // 1 while reader and writer are on the same lap
    bool empty() const { return lap == 1 && write == read; }
    bool full() const { return lap == 0 && write == read; }
};

struct FinderPattern {
    int32_t inUse, oriented, orientationClear;
    int32_t polarity;
    int32_t xMin, yMin, xMax, yMax;
    int32_t centreX, centreY;
    Point corners[4];  // clockwise on the screen
};

struct FinderTable {
    FinderPattern finders[kFinderTableCapacity];
    uint16_t count = 0;
    uint16_t confirmStart = 0;
};

struct FinderRay {
    uint8_t* samples;
    const uint8_t* start;
    uint16_t count;
    int16_t stepA, stepB;
    uint16_t stepLength;  // 1/512 pixel per sample
    uint16_t threshold;
    uint16_t limit1, limit2;
    uint16_t d1, d2, d3;
    uint16_t ringMid;  // eighths of a sample
};

constexpr int kRowEdgeCapacity = 512;
constexpr int kAlternatingCapacity = 512;

// One scanned row's edges.
struct ScannedRow {
    RowEdge edges[kRowEdgeCapacity];
    int count = 0;
    int y = 0;
    const uint8_t* pixels = nullptr;
};

// The grouping's walk over the table: seeds nearest the image centre first.
struct FinderGrouping {
    uint8_t order[kFinderTableCapacity];
    int cursor = 0;
    int lastAttempt = 1;
    int centreX = 0, centreY = 0;
};

// What finding and grouping the finders of one image keep: the table of
// confirmed finders, the queue of row hits, the rays, the last two scanned
// rows and the grouping's order.
struct FinderDetector {
    FinderTable table;
    RowCandidateQueue queue;
    FinderRay rays[kFinderRayCount];
    uint8_t raySamples[kFinderRaySamples];
    ScannedRow rows[2];
    RowEdge alternating[kAlternatingCapacity];
    FinderGrouping grouping;
    int rowStep = 4;  // rows between two scanned rows
};

// Clears the table, the queue and the rays and sets the ray directions for
// an image of the given width; the QR stage calls it before every scan.
// Every rowStep-th row is scanned.
void ResetQrFinderDetector(FinderDetector& d, int imageWidth, int rowStep = 4);

// Scans the working image and fills the finder table; returns 1.
int FindQrFinderPatterns(FinderDetector& d);

// Confirms the queued hits due at row y (0xFFFF confirms all).
void ConfirmDueCandidates(FinderDetector& d, int y);

}  // namespace barvex
