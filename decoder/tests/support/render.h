// Renders a module matrix into an 8-bit grey picture of a printed symbol on
// paper, with chosen module size, quiet zone, rotation, perspective, blur,
// noise and contrast. Every random draw comes from the given seed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "symbols.h"

namespace barvex_test {

struct Distortion {
    std::string name = "clean";
    double moduleSize = 4.0;   // pixels per module
    int quietZone = 4;         // modules of light margin around the symbol (10 for linear symbols is typical)
    double rotation = 0.0;     // degrees, counter-clockwise
    double perspective = 0.0;  // 0: none; 0.2: the far edge 20 % shorter
    double blur = 0.0;         // Gaussian sigma in pixels
    double noise = 0.0;        // Gaussian sigma in grey levels
    int dark = 20;             // grey of a dark module
    int light = 235;           // grey of paper
    int margin = 16;           // pixels of paper around the quiet zone
    double barHeight = 0.0;    // linear symbols: bar height in modules (0: a quarter of the width, at least 20)
    unsigned seed = 1;
};

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    // Image positions of the symbol's corners (top-left, top-right, bottom-left, bottom-right).
    double corners[4][2] = {};
};

GreyImage Render(const ModuleMatrix& symbol, const Distortion& d);

// A page without any symbol: paper grey with noise, for false-positive checks.
GreyImage BlankPage(int width, int height, const Distortion& d);

// A symbol on a 1920 x 1080 page of noisy paper, placed by the seed.
GreyImage OnCameraFrame(const GreyImage& symbol, unsigned seed);

// The distortion set that tests and the benchmark share, by name.
const std::vector<Distortion>& StandardDistortions();

}  // namespace barvex_test
