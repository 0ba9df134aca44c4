// The second half of a QR candidate's geometry: alignment-pattern models from
// each finder's frame, the ring-by-ring search for the version's alignment
// patterns, the completion of those not found, and the sampling of the module
// grid through one global transform or block by block.
#pragma once

#include <cstdint>

#include "qr_geometry.h"

namespace barvex {

struct QrReader;

constexpr int kMaxAlignmentPerSide = 7;

struct AlignmentCell {
    int32_t u, v;     // module coordinates of the pattern centre
    int32_t x, y;     // image position, quarter pixels
    int32_t k, j;     // column and row in the table
    int32_t nearest;  // slot of the nearest finder
    int32_t found;
};

struct AlignmentTable {
    AlignmentCell cells[kMaxAlignmentPerSide * kMaxAlignmentPerSide];
    int n = 0;
};

// 1 when the sampling geometry is complete, 0 when it cannot be completed.
int PrepareQrSampling(QrReader& r, AlignmentTable& table);
// 1 when every row of the grid was sampled into greyModules.
int SampleQrGrid(QrReader& r, const AlignmentTable& table);

// Pieces, exposed for tests.
int LineThreshold(QrReader& r, Point p, Point q);
int MatchAlignmentModel(int x, int y, const AlignmentModel& model, int threshold, int* score);
int RefineAlignmentCentre(Point start, Point* out);
int SearchAlignmentPattern(QrReader& r, Point tl, Point bl, Point tr, Point br, const AlignmentModel* models, int t,
                           Point* out);
int FitGlobalTransform(QrReader& r, const AlignmentTable& table);

}  // namespace barvex
