// The Code 93 row: six-element characters by edge distances between the
// start and stop, the two check characters C and K, and full ASCII shifts.
#include <cmath>
#include <cstring>

#include "decoding_routines.h"
#include "linear_state.h"
#include "linear_options.h"
#include "start_stop_search.h"
#include "symbology_table.h"
#include "wide_narrow_patterns.h"

namespace barvex {
namespace {

RememberedRead& Remembered()
{
    return LinearReaderState().code93;
}

void ResetCode93()
{
    ClearRemembered(Remembered());
}

constexpr EdgePatternTable kTable{kCode93Patterns, kCode93Values, 6};
// With verification off, no check characters catch a wrong match, so that set demands lower scores
// and wider gaps to the second-best pattern.
constexpr EdgeMatchLimits kWithCheck{450, 550, 50, 120, 100};
constexpr EdgeMatchLimits kWithoutCheck{300, 350, 80, 160, 85};

bool Verified()
{
    return (OptionWordOf(kWordCode93) & kVerifyCheckBit) != 0;
}

// The start 1 1 1 1 4 1 normalised to 9 modules: elements 1+2 below 4,
// 2+3 and 3+4 two modules, 4+5 and 5+6 at least 4.
bool StartTest(const ElementView& e, StartStopCursor&)
{
    // Pairs are rounded to whole modules: widths 10 10 10 10 40 10 give m = 0.1 and pairs 2, 2, 2,
    // 5, 5, which pass.
    const double m = 9.0 / static_cast<double>(e.Sum(0, 6));
    const auto pair = [&](int k) { return static_cast<int>(std::floor((e[k] + e[k + 1]) * m + 0.5)); };
    return pair(0) < 4 && pair(1) == 2 && pair(2) == 2 && pair(3) >= 4 && pair(4) >= 4;
}

// The stop is the start followed by the one-module termination bar.
bool StopTest(const ElementView& e, StartStopCursor& c)
{
    // In integers, this limits the seventh element to a sixth of the six before it, or 1.5
    // modules.
    return StartTest(e, c) && 9 * 2 * int64_t{e[6]} <= 3 * e.Sum(0, 6);
}

int FindCode93(StartStopCursor& c)
{
    return FindStartStopJoined(c, StartTest, StopTest, 32, 7);
}

bool ChecksHold(const uint8_t* v, int n)
{
    // Weights start at 1 on the last value and return to 1 after maxWeight. K also covers C: data
    // 10, 11 gives C = 11 + 2*10 = 31, then K = 31 + 2*11 + 3*10 = 83, which is 36 modulo 47.
    const auto weighted = [&](int count, int maxWeight) {
        int sum = 0;
        for (int i = 0; i < count; ++i)
            sum += v[count - 1 - i] * (i % maxWeight + 1);
        return sum % 47;
    };
    for (int i = 0; i < n; ++i)
        if (v[i] > 46)
            return false;
    return n >= 3 && weighted(n - 2, 20) == v[n - 2] && weighted(n - 1, 15) == v[n - 1];
}

int DecodeCode93(LineDecodeRecord& r)
{
    // Six start and seven stop elements make the 13; the minimum of 31 leaves three characters,
    // one of data and two checks.
    if (r.elementCount < 31 || (r.elementCount - 13) % 6 != 0)
        return 0;
    const int n = (r.elementCount - 13) / 6;  // data and the two checks
    if (n <= 2 || n > 128 || n > r.capacity)
        return 0;
    const EdgeMatchLimits& limits = Verified() ? kWithCheck : kWithoutCheck;
    bool clean = true;
    int64_t previous = SumWidths(r.widths, 6);
    for (int i = 0; i < n; ++i) {
        const int32_t* w = r.widths + 6 + 6 * i;
        const int64_t width = SumWidths(w, 6);
        // Two characters span 18 modules, so 570/1024 of their sum is about the ten-module unit
        // the matcher expects: 180 gives 100. The first character is paired with the start.
        const EdgeMatch m = MatchEdgeDistance(w, (previous + width) * 570 / 1024, kTable, limits, false, false);
        previous = width;
        if (m.value < 0)
            return 0;
        clean = clean && m.clean;
        r.text[i] = static_cast<uint8_t>(m.value);
    }
    if (Verified() && !ChecksHold(r.text, n))
        return 0;
    if (clean) {
        ClearRemembered(Remembered());
        return n;
    }
    // An unclean read yields 0 until identical values have come twice, or four times with
    // verification on; different values restart the count.
    return ConfirmUnclean(Remembered(), r.text, n, Verified() ? 4 : 2) ? n : 0;
}

int ValidateCode93(LineDecodeRecord& r)
{
    const uint32_t word = OptionWordOf(kWordCode93);
    if (!(word & kSymbologyEnableBit)) {
        r.failure = kFailureDisabled;
        return 0;
    }
    int n = r.length;
    // The limits apply to the data without C and K, with a shift and its letter still counted as
    // two.
    if (!LengthAllowed(word, n - 2)) {
        r.failure = kFailureLength;
        return 0;
    }
    if (word & kVerifyCheckBit) {
        if (!ChecksHold(r.text, n)) {
            r.failure = kFailureCheckDigit;
            return 0;
        }
        if (!(word & kTransmitCheckBit))
            n -= 2;
    }
    // The order matters: values 43 to 46 index this string.
    static const char kShifts[] = "$%/+";
    int length = 0;
    // Expansion works in place, since length never passes i and no unread value is overwritten.
    for (int i = 0; i < n; ++i) {
        const int v = r.text[i];
        if (v > 46)
            return 0;
        if (v <= 42) {
            r.text[length++] = static_cast<uint8_t>(kCode93Alphabet[v]);
            continue;
        }
        // A shift takes the letter after it; one without a valid letter is dropped.
        if (i + 1 < n && r.text[i + 1] <= 42) {
            const int c = FullAsciiPair(kShifts[v - 43], kCode93Alphabet[r.text[i + 1]]);
            // Without a meaning for the pair, i stays put and the letter is output by itself on
            // the next pass.
            if (c >= 0) {
                r.text[length++] = static_cast<uint8_t>(c);
                ++i;
            }
        }
    }
    r.length = length;
    r.validatorId = 23;
    return 1;
}

bool Code93Off()
{
    return !WordEnabled(kWordCode93);
}

}  // namespace

const SymbologyRow kCode93Row{"Code 93", ResetCode93, Bit(20), Code93Off, FindCode93, DecodeCode93, ValidateCode93};

}  // namespace barvex
