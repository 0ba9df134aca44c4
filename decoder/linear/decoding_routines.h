// Routines the symbology rows share: check digits, module quantisation and
// the edge-distance character matcher (Code 128, Code 93, EAN/UPC), the
// n-of-k wide/narrow decoder (Code 39, Codabar, 2 of 5), and the remembered
// unclean read that rows confirm by repetition.
#pragma once
#include <cstdint>

namespace barvex {

// GTIN check digit of digits[0..count-1] (values 0-9): weights 3 and 1, the last digit weighing 3.
int CheckMod10(const uint8_t* digits, int count);
// The same with weights 4 and 9, 9 on the last digit (Leitcode, Identcode).
int CheckWeights49(const uint8_t* digits, int count);

// Candidate module counts of a two-element sum d (about 1000 per module).
// ean: sums of five modules and more are all 5. Returns how many (1 or 2).
int QuantiseModules(int d, bool ean, int candidates[2]);

// A pattern table in edge-distance form: each pattern lists its elements'
// module widths ("212222"); the matcher compares neighbouring-pair sums.
struct EdgePatternTable {
    const char* const* patterns;
    int count;
    int elements;  // elements of one character
};

struct EdgeMatchLimits {
    int bestStrict, bestLoose;
    int gapStrict, gapLoose;
    int immediate;
};

// Best and second-best pattern of one character; immediate when the best
// came in at or below the immediate-acceptance score.
struct EdgeScores {
    int value;  // -1: no pattern fits the quantised pairs
    int best, second;
    bool immediate;
};

EdgeScores ScoreEdgeDistance(const int32_t* widths, int64_t unit, const struct EdgePatternTable& table, bool reversed,
                             bool ean, int immediate);

struct EdgeMatch {
    int value;  // -1 when rejected
    bool clean;
    int score;
};

// Matches one character of widths (in any unit) against the table. unit is
// ten modules in the widths' unit. reversed reads the patterns backwards.
EdgeMatch MatchEdgeDistance(const int32_t* widths, int64_t unit, const EdgePatternTable& table,
                            const EdgeMatchLimits& limits, bool reversed, bool ean);

// Wide/narrow patterns: '1' a wide element, '0' a narrow one, in reading order.
struct WidePatternTable {
    const char* const* patterns;
    int count;
    int elements;
    bool alternating;  // bars and spaces alternate (else all elements are of one kind)
};

struct NofKLimits {
    int strict, loose;        // score limits S and L
    int gapStrict, gapLoose;  // G and H
    int immediate;            // I
    int ceiling;              // C
};

struct NofKMatch {
    int value;  // -1 when rejected
    bool clean;
};

// Decodes one character of table.elements widths: the best-scoring pattern
// of the table when it stands clear of the second best.
NofKMatch DecodeNofK(const int32_t* widths, const WidePatternTable& table, const NofKLimits& limits);

// Cross-checks a decoded wide/narrow symbol: every element of character c
// must lie clearly on its side of the narrow/wide threshold that characters
// c-2..c+2 set together (wide and narrow means, bars and spaces apart, so
// that ink spread does not count). patterns[c] is character c's pattern,
// its elements start at widths + c * step. `spaced` patterns (2 of 5 digits
// from one kind of element) take elements stride 2 from their start. Each
// element must lie marginPercent of the wide-narrow difference beyond the threshold.
bool WideNarrowConsistent(const int32_t* widths, const char* const* patterns, int chars, int elements, int step,
                          int stride, int marginPercent);

// An unclean read kept until it repeats; the rows confirm such reads this way.
struct RememberedRead {
    uint8_t text[128];
    int length;
    int repeats;
    bool stored;
};

void ClearRemembered(RememberedRead& read);
// Records an unclean read; true when it is accepted (the needed-th identical read).
bool ConfirmUnclean(RememberedRead& read, const uint8_t* values, int length, int needed);

// The full ASCII character of a Code 39 / Code 93 shift ('$', '%', '/', '+')
// and the letter after it; -1 when the pair has no meaning.
int FullAsciiPair(char shift, char letter);

// The rule of the symbologies whose check character is optional: the data
// length (less a trailing valid check) must pass the word's limits and
// `allowed`, a verified check must hold, and one not transmitted is dropped.
// Returns how many values stay, or -1 with *failure set (2 length, 11 check).
int OptionalCheckRule(uint32_t word, int values, bool checkValid, bool allowed, int* failure);

// Sum of n widths.
int64_t SumWidths(const int32_t* widths, int n);
// a and b within the ratio lo/hi of each other (lo * a <= hi * b etc.): lo*d <= 10*f <= hi*d with ratios in tenths.
bool WidthsAgree(int64_t d, int64_t f, int loTenths, int hiTenths);

}  // namespace barvex
