// The linear reader's option words: the defaults record that decConnect
// fills, its conversion into the per-symbology option table, and the small
// queries the rows make of that table.
#pragma once
#include <cstdint>

#include "front_end.h"

namespace barvex {

// Option words of the table, by symbology.
enum OptionWord : int {
    kWordCode128Fnc3 = 0,
    kWordCode128 = 1,
    kWordGs1128 = 2,
    kWordCode128Fnc1Second = 3,
    kWordIsbt128 = 4,
    kWordEan8 = 5,
    kWordEan13 = 6,
    kWordIssn = 7,
    kWordIsbn = 8,
    kWordUpcE = 9,
    kWordUpcA = 10,
    kWordInterleaved25 = 11,
    kWordItf6 = 12,
    kWordItf14 = 13,
    kWordLeitcode = 14,
    kWordIdentcode = 15,
    kWordIndustrial25 = 18,
    kWordCode39 = 20,
    kWordCodabar = 22,
    kWordCode93 = 23,
};

constexpr uint32_t Bit(int n)
{
    return 1u << n;
}
constexpr uint32_t kVerifyCheckBit = Bit(30);
constexpr uint32_t kTransmitCheckBit = Bit(31);

void FillDecoderOptionDefaults(DecoderOptions& options);
// Clears the table and fills it from the record; addOnMarking sets a flag no reader consults.
void BuildSymbologyOptions(const DecoderOptions& options, int addOnMarking);
// decConnect's hook: defaults, every row's reset, the option table.
void ConnectLinearReader(DecoderOptions& options);

const SymbologyOptionTable& Options();
uint32_t OptionWordOf(int word);
bool WordEnabled(int word);
// The length rule of a word: bits 0-7 minimum, 8-15 maximum; both 0 any length;
// a minimum at or above the maximum allows exactly one of the two.
bool LengthAllowed(uint32_t word, int length);
// The line's enable mask: all ones less the bits of symbologies that are off.
uint32_t LineEnableMask();

}  // namespace barvex
