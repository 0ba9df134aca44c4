// Scan-line, edge and threshold primitives: edge finders on grey profiles,
// line walkers over the working image, the module-grid binarizers, a grid
// rotation and small point operations. Positions in sixteenths of a pixel put
// the centre of sample k at 16k + 8.
#pragma once
#include <cstdint>

#include "geometry.h"
#include "image.h"

namespace barvex {

struct RowEdge {
    int32_t position;  // sixteenths of a pixel, offset included
    uint32_t packed;   // bits 0-7 step, 16-22 half the brighter level, 31 falling
};

constexpr uint32_t kRowEdgeFalling = 0x80000000u;

struct RowEdgeScan {
    const uint8_t* samples;
    int32_t length;
    int32_t offset;
    RowEdge* out;  // null to count only
    int32_t capacity;
    int32_t edges, rising, falling;
    int32_t relFactor;  // in 1/1024 of the brighter level
    int32_t minStep;
};

struct EdgeListScan {
    const uint8_t* samples;
    int32_t length;
    int32_t relFactor;
    int32_t minStep;
    int32_t* rising;
    int32_t risingCount;
    int32_t risingCapacity;
    int32_t* falling;
    int32_t fallingCount;
    int32_t fallingCapacity;
};

struct ModuleGrid {
    const uint8_t* grey;  // columns x rows, row by row
    uint8_t* bits;        // columns x rows bytes, 0 or 1
    int32_t columns;
    int32_t rows;
    int32_t invert;  // stored back as 1 when positive, else 0
    int32_t neighbourCheck;
    int32_t margin;
};

// ---- Edge finders ----
void ExtractRowEdges(RowEdgeScan& scan);
// As ExtractRowEdges, but a run also ends before a plateau of more than
// maxFlat + 1 equal samples, so the two steps of a staircase (paper, a grey
// label, a dark module) stay two edges.
void ExtractRowEdgesSplitAtPlateaus(RowEdgeScan& scan, int maxFlat);
int FindFallingEdges(const uint8_t* samples, int n, int rel, int abs, int32_t* out, int max);
int FindRisingEdges(const uint8_t* samples, int n, int rel, int abs, int32_t* out, int max);
// Sample k is k rows below column in the working image.
int FindFallingEdgesDown(const uint8_t* column, int n, int rel, int abs, int32_t* out, int max);
void FindEdgesByCentroid(EdgeListScan& scan);
// samples points at the run's first sample; length is the number of steps of the run.
int EdgeCentroid(const uint8_t* samples, int start, int length);

// ---- Binarizers and grid operations ----
int BinarizeModuleGrid(ModuleGrid& grid);
void BinarizeModuleGridAdaptive(ModuleGrid& grid);
// Contrast score 0..100 of rows 0 and 7 of an n x n grey module grid.
int GridContrastScore(const uint8_t* grey, int n);
void RotateSquareGrid(uint8_t* grid, uint8_t* scratch, int n, int degrees);

// ---- Line walkers (Bresenham steps between whole pixels of the working image) ----
int SampleLine(const WorkingImage& image, Point a, Point b, uint8_t* out, int len);
int SampleLineAscending(const WorkingImage& image, Point a, Point b, uint8_t* out);
int SampleLineWithPolarity(const WorkingImage& image, Point a, Point b, uint8_t* out, int len, int invert);
int SampleLineWithCoords(const WorkingImage& image, Point a, Point b, uint8_t* out, int32_t* xs, int32_t* ys);
int TraceLinePoints(Point a, Point b, Point* points);
int SamplePixelLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t* out, int len);
int SampleSubpixelLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t* out, int len);

constexpr int kSampleLineWithCoordsMax = 512;
constexpr int kTraceLinePointsMax = 221;

// ---- Point operations ----
int IntersectLines(Point p1, Point p2, Point p3, Point p4, Point* out);
void MovePointTowards(Point a, Point b, Point* out, int distance);
int IsPointInQuad(Point p, const SymbolQuad& quad);

}  // namespace barvex
