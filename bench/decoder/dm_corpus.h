// The Data Matrix corpus of the decoder benchmark: symbols of every square
// and rectangular size in every encodation, from libdmtx and libzint, under
// the distortions a document camera sees. Fixed seeds: every run is the same.
#pragma once
#include <string>
#include <vector>

#include "render.h"

namespace barvex_bench {

struct DmSizeClass {
    std::string name;
    std::vector<int> sizes;  // libdmtx size indices
};

struct DmDistortion {
    std::string name;
    barvex_test::Distortion base;
    bool cameraFrame = false;         // laid on a 1920x1080 page
    bool anyAngle = false;            // a different turn for every sample
    std::vector<double> moduleSizes;  // cycled over the samples
};

struct DmSample {
    std::string encoder;   // "dmtx <scheme>" or "zint"
    std::string expected;  // the payload
    barvex_test::GreyImage image;
};

const std::vector<DmSizeClass>& DmSizeClasses();
const std::vector<DmDistortion>& DmDistortions();

// count samples of one size class under one distortion.
std::vector<DmSample> MakeDmSamples(const DmSizeClass& sizeClass, const DmDistortion& distortion, int count);

}  // namespace barvex_bench
