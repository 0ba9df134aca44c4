// The first half of a QR candidate's geometry: symbol size and version from
// the finder spacing, a local frame per finder, the format and version
// information read straight from the image, and the reference points that
// the alignment search and the grid sampling start from.
#pragma once

#include "qr_geometry.h"

namespace barvex {

struct QrReader;

// The size from the finder spacing, or forcedSize when that is above 0.
int EstimateSymbolSize(QrReader& r, int forcedSize = 0);
// Modules of the symbol seen between two finders (>= 1), or -1 (no edges at
// A), -2 (no edges at B), -3 (no line points); updates the pitch. modules,
// when given, receives the measurement before rounding.
int MeasureFinderSpacing(QrReader& r, const FinderSummary& a, const FinderSummary& b, double* modules = nullptr);
void FitFinderFrames(QrReader& r);
void SampleFinderFrameBits(QrReader& r, int slot, const Point* points, int count, int* bits);
enum class InfoKind { Format, Version };
// Version: *out = the version; format: *out = the Model 1 format word (0 when
// only the Model 2 reading succeeded). 1 on success.
int DecodeInfoBits(const int* bits, InfoKind kind, int* out);
int ReadFormatInformation(QrReader& r, int* orientation, int* model1Format);
int ReadVersionInformation(QrReader& r, int* orientation, int* version);
void SetUpReferencePoints(QrReader& r, int orientation);

// Runs the steps above in order for a group of two or three finders; false
// when the candidate ends (no version).
bool EstimateQrGeometry(QrReader& r, int forcedSize = 0);

// The alignment pattern count per side of a version (0 for version 1 and below).
int AlignmentCountForVersion(int version);

}  // namespace barvex
