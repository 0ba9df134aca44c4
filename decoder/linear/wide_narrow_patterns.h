// Wide/narrow pattern tables ('1' wide) of Code 39, Codabar and the 2 of 5
// family, the edge-distance table of Code 93, and the alphabets.
#pragma once

namespace barvex {

constexpr int kCode39Values = 44;  // 43 characters and the start/stop "*" (43)
extern const char* const kCode39Patterns[kCode39Values];
extern const char kCode39Alphabet[];  // by value, "*" last

constexpr int kCode93Values = 47;  // 43 characters and four shifts
extern const char* const kCode93Patterns[kCode93Values];
extern const char* const kCode93StartStop;  // six elements
extern const char kCode93Alphabet[];        // values 0-42

constexpr int kCodabarValues = 20;  // "0"-"9", "-$:/.+", A-D as 16-19
extern const char* const kCodabarPatterns[kCodabarValues];
extern const char kCodabarAlphabet[];  // 32 characters: values and the letter forms of start and stop

extern const char* const kTwoOfFivePatterns[10];

}  // namespace barvex
