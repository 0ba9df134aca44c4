// Code 128 symbol characters 0-105 as element module widths, and the stop.
#pragma once

namespace barvex {

constexpr int kCode128Values = 106;
extern const char* const kCode128Patterns[kCode128Values];
extern const char* const kCode128Stop;  // seven elements

}  // namespace barvex
