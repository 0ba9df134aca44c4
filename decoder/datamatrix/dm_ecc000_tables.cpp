#include "dm_ecc000_tables.h"

namespace barvex {

const uint32_t kEcc000Headers[4] = {57358, 466958, 523278, 517006};

// The levels' decoder parameters. The generator taps of the four codes are
// those of ISO/IEC 16022, which are not at hand: without them a level cannot
// be corrected (and its symbols are refused rather than read wrongly).
const ConvolutionalCode kEcc000Codes[4] = {
    {3, 4, 9, -65, 36, 10000, nullptr},
    {2, 3, 22, -42, 24, 10000, nullptr},
    {1, 2, 15, -35, 15, 10000, nullptr},
    {1, 4, 13, -20, 7, 12000, nullptr},
};

namespace {
const int kBits11[] = {4, 7, 11, 14, 18, 21};
const int kBits27[] = {5, 10, 15, 20, 24};
const int kBits41[] = {6, 11, 17, 22};
const int kBits37[] = {6, 11, 16, 21};
}  // namespace

const Ecc000Format kEcc000Formats[4] = {
    {11, 6, kBits11, " 0123456789"},
    {27, 5, kBits27, " ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {41, 4, kBits41, " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,-/"},
    {37, 4, kBits37, " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"},
};

// Only the opening of the 7 x 7 table (2, 45, 10, 38, 24, 21, 1, 12, 40) and
// of the master stream are known here; no placement table is complete.
const int32_t* Ecc000Placement(int)
{
    return nullptr;
}

const uint8_t kEcc000MasterStream[] = {0x05, 0xFF, 0xC7, 0x31, 0x88, 0xA8, 0x83, 0x9C};
const int kEcc000MasterStreamKnown = 8;

}  // namespace barvex
