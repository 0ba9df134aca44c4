// zxing-cpp 1.4 as the reading peer on the same grey pictures.
#pragma once
#include <string>
#include <vector>

#include "render.h"

namespace barvex_test {

struct PeerResult {
    std::string format;  // zxing-cpp's name of the symbology
    std::string text;
};

// Reads every symbol zxing-cpp finds, trying harder and turned pictures but
// never downscaling (that path aborts on some Code 128 pictures in 1.4).
std::vector<PeerResult> ReadWithPeer(const GreyImage& image);

// The zxing-cpp format name a symbology is reported under; empty when
// zxing-cpp cannot read it (Industrial 2 of 5).
std::string PeerFormat(Symbology s);

}  // namespace barvex_test
