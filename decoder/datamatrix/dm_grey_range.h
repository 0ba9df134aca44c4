// The darkest and lightest grey of a picture, for the searches on a small picture.
#pragma once
#include <cstddef>
#include <cstdint>

namespace barvex {

struct GreyRange {
    uint8_t darkest, lightest;
};

// n > 0 pixels.
GreyRange GreyRangeOf(const uint8_t* pixels, size_t n);

}  // namespace barvex
