// The Code 39 row: 3-of-9 wide/narrow characters between "*" start and stop,
// optional modulo 43 check, full ASCII and Code 32.
#include <algorithm>
#include <climits>
#include <cstring>

#include "decoding_routines.h"
#include "linear_options.h"
#include "start_stop_search.h"
#include "symbology_table.h"
#include "wide_narrow_patterns.h"

namespace barvex {
namespace {

// The star's index in the patterns and the alphabet, just past the 43 data values 0 to 42 that the
// modulo 43 check works with.
constexpr int kStar = 43;
constexpr WidePatternTable kTable{kCode39Patterns, kCode39Values, 9, true};
constexpr NofKLimits kLimits{20, 35, 7, 24, 6, 55};

// Code 39 keeps no repeat count: its row has no state.
void ResetCode39()
{}

// "*": the second, fifth and seventh elements wide, each wider than every narrow one.
bool StarTest(const ElementView& e, StartStopCursor&)
{
    int32_t minWide = INT32_MAX, maxNarrow = 0;
    for (int k = 0; k < 9; ++k) {
        const bool wide = k == 1 || k == 4 || k == 6;
        if (wide)
            minWide = std::min(minWide, e[k]);
        else
            maxNarrow = std::max(maxNarrow, e[k]);
    }
    // Strictly wider, so a run of equal elements fails. No ratio is asked for here: narrow 10 and
    // wide 12 pass, and DecodeCode39 later decodes both ends again and insists on stars.
    return minWide > maxNarrow;
}

constexpr StartStopParams kSearch{29, 29, 9, 9, 9, 10, 8, 12, 2, StarTest, StarTest};

int FindCode39(StartStopCursor& c)
{
    return FindStartStopSeparated(c, kSearch);
}

int DecodeCode39(LineDecodeRecord& r)
{
    if (r.elementCount < 29 || (r.elementCount + 1) % 10 != 0)
        return 0;
    // Each character takes nine elements and a gap, except that the last has no gap: 29 elements
    // make 3 characters, the two stars and one between them.
    const int n = (r.elementCount + 1) / 10;
    if (n > r.capacity)
        return 0;
    for (int i = 0; i < n; ++i) {
        const NofKMatch m = DecodeNofK(r.widths + 10 * i, kTable, kLimits);
        if (m.value < 0)
            return 0;
        r.text[i] = static_cast<uint8_t>(m.value);
    }
    if (r.text[0] != kStar || r.text[n - 1] != kStar)
        return 0;
    // A star inside would mean that the run spans more than one symbol.
    for (int i = 1; i < n - 1; ++i)
        if (r.text[i] == kStar)
            return 0;
    // Nothing checks the characters of a Code 39 symbol: each one's wide and
    // narrow elements must also stand clear beside its neighbours'.
    const char* patterns[kLineTextCapacity];
    for (int i = 0; i < n; ++i)
        patterns[i] = kCode39Patterns[r.text[i]];
    if (!WideNarrowConsistent(r.widths, patterns, n, 9, 10, 1, 4))
        return 0;
    return n;  // unclean reads are taken at once
}

// Expects the data without its stars, the check last. Values 10, 11 and 21 hold, as 10 + 11 = 21;
// fewer than two values cannot carry a check.
bool Mod43Holds(const uint8_t* data, int n)
{
    if (n < 2)
        return false;
    int sum = 0;
    for (int i = 0; i < n - 1; ++i)
        sum += data[i];
    return sum % 43 == data[n - 1];
}

// Code 32: eight values, the six middle ones base-32 digits of a number whose
// nine decimal digits end in their modulo 10 check.
int ValidateCode32(LineDecodeRecord& r, uint32_t word)
{
    static const char kAlphabet[] = "0123456789BCDFGHJKLMNPQRSTUVWXYZ";
    // The eight values include both stars, so indices 1 to 6 are the digits.
    if (r.length != 8)
        return 0;
    uint64_t value = 0;
    for (int i = 1; i <= 6; ++i) {
        const char* at = std::strchr(kAlphabet, kCode39Alphabet[r.text[i]]);
        // strchr also finds the terminating zero, which is not a digit.
        if (at == nullptr || *at == '\0')
            return 0;
        value = value * 32 + static_cast<uint64_t>(at - kAlphabet);
    }
    // Six base-32 digits reach 1073741823, more than nine decimal digits can hold.
    if (value > 999999999u)
        return 0;
    uint8_t digits[9];
    // Filled from the right, so leading zeros are kept: 12345 becomes 000012345.
    for (int k = 8; k >= 0; --k) {
        digits[k] = static_cast<uint8_t>(value % 10);
        value /= 10;
    }
    int sum = 0;
    for (int k = 0; k < 8; ++k) {
        // Weights run 1, 2, 1, 2 from the left and a two-digit product adds its digits. 01234567
        // sums to 0+2+2+6+4+1+6+5 = 26, so the check is 6.
        const int d = digits[k] * (k % 2 == 0 ? 1 : 2);
        sum += d / 10 + d % 10;
    }
    if (sum % 10 != digits[8])
        return 0;
    // r.text is first written here, after every test has passed; a refused symbol is left whole
    // for ValidateCode39 to go on with.
    int length = 0;
    const auto put = [&](char c) { r.text[length++] = static_cast<uint8_t>(c); };
    const bool framed = (word & Bit(24)) != 0;
    if (framed)
        put('*');
    if (word & Bit(26))
        put('A');
    for (uint8_t d : digits)
        put(static_cast<char>('0' + d));
    if (framed)
        put('*');
    r.length = length;
    r.validatorId = 21;
    return 1;
}

int ValidateCode39(LineDecodeRecord& r)
{
    if (r.length < 3)
        return 0;
    const uint32_t word = OptionWordOf(kWordCode39);
    if (!(word & kSymbologyEnableBit) && !(word & Bit(27))) {
        r.failure = kFailureDisabled;
        return 0;
    }
    // Code 32 is tried first, so a symbol that fits it is reported as such even when Code 39 is
    // enabled too.
    if ((word & Bit(27)) && ValidateCode32(r, word))
        return 1;
    // Reached when Code 32 alone is wanted and the symbol is not one.
    if (!(word & kSymbologyEnableBit)) {
        r.failure = kFailureDisabled;
        return 0;
    }
    uint8_t* data = r.text + 1;
    const int n = OptionalCheckRule(word, r.length - 2, Mod43Holds(data, r.length - 2), true, &r.failure);
    if (n < 0)
        return 0;
    // The values are copied, framed by stars unless bit 28 is set, because r.text is rewritten
    // below.
    uint8_t values[kLineTextCapacity];
    int count = 0;
    if (!(word & Bit(28)))
        values[count++] = kStar;
    std::memcpy(values + count, data, static_cast<size_t>(n));
    count += n;
    if (!(word & Bit(28)))
        values[count++] = kStar;
    int length = 0;
    for (int i = 0; i < count; ++i) {
        const char c = kCode39Alphabet[values[i]];
        // In full ASCII a shift character and its successor make one byte, as "+A" makes "a". A
        // shift character with no valid partner is sent as itself, and its successor is then
        // handled on its own.
        if ((word & Bit(29)) && i + 1 < count && std::strchr("$%/+", c) != nullptr) {
            const int pair = FullAsciiPair(c, kCode39Alphabet[values[i + 1]]);
            if (pair >= 0) {
                r.text[length++] = static_cast<uint8_t>(pair);
                ++i;
                continue;
            }
        }
        r.text[length++] = static_cast<uint8_t>(c);
    }
    r.length = length;
    r.validatorId = 20;
    return 1;
}

bool Code39Off()
{
    const uint32_t word = OptionWordOf(kWordCode39);
    // Either bit keeps the row running, as Code 32 is read through the same search and decoding.
    return !(word & kSymbologyEnableBit) && !(word & Bit(27));
}

}  // namespace

const SymbologyRow kCode39Row{"Code 39", ResetCode39, Bit(22), Code39Off, FindCode39, DecodeCode39, ValidateCode39};

}  // namespace barvex
