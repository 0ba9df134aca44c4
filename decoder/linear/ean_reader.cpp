#include "ean_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "decoding_routines.h"
#include "start_stop_search.h"

namespace barvex {

const EanLayout kEan13Layout{59, 12, 6, 27, 32, 56, 3, 2, 3};
const EanLayout kEan8Layout{43, 8, 4, 19, 24, 40, 3, 5, 7};
const EanLayout kUpcELayout{33, 6, 6, -1, -1, 27, 6, 5, 7};

// ---- Digit patterns ----
const char* const kEanDigitPatterns[20] = {
    "3211", "2221", "2122", "1411", "1132", "1231", "1114", "1312", "1213", "3112",
    "1123", "1222", "2212", "1141", "2311", "1321", "4111", "2131", "3121", "2113",
};

const char* const kEan13FirstDigitParity[10] = {
    "AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB", "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA",
};

const char* const kUpcEParity[10] = {
    "BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA", "BAABBA", "BAAABB", "BABABA", "BABAAB", "BAABAB",
};

const char* const kAddOn2Parity[4] = {"AA", "AB", "BA", "BB"};

const char* const kAddOn5Parity[10] = {
    "BBAAA", "BABAA", "BAABA", "BAAAB", "ABBAA", "AABBA", "AAABB", "ABABA", "ABAAB", "AABAB",
};

namespace {

// Twin digits whose bars lie closer than this to the middle between the
// pair's bar widths (in modules, after the ink spread) are not settled.
constexpr double kTwinMargin = 0.25;
// The margin grows by this many times the other digits' element noise (RMS, modules).
constexpr double kTwinNoiseFactor = 1.5;

constexpr EdgePatternTable kDigitTable{kEanDigitPatterns, 20, 4};

// A guard of n one-module elements beside a character of 7 modules: the
// character 1.75 to 3 guard widths for three elements, and every guard element narrow.
bool GuardBeside(const int32_t* guard, int n, int64_t character)
{
    const int64_t g = SumWidths(guard, n);
    if (n == 3 && !(4 * character >= 7 * g && 3 * g >= character))
        return false;
    if (n != 3 && !(4 * 7 * g >= 3 * n * character && 4 * 7 * g <= 5 * n * character))
        return false;
    for (int k = 0; k < n; ++k)
        if (guard[k] * 7 * 10 > character * 18)
            return false;
    return true;
}

// Each character within a fifth of the one before.
bool EvenCharacters(const int32_t* w, int first, int count)
{
    int64_t previous = SumWidths(w + first, 4);
    for (int d = 1; d < count; ++d) {
        const int64_t width = SumWidths(w + first + 4 * d, 4);
        if (5 * std::llabs(width - previous) > previous)
            return false;
        previous = width;
    }
    return true;
}

int64_t LightBeside(const StartStopCursor& c, int index)
{
    if (index < 0)
        return c.leadQuiet;
    if (index >= c.elementCount)
        return c.trailQuiet;
    return c.widths[index];
}

// The layout read forwards from element i of the line, or backwards from i + total - 1.
bool LayoutFits(const int32_t* w, const EanLayout& L)
{
    const int64_t first = SumWidths(w + 3, 4);
    if (!GuardBeside(w, 3, first))
        return false;
    if (!EvenCharacters(w, 3, L.leftDigits))
        return false;
    const int64_t lastLeft = SumWidths(w + 3 + 4 * (L.leftDigits - 1), 4);
    if (L.centre >= 0) {
        if (!GuardBeside(w + L.centre, 5, lastLeft))
            return false;
        const int rightDigits = L.digits - L.leftDigits;
        if (!EvenCharacters(w, L.rightStart, rightDigits))
            return false;
        const int64_t firstRight = SumWidths(w + L.rightStart, 4);
        if (5 * std::llabs(firstRight - lastLeft) > lastLeft)
            return false;
        const int64_t lastRight = SumWidths(w + L.rightStart + 4 * (rightDigits - 1), 4);
        return GuardBeside(w + L.endGuard, 3, lastRight);
    }
    return GuardBeside(w + L.endGuard, L.endGuardElements, lastLeft);
}

}  // namespace

int FindEanGuards(StartStopCursor& c, const EanLayout& L)
{
    int32_t reversed[64];
    for (int i = c.position; i + L.total <= c.elementCount; i += 2) {
        const int j = i + L.total - 1;
        const int64_t firstChar = SumWidths(c.widths + i + 3, 4);
        const int64_t lastChar = SumWidths(c.widths + j - 6, 4);
        // Quiet on at least one side.
        const bool quiet = L.quietDen * LightBeside(c, i - 1) >= L.quietNum * firstChar ||
                           L.quietDen * LightBeside(c, j + 1) >= L.quietNum * lastChar;
        if (!quiet)
            continue;
        if (LayoutFits(c.widths + i, L)) {
            c.start = i;
            c.stop = j;
            c.position = i + 2;
            return 1;
        }
        if (L.centre < 0) {
            for (int k = 0; k < L.total; ++k)
                reversed[k] = c.widths[j - k];
            if (LayoutFits(reversed, L)) {
                c.start = j;
                c.stop = i;
                c.position = i + 2;
                return 1;
            }
        }
    }
    c.position = c.elementCount;
    return 0;
}

namespace {

// The digit matcher's acceptance: immediate at 60; with a best below 200 a
// gap of 40 is clean and 15 unclean; otherwise 250/100 clean and 400/30 unclean.
int AcceptDigit(const EdgeScores& s, int* unclean)
{
    if (s.value < 0)
        return -1;
    if (s.immediate)
        return s.value;
    const int gap = s.second - s.best;
    if (s.best < 200) {
        if (gap >= 40)
            return s.value;
        if (gap >= 15) {
            ++*unclean;
            return s.value;
        }
        return -1;
    }
    if (s.best < 250 && gap > 100)
        return s.value;
    if (s.best < 400 && gap > 30) {
        ++*unclean;
        return s.value;
    }
    return -1;
}

}  // namespace

bool DecodeEanDigits(const int32_t* w, int first, int count, uint8_t* values, int* unclean)
{
    for (int d = 0; d < count; ++d) {
        const int at = first + 4 * d;
        // The first digit of a half has no digit before it: it is its own neighbour.
        const int64_t previous = SumWidths(w + (d == 0 ? at : at - 4), 4);
        const int64_t unit = (previous + SumWidths(w + at, 4)) * 730 / 1024;
        const int v = AcceptDigit(ScoreEdgeDistance(w + at, unit, kDigitTable, false, true, 60), unclean);
        if (v < 0)
            return false;
        values[d] = static_cast<uint8_t>(v);
    }
    return true;
}

namespace {

int TwinOf(int value)
{
    switch (value) {
        case 1:
        case 2:
        case 11:
        case 12:
            return value + 6;
        case 7:
        case 8:
        case 17:
        case 18:
            return value - 6;
        default:
            return -1;
    }
}

// Modules of bar in a digit's pattern; element `at` of the symbol is its first.
int BarModules(int value, int at)
{
    const char* pattern = kEanDigitPatterns[value];
    int bars = 0;
    for (int k = 0; k < 4; ++k)
        if ((at + k) % 2 == 0)
            bars += pattern[k] - '0';
    return bars;
}

double MeasuredBarModules(const int32_t* w, int at)
{
    const int64_t character = SumWidths(w + at, 4);
    int64_t bars = 0;
    for (int k = 0; k < 4; ++k)
        if ((at + k) % 2 == 0)
            bars += w[at + k];
    return character > 0 ? 7.0 * static_cast<double>(bars) / static_cast<double>(character) : 0.0;
}

}  // namespace

bool SettleTwinDigits(const int32_t* w, const int* at, uint8_t* values, int count, TwinCheck holds)
{
    if (count > 12)
        return false;
    // The ink spread: how much wider than their patterns the other digits' bars are.
    double spread[12];
    int n = 0;
    for (int k = 0; k < count; ++k)
        if (TwinOf(values[k]) < 0)
            spread[n++] = MeasuredBarModules(w, at[k]) - BarModules(values[k], at[k]);
    if (n == 0)
        return false;
    std::nth_element(spread, spread + n / 2, spread + n);
    const double inkSpread = spread[n / 2];
    // How far the other digits' elements lie from their patterns beyond it.
    double squares = 0;
    for (int k = 0; k < count; ++k)
        if (TwinOf(values[k]) < 0) {
            const int64_t character = SumWidths(w + at[k], 4);
            for (int e = 0; e < 4; ++e) {
                const double modules = 7.0 * w[at[k] + e] / static_cast<double>(character);
                const double off = modules - (kEanDigitPatterns[values[k]][e] - '0') -
                                   ((at[k] + e) % 2 == 0 ? inkSpread / 2 : -inkSpread / 2);
                squares += off * off;
            }
        }
    const double margin = kTwinMargin + kTwinNoiseFactor * std::sqrt(squares / (4 * n));
    // Each twin takes the value its bars favour; evidence: how far they lie on its side of the middle.
    int twins[12];
    double evidence[12];
    int t = 0;
    for (int k = 0; k < count; ++k) {
        const int twin = TwinOf(values[k]);
        if (twin < 0)
            continue;
        const double bars = MeasuredBarModules(w, at[k]) - inkSpread;
        const int mine = BarModules(values[k], at[k]), other = BarModules(twin, at[k]);
        double fromMiddle = (bars - (mine + other) / 2.0) * (mine > other ? 1 : -1);
        if (fromMiddle < 0) {
            values[k] = static_cast<uint8_t>(twin);
            fromMiddle = -fromMiddle;
        }
        twins[t] = k;
        evidence[t++] = fromMiddle;
    }
    if (t == 0)
        return true;
    if (!holds(values, count))
        return false;
    // Every other choice of the twins that passes the check too must be
    // outweighed by the bars, by a margin that grows with the widths' noise.
    uint8_t other[12];
    for (uint32_t subset = 1; subset < (1u << t); ++subset) {
        std::copy(values, values + count, other);
        double sum = 0;
        int flipped = 0;
        for (int i = 0; i < t; ++i)
            if (subset & (1u << i)) {
                other[twins[i]] = static_cast<uint8_t>(TwinOf(values[twins[i]]));
                sum += evidence[i];
                ++flipped;
            }
        if (holds(other, count) && sum < flipped * margin)
            return false;
    }
    return true;
}

void ExpandUpcE(const uint8_t systemAndDigits[7], uint8_t out[11])
{
    const uint8_t* e = systemAndDigits + 1;
    // Where the six digits go among the ten, by the last one; -1 a zero.
    static constexpr int kPlaces[4][10] = {
        {0, 1, 5, -1, -1, -1, -1, 2, 3, 4},
        {0, 1, 2, -1, -1, -1, -1, -1, 3, 4},
        {0, 1, 2, 3, -1, -1, -1, -1, -1, 4},
        {0, 1, 2, 3, 4, -1, -1, -1, -1, 5},
    };
    const int form = e[5] <= 2 ? 0 : e[5] == 3 ? 1 : e[5] == 4 ? 2 : 3;
    out[0] = systemAndDigits[0];
    for (int k = 0; k < 10; ++k)
        out[1 + k] = kPlaces[form][k] < 0 ? 0 : e[kPlaces[form][k]];
}

int ReadAddOn(const int32_t* w, int count, uint8_t* digits, bool* guardSeen)
{
    *guardSeen = false;
    if (count < 16)
        return 0;
    // Gap, then the add-on guard bar 1, space 1, bar 2 (four modules).
    const int64_t guard = SumWidths(w + 1, 3);
    const int64_t firstChar = SumWidths(w + 4, 4);
    if (!(4 * firstChar >= 5 * guard && 4 * firstChar <= 11 * guard) || w[3] * 4 < guard || w[0] * 4 < guard * 5)
        return 0;
    if (w[1] * 2 > guard || w[2] * 2 > guard)
        return 0;
    *guardSeen = true;
    for (int n : {5, 2}) {
        const int needed = 4 + 4 * n + 2 * (n - 1);
        if (count < needed)
            continue;
        uint8_t values[5];
        int unclean = 0;
        bool ok = true;
        for (int d = 0; d < n && ok; ++d) {
            const int at = 4 + 6 * d;
            const int64_t previous = SumWidths(w + (d == 0 ? at : at - 6), 4);
            const int64_t unit = (previous + SumWidths(w + at, 4)) * 730 / 1024;
            const int v = AcceptDigit(ScoreEdgeDistance(w + at, unit, kDigitTable, false, true, 60), &unclean);
            ok = v >= 0;
            values[d] = static_cast<uint8_t>(v);
            // Separators between digits are one module each.
            if (ok && d + 1 < n)
                ok = 2 * SumWidths(w + at + 4, 2) * 7 <= 3 * 2 * SumWidths(w + at, 4);
        }
        if (!ok || unclean > 0)
            continue;
        char parity[6] = {};
        for (int d = 0; d < n; ++d) {
            parity[d] = values[d] >= 10 ? 'B' : 'A';
            digits[d] = static_cast<uint8_t>(values[d] % 10);
        }
        const char* expected;
        if (n == 2) {
            expected = kAddOn2Parity[(10 * digits[0] + digits[1]) % 4];
        } else {
            const int sum = 3 * (digits[0] + digits[2] + digits[4]) + 9 * (digits[1] + digits[3]);
            expected = kAddOn5Parity[sum % 10];
        }
        bool same = true;
        for (int d = 0; d < n; ++d)
            same = same && parity[d] == expected[d];
        if (same)
            return n;
    }
    return 0;
}

}  // namespace barvex
