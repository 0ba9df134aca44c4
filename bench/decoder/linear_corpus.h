// The linear benchmark corpus: every linear symbology with short and long
// data under each distortion the reader must stand (module widths 1.5 to 4
// pixels, no quiet-zone margin, turned, perspective, blur, noise, low
// contrast, small in a 1920x1080 camera frame), with fixed seeds.
#pragma once
#include <string>
#include <vector>

#include "render.h"
#include "symbols.h"

namespace barvex_test {

struct LinearCell {
    std::string name;
    Distortion distortion;
    bool cameraFrame = false;  // laid small on a 1920x1080 frame
};

struct LinearSample {
    Symbology symbology;
    std::string payload;
    std::string barvexText;  // what Barvex reports with its default options
    std::string peerText;    // what zxing-cpp reports
    GreyImage image;
};

const std::vector<LinearCell>& LinearCells();
// Sample i: short data for even i, long data for odd i; seed base + i.
std::vector<LinearSample> MakeLinearSamples(Symbology s, const LinearCell& cell, int count);

}  // namespace barvex_test
