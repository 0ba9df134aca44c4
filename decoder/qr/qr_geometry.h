// The geometry state of one QR candidate: the finder slots with their local
// frames, the layout of the group, the module pitch, the global transform
// and the sample points of small symbols. Image points are in quarter
// pixels, module coordinates (u, v) name module centres.
#pragma once

#include <cstdint>

#include "geometry.h"

namespace barvex {

struct FinderSummary {
    int32_t x, y;  // centre, pixels
    int32_t side;  // finder square side, one module included
    int32_t width, height;
    int32_t constant600;
    float moduleSize;
};

// Offsets in pixels from a pattern centre: 0 the centre, 1-8 the light ring, 9-24 the dark ring.
struct AlignmentModel {
    Point offsets[25];
};

struct FinderSlot {
    FinderSummary summary;  // side 0: slot absent
    Point refImage[5];      // quarter pixels: four corners and the centre
    Point refModule[5];
    PerspectiveTransform frame;  // local frame (11 units a module) to quarter pixels
    AlignmentModel models[4];
    int32_t modelsReady;
};

// Layouts: 1 three finders; 2 upper-left and upper-right; 3 upper-left and
// lower-left; 4 lower-left and upper-right; 0 a single finder.
constexpr int kMaxSamplePointGrid = 29;

struct QrGeometry {
    FinderSlot slots[3];  // 0 upper-left, 1 lower-left, 2 upper-right
    int32_t layoutCode;
    int32_t orientationSettled;
    double pitch;         // pixels a module along the finder line
    double sizeEstimate;  // modules across, as measured from the finder spacing
    int32_t versionRead;  // 1 when the version information set the size
    double groupModuleSize;
    PerspectiveTransform global;  // module coordinates to quarter pixels
    int32_t globalValid;
    Point lastAlignmentCentre;                                      // pixels
    Point samplePoints[kMaxSamplePointGrid * kMaxSamplePointGrid];  // sixteenths of a pixel
    Point samplePointsCopy[kMaxSamplePointGrid * kMaxSamplePointGrid];
    int32_t samplePointsValid;
    int32_t samplePointsSize;
};

// Fits a grid-to-image transform (scale 2^20) to count pairs of x, y values;
// on failure out is the reset transform, which maps everything to one corner.
bool FitTransform(const int32_t* imagePoints, const int32_t* gridPoints, int count, PerspectiveTransform* out);

// An empty fit into result (reset to the identity-like start); later
// FitPerspective calls with reset 0 add their pairs to its sums.
PerspectiveFit StartFit(PerspectiveTransform* result);

// Samples the image at points given in sixteenths of a pixel, default 128.
void SamplePointsIntoModules(const Point* points, int n, uint8_t* out);

// Clears what every candidate starts without: slots, pitch, flags and the
// sample-point grid.
void ResetQrGeometry(QrGeometry& g);

inline bool SlotPresent(const FinderSlot& s)
{
    return s.summary.side != 0;
}

}  // namespace barvex
