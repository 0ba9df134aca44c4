// The Codabar row: seven-element wide/narrow characters between start and
// stop characters A-D, optional modulo 16 check, letter forms of start and stop.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "decoding_routines.h"
#include "front_end.h"
#include "linear_state.h"
#include "linear_options.h"
#include "start_stop_search.h"
#include "symbology_table.h"
#include "wide_narrow_patterns.h"

namespace barvex {
namespace {

constexpr int kFirstStartStop = 16;
// Codabar's wide and narrow elements must stand this far (percent of their
// difference) from the threshold between them; further on the picture's
// 5 x 5 smoothing, which brings small modules' wide and narrow elements close
// enough together that a "5" passes for a ":".
constexpr int kCodabarMargin = 4;
constexpr int kCodabarSmoothedMargin = 15;
// Within a character, elements of one kind (narrow bars, narrow spaces,
// wide bars, wide spaces) may differ by this ratio (tenths) at least, and by
// this share (percent) more than the symbol's characters typically do.
constexpr int kLikeRatioTenths = 16;
constexpr int kLikeOverTypicalPercent = 135;

// How far apart a character's elements of one kind lie: the largest ratio of
// one kind's widest to its narrowest, in hundredths.
int64_t LikeSpread(const int32_t* w, const char* pattern)
{
    int32_t lo[4] = {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, hi[4] = {0, 0, 0, 0};
    for (int k = 0; k < 7; ++k) {
        const int kind = 2 * (k % 2) + (pattern[k] == '1');
        lo[kind] = std::min(lo[kind], w[k]);
        hi[kind] = std::max(hi[kind], w[k]);
    }
    int64_t spread = 100;
    for (int kind = 0; kind < 4; ++kind)
        if (hi[kind] > 0)
            spread = std::max(spread, 100 * int64_t{hi[kind]} / std::max(1, lo[kind]));
    return spread;
}

// Blur and smoothing on small modules can make a character's elements
// nearly alike, so that a "5" passes for a ":" beside clean neighbours: its
// elements of one kind then disagree among themselves far more than the
// other characters' do.
bool LikeElementsAgree(const int32_t* widths, const char* const* patterns, int n)
{
    int64_t spread[kLineTextCapacity];
    for (int i = 0; i < n; ++i)
        spread[i] = LikeSpread(widths + 8 * i, patterns[i]);
    int64_t sorted[kLineTextCapacity];
    std::copy(spread, spread + n, sorted);
    std::nth_element(sorted, sorted + n / 2, sorted + n);
    const int64_t limit = std::max<int64_t>(10 * kLikeRatioTenths, sorted[n / 2] * kLikeOverTypicalPercent / 100);
    for (int i = 0; i < n; ++i)
        if (spread[i] > limit)
            return false;
    return true;
}

// How far (per mille) a data character's scale may stand from its data
// neighbours'. A "6" read as "/" on blurred small modules stands about 8 % off.
constexpr int kCharacterScalePermille = 70;

// A character's width is its narrow elements plus its wide ones at the
// symbol's wide/narrow ratio: the three-wide characters are wider than the
// two-wide digits. A character read with a wide element too many or too few
// then stands narrower or wider than its neighbours, whose scale perspective
// hardly changes from one character to the next. The start and stop are
// left out: many printers draw them at a ratio of their own.
bool CharacterWidthsFit(const int32_t* widths, const char* const* patterns, int n)
{
    if (n < 4)
        return true;
    int64_t wide = 0, narrow = 0;
    int wideCount = 0, narrowCount = 0;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 7; ++k) {
            const bool isWide = patterns[i][k] == '1';
            (isWide ? wide : narrow) += widths[8 * i + k];
            ++(isWide ? wideCount : narrowCount);
        }
    if (wideCount == 0 || narrowCount == 0 || narrow <= 0)
        return false;
    const double ratio = (double(wide) / wideCount) / (double(narrow) / narrowCount);
    double scale[kLineTextCapacity];
    for (int i = 0; i < n; ++i) {
        int64_t width = 0;
        int wides = 0;
        for (int k = 0; k < 7; ++k) {
            width += widths[8 * i + k];
            wides += patterns[i][k] == '1';
        }
        scale[i] = width / (7 - wides + ratio * wides);
    }
    for (int i = 1; i < n - 1; ++i) {
        const double beside = i == 1 ? scale[2] : i == n - 2 ? scale[n - 3] : (scale[i - 1] + scale[i + 1]) / 2;
        if (std::abs(scale[i] - beside) * 1000 > kCharacterScalePermille * beside)
            return false;
    }
    return true;
}

RememberedRead& Remembered()
{
    return LinearReaderState().codabar;
}

void ResetCodabar()
{
    ClearRemembered(Remembered());
}

constexpr WidePatternTable kTable{kCodabarPatterns, kCodabarValues, 7, true};
constexpr WidePatternTable kStartStopTable{kCodabarPatterns + kFirstStartStop, 4, 7, true};
constexpr NofKLimits kLimits{18, 30, 6, 20, 5, 50};

// Whether the pattern's wide elements among w all pass its narrow ones by a quarter.
bool WideOverNarrow(const int32_t* w, const char* pattern)
{
    int32_t minWide = INT32_MAX, maxNarrow = 0;
    for (int k = 0; k < 7; ++k) {
        if (pattern[k] == '1')
            minWide = std::min(minWide, w[k]);
        else
            maxNarrow = std::max(maxNarrow, w[k]);
    }
    return 4 * int64_t{minWide} >= 5 * int64_t{maxNarrow};
}

// Whether any start or stop could take w: the match below must pass
// WideOverNarrow, and most places on a line fit none of the four; the
// match costs many times this.
bool FitsAnyStartStop(const int32_t* w)
{
    for (int v = 0; v < kStartStopTable.count; ++v)
        if (WideOverNarrow(w, kStartStopTable.patterns[v]))
            return true;
    return false;
}

// A start or stop character: one of A-D, its wide elements at least 5/4 of its narrow ones.
bool StartStopTest(const ElementView& e, StartStopCursor& c)
{
    int32_t w[7];
    int32_t lo = INT32_MAX, hi = 0;
    for (int k = 0; k < 7; ++k) {
        w[k] = e[k];
        lo = std::min(lo, w[k]);
        hi = std::max(hi, w[k]);
    }
    // A, B, C and D have three wide elements each.
    int wide = 0;
    for (int32_t v : w)
        wide += 2 * v > lo + hi;
    if (4 * int64_t{hi} < 5 * int64_t{lo} || wide < 2 || wide > 4 || !FitsAnyStartStop(w))
        return false;
    const NofKMatch m = DecodeNofK(w, kStartStopTable, kLimits);
    if (m.value < 0 || !WideOverNarrow(w, kStartStopTable.patterns[m.value]))
        return false;
    c.stopValue = kFirstStartStop + m.value;
    return true;
}

constexpr StartStopParams kSearch{23, 23, 7, 7, 7, 8, 8, 14, 3, StartStopTest, StartStopTest};

int FindCodabar(StartStopCursor& c)
{
    return FindStartStopSeparated(c, kSearch);
}

int DecodeCodabar(LineDecodeRecord& r)
{
    if (r.elementCount < 23 || (r.elementCount + 1) % 8 != 0)
        return 0;
    const int n = (r.elementCount + 1) / 8;
    if (n > r.capacity)
        return 0;
    bool clean = true;
    for (int i = 0; i < n; ++i) {
        const NofKMatch m = DecodeNofK(r.widths + 8 * i, kTable, kLimits);
        if (m.value < 0)
            return 0;
        clean = clean && m.clean;
        r.text[i] = static_cast<uint8_t>(m.value);
        // Start and stop characters only at the ends.
        const bool end = i == 0 || i == n - 1;
        if (end != (m.value >= kFirstStartStop))
            return 0;
    }
    // No check character guards Codabar: each character's wide and narrow
    // elements must also stand clear beside its neighbours'.
    const char* patterns[kLineTextCapacity];
    for (int i = 0; i < n; ++i)
        patterns[i] = kCodabarPatterns[r.text[i]];
    if (!WideNarrowConsistent(r.widths, patterns, n, 7, 8, 1,
                              Settings().smoothFlag != 0 ? kCodabarSmoothedMargin : kCodabarMargin))
        return 0;
    if (!LikeElementsAgree(r.widths, patterns, n) || !CharacterWidthsFit(r.widths, patterns, n))
        return 0;
    if (clean) {
        ClearRemembered(Remembered());
        return n;
    }
    return ConfirmUnclean(Remembered(), r.text, n, 4) ? n : 0;
}

int ValidateCodabar(LineDecodeRecord& r)
{
    const uint32_t word = OptionWordOf(kWordCodabar);
    if (r.length < 2)
        return 0;
    if (!(word & kSymbologyEnableBit)) {
        r.failure = kFailureDisabled;
        return 0;
    }
    int sum = 0;
    for (int i = 0; i < r.length; ++i)
        sum += r.text[i];
    const bool checkValid = r.length >= 3 && sum % 16 == 0;
    int n = OptionalCheckRule(word, r.length, checkValid, true, &r.failure);
    if (n < 0)
        return 0;
    uint8_t values[kLineTextCapacity];
    std::memcpy(values, r.text, static_cast<size_t>(r.length));
    if (n < r.length)
        values[n - 1] = values[r.length - 1];  // the check before the stop goes, the stop stays
    int first = 0, last = n;
    if (word & Bit(28)) {
        first = 1;
        last = n - 1;
    } else {
        if (word & Bit(17))
            values[0] = static_cast<uint8_t>(values[0] + 8);
        values[n - 1] = static_cast<uint8_t>(values[n - 1] + 4 * ((word >> 16) & 3));
    }
    int out = 0;
    for (int i = first; i < last; ++i)
        r.text[out++] = static_cast<uint8_t>(kCodabarAlphabet[values[i]]);
    r.length = out;
    r.validatorId = 22;
    return 1;
}

bool CodabarOff()
{
    return !WordEnabled(kWordCodabar);
}

}  // namespace

const SymbologyRow kCodabarRow{"Codabar",   ResetCodabar,  Bit(21),        CodabarOff,
                               FindCodabar, DecodeCodabar, ValidateCodabar};

}  // namespace barvex
