// Text of the EAN/UPC family from decoded digits (declared in ean_reader.h).
#include <cstring>

#include "decoding_routines.h"
#include "ean_reader.h"
#include "linear_options.h"

namespace barvex {
namespace {

// Turns the decoded digits of one symbol into its output characters. Each validator copies the
// record's digits into a Digits value, settles the symbology, applies that symbology's option word
// and writes the text, length and id back into the record, returning 1, or 0 for a rejection.
// Digits stay numeric until that last write, with the add-on kept directly behind the main digits.
struct Digits {
    uint8_t d[32];
    int main;   // digits of the symbol
    int addOn;  // add-on digits after them
};

Digits Take(const LineDecodeRecord& r)
{
    Digits g{};
    g.addOn = r.addOnKind;
    g.main = r.length - r.addOnKind;
    std::memcpy(g.d, r.text, static_cast<size_t>(r.length));
    return g;
}

// The add-on rules of a word; false when a required add-on is missing.
bool ApplyAddOnRules(uint32_t word, Digits& g)
{
    // Bit 25 demands a two-digit add-on, or one of two or five digits when bit 24 is set too; bit
    // 24 alone demands five.
    const bool require = (word & Bit(25)) != 0, requireFive = (word & Bit(24)) != 0;
    if (require) {
        if (!(g.addOn == 2 || (requireFive && g.addOn == 5)))
            return false;
        return true;
    }
    if (requireFive)
        return g.addOn == 5;
    // An optional add-on that is not enabled is dropped without failing the read: its digits stay
    // in d, but main + addOn no longer reaches them.
    if ((g.addOn == 2 && !(word & Bit(27))) || (g.addOn == 5 && !(word & Bit(26))))
        g.addOn = 0;
    return true;
}

// The add-on moves down with the digits behind index, which must lie in the main part because only
// main shrinks.
void RemoveAt(Digits& g, int index)
{
    std::memmove(g.d + index, g.d + index + 1, static_cast<size_t>(g.main + g.addOn - index - 1));
    --g.main;
}

int Emit(LineDecodeRecord& r, const Digits& g, int id)
{
    const int n = g.main + g.addOn;
    if (n > r.capacity)
        return 0;
    for (int k = 0; k < n; ++k)
        r.text[k] = static_cast<uint8_t>('0' + g.d[k]);
    r.length = n;
    r.validatorId = id;
    return 1;
}

int Disabled(LineDecodeRecord& r)
{
    r.failure = kFailureDisabled;
    return 0;
}

// UPC-A from the 13-digit form (leading 0); word 10 on is the caller's business.
int FormatUpcA(LineDecodeRecord& r, Digits g)
{
    const uint32_t word = OptionWordOf(kWordUpcA);
    if (!ApplyAddOnRules(word, g))
        return 0;
    // Removing from the back to the front keeps indexes 1 and 0 on the same digits: 0036000291452
    // becomes 003600029145, then 03600029145 with bit 21 set, then 3600029145 with bit 30 clear.
    if (!(word & kTransmitCheckBit))
        RemoveAt(g, g.main - 1);
    if (word & Bit(21))
        RemoveAt(g, 1);
    if (!(word & Bit(30)))
        RemoveAt(g, 0);
    return Emit(r, g, 10);
}

// Weights fall by one per digit. For 030640615 and a first weight of 10 the sum is 130, which
// leaves 9, so the character is 2. The outer modulo turns 11 into 0.
int ModuloElevenChar(const uint8_t* d, int n, int firstWeight)
{
    int sum = 0;
    for (int k = 0; k < n; ++k)
        sum += d[k] * (firstWeight - k);
    const int c = (11 - sum % 11) % 11;
    return c == 10 ? 'X' : '0' + c;
}

int FormatIsbnOrIssn(LineDecodeRecord& r, const Digits& g, bool isbn)
{
    const uint32_t word = OptionWordOf(isbn ? kWordIsbn : kWordIssn);
    // With the check bit clear an ISBN keeps all 13 digits, its check digit included; otherwise
    // the ten-character form is built below.
    if (isbn && !(word & kTransmitCheckBit)) {
        Digits all = g;
        all.addOn = 0;
        return Emit(r, all, 8);
    }
    const int from = 3, n = isbn ? 9 : 7;
    if (n + 1 > r.capacity)
        return 0;
    for (int k = 0; k < n; ++k)
        r.text[k] = static_cast<uint8_t>('0' + g.d[from + k]);
    r.text[n] = static_cast<uint8_t>(ModuloElevenChar(g.d + from, n, n + 1));
    r.length = n + 1;
    r.validatorId = isbn ? 8 : 7;
    return 1;
}

}  // namespace

int ValidateEan13Row(LineDecodeRecord& r)
{
    Digits g = Take(r);
    if (g.main != 13)
        return 0;
    // A leading 0 is UPC-A; when only EAN-13 is on it stays an EAN-13 rather than being lost.
    if (g.d[0] == 0 && (WordEnabled(kWordUpcA) || !WordEnabled(kWordEan13)))
        return WordEnabled(kWordUpcA) ? FormatUpcA(r, g) : Disabled(r);
    const bool bookland = g.d[0] == 9 && g.d[1] == 7;
    if (bookland && (g.d[2] == 8 || g.d[2] == 9) && WordEnabled(kWordIsbn))
        return FormatIsbnOrIssn(r, g, true);
    if (bookland && g.d[2] == 7 && WordEnabled(kWordIssn))
        return FormatIsbnOrIssn(r, g, false);
    if (!WordEnabled(kWordEan13))
        return Disabled(r);
    const uint32_t word = OptionWordOf(kWordEan13);
    if (!ApplyAddOnRules(word, g))
        return 0;
    if (!(word & kTransmitCheckBit))
        RemoveAt(g, g.main - 1);
    return Emit(r, g, 6);
}

int ValidateEan8(LineDecodeRecord& r)
{
    Digits g = Take(r);
    if (g.main != 8)
        return 0;
    if (!WordEnabled(kWordEan8))
        return Disabled(r);
    const uint32_t word = OptionWordOf(kWordEan8);
    if (!ApplyAddOnRules(word, g))
        return 0;
    // Padding to 13 digits returns before the check digit option is looked at, so the check digit
    // stays: 96385074 becomes 0000096385074.
    if (word & Bit(29)) {
        std::memmove(g.d + 5, g.d, static_cast<size_t>(g.main + g.addOn));
        std::memset(g.d, 0, 5);
        g.main += 5;
        return Emit(r, g, (word & Bit(23)) ? 6 : 5);
    }
    if (!(word & kTransmitCheckBit))
        RemoveAt(g, g.main - 1);
    return Emit(r, g, 5);
}

int ValidateUpcE(LineDecodeRecord& r)
{
    Digits g = Take(r);
    if (g.main != 8)
        return 0;
    if (!WordEnabled(kWordUpcE))
        return Disabled(r);
    const uint32_t word = OptionWordOf(kWordUpcE);
    const bool systemAccepted = (g.d[0] == 0 && (word & Bit(4))) || (g.d[0] == 1 && (word & Bit(5)));
    if (!systemAccepted)
        return 0;
    if (!ApplyAddOnRules(word, g))
        return 0;
    if (word & Bit(23)) {
        // The standard expansion, then UPC-A's rules.
        uint8_t a[11];
        ExpandUpcE(g.d, a);
        // Rebuilds the 13-digit form FormatUpcA expects, reusing the UPC-E check digit: 01234565
        // becomes 0012345000065.
        Digits u{};
        u.d[0] = 0;
        std::memcpy(u.d + 1, a, 11);
        u.d[12] = g.d[7];
        u.main = 13;
        u.addOn = g.addOn;
        std::memcpy(u.d + 13, g.d + 8, static_cast<size_t>(g.addOn));
        return FormatUpcA(r, u);
    }
    if (!(word & kTransmitCheckBit))
        RemoveAt(g, g.main - 1);
    if (!(word & Bit(30)))
        RemoveAt(g, 0);
    // The zero goes in after the removals, so it can take the number system's place: 01234565
    // without check digit and system is 123456, then 0123456.
    if (word & Bit(21)) {
        std::memmove(g.d + 1, g.d, static_cast<size_t>(g.main + g.addOn));
        g.d[0] = 0;
        ++g.main;
    }
    return Emit(r, g, 9);
}

}  // namespace barvex
