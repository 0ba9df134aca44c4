// Everything the QR reader keeps, in one place: its options, the finder
// detector, what the stage stores across candidates, the symbol being
// decoded with its geometry, and the scratch of the geometry stages. The
// stages are handed this record; nothing of the reader lives elsewhere.
// Below the record: the stage's entry points, the grid decoder and the
// version-1 shortcut.
#pragma once

#include <cstdint>

#include "front_end.h"
#include "geometry.h"
#include "qr_alignment.h"
#include "qr_finder.h"
#include "qr_geometry.h"
#include "qr_searched_grids.h"
#include "qr_state.h"

namespace barvex {

struct QrOptions {
    int qrEnabled;
    int microQrEnabled;
    int multiSymbolMode;
    int eciFlag;
};

constexpr int kQrMaxStoredSymbols = 100;
constexpr int kQrMaxUsedFinders = 253;

struct QrStoredSymbol {
    SymbolQuad outline;
    int offset;
    int length;
};

// What one decode keeps between candidates: the texts stored so far, the
// outlines and finders already read, and the group being decoded.
struct QrStage {
    uint8_t textStore[kQrTextCapacity];
    int textUsed = 0;
    QrStoredSymbol stored[kQrMaxStoredSymbols];
    int storedCount = 0;
    SymbolQuad outlines[kQrMaxStoredSymbols];
    int outlineCount = 0;
    Point usedFinders[kQrMaxUsedFinders];
    int usedCount = 0;
    FinderPattern group[3];
    int groupCount = 0;
    int groupKind = 0;
    FinderPattern savedGroup[3];  // the last three-finder group, for re-sampling
};

constexpr int kSpacingProfileMax = 2048;

// One profile along the line between two finders.
struct SpacingProfile {
    uint8_t samples[kSpacingProfileMax];
    Point points[kSpacingProfileMax];  // sixteenths of a pixel
    int count;
};

// Scratch of the finder-spacing measure.
struct SpacingWork {
    SpacingProfile profiles[2];
    Point offsets[kSpacingProfileMax];
};

struct QrReader {
    QrOptions options{1, 0, 2, 1};
    FinderDetector detector;
    QrStage stage;
    QrSymbolState symbol;
    QrGeometry geometry;
    AlignmentTable alignment;
    SpacingWork spacing;
    SearchedGrids searchedGrids;  // for the whole decode, across its passes

    // decConnect: the options back to their defaults.
    void connect() { options = QrOptions{1, 0, 2, 1}; }
    // A new decode: nothing stored, nothing read yet; the finder scan takes
    // every rowStep-th row.
    void startDecode(int rowStep = 4);
    // A new candidate: symbol state and geometry as no symbol left them.
    void startCandidate();
};

// ---- The stage (qr_stage.cpp) ----
// The QR reader: finds the finder patterns of the working image, takes one
// group of finders after another, decodes the symbol it belongs to and
// stores texts and outlines in the QR result area.

// The front end's hooks on the library's one reader: decConnect, and one
// decode (0 when at least one symbol was stored, 10 when none was).
void ConnectQrReader();
int ReadQrSymbols(SymbolArea& area);

// The same decode on a reader of the caller's.
int ReadQrSymbols(QrReader& r, SymbolArea& area);

// 0 version-1 shortcut, 1 decoded, 2 Micro QR, 3 no group left, 10 not decoded.
int DecodeNextQrSymbol(QrReader& r);
// 0 decoded, 60 sampling failed, 70 geometry incomplete, else the failure code.
int DecodeSampledSymbol(QrReader& r);

// ---- The grid decoder (qr_grid_decode.cpp) ----
// The grid decoder of the QR stage: binarizes the sampled grey grid and
// reads it as a Model 1 or Model 2 symbol, flipped and turned as the finder
// group allows.

// 0 decoded, 50 size out of range, else the failure code (10 or 20).
int DecodeQrGrid(QrReader& r, int forceAdaptive);
// The same after equalizing the grey grid's histogram, one Model 2 attempt.
int DecodeEqualizedGrid(QrReader& r);

// ---- The version-1 shortcut (qr_version1.cpp) ----
// A shortcut for version-1 symbols: resample the symbol five times finer
// through the twelve finder corners, find the module rows and columns from
// gradient profiles, and take one sample per module there.

constexpr int kVersion1MaxSize = 49;

// Work buffer bytes the shortcut needs for a symbol of n modules.
int Version1BufferSize(int n);

// group: p0 lower-left, p1 upper-left, p2 upper-right. 1 with the module
// values (n x n, row by row) at the start of buffer.
int ReadVersion1Grid(const FinderPattern* group, int n, uint8_t* buffer);
int ReadModulesFromOversampled(uint8_t* buffer, int P, int n);
int FindGridLines(int32_t* profile, int P, int n, int32_t* positions);
int SecondDifferencePeaks(int32_t* profile, int P, int n, int32_t* positions);

}  // namespace barvex
