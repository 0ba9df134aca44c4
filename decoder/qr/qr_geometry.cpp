/*
 * Wraps the perspective fitting and module sampling for the QR code and clears the geometry kept
 * between symbols. FitTransform does a whole fit in one call, while StartFit hands back a prepared
 * fit without points.
 */
#include "qr_geometry.h"

#include <cstring>

#include "image.h"

namespace barvex {

bool FitTransform(const int32_t* imagePoints, const int32_t* gridPoints, int count, PerspectiveTransform* out)
{
    PerspectiveFit fit{};
    fit.imagePoints = imagePoints;
    fit.gridPoints = gridPoints;
    fit.count = count;
    fit.reset = 1;
    fit.result = out;
    fit.scale = kPerspectiveScale;
    return FitPerspective(fit, 1) != 0;
}

// The returned fit keeps the result pointer, so the transform must outlive it.
PerspectiveFit StartFit(PerspectiveTransform* result)
{
    PerspectiveFit fit{};
    fit.result = result;
    fit.scale = kPerspectiveScale;
    fit.reset = 1;
    FitPerspective(fit, 0);
    return fit;
}

void SamplePointsIntoModules(const Point* points, int n, uint8_t* out)
{
    static_assert(sizeof(Point) == 2 * sizeof(int32_t), "a Point is an x, y pair");
    SamplePointsToModules(reinterpret_cast<const int32_t*>(points), n, out);
}

// Drops the sample points by clearing their flag and size; the stored points themselves remain.
void ResetQrGeometry(QrGeometry& g)
{
    std::memset(g.slots, 0, sizeof g.slots);
    g.layoutCode = 0;
    g.orientationSettled = 0;
    g.pitch = 0.0;
    g.sizeEstimate = 0.0;
    g.versionRead = 0;
    g.groupModuleSize = 0.0;
    g.global = PerspectiveTransform{};
    g.globalValid = 0;
    g.lastAlignmentCentre = Point{0, 0};
    // A candidate never re-reads the points another symbol left behind.
    g.samplePointsValid = 0;
    g.samplePointsSize = 0;
}

}  // namespace barvex
