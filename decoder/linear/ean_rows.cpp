// The EAN-13/UPC-A, EAN-8 and UPC-E rows of the symbology table.
#include <cstring>

#include "decoding_routines.h"
#include "linear_state.h"
#include "ean_reader.h"
#include "linear_options.h"
#include "front_end.h"
#include "symbology_table.h"

namespace barvex {
namespace {

void ResetEan13()
{
    LinearReaderState().ean13 = EanRowState{};
}
void ResetEan8()
{
    LinearReaderState().ean8 = EanRowState{};
}
void ResetUpcE()
{
    LinearReaderState().upcE = EanRowState{};
}

void Reverse(const int32_t* w, int n, int32_t* out)
{
    for (int k = 0; k < n; ++k)
        out[k] = w[n - 1 - k];
}

bool CheckDigitHolds(const uint8_t* digits, int n)
{
    return CheckMod10(digits, n - 1) == digits[n - 1];
}

// EAN-13 digits of the twelve values of its two halves (left ones in set A
// or B, their parities giving the first digit); false when no first digit fits.
bool Ean13Digits(const uint8_t* values, uint8_t* digits)
{
    char parity[7] = {};
    for (int d = 0; d < 6; ++d) {
        parity[d] = values[d] >= 10 ? 'B' : 'A';
        if (values[6 + d] >= 10)
            return false;
    }
    int first = -1;
    for (int f = 0; f < 10; ++f)
        if (std::memcmp(parity, kEan13FirstDigitParity[f], 6) == 0)
            first = f;
    if (first < 0)
        return false;
    digits[0] = static_cast<uint8_t>(first);
    for (int d = 0; d < 12; ++d)
        digits[1 + d] = static_cast<uint8_t>(values[d] % 10);
    return true;
}

bool Ean13Holds(const uint8_t* values, int)
{
    uint8_t digits[13];
    return Ean13Digits(values, digits) && CheckDigitHolds(digits, 13);
}

bool Ean8Holds(const uint8_t* values, int)
{
    for (int d = 0; d < 8; ++d)
        if (values[d] >= 10)
            return false;
    return CheckDigitHolds(values, 8);
}

// UPC-E's number system and check digit from the parities of its six
// values, then its digits; true when the check holds on the UPC-A expansion.
bool UpcEDigits(const uint8_t* values, uint8_t* digits)
{
    char parity[7] = {};
    for (int d = 0; d < 6; ++d)
        parity[d] = values[d] >= 10 ? 'B' : 'A';
    for (int system = 0; system < 2; ++system)
        for (int check = 0; check < 10; ++check) {
            bool same = true;
            for (int d = 0; d < 6; ++d) {
                const char p = kUpcEParity[check][d];
                same = same && parity[d] == (system == 0 ? p : (p == 'A' ? 'B' : 'A'));
            }
            if (!same)
                continue;
            digits[0] = static_cast<uint8_t>(system);
            for (int d = 0; d < 6; ++d)
                digits[1 + d] = static_cast<uint8_t>(values[d] % 10);
            digits[7] = static_cast<uint8_t>(check);
            // The check digit is the UPC-A expansion's.
            uint8_t a[11];
            ExpandUpcE(digits, a);
            return CheckMod10(a, 11) == check;
        }
    return false;
}

bool UpcEHolds(const uint8_t* values, int)
{
    uint8_t digits[8];
    return UpcEDigits(values, digits);
}

// The digits of n-digit halves starting at elements leftAt and rightAt, their twins settled.
bool DecodeHalves(const int32_t* w, int leftAt, int rightAt, int n, uint8_t* values, int* unclean, TwinCheck holds)
{
    if (!DecodeEanDigits(w, leftAt, n, values, unclean) || !DecodeEanDigits(w, rightAt, n, values + n, unclean))
        return false;
    int at[12];
    for (int d = 0; d < n; ++d) {
        at[d] = leftAt + 4 * d;
        at[n + d] = rightAt + 4 * d;
    }
    return SettleTwinDigits(w, at, values, 2 * n, holds);
}

// EAN-13 digits from a forward reading of the 59 elements.
bool ReadEan13(const int32_t* w, uint8_t* digits, int* unclean)
{
    uint8_t values[12];
    return DecodeHalves(w, 3, 32, 6, values, unclean, Ean13Holds) && Ean13Digits(values, digits) &&
           CheckDigitHolds(digits, 13);
}

bool ReadEan8(const int32_t* w, uint8_t* digits, int* unclean)
{
    return DecodeHalves(w, 3, 24, 4, digits, unclean, Ean8Holds) && Ean8Holds(digits, 8);
}

bool ReadUpcE(const int32_t* w, uint8_t* digits, int* unclean)
{
    uint8_t values[6];
    const int at[6] = {3, 7, 11, 15, 19, 23};
    return DecodeEanDigits(w, 3, 6, values, unclean) && SettleTwinDigits(w, at, values, 6, UpcEHolds) &&
           UpcEDigits(values, digits);
}

using ReadFn = bool (*)(const int32_t*, uint8_t*, int*);

// Forward, then backwards once. *forward tells which one read.
bool ReadEitherWay(const LineDecodeRecord& r, int total, ReadFn read, uint8_t* digits, int* unclean, bool* forward)
{
    if (r.elementCount != total)
        return false;
    *unclean = 0;
    *forward = true;
    if (read(r.widths, digits, unclean))
        return true;
    int32_t reversed[64];
    Reverse(r.widths, total, reversed);
    *unclean = 0;
    *forward = false;
    return read(reversed, digits, unclean);
}

// Appends an add-on read after a forward symbol; false when the word wants
// add-ons, their guard was seen and none was read (a later line may read it).
bool AppendAddOn(LineDecodeRecord& r, int mainDigits, bool forward, uint32_t word, EanRowState& state)
{
    r.addOnKind = 0;
    if (!forward)
        return true;
    uint8_t addOn[5];
    bool guardSeen = false;
    const int n = ReadAddOn(r.widths + r.elementCount, r.after, addOn, &guardSeen);
    state.addOnGuardSeen = guardSeen;
    if (n > 0 && mainDigits + n <= r.capacity) {
        std::memcpy(r.text + mainDigits, addOn, static_cast<size_t>(n));
        r.addOnKind = n;
        return true;
    }
    return !(guardSeen && (word & (Bit(26) | Bit(27))));
}

// An unclean read counts at its fourth identical read.
int Confirmed(LineDecodeRecord& r, int n, bool clean, EanRowState& state)
{
    if (clean) {
        ClearRemembered(state.remembered);
        return n;
    }
    return ConfirmUnclean(state.remembered, r.text, n, 4) ? n : 0;
}

int DecodeEan13(LineDecodeRecord& r)
{
    uint8_t digits[13];
    int unclean = 0;
    bool forward;
    if (!ReadEitherWay(r, kEan13Layout.total, ReadEan13, digits, &unclean, &forward))
        return 0;
    std::memcpy(r.text, digits, 13);
    if (!AppendAddOn(r, 13, forward, OptionWordOf(kWordEan13) | OptionWordOf(kWordUpcA), LinearReaderState().ean13))
        return 0;
    // A doubtful digit next to a wrong one can make up its error in the check
    // digit. Where a region needs several identical line reads they confirm
    // the read; where one line is enough, the row waits for it to repeat.
    const bool confirmedByRegion = Settings().linearScanMode > 1;
    return Confirmed(r, 13 + r.addOnKind, unclean == 0 || confirmedByRegion, LinearReaderState().ean13);
}

int DecodeEan8(LineDecodeRecord& r)
{
    uint8_t digits[8];
    int unclean = 0;
    bool forward;
    if (!ReadEitherWay(r, kEan8Layout.total, ReadEan8, digits, &unclean, &forward))
        return 0;
    std::memcpy(r.text, digits, 8);
    if (!AppendAddOn(r, 8, forward, OptionWordOf(kWordEan8), LinearReaderState().ean8))
        return 0;
    return Confirmed(r, 8 + r.addOnKind, unclean == 0, LinearReaderState().ean8);
}

int DecodeUpcE(LineDecodeRecord& r)
{
    uint8_t digits[8];
    int unclean = 0;
    if (r.elementCount != kUpcELayout.total || !ReadUpcE(r.widths, digits, &unclean))
        return 0;
    std::memcpy(r.text, digits, 8);
    if (!AppendAddOn(r, 8, true, OptionWordOf(kWordUpcE), LinearReaderState().upcE))
        return 0;
    return Confirmed(r, 8 + r.addOnKind, unclean == 0, LinearReaderState().upcE);
}

int FindEan13(StartStopCursor& c)
{
    return FindEanGuards(c, kEan13Layout);
}
int FindEan8(StartStopCursor& c)
{
    return FindEanGuards(c, kEan8Layout);
}
int FindUpcE(StartStopCursor& c)
{
    return FindEanGuards(c, kUpcELayout);
}

bool Ean13RowOff()
{
    return !WordEnabled(kWordEan13) && !WordEnabled(kWordUpcA) && !WordEnabled(kWordIssn) && !WordEnabled(kWordIsbn);
}
bool Ean8RowOff()
{
    return !WordEnabled(kWordEan8);
}
bool UpcERowOff()
{
    return !WordEnabled(kWordUpcE) && !WordEnabled(kWordUpcA);
}

}  // namespace

const SymbologyRow kEan13Row{"EAN-13", ResetEan13, Bit(29), Ean13RowOff, FindEan13, DecodeEan13, ValidateEan13Row};
const SymbologyRow kEan8Row{"EAN-8", ResetEan8, Bit(30), Ean8RowOff, FindEan8, DecodeEan8, ValidateEan8};
const SymbologyRow kUpcERow{"UPC-E", ResetUpcE, Bit(28), UpcERowOff, FindUpcE, DecodeUpcE, ValidateUpcE};

}  // namespace barvex
