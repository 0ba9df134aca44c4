// The Code 128 row: Start A/B/C and Stop by their width ratios, characters by
// edge distances, the modulo 103 check, votes over several lines for symbols
// that no single line reads cleanly, and the four variants' text.
#include <cstdio>
#include <cstring>
#include <utility>

#include "decoding_routines.h"
#include "linear_state.h"
#include "linear_options.h"
#include "start_stop_search.h"
#include "symbology_table.h"

namespace barvex {
namespace {

// ---- Symbol patterns ----
// Code 128 symbol characters 0-105 as element module widths, and the stop
// (seven elements).
constexpr int kCode128Values = 106;
// Each string gives bar, space, bar, space, bar, space and adds up to 11 modules: "211412" is
// 2+1+1+4+1+2. A character's value is its index here, so the order must stay; the last three, 103
// to 105, are Start A, B and C.
const char* const kCode128Patterns[kCode128Values] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232",
};

[[maybe_unused]] const char* const kCode128Stop = "2331112";

constexpr int kStartA = 103, kStartB = 104, kStartC = 105;
// The same value means different things by code set. In C, 96 to 99 are digit pairs; 101 met in
// set A and 100 met in set B are FNC4, not switches. FNC1 is 102 in all three sets.
constexpr int kFnc3 = 96, kFnc2 = 97, kShift = 98, kCodeC = 99, kCodeB = 100, kCodeA = 101, kFnc1 = 102;
constexpr int kVotePositions = kCode128VotePositions;
using Vote = Code128Vote;

Code128State& State()
{
    return LinearReaderState().code128;
}

// Zeroes the votes, the expected count and the check value together; a zero expected count means
// that no symbol is being gathered.
void ResetCode128()
{
    std::memset(&State(), 0, sizeof(Code128State));
}

constexpr EdgePatternTable kTable{kCode128Patterns, kCode128Values, 6};
constexpr EdgeMatchLimits kLimits{500, 650, 50, 120, 120};

double Modules(int64_t width, double perModule)
{
    return static_cast<double>(width) * perModule;
}

bool Within(double v, double lo, double hi)
{
    return v >= lo && v < hi;
}

// The three starts share bar 2, space 1, bar 1 and differ in the rest: A ends 4-1-2, B 2-1-4, C
// 2-3-2. The order test throws out most other shapes before any division; the sums of adjacent
// elements then tell the three apart, as a bar's growth is largely taken from the space beside it.
bool StartTest(const ElementView& e, StartStopCursor& cursor)
{
    const int32_t b1 = e[0], s1 = e[1], b2 = e[2], s2 = e[3], b3 = e[4], s3 = e[5];
    const bool ordered = b2 < b1 && ((b1 >= b3 && ((s1 < s3 && s3 < s2) || (s1 < s2 && s2 < s3))) ||
                                     (b1 < b3 && b2 < b3 && s1 < s2 && s1 < s3));
    if (!ordered)
        return false;
    // Six elements make 11 modules, so m turns a width into modules without knowing the module
    // size.
    const double m = 11.0 / static_cast<double>(e.Sum(0, 6));
    if (!Within(Modules(b1 + s1, m), 2.203, 3.805) || !Within(Modules(s1 + b2, m), 1.203, 2.805))
        return false;
    const double p = Modules(b2 + s2, m), q = Modules(s2 + b3, m), r = Modules(b3 + s3, m);
    // The windows sit around sums of 3 and 5 modules, whatever the lambda names suggest. Nominal
    // p, q, r are 5, 5, 3 for A, 3, 3, 5 for B and 3, 5, 5 for C.
    const auto two = [](double v) { return v >= 2.21 && v <= 3.79; };
    const auto four = [](double v) { return v >= 4.2 && v <= 5.8; };
    if (four(p) && four(q) && two(r))
        cursor.startValue = kStartA;
    else if (p >= 2.211 && p <= 3.797 && two(q) && four(r))
        cursor.startValue = kStartB;
    else if (p >= 2.211 && p <= 3.797 && four(q) && four(r))
        cursor.startValue = kStartC;
    else
        return false;
    return true;
}

// Matches 2-3-3-1-1-1 plus a closing bar of 2. The scale comes from the first six elements, which
// make 11 modules; the seventh is left out of it. The nominal sums are 5, 6, 4, 2, 2 and 3, the
// last, with the closing bar, having a much wider window.
bool StopTest(const ElementView& e, StartStopCursor&)
{
    const int32_t b1 = e[0], s1 = e[1], b2 = e[2], s2 = e[3], b3 = e[4], s3 = e[5], b4 = e[6];
    if (!(b3 < b1 && b3 < b2 && b1 < b2 && b4 < b2 + b3 && s2 < s1 && s3 < s1))
        return false;
    const double m = 11.0 / static_cast<double>(e.Sum(0, 6));
    return Within(Modules(b1 + s1, m), 4.195, 5.805) && Within(Modules(b2 + s1, m), 5.203, 6.805) &&
           Within(Modules(b2 + s2, m), 3.203, 4.805) && Within(Modules(b3 + s2, m), 1.203, 2.805) &&
           Within(Modules(b3 + s3, m), 1.203, 2.805) && Within(Modules(b4 + s3, m), 1.203, 4.805);
}

int FindCode128(StartStopCursor& cursor)
{
    return FindStartStopJoined(cursor, StartTest, StopTest, 26, 7);
}

bool CheckHolds(const uint8_t* values, int n)
{
    // values[0] start, 1..n-2 data, n-1 check.
    int sum = values[0];
    // The start and the first data character both weigh 1, the next 2, and so on. Start B (104)
    // with the single value 33 gives 137, and 137 % 103 = 34 must be the check.
    for (int i = 1; i < n - 1; ++i)
        sum += i * values[i];
    return sum % 103 == values[n - 1];
}

// Keeps the two leading candidates for one position. A candidate's marginal flag lasts only while
// all its reads were marginal: one clean read clears it. Counts stop at 255 instead of wrapping to
// zero, which would read as an empty vote.
void AddVote(Vote& v, int value, bool marginal)
{
    if (v.bestCount == 0) {
        v = Vote{static_cast<uint8_t>(value), 0, 1, 0, static_cast<uint8_t>(marginal), 0};
    } else if (v.best == value) {
        v.bestCount = static_cast<uint8_t>(v.bestCount < 255 ? v.bestCount + 1 : 255);
        if (!marginal)
            v.bestMarginal = 0;
    } else if (v.secondCount > 0 && v.second == value) {
        v.secondCount = static_cast<uint8_t>(v.secondCount < 255 ? v.secondCount + 1 : 255);
        if (!marginal)
            v.secondMarginal = 0;
        // A tie goes to the candidate just read: after 5, 5, 7, 7 both have two votes and 7
        // becomes the best.
        if (v.secondCount >= v.bestCount) {
            std::swap(v.best, v.second);
            std::swap(v.bestCount, v.secondCount);
            std::swap(v.bestMarginal, v.secondMarginal);
        }
    } else {
        // A third value takes the second place and the count held there is lost, so a runner-up
        // must recur before another value comes in between.
        v.second = static_cast<uint8_t>(value);
        v.secondCount = 1;
        v.secondMarginal = static_cast<uint8_t>(marginal);
    }
}

// The symbol from the votes, once every position has a best value that is
// not a lone marginal one and the check holds.
bool AssembleFromVotes(int n, uint8_t* values)
{
    for (int i = 0; i < n; ++i) {
        const Vote& v = State().votes[i];
        // One clean read is enough for a position, but a value seen only marginally needs four
        // votes. The check below is still the final word on the whole symbol.
        if (v.bestCount == 0 || (v.bestMarginal && v.bestCount < 4))
            return false;
        values[i] = v.best;
    }
    return CheckHolds(values, n);
}

int DecodeCode128(LineDecodeRecord& r)
{
    if ((r.elementCount - 7) % 6 != 0 || r.elementCount < 25)
        return 0;
    // The stop's seven elements are taken off and the rest split into sixes: 25 elements give n =
    // 3, a start, one data character and the check. The next test lets n reach 128 at most.
    const int n = (r.elementCount - 7) / 6;  // start, data and check
    if (n - 2 >= 127 || n > r.capacity)
        return 0;
    // Votes are kept by position, so lines with different character counts cannot be mixed. A line
    // that disagrees clears everything and is itself dropped, even if it reads cleanly; gathering
    // starts again with the next one.
    if (State().expectedCount != 0 && State().expectedCount != n) {
        ResetCode128();
        return 0;
    }
    State().expectedCount = n;
    uint8_t values[kVotePositions] = {};
    bool marginal[kVotePositions] = {};
    bool allClean = true, allRead = true;
    // The start has no character before it, so its own width stands in and the first scale rests
    // on it alone.
    int64_t previous = SumWidths(r.widths, 6);
    for (int i = 0; i < n; ++i) {
        const int32_t* w = r.widths + 6 * i;
        const int64_t width = SumWidths(w, 6);
        // The scale passed in comes from this character and the one before it together, which
        // evens out an error in either width while following gradual changes along the line.
        const EdgeMatch m = MatchEdgeDistance(w, (previous + width) * 470 / 1024, kTable, kLimits, false, false);
        previous = width;
        // A start value is accepted at position 0 and nowhere else. Anything else becomes 255,
        // which no pattern can give, and casts no vote.
        const bool fits = m.value >= 0 && (i == 0 ? m.value >= kStartA : m.value < kStartA);
        values[i] = static_cast<uint8_t>(fits ? m.value : 255);
        marginal[i] = fits && !m.clean;
        allRead = allRead && fits;
        allClean = allClean && fits && m.clean;
    }
    // A fully clean line whose check holds is taken at once, and older votes are dropped so that
    // they cannot leak into the next symbol.
    if (allClean && CheckHolds(values, n)) {
        std::memset(State().votes, 0, sizeof State().votes);
        State().expectedCount = 0;
    } else {
        // Partly read lines still vote with the positions they did read. When the votes do not yet
        // make a symbol they stay in the state for the next line; when they do, values holds the
        // voted characters in place of this line's.
        for (int i = 0; i < n; ++i)
            if (values[i] != 255)
                AddVote(State().votes[i], values[i], marginal[i]);
        if (!AssembleFromVotes(n, values))
            return 0;
        std::memset(State().votes, 0, sizeof State().votes);
        State().expectedCount = 0;
    }
    (void)allRead;
    // The check is left out of r.text, so it is kept here for ValidateCode128, which may have to
    // append it.
    State().checkValue = values[n - 1];
    std::memcpy(r.text, values, static_cast<size_t>(n - 1));
    return n - 1;
}

enum class Variant { Plain, Gs1, Fnc1Second, Fnc3 };

struct Analysis {
    Variant variant;
    bool special;  // Start A followed by a switch that plain Code 128 would not begin with
};

// Chooses the variant from the raw values, start at v[0] and no check at the end. The loop follows
// the code set just closely enough to tell a real FNC3 from the digit pair 96.
Analysis Analyse(const uint8_t* v, int n)
{
    Analysis a{Variant::Plain, false};
    const int start = v[0];
    // FNC3 is value 96 only in code sets A and B (in C it is the pair "96").
    bool fnc3 = false, inC = start == kStartC, shifted = false;
    for (int i = 1; i < n; ++i) {
        const bool c = inC && !shifted;
        shifted = false;
        if (c) {
            if (v[i] == kCodeA || v[i] == kCodeB)
                inC = false;
            continue;
        }
        fnc3 = fnc3 || v[i] == kFnc3;
        if (v[i] == kCodeC)
            inC = true;
        shifted = v[i] == kShift;
    }
    if (n > 1 && v[1] == kFnc1) {
        a.variant = Variant::Gs1;
    } else if (n > 2 && v[2] == kFnc1) {
        // FNC1 in second place counts after one letter or one digit pair. Values 33 to 58 are A to
        // Z in sets A and B, 65 to 90 are a to z in B; under Start C any value below 100 is a
        // pair.
        const int first = v[1];
        const bool letter = (start == kStartA && first >= 33 && first <= 58) ||
                            (start == kStartB && ((first >= 33 && first <= 58) || (first >= 65 && first <= 90)));
        if (letter || (start == kStartC && first < 100))
            a.variant = Variant::Fnc1Second;
    }
    // Set last, so FNC3 overrides either FNC1 variant.
    if (fnc3)
        a.variant = Variant::Fnc3;
    if (start == kStartA && n > 2) {
        const int next = v[2];
        // After the shift or switch to B, values 16 to 25, the digits, do not count as special.
        a.special = ((v[1] == kShift || v[1] == kCodeB) && (next < 16 || (next >= 26 && next <= 95))) ||
                    (v[1] == kCodeC && next <= 85);
    }
    return a;
}

int WordOfVariant(Variant v)
{
    switch (v) {
        case Variant::Gs1:
            return kWordGs1128;
        case Variant::Fnc1Second:
            return kWordCode128Fnc1Second;
        case Variant::Fnc3:
            return kWordCode128Fnc3;
        default:
            return kWordCode128;
    }
}

int IdOfVariant(Variant v)
{
    switch (v) {
        case Variant::Gs1:
            return 2;
        case Variant::Fnc1Second:
            return 3;
        case Variant::Fnc3:
            return 0;
        default:
            return 1;
    }
}

// Expands the values into bytes; -1 when they do not fit or break the code sets.
int Expand(const uint8_t* v, int n, uint32_t word, Variant variant, uint8_t* out, int capacity)
{
    enum Set { A, B, C };
    Set set = v[0] == kStartA ? A : v[0] == kStartB ? B : C;
    int length = 0;
    bool shift = false, fnc4Next = false, fnc4Latch = false;
    // With bit 23 set, FNC4 characters are still swallowed but no longer change any byte.
    const bool fnc4Active = (word & Bit(23)) == 0;
    const auto put = [&](int byte) {
        if (length >= capacity)
            return false;
        out[length++] = static_cast<uint8_t>(byte);
        return true;
    };
    for (int i = 1; i < n; ++i) {
        const int value = v[i];
        // A shift swaps A and B for one value and leaves set as it was.
        const Set current = shift ? (set == A ? B : A) : set;
        shift = false;
        if (value == kFnc1) {
            // A leading FNC1 marks the variant and is not sent; a later one separates fields and
            // goes out as "~" or byte 29.
            const bool leading = i == 1 || (i == 2 && variant == Variant::Fnc1Second);
            if (!leading && !put((word & Bit(29)) ? '~' : 29))
                return -1;
            continue;
        }
        if (current == C) {
            if (value < 100) {
                // Both digits are written, so value 7 gives "07".
                if (!put('0' + value / 10) || !put('0' + value % 10))
                    return -1;
            } else if (value == kCodeB) {
                set = B;
            } else if (value == kCodeA) {
                set = A;
            } else {
                return -1;
            }
            continue;
        }
        const bool isFnc4 = (current == A && value == kCodeA) || (current == B && value == kCodeB);
        if (value == kFnc3 || value == kFnc2)
            continue;
        if (value == kShift) {
            shift = true;
            continue;
        }
        if (value == kCodeC) {
            set = C;
            continue;
        }
        if (value == kCodeA || value == kCodeB) {
            if (isFnc4) {
                if (fnc4Active) {
                    // One FNC4 affects the next data character; a second before it flips the latch
                    // instead.
                    if (fnc4Next) {
                        fnc4Latch = !fnc4Latch;
                        fnc4Next = false;
                    } else {
                        fnc4Next = true;
                    }
                }
            } else {
                set = value == kCodeA ? A : B;
            }
            continue;
        }
        // In set A values 64 to 95 are the control codes 0 to 31; otherwise 32 is added, so 33 is
        // "A".
        int byte = current == A ? (value < 64 ? value + 32 : value - 64) : value + 32;
        // A single FNC4 inverts the latch for one character: with the latch off, 73 in set B
        // becomes 105 + 128 = 233.
        if (fnc4Latch != fnc4Next)
            byte += 128;
        fnc4Next = false;
        if (!put(byte))
            return -1;
    }
    return length;
}

int ValidateCode128(LineDecodeRecord& r)
{
    const int n = r.length;
    if (n < 2)
        return 0;
    uint8_t values[kVotePositions];
    // Expand writes into r.text and can emit two bytes per value, so it must read from a copy or
    // it would overwrite values not yet read.
    std::memcpy(values, r.text, static_cast<size_t>(n));
    const Analysis a = Analyse(values, n);
    if (a.special && a.variant == Variant::Plain)
        return 0;
    const int wordIndex = WordOfVariant(a.variant);
    // Plain symbols also pass when only the ISBT 128 word is enabled, yet their options still come
    // from the Code 128 word.
    if (!WordEnabled(wordIndex) && !(a.variant == Variant::Plain && WordEnabled(kWordIsbt128)))
        return 0;
    if (a.variant == Variant::Gs1 && (values[n - 1] == kCodeA || values[n - 1] == kCodeB || values[n - 1] == kCodeC))
        return 0;
    const uint32_t word = OptionWordOf(wordIndex);
    int length = Expand(values, n, word, a.variant, r.text, r.capacity);
    if (length < 0)
        return 0;
    if (word & kTransmitCheckBit) {
        char digits[8];
        // Relies on DecodeCode128 having just stored this symbol's check; 34 is sent as "~34".
        const int k = std::snprintf(digits, sizeof digits, "~%d", State().checkValue);
        if (length + k > r.capacity)
            return 0;
        std::memcpy(r.text + length, digits, static_cast<size_t>(k));
        length += k;
    }
    // The length tested is that of the final text, any appended check included.
    if (!LengthAllowed(word, length)) {
        r.failure = kFailureLength;
        return 0;
    }
    r.length = length;
    r.validatorId = IdOfVariant(a.variant);
    return 1;
}

bool Code128Off()
{
    // The row runs whatever is enabled, since the variant, and so the option word that matters, is
    // known only after decoding; ValidateCode128 tests it there.
    return false;
}

}  // namespace

const SymbologyRow kCode128Row{"Code 128",  ResetCode128,  0xFFFFFFFFu,    Code128Off,
                               FindCode128, DecodeCode128, ValidateCode128};

}  // namespace barvex
