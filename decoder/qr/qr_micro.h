// The Micro QR reader: a symbol of 11 to 17 modules (M1 to M4) read from its
// one finder pattern. It outlines the finder, turns it upright by the quiet
// sides, builds the symbol's perspective from the finder, corrects it along
// the two timing patterns, reads the format information (also transposed,
// for a symbol seen from the back) and hands the sampled grid to the Micro
// QR codeword decoding. Off unless the QR options switch it on.
#pragma once

#include <cstdint>

#include "geometry.h"
#include "qr_geometry.h"

namespace barvex {

struct QrReader;

// The finder as the reader sees it, in sixteenths of a pixel: the centres of
// its corner modules in the order bottom-left, top-left, top-right,
// bottom-right of the upright symbol, its centre, and the module measure
// (6/7 of the module pitch, pixels).
struct MicroQrFinder {
    Point corners[4];
    Point centre;
    double moduleMeasure;
};

// One format reading: the 5 data bits (symbol number and mask), version 1-4
// and size 11-17; size 0 when the reading gave nothing.
struct MicroQrFormat {
    int32_t dataBits;
    int32_t version;
    int32_t size;
};

struct MicroQrGeometry {
    // Half-module grid coordinates (module centre u at 2u + 1, the symbol's
    // outer edge at 0) to sixteenths of a pixel.
    PerspectiveTransform transform;
    MicroQrFinder finder;
    MicroQrFormat readings[2];  // 0 direct, 1 transposed
    int32_t transposed;
    int32_t length;
};

// 1 when a symbol was decoded (text in the reader's symbol state, outline set), 0 otherwise.
int DecodeMicroQrSymbol(QrReader& r, const FinderSummary& finder);

// 1024 x cos^2 of the angle APB; 0 when a distance is 0.
int FinderStraightness(Point p, Point a, Point b);

// 1 with the finder outlined and turned upright; polarity 1 for a dark finder on light.
int LocateMicroQrFinder(const FinderSummary& summary, int polarity, MicroQrFinder* out);

// Which way the finder lies, from the variation outside each side in the
// finder frame (11 units a module, corner module centres at 0 and 66):
// 0 to 3, or -1 when no side pair stands out.
int OrientMicroQrFinder(const PerspectiveTransform& frame);

// 1 when either format reading gave a size.
int ReadMicroQrFormat(MicroQrGeometry& g, int polarity);

// The library's Micro QR switch. No export reaches it: decConnect turns it
// off again, and only tests and the benchmark turn it on.
void SetMicroQrEnabled(int on);

}  // namespace barvex
