// The generated corpus: samples of every symbology under every standard
// distortion, with fixed seeds, so tests and the benchmark read the same set.
#pragma once
#include <string>
#include <vector>

#include "render.h"
#include "symbols.h"

namespace barvex_test {

struct Sample {
    Symbology symbology;
    std::string distortion;
    std::string payload;
    std::string expected;  // the text as zxing-cpp reports it
    GreyImage image;
};

// count samples of one symbology under one distortion; sample i uses
// SamplePayload(s, i) and seed base.seed + i.
std::vector<Sample> MakeSamples(Symbology s, const Distortion& base, int count);

// ---- QR photographs ----
// QR codes as photographs and scans show them: small pictures, modules of
// two or three pixels, blur, noise, uneven light, perspective and any turn.
// Every draw comes from the seed, so tests and the benchmark see the same set.

// count samples (distortion "photo"); sample i is drawn from seed + i.
std::vector<Sample> MakeQrPhotoSamples(int count, unsigned seed = 1);

// ---- Linear expectations ----
// What Barvex reports for a linear symbol under its default options, where
// that differs from the text zxing-cpp reports (start and stop characters,
// UPC-E's number system digit).

const std::vector<Symbology>& LinearSymbologies();
std::string BarvexText(Symbology s, const std::string& payload);

}  // namespace barvex_test
