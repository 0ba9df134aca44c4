#include "decoding_routines.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>

#include "linear_options.h"
#include "symbology_table.h"

namespace barvex {

int CheckMod10(const uint8_t* digits, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += digits[count - 1 - i] * ((i % 2 == 0) ? 3 : 1);
    return (10 - sum % 10) % 10;
}

int CheckWeights49(const uint8_t* digits, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += digits[count - 1 - i] * ((i % 2 == 0) ? 9 : 4);
    return (10 - sum % 10) % 10;
}

int QuantiseModules(int d, bool ean, int candidates[2])
{
    struct Band {
        int upTo;  // inclusive upper end of the band
        int a, b;  // candidates (b 0: one)
    };
    static constexpr Band kBands[] = {
        {2299, 2, 0}, {2800, 2, 3}, {3200, 3, 0}, {3800, 3, 4}, {4099, 4, 0}, {4599, 4, 5},
    };
    for (const Band& band : kBands)
        if (d <= band.upTo) {
            candidates[0] = band.a;
            candidates[1] = band.b;
            return band.b ? 2 : 1;
        }
    if (ean) {
        candidates[0] = 5;
        return 1;
    }
    if (d <= 4799) {
        candidates[0] = 5;
        return 1;
    }
    candidates[0] = d <= 5599 ? 5 : d <= 6499 ? 6 : 7;
    candidates[1] = d <= 5599 ? 6 : d <= 6499 ? 7 : 0;
    return candidates[1] ? 2 : 1;
}

namespace {

int PatternModules(const char* pattern, int elements, int k, bool reversed)
{
    return pattern[reversed ? elements - 1 - k : k] - '0';
}

// Score of one pattern, in hundredths of a module: each neighbouring pair's
// measured width against its module count (a 2-module pair measured short
// counts a third), plus each element's width against its module count once
// the pattern's ink spread is taken out (the two alternating classes widen
// and narrow alike; at most a quarter module is taken as spread, so that
// patterns that differ only by a whole module per element, EAN's 1 and 7,
// stay apart). A 1-module element measured short or a 4-module one measured
// long counts a third.
int ScorePattern(const double* modules, int elements, const char* pattern, bool reversed)
{
    double score = 0;
    for (int k = 0; k + 1 < elements; ++k) {
        const int n =
            PatternModules(pattern, elements, k, reversed) + PatternModules(pattern, elements, k + 1, reversed);
        const double measured = 100 * (modules[k] + modules[k + 1]);
        double term = std::abs(measured - 100 * n);
        if (n == 2 && measured < 200)
            term /= 3;
        score += term;
    }
    double deviation[2] = {0, 0};
    int count[2] = {0, 0};
    for (int k = 0; k < elements; ++k) {
        deviation[k % 2] += modules[k] - PatternModules(pattern, elements, k, reversed);
        ++count[k % 2];
    }
    double spread = count[1] > 0 ? (deviation[0] / count[0] - deviation[1] / count[1]) / 2 : 0.0;
    spread = std::clamp(spread, -0.25, 0.25);
    for (int k = 0; k < elements; ++k) {
        const int n = PatternModules(pattern, elements, k, reversed);
        const double measured = 100 * (modules[k] + (k % 2 == 0 ? -spread : spread));
        double term = std::abs(measured - 100 * n);
        if ((n == 1 && measured < 100) || (n >= 4 && measured > 400))
            term /= 3;
        score += term;
    }
    return static_cast<int>(std::min(score, 65535.0));
}

bool PatternFitsCandidates(const int* sums, int pairs, const char* pattern, int elements, bool reversed, bool ean)
{
    for (int k = 0; k < pairs; ++k) {
        const int n =
            PatternModules(pattern, elements, k, reversed) + PatternModules(pattern, elements, k + 1, reversed);
        int c[2] = {0, 0};
        const int m = QuantiseModules(sums[k], ean, c);
        const bool fits = c[0] == n || (m == 2 && c[1] == n) || (ean && n > 5 && c[0] == 5);
        if (!fits)
            return false;
    }
    return true;
}

}  // namespace

EdgeScores ScoreEdgeDistance(const int32_t* widths, int64_t unit, const EdgePatternTable& table, bool reversed,
                             bool ean, int immediate)
{
    EdgeScores r{-1, 65535, 65535, false};
    if (unit <= 0)
        return r;
    const int n = table.elements;
    int sums[16];
    double modules[16];
    for (int k = 0; k < n; ++k)
        modules[k] = 10.0 * widths[k] / static_cast<double>(unit);
    for (int k = 0; k + 1 < n; ++k)
        sums[k] = static_cast<int>((int64_t{widths[k]} + widths[k + 1]) * 10000 / unit);
    for (int v = 0; v < table.count; ++v) {
        const char* pattern = table.patterns[v];
        if (!PatternFitsCandidates(sums, n - 1, pattern, n, reversed, ean))
            continue;
        const int score = ScorePattern(modules, n, pattern, reversed);
        if (score < r.best) {
            r.second = r.best;
            r.best = score;
            r.value = v;
        } else if (score < r.second) {
            r.second = score;
        }
    }
    // Immediate only when nothing else comes close: patterns such as EAN's 1
    // and 7 share their edge distances and differ in one class term.
    r.immediate = r.value >= 0 && r.best <= immediate && r.second - r.best >= std::max(10, immediate / 4);
    return r;
}

EdgeMatch MatchEdgeDistance(const int32_t* widths, int64_t unit, const EdgePatternTable& table,
                            const EdgeMatchLimits& limits, bool reversed, bool ean)
{
    const EdgeScores s =
        ScoreEdgeDistance(widths, unit, table, reversed, ean, std::min(limits.immediate, limits.bestStrict - 1));
    const EdgeMatch rejected{-1, false, 65535};
    if (s.value < 0)
        return rejected;
    if (s.immediate)
        return EdgeMatch{s.value, true, s.best};
    const int gap = s.second - s.best;
    if (s.best < limits.bestStrict) {
        if (gap >= limits.gapStrict)
            return EdgeMatch{s.value, true, s.best};
        if (gap >= limits.gapStrict - 40)
            return EdgeMatch{s.value, false, s.best};
        return rejected;
    }
    if (s.best < limits.bestLoose && gap > limits.gapLoose)
        return EdgeMatch{s.value, true, s.best};
    if (s.best >= limits.bestLoose + 150 || gap <= limits.gapLoose - 80)
        return rejected;
    return EdgeMatch{s.value, false, s.best};
}

namespace {

// Score of one wide/narrow assignment: how far each element lies from the
// narrow or wide width of its class, in tenths of the narrow-to-wide
// difference, after taking out the ink spread that widens bars and narrows
// spaces alike (half the difference of the narrow bars and narrow spaces).
// -1 when the assignment is impossible; -2 - score when a wide element is
// narrower than a narrow one.
int ScoreAssignment(const int32_t* widths, const char* pattern, int n, bool alternating)
{
    double narrowBar = 0, narrowSpace = 0;
    int nb = 0, ns = 0;
    for (int k = 0; k < n; ++k)
        if (pattern[k] == '0') {
            (k % 2 == 0 ? narrowBar : narrowSpace) += widths[k];
            ++(k % 2 == 0 ? nb : ns);
        }
    const double spread = alternating && nb > 0 && ns > 0 ? (narrowBar / nb - narrowSpace / ns) / 2 : 0.0;
    double corrected[16];
    double narrowSum = 0, wideSum = 0, maxNarrow = 0, minWide = 1e300;
    int narrow = 0, wide = 0;
    for (int k = 0; k < n; ++k) {
        const double w = widths[k] + (k % 2 == 0 ? -spread : spread);
        corrected[k] = w;
        if (pattern[k] == '1') {
            wideSum += w;
            ++wide;
            minWide = std::min(minWide, w);
        } else {
            narrowSum += w;
            ++narrow;
            maxNarrow = std::max(maxNarrow, w);
        }
    }
    if (narrow == 0 || wide == 0)
        return -1;
    const double N = narrowSum / narrow, W = wideSum / wide;
    if (W <= N || minWide * 4 < maxNarrow * 3)
        return -1;
    const double span = W - N;
    int sum = 0, heavy = 0;
    for (int k = 0; k < n; ++k) {
        const double ideal = pattern[k] == '1' ? W : N;
        const int dev = static_cast<int>(std::abs(corrected[k] - ideal) * 10 / span + 0.5);
        sum += dev;
        if (dev >= 3)
            heavy += dev;
    }
    const int score = sum + heavy / 2;
    return minWide <= maxNarrow ? -2 - score : score;
}

}  // namespace

namespace {

int PatternBits(const char* pattern, int n)
{
    int bits = 0;
    for (int k = 0; k < n; ++k)
        bits |= (pattern[k] == '1') << k;
    return bits;
}

// The assignments worth scoring: for each count of wide elements the table
// knows, the widest ones wide, and the variants that exchange a wide element
// near the border with a narrow one near it (the only ones a reasonable print
// can be confused with). Returns how many candidate bit sets were written.
int CandidateAssignments(const int32_t* widths, const WidePatternTable& table, int* candidates)
{
    const int n = table.elements;
    int order[16];
    for (int k = 0; k < n; ++k)
        order[k] = k;
    std::stable_sort(order, order + n, [&](int a, int b) { return widths[a] > widths[b]; });
    bool counts[17] = {};
    for (int v = 0; v < table.count; ++v) {
        int wide = 0;
        for (int k = 0; k < n; ++k)
            wide += table.patterns[v][k] == '1';
        counts[wide] = true;
    }
    int found = 0;
    for (int m = 1; m < n; ++m) {
        if (!counts[m])
            continue;
        int base = 0;
        for (int k = 0; k < m; ++k)
            base |= 1 << order[k];
        candidates[found++] = base;
        // Exchange one of the two narrowest wide with one of the two widest narrow.
        for (int w = std::max(0, m - 2); w < m; ++w)
            for (int x = m; x < std::min(n, m + 2); ++x)
                candidates[found++] = (base & ~(1 << order[w])) | (1 << order[x]);
    }
    return found;
}

}  // namespace

NofKMatch DecodeNofK(const int32_t* widths, const WidePatternTable& table, const NofKLimits& limits)
{
    const NofKMatch rejected{-1, false};
    const int n = table.elements;
    for (int k = 0; k < n; ++k)
        if (widths[k] <= 0)
            return rejected;
    int candidates[96];
    const int count = CandidateAssignments(widths, table, candidates);
    int best = 1 << 30, second = 1 << 30, bestValue = -1;
    bool bestInconsistent = false;
    for (int v = 0; v < table.count; ++v) {
        const int bits = PatternBits(table.patterns[v], n);
        if (std::find(candidates, candidates + count, bits) == candidates + count)
            continue;
        int score = ScoreAssignment(widths, table.patterns[v], n, table.alternating);
        bool inconsistent = false;
        if (score == -1)
            continue;
        if (score < -1) {
            inconsistent = true;
            score = -2 - score;
        }
        if (score < best) {
            second = best;
            best = score;
            bestValue = v;
            bestInconsistent = inconsistent;
        } else if (score < second) {
            second = score;
        }
    }
    if (bestValue < 0 || bestInconsistent)
        return rejected;
    const int gap = second - best;
    if (best <= limits.immediate && gap > 3)
        return NofKMatch{bestValue, true};
    if (best < limits.strict)  // a close second makes the character ambiguous: never guessed
        return gap > limits.gapStrict ? NofKMatch{bestValue, true} : rejected;
    if (best <= limits.loose && gap >= limits.gapLoose)
        return NofKMatch{bestValue, true};
    if (best <= limits.ceiling && gap >= 4)
        return NofKMatch{bestValue, false};
    return rejected;
}

bool WideNarrowConsistent(const int32_t* widths, const char* const* patterns, int chars, int elements, int step,
                          int stride, int marginPercent)
{
    const auto width = [&](int c, int k) { return static_cast<double>(widths[c * step + k * stride]); };
    for (int c = 0; c < chars; ++c) {
        // Means of narrow and wide elements, bars (even) and spaces (odd) apart.
        double sum[2][2] = {}, count[2][2] = {};
        for (int d = std::max(0, c - 2); d <= std::min(chars - 1, c + 2); ++d)
            for (int k = 0; k < elements; ++k) {
                const int kind = stride == 1 ? k % 2 : 0, wide = patterns[d][k] == '1';
                sum[kind][wide] += width(d, k);
                count[kind][wide] += 1;
            }
        for (int k = 0; k < elements; ++k) {
            const int kind = stride == 1 ? k % 2 : 0;
            // A kind without wide elements nearby borrows the other kind's spread.
            const int other = count[kind][1] > 0 && count[kind][0] > 0 ? kind : 1 - kind;
            if (count[other][0] == 0 || count[other][1] == 0)
                continue;
            const double narrow = sum[other][0] / count[other][0], wide = sum[other][1] / count[other][1];
            const double shift = count[kind][0] > 0 ? sum[kind][0] / count[kind][0] - narrow : 0.0;
            // An element near the threshold is doubtful: without a check
            // character a doubtful element must not become a wrong character.
            const double threshold = (narrow + wide) / 2 + shift, margin = marginPercent * (wide - narrow) / 100;
            if (wide <= narrow)
                return false;
            const double w = width(c, k);
            if (patterns[c][k] == '1' ? w < threshold + margin : w > threshold - margin)
                return false;
        }
    }
    return true;
}

void ClearRemembered(RememberedRead& read)
{
    std::memset(&read, 0, sizeof read);
}

bool ConfirmUnclean(RememberedRead& read, const uint8_t* values, int length, int needed)
{
    const int n = std::min(length, static_cast<int>(sizeof read.text));
    const bool same = read.stored && read.length == n && std::memcmp(read.text, values, static_cast<size_t>(n)) == 0;
    if (!same) {
        std::memcpy(read.text, values, static_cast<size_t>(n));
        read.length = n;
        read.repeats = 1;
        read.stored = true;
        return needed <= 1;
    }
    if (read.repeats + 1 >= needed) {
        ClearRemembered(read);
        return true;
    }
    ++read.repeats;
    return false;
}

int FullAsciiPair(char shift, char letter)
{
    if (letter < 'A' || letter > 'Z')
        return -1;
    const int k = letter - 'A';
    switch (shift) {
        case '$':
            return 1 + k;
        case '+':
            return 'a' + k;
        case '/':
            if (k <= 14)
                return '!' + k;
            return letter == 'Z' ? ':' : -1;
        case '%': {
            static const char kPercent[] = "\x1B\x1C\x1D\x1E\x1F;<=>?[\\]^_{|}~\x7F";
            if (k < 20)
                return static_cast<unsigned char>(kPercent[k]);
            if (letter == 'U')
                return 0;
            if (letter == 'V')
                return '@';
            if (letter == 'W')
                return '`';
            return 0x7F;
        }
        default:
            return -1;
    }
}

int OptionalCheckRule(uint32_t word, int values, bool checkValid, bool allowed, int* failure)
{
    const int length = values - (checkValid ? 1 : 0);
    if (length < 1 || !allowed || !LengthAllowed(word, length)) {
        *failure = kFailureLength;
        return -1;
    }
    if (word & kVerifyCheckBit) {
        if (!checkValid) {
            *failure = kFailureCheckDigit;
            return -1;
        }
        if (!(word & kTransmitCheckBit))
            --values;
    }
    return values;
}

int64_t SumWidths(const int32_t* widths, int n)
{
    int64_t s = 0;
    for (int k = 0; k < n; ++k)
        s += widths[k];
    return s;
}

bool WidthsAgree(int64_t d, int64_t f, int loTenths, int hiTenths)
{
    return loTenths * d <= 10 * f && 10 * f <= hiTenths * d;
}

}  // namespace barvex
