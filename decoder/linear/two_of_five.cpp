// The Interleaved 2 of 5 and Industrial 2 of 5 rows: two-wide-of-five digits
// by the n-of-k decoder, ITF-14/ITF-6/Leitcode/Identcode interpretations, and
// the modulo 10 check.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "decoding_routines.h"
#include "linear_state.h"
#include "linear_options.h"
#include "start_stop_search.h"
#include "symbology_table.h"
#include "wide_narrow_patterns.h"

namespace barvex {
namespace {

TwoOfFiveState& State()
{
    return LinearReaderState().twoOfFive;
}

void ResetInterleaved()
{
    ClearRemembered(State().interleaved);
}
void ResetIndustrial()
{
    ClearRemembered(State().industrial);
}

constexpr WidePatternTable kDigits{kTwoOfFivePatterns, 10, 5, false};
constexpr NofKLimits kInterleavedLimits{20, 35, 7, 24, 6, 55};
constexpr NofKLimits kIndustrialLimits{20, 30, 7, 24, 6, 50};

bool Agree(int64_t a, int64_t b, int num, int den)
{
    return den * std::llabs(a - b) < num * (a + b);
}

// No check digit guards Interleaved 2 of 5 by default. A light run beside its
// start or stop that has bars beyond it on the line is no picture edge cut
// close: it must be the symbology's whole quiet zone of ten narrow modules,
// or a lost bar or a blotch turns the inside of a symbol into a false end.
// narrowTimesTwo is a narrow bar and a narrow space, which ink spread does
// not change; spreadTwice is how much wider the narrow bar is than the narrow
// space, what the spread took from the light run (half from each side).
bool InnerQuietZoneHolds(const ElementView& e, const StartStopCursor& c, int lightAt, int64_t narrowTimesTwo,
                         int64_t spreadTwice)
{
    const int light = e.origin + e.step * lightAt, beyond = light + (lightAt < 0 ? -e.step : e.step);
    if (light < 0 || light >= c.elementCount || beyond < 0 || beyond >= c.elementCount)
        return true;
    return 2 * int64_t{c.widths[light]} + std::max<int64_t>(0, spreadTwice) >= 10 * narrowTimesTwo;
}

// Interleaved start: four narrow elements, the two bars and the two spaces agreeing within a third.
bool InterleavedStart(const ElementView& e, StartStopCursor& c)
{
    return 3 * std::llabs(int64_t{e[0]} - e[2]) < int64_t{e[0]} + e[2] &&
           3 * std::llabs(int64_t{e[1]} - e[3]) < int64_t{e[1]} + e[3] &&
           InnerQuietZoneHolds(e, c, -1, e.Sum(0, 4) / 2, (int64_t{e[0]} + e[2] - e[1] - e[3]) / 2);
}

// Interleaved stop: wide bar, narrow space, narrow bar; the wide bar 1.25 to 5 times the narrow one.
bool InterleavedStop(const ElementView& e, StartStopCursor& c)
{
    const int64_t wide = e[0], space = e[1], narrow = e[2];
    return 4 * wide > 5 * narrow && wide < 5 * narrow && 4 * space < 3 * wide && Agree(space, narrow, 1, 2) &&
           InnerQuietZoneHolds(e, c, 3, space + narrow, narrow - space);
}

constexpr StartStopParams kInterleavedSearch{17, 17, 4, 3, 10, 10, 8, 12, 5, InterleavedStart, InterleavedStop};

int FindInterleaved(StartStopCursor& c)
{
    return FindStartStop25(c, kInterleavedSearch);
}

// Decodes five elements taken every `stride` from w as one digit.
int DecodeDigit(const int32_t* w, int stride, const NofKLimits& limits, bool* clean)
{
    int32_t e[5];
    for (int k = 0; k < 5; ++k)
        e[k] = w[stride * k];
    const NofKMatch m = DecodeNofK(e, kDigits, limits);
    if (m.value >= 0 && !m.clean)
        *clean = false;
    return m.value;
}

// Digits every 10 elements, each from five elements two apart, whose values
// stand every `every` in values: their wide and narrow elements stand clear
// beside their neighbours' (no check digit guards them by default).
bool DigitsConsistent(const int32_t* widths, const uint8_t* values, int digits, int every)
{
    const char* patterns[kLineTextCapacity];
    for (int d = 0; d < digits && d < kLineTextCapacity; ++d)
        patterns[d] = kTwoOfFivePatterns[values[every * d]];
    return WideNarrowConsistent(widths, patterns, digits, 5, 10, 2, 4);
}

// A clean read is taken at once; an unclean one at its fourth identical read.
int Confirm(RememberedRead& remembered, const uint8_t* values, int n, bool clean)
{
    if (clean) {
        ClearRemembered(remembered);
        return n;
    }
    return ConfirmUnclean(remembered, values, n, 4) ? n : 0;
}

int DecodeInterleaved(LineDecodeRecord& r)
{
    if (r.elementCount < 17 || (r.elementCount - 7) % 10 != 0)
        return 0;
    const int pairs = (r.elementCount - 7) / 10;
    const int n = 2 * pairs;
    if (n <= 1 || n > 128 || n > r.capacity)
        return 0;
    bool clean = true;
    for (int p = 0; p < pairs; ++p) {
        const int32_t* w = r.widths + 4 + 10 * p;
        const int first = DecodeDigit(w, 2, kInterleavedLimits, &clean);
        const int second = DecodeDigit(w + 1, 2, kInterleavedLimits, &clean);
        if (first < 0 || second < 0)
            return 0;
        r.text[2 * p] = static_cast<uint8_t>(first);
        r.text[2 * p + 1] = static_cast<uint8_t>(second);
    }
    if (!DigitsConsistent(r.widths + 4, r.text, pairs, 2) || !DigitsConsistent(r.widths + 5, r.text + 1, pairs, 2))
        return 0;
    return Confirm(State().interleaved, r.text, n, clean);
}

bool Mod10Holds(const uint8_t* d, int n)
{
    return n >= 2 && CheckMod10(d, n - 1) == d[n - 1];
}

bool Weights49Hold(const uint8_t* d, int n)
{
    return n >= 2 && CheckWeights49(d, n - 1) == d[n - 1];
}

int Emit(LineDecodeRecord& r, int n, int id)
{
    for (int i = 0; i < n; ++i)
        r.text[i] = static_cast<uint8_t>('0' + r.text[i]);
    r.length = n;
    r.validatorId = id;
    return 1;
}

// An interpretation of a fixed length with its own check: id, or 0 when it does not apply.
int FixedInterpretation(LineDecodeRecord& r, int length, int word, bool weights49, int id)
{
    const int n = r.length;
    if (n != length || !WordEnabled(word))
        return 0;
    if (!(weights49 ? Weights49Hold(r.text, n) : Mod10Holds(r.text, n)))
        return 0;
    return Emit(r, (OptionWordOf(word) & kTransmitCheckBit) ? n : n - 1, id);
}

// The allowed-length bytes: the first switches the list on, the next four mark even lengths 2..64.
bool AllowedByList(int length)
{
    const uint8_t* bytes = Options().allowedLength;
    if (bytes[0] == 0)
        return true;
    if (length % 2 != 0 || length < 2 || length > 64)
        return false;
    const int bit = length / 2 - 1;
    return (bytes[1 + bit / 8] >> (bit % 8)) & 1;
}

// The shared rule of both rows: data length (less a valid check digit), its
// limits, and the optional check.
int ValidateDigits(LineDecodeRecord& r, int wordIndex, int id, bool useList)
{
    const uint32_t word = OptionWordOf(wordIndex);
    if (!(word & kSymbologyEnableBit)) {
        r.failure = kFailureDisabled;
        return 0;
    }
    const bool checkValid = Mod10Holds(r.text, r.length);
    const bool listed = !useList || AllowedByList(r.length - (checkValid ? 1 : 0));
    const int n = OptionalCheckRule(word, r.length, checkValid, listed, &r.failure);
    return n < 0 ? 0 : Emit(r, n, id);
}

int ValidateInterleaved(LineDecodeRecord& r)
{
    if (FixedInterpretation(r, 14, kWordItf14, false, 13) || FixedInterpretation(r, 14, kWordLeitcode, true, 14) ||
        FixedInterpretation(r, 12, kWordIdentcode, true, 15) || FixedInterpretation(r, 6, kWordItf6, false, 12))
        return 1;
    if (r.length < 4)
        return 0;
    return ValidateDigits(r, kWordInterleaved25, 11, true);
}

// Industrial start: bars wide, wide, narrow with narrow spaces; the stop's bars wide, narrow, wide.
bool WideBarsBesideNarrow(int64_t w1, int64_t w2, int64_t n, int64_t s1, int64_t s2)
{
    const int64_t wider = std::max(w1, w2);
    return 5 * n < 4 * w1 && 5 * n < 4 * w2 && 7 * w1 <= 10 * w2 && 7 * w2 <= 10 * w1 && 2 * s1 <= 3 * s2 &&
           2 * s2 <= 3 * s1 && s1 < wider && s2 < wider;
}

bool IndustrialStart(const ElementView& e, StartStopCursor&)
{
    return WideBarsBesideNarrow(e[0], e[2], e[4], e[1], e[3]) && 2 * int64_t{e[5]} < 3 * std::max(e[0], e[2]);
}

bool IndustrialStop(const ElementView& e, StartStopCursor&)
{
    return WideBarsBesideNarrow(e[0], e[4], e[2], e[1], e[3]);
}

// The quiet zone beside a start or stop is measured against its outer wide
// bar and narrow space: Industrial 2 of 5 has only narrow spaces inside, so
// that much light (about four narrow modules) is found only beside a symbol.
constexpr StartStopParams kIndustrialSearch{21, 21, 6, 5, 10, 10, 8, 12, 2, IndustrialStart, IndustrialStop};

int FindIndustrial(StartStopCursor& c)
{
    return FindStartStop25(c, kIndustrialSearch);
}

int DecodeIndustrial(LineDecodeRecord& r)
{
    if (r.elementCount < 21 || (r.elementCount - 11) % 10 != 0)
        return 0;
    const int n = (r.elementCount - 11) / 10;
    if (n < 1 || n > r.capacity)
        return 0;
    bool clean = true;
    for (int d = 0; d < n; ++d) {
        const int32_t* w = r.widths + 6 + 10 * d;
        // The spaces are all narrow: neighbouring ones agree, (a + b) >= 4 |a - b|.
        for (int k = 1; k + 2 < 10; k += 2)
            if (int64_t{w[k]} + w[k + 2] < 4 * std::llabs(int64_t{w[k]} - w[k + 2]))
                return 0;
        const int v = DecodeDigit(w, 2, kIndustrialLimits, &clean);
        if (v < 0)
            return 0;
        r.text[d] = static_cast<uint8_t>(v);
    }
    if (!DigitsConsistent(r.widths + 6, r.text, n, 1))
        return 0;
    return Confirm(State().industrial, r.text, n, clean);
}

int ValidateIndustrial(LineDecodeRecord& r)
{
    if (r.length <= 3)
        return 0;
    return ValidateDigits(r, kWordIndustrial25, 18, false);
}

bool InterleavedOff()
{
    return !WordEnabled(kWordInterleaved25) && !WordEnabled(kWordItf6) && !WordEnabled(kWordItf14);
}
bool IndustrialOff()
{
    return !WordEnabled(kWordIndustrial25);
}

}  // namespace

const SymbologyRow kInterleaved25Row{"Interleaved 2 of 5", ResetInterleaved,   Bit(27), InterleavedOff, FindInterleaved,
                                     DecodeInterleaved,    ValidateInterleaved};
const SymbologyRow kIndustrial25Row{"Industrial 2 of 5", ResetIndustrial,  Bit(24),           IndustrialOff,
                                    FindIndustrial,      DecodeIndustrial, ValidateIndustrial};

}  // namespace barvex
