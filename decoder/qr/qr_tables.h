// The QR symbol tables: error correction blocks (Model 2 and Model 1),
// codeword totals, alignment pattern centres and the Micro QR symbols.
#pragma once

namespace barvex {

// One level of one version: group 1 then group 2 blocks.
struct QrBlockSpec {
    int blocks1, total1, data1;
    int blocks2, total2, data2;
};

// Level index: 0 L, 1 M, 2 Q, 3 H.
const QrBlockSpec& QrModel2Blocks(int versionIndex, int level);
int QrModel2TotalCodewords(int versionIndex);

// Alignment pattern centre coordinates of a version (1-40); count returned.
int QrAlignmentCentres(int version, int* centres);

// Model 1 (versions 1-14): every block of a level has the same size.
struct QrModel1BlockSpec {
    int blocks, total, data;
};
const QrModel1BlockSpec& QrModel1Blocks(int versionIndex, int level);

// Micro QR symbols M1, M2-L, M2-M, M3-L, M3-M, M4-L, M4-M, M4-Q.
struct MicroQrSpec {
    int versionCode;  // -1 .. -4
    int modeBits;     // bits of the mode indicator
    int dataCodewords;
    int dataBits;
    int totalCodewords;
    int size;
};
const MicroQrSpec& MicroQrSymbol(int symbolNumber);
constexpr int kMicroQrSymbolCount = 8;

}  // namespace barvex
