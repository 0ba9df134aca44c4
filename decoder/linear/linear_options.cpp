/*
 * Turns a record of packed option words into a table with one word per symbology, and answers
 * queries about that table. ConnectLinearReader runs the whole sequence: it fills the record with
 * defaults, resets the reader state and rows, then builds the table. The build clears the table
 * and gathers enable flags, length ranges and option bits into it, mostly by OR, so what a word
 * already holds survives each later step. The queries read the same table through
 * Settings().symbologyOptions, which must point to a table before a build or a query runs.
 */
#include "linear_options.h"
#include "linear_state.h"

#include <cstring>
#include <initializer_list>

#include "linear_driver.h"
#include "symbology_table.h"

namespace barvex {
namespace {

bool Has(uint32_t word, int bit)
{
    return (word >> bit) & 1u;
}

uint32_t Lengths(int minimum, int maximum)
{
    // Both limits must fit in 8 bits, or the minimum would spill into the maximum: 4 and 50 pack
    // to 0x3204.
    return static_cast<uint32_t>(minimum) | static_cast<uint32_t>(maximum) << 8;
}

// Where each enable bit of record word 2 lands: option words, -1 for none.
struct EnableTarget {
    int bit;
    // The -1 has to be written out: omitted elements become 0, which would name option word 0. A
    // list that fills all five places needs none, as the loop stops at the array's end.
    int words[5];
};

constexpr EnableTarget kEnableTargets[] = {
    {0, {34, -1}},   {1, {0, -1}},
    {2, {1, 3, -1}}, {3, {2, -1}},
    {4, {5, -1}},    {5, {6, -1}},
    {6, {9, -1}},    {7, {10, -1}},
    {8, {11, -1}},   {9, {13, -1}},
    {10, {12, -1}},  {11, {17, -1}},
    {13, {20, -1}},  {15, {22, -1}},
    {17, {23, -1}},  {19, {32, -1}},
    {21, {4, -1}},   {22, {16, -1}},
    {23, {7, -1}},   {24, {8, -1}},
    {25, {18, -1}},  {26, {19, -1}},
    {27, {25, -1}},  {28, {24, -1}},
    {29, {26, -1}},  {31, {27, 28, 29, 30, 31}},
};

// The add-on bits shared by the EAN and UPC words: transmit check, 2- and
// 5-digit add-ons, and the required add-on pairs.
uint32_t AddOnBits(uint32_t record)
{
    uint32_t word = 0;
    if (Has(record, 0))
        word |= kTransmitCheckBit;
    if (Has(record, 1))
        word |= Bit(27);
    if (Has(record, 2))
        word |= Bit(26);
    // Record bit 5 only strengthens an add-on that is itself on: 0x23 gives bits 31, 27 and 25,
    // while 0x21 gives bit 31 alone.
    if (Has(record, 1) && Has(record, 5))
        word |= Bit(25);
    if (Has(record, 2) && Has(record, 5))
        word |= Bit(24);
    return word;
}

void CopyOptionBits(const DecoderOptions& o, SymbologyOptionTable& t)
{
    const uint32_t* w = o.word;
    for (int word : {1, 3}) {
        if (Has(w[6], 0))
            t.word[word] |= kTransmitCheckBit;
        if (Has(w[6], 1))
            t.word[word] |= Bit(29);
    }
    if (Has(w[7], 0))
        t.word[2] |= kTransmitCheckBit;
    if (Has(w[7], 1))
        t.word[2] |= Bit(29);

    t.word[kWordEan8] |= AddOnBits(w[8]) | (Has(w[8], 4) ? Bit(29) : 0) | (Has(w[8], 6) ? Bit(23) : 0);
    t.word[kWordEan13] |= AddOnBits(w[9]);
    // Positions differ between the UPC words: table bit 21 comes from record bit 8 here, but from
    // record bit 9 for UPC-A.
    t.word[kWordUpcE] |= AddOnBits(w[10]) | (Has(w[10], 3) ? Bit(30) : 0) | (Has(w[10], 4) ? Bit(29) : 0) |
                         (Has(w[10], 6) ? Bit(23) : 0) | (Has(w[10], 7) ? Bit(20) : 0) | (Has(w[10], 8) ? Bit(21) : 0);
    t.word[kWordUpcA] |= AddOnBits(w[11]) | (Has(w[11], 3) ? Bit(30) : 0) | (Has(w[11], 9) ? Bit(21) : 0);

    t.word[kWordInterleaved25] |= (Has(w[12], 0) ? kVerifyCheckBit : 0) | (Has(w[12], 1) ? kTransmitCheckBit : 0);
    t.word[kWordItf14] |= Has(w[12], 2) ? kTransmitCheckBit : 0;
    t.word[kWordItf6] |= Has(w[12], 3) ? kTransmitCheckBit : 0;

    // Record bit 2 is inverted here and for Codabar: table bit 28 is set when it is clear. The
    // defaults therefore set bit 28 for Code 39 and leave it off for Codabar, whose default ends
    // in 4.
    t.word[kWordCode39] |= (Has(w[17], 2) ? 0 : Bit(28)) | (Has(w[17], 0) ? kVerifyCheckBit : 0) |
                           (Has(w[17], 1) ? kTransmitCheckBit : 0) | (Has(w[17], 3) ? Bit(29) : 0) |
                           (Has(w[17], 4) ? Bit(26) : 0) | (Has(w[17], 5) ? Bit(27) : 0);
    t.word[kWordCodabar] |= (Has(w[19], 2) ? 0 : Bit(28)) | (Has(w[19], 0) ? kVerifyCheckBit : 0) |
                            (Has(w[19], 1) ? kTransmitCheckBit : 0) | (Has(w[19], 5) ? Bit(17) : 0) |
                            (Has(w[19], 4) ? Bit(16) : 0);
    t.word[kWordCode93] |= Has(w[21], 1) ? kTransmitCheckBit : 0;
    t.word[kWordIndustrial25] |= (Has(w[29], 0) ? kVerifyCheckBit : 0) | (Has(w[29], 1) ? kTransmitCheckBit : 0);
}

}  // namespace

void FillDecoderOptionDefaults(DecoderOptions& options)
{
    std::memset(&options, 0, sizeof options);
    uint32_t* w = options.word;
    w[2] = 0xC202A1FFu;
    w[6] = 0x30010000u;
    w[7] = 0x50040000u;
    w[8] = w[9] = w[10] = w[11] = 1;
    // CopyOptionBits tests no bit above 9, so the high half of this value does not reach the
    // table; the length ranges come from BuildSymbologyOptions.
    w[12] = 0x50040000u;
    w[15] = w[16] = 0x50040000u;
    w[17] = 0x30010000u;
    w[19] = 0x3C020004u;
    w[21] = 0x30010000u;
    w[22] = 0x0E070001u;
}

void BuildSymbologyOptions(const DecoderOptions& options, int addOnMarking)
{
    SymbologyOptionTable& t = *Settings().symbologyOptions;
    // Later steps OR into the words, so without this clearing a symbology enabled by an earlier
    // build would stay on.
    std::memset(&t, 0, sizeof t);
    for (const EnableTarget& target : kEnableTargets) {
        if (!Has(options.word[2], target.bit))
            continue;
        for (int word : target.words) {
            if (word < 0)
                break;
            t.word[word] |= kSymbologyEnableBit;
        }
        // The five allowed lengths are the four bytes of record word 0 and the low byte of word 1.
        // They are copied only when bit 8 is on and otherwise stay zero.
        if (target.bit == 8) {
            std::memcpy(t.allowedLength, &options.word[0], 4);
            t.allowedLength[4] = static_cast<uint8_t>(options.word[1]);
        }
    }
    for (int word : {0, 1, 2, 3})
        t.word[word] |= Lengths(4, 50);
    t.word[kWordInterleaved25] |= Lengths(6, 100);
    t.word[kWordIndustrial25] |= Lengths(4, 50);
    t.word[kWordCode39] |= Lengths(6, 50);
    t.word[kWordCodabar] |= Lengths(4, 50);
    t.word[kWordCode93] |= Lengths(4, 50);
    CopyOptionBits(options, t);
    // Set whatever the record says: bit 0 of record word 21 has no influence on Code 93
    // verification.
    t.word[kWordCode93] |= kVerifyCheckBit;
    t.word[kWordIsbn] |= kTransmitCheckBit;
    t.word[kWordUpcE] = (t.word[kWordUpcE] | Bit(4)) & ~Bit(5);
    // The add-on marking flag lives apart from the allowed-length bytes it would overlap.
    LinearReaderState().addOnMarking = addOnMarking != 0;
}

void ConnectLinearReader(DecoderOptions& options)
{
    FillDecoderOptionDefaults(options);
    ResetLinearState();  // every row's memory with it; the rows' order stays
    ResetAllRows();
    // Needs the defaults already in place; they leave record word 3 at zero, so the marking flag
    // passed here is false.
    BuildSymbologyOptions(options, Has(options.word[3], 24));
}

const SymbologyOptionTable& Options()
{
    return *Settings().symbologyOptions;
}

uint32_t OptionWordOf(int word)
{
    return Options().word[word];
}

bool WordEnabled(int word)
{
    return (OptionWordOf(word) & kSymbologyEnableBit) != 0;
}

bool LengthAllowed(uint32_t word, int length)
{
    const int minimum = static_cast<int>(word & 0xFF), maximum = static_cast<int>((word >> 8) & 0xFF);
    // Tested before the pair rule below, which would otherwise accept only length 0.
    if (minimum == 0 && maximum == 0)
        return true;
    // The limits become two separate lengths: minimum 14 with maximum 6 accepts 14 and 6 but
    // rejects 10.
    if (minimum >= maximum)
        return length == minimum || length == maximum;
    return length >= minimum && length <= maximum;
}

uint32_t LineEnableMask()
{
    // A mask bit and the option words it stands for (-1 ends the list).
    struct MaskBit {
        int bit;
        int words[6];
    };
    // Word 27 alone decides bit 16, although record bit 31 enables words 27 to 31 together.
    static constexpr MaskBit kBits[] = {
        {31, {0, 1, 2, 3, 4, -1}},
        {30, {5, -1}},
        {29, {6, 7, 8, 10, -1}},
        {28, {9, -1}},
        {27, {11, 12, 13, 14, 15, -1}},
        {26, {16, -1}},
        {25, {17, -1}},
        {24, {18, -1}},
        {23, {19, -1}},
        {22, {20, -1}},
        {21, {22, -1}},
        {20, {23, -1}},
        {19, {24, -1}},
        {18, {25, -1}},
        {17, {26, -1}},
        {16, {27, -1}},
        {15, {34, -1}},
        {14, {32, -1}},
    };
    // Bits without an entry, 0 to 13, stay set. A listed bit is cleared only when all its words
    // are off: with words 6, 7, 8 and 10 off and every other group on, the mask is 0xDFFFFFFF.
    uint32_t mask = 0xFFFFFFFFu;
    for (const MaskBit& b : kBits) {
        bool on = false;
        for (int k = 0; k < 6 && b.words[k] >= 0; ++k)
            on = on || WordEnabled(b.words[k]);
        if (!on)
            mask &= ~Bit(b.bit);
    }
    return mask;
}

}  // namespace barvex
