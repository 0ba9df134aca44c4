#include "qr_geometry.h"

#include <cstring>

namespace barvex {

namespace {
QrGeometry g_geometry;
}

QrGeometry& QrGeom() { return g_geometry; }

void ResetQrGeometry()
{
    QrGeometry& g = g_geometry;
    std::memset(g.slots, 0, sizeof g.slots);
    g.layoutCode = 0;
    g.orientationSettled = 0;
    g.pitch = 0.0;
    g.groupModuleSize = 0.0;
    g.global = PerspectiveTransform{};
    g.globalValid = 0;
    g.lastAlignmentCentre = Point{0, 0};
    // A candidate never re-reads the points another symbol left behind.
    g.samplePointsValid = 0;
    g.samplePointsSize = 0;
}

}  // namespace barvex
