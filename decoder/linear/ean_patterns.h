// EAN/UPC digit patterns (element module widths, sets A and C share one form,
// set B is its mirror), the parity tables and the add-on parity tables.
#pragma once

namespace barvex {

// Values 0-9 set A (and C), 10-19 set B.
extern const char* const kEanDigitPatterns[20];
// EAN-13 first digit 0-9: parities of the six left digits, 'A' or 'B'.
extern const char* const kEan13FirstDigitParity[10];
// UPC-E number system 0, by check digit; number system 1 is the inverse.
extern const char* const kUpcEParity[10];
extern const char* const kAddOn2Parity[4];
extern const char* const kAddOn5Parity[10];

}  // namespace barvex
