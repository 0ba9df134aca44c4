// Enlargement of a small picture for the Data Matrix reader's last search.
#pragma once
#include <cstdint>

namespace barvex {

// Writes the width x height picture at twice its size (bilinear, pixel
// centres kept) into out, which holds 4 * width * height bytes.
void EnlargeTwice(const uint8_t* pixels, int width, int height, uint8_t* out);

}  // namespace barvex
