// QR codes as photographs and scans show them: small pictures, modules of
// two or three pixels, blur, noise, uneven light, perspective and any turn.
// Every draw comes from the seed, so tests and the benchmark see the same set.
#pragma once
#include <vector>

#include "corpus.h"

namespace barvex_test {

// count samples (distortion "photo"); sample i is drawn from seed + i.
std::vector<Sample> MakeQrPhotoSamples(int count, unsigned seed = 1);

}  // namespace barvex_test
