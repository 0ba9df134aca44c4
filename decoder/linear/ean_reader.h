// EAN/UPC decoding shared by the EAN-13, EAN-8 and UPC-E rows: the guard
// search, half decoding and add-on reading. The rows themselves are in
// ean_rows.cpp, their text formatting in ean_validate.cpp.
#pragma once
#include <cstdint>

#include "symbology_table.h"

namespace barvex {

struct EanLayout {
    int total;       // elements from the first guard bar to the last
    int digits;      // data digits in the symbol (without UPC-E's number system)
    int leftDigits;  // digits before the centre guard (all of them for UPC-E)
    int centre;      // element index of the centre guard, -1 for UPC-E
    int rightStart;  // element index of the first right digit
    int endGuard;    // element index of the end guard
    int endGuardElements;
    int quietNum, quietDen;  // light on one side at least this fraction of a character
};

extern const EanLayout kEan13Layout;
extern const EanLayout kEan8Layout;
extern const EanLayout kUpcELayout;

// ---- Digit patterns ----
// EAN/UPC digit patterns (element module widths, sets A and C share one form,
// set B is its mirror), the parity tables and the add-on parity tables.

// Values 0-9 set A (and C), 10-19 set B.
extern const char* const kEanDigitPatterns[20];
// EAN-13 first digit 0-9: parities of the six left digits, 'A' or 'B'.
extern const char* const kEan13FirstDigitParity[10];
// UPC-E number system 0, by check digit; number system 1 is the inverse.
extern const char* const kUpcEParity[10];
extern const char* const kAddOn2Parity[4];
extern const char* const kAddOn5Parity[10];

// Guard search; a UPC-E candidate lying backwards comes back with start > stop.
int FindEanGuards(StartStopCursor& cursor, const EanLayout& layout);

// Decodes `count` digits from widths at `first` (values 0-19, 10-19 set B).
// *unclean counts the marginal digits. False when a digit is rejected.
bool DecodeEanDigits(const int32_t* widths, int first, int count, uint8_t* values, int* unclean);

// Digits 1 and 7, and 2 and 8 (in every set), share their edge distances,
// so the matcher cannot tell them apart and a wrong one may still pass the
// check digit. Each such digit of values (value v starting at element at[k]
// of widths read forwards, bars at even elements) is settled by the width of
// its two bars, which differ by two modules between the pair, after taking
// out the ink spread the symbol's other digits show. False when one cannot
// be settled: another choice of the twins that passes the symbol's check
// (`holds` on the values) is not clearly outweighed by the bars.
using TwinCheck = bool (*)(const uint8_t* values, int count);
bool SettleTwinDigits(const int32_t* widths, const int* at, uint8_t* values, int count, TwinCheck holds);

// UPC-A digits (number system, ten digits; no check) of a UPC-E symbol's
// number system and six digits, by the standard expansion on the sixth digit.
void ExpandUpcE(const uint8_t systemAndDigits[7], uint8_t out[11]);

// Reads a 2- or 5-digit add-on from the elements after a symbol (the first of
// them is the gap). Returns the digit count (0 none); *guardSeen when the add-on guard was there.
int ReadAddOn(const int32_t* widths, int count, uint8_t* digits, bool* guardSeen);

// ---- Text (ean_validate.cpp) ----
// Text of the EAN/UPC family from decoded digits (values 0-9, add-on digits
// after the main ones): the symbology by its digits and option words, the
// add-on rules, check digit, padding and expansion.

// record.text holds the digits, record.addOnKind the add-on's digit count.
int ValidateEan13Row(LineDecodeRecord& record);
int ValidateEan8(LineDecodeRecord& record);
int ValidateUpcE(LineDecodeRecord& record);

}  // namespace barvex
