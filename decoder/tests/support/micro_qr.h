// Micro QR test symbols of every version and error level from both
// independent encoders (libqrencode and libzint), the payloads that fill
// them, and the distortions the tests and the benchmark read them under.
#pragma once
#include <string>
#include <vector>

#include "render.h"
#include "symbols.h"

namespace barvex_test {

struct MicroQrKind {
    const char* encoder;  // "qrencode" or "zint"
    int version;          // 1-4 for M1-M4
    char level;           // 'L', 'M' or 'Q' ('L' stands for M1's error detection)
};

// M1, M2-L/M, M3-L/M, M4-L/M/Q for each encoder.
const std::vector<MicroQrKind>& MicroQrKinds();
std::string KindName(const MicroQrKind& k);  // e.g. "M3-M zint"

// A payload that fits the kind, varied by index: digits, upper-case
// alphanumerics or lower-case bytes (M1 holds digits only).
std::string MicroQrPayload(const MicroQrKind& k, int index);

// The kind's symbol of exactly its version and level; empty when the
// encoder refuses the payload.
ModuleMatrix EncodeMicroQr(const MicroQrKind& k, const std::string& payload);

// Clean, 2 to 8 pixels a module, turned at any angle, perspective, blur,
// noise, low contrast, combined, a full camera frame, then the hard ones:
// small turned modules, strong blur, strong noise, strong perspective. A distortion
// whose rotation is negative is turned by an angle drawn from its seed.
struct MicroQrDistortion {
    Distortion distortion;
    bool cameraFrame = false;
    bool hard = false;  // past what every symbol is expected to survive
};
const std::vector<MicroQrDistortion>& MicroQrDistortions();

// The picture of one sample: sample i of a distortion uses seed + i.
GreyImage RenderMicroQr(const ModuleMatrix& m, const MicroQrDistortion& d, int index);

}  // namespace barvex_test
