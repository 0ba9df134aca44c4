#include <cstring>

#include "front_end.h"

namespace barvex {
namespace {

SymbologyOptionTable g_symbologyOptions{};

constexpr DecoderSettings kInitialSettings{20, 3, 12800, 3, 0, 0, &g_symbologyOptions};
DecoderSettings g_settings = kInitialSettings;

// setC1DDecType mask bits 0x1..0x200 in order: Code 128 (all four of its
// forms: with FNC3, plain, GS1-128, FNC1 in second position), EAN-8, EAN-13,
// UPC-E, UPC-A, Codabar, Interleaved 2 of 5, Industrial 2 of 5, Code 39, Code 93.
constexpr int kMaskWords[10][4] = {{0, 1, 2, 3}, {5, -1},  {6, -1},  {9, -1},  {10, -1},
                                   {22, -1},     {11, -1}, {18, -1}, {20, -1}, {23, -1}};

constexpr int32_t kReaderMasks[7] = {1, 2, 4, 3, 5, 6, 7};

}  // namespace

DecoderSettings& Settings()
{
    return g_settings;
}

void ResetSettings()
{
    g_settings = kInitialSettings;
}

void SetParameters(int mode, int readerSet, int level, char smooth, char log)
{
    if (mode >= 0 && mode <= 2)
        g_settings.linearScanMode = mode + 1;
    if (readerSet >= 0 && readerSet <= 6)
        g_settings.readerMask = kReaderMasks[readerSet];
    g_settings.linearResultLimit = level;
    if (level <= 100) {
        // 2560 up to 20, then one step of 1280 per ten.
        int steps = level <= 20 ? 0 : (level - 20 + 9) / 10;
        g_settings.locatorBudget = 2560 + 1280 * steps;
    }
    g_settings.smoothFlag = static_cast<uint8_t>(smooth);
    g_settings.logFlag = static_cast<uint8_t>(log);
}

void SetLinearTypeMask(int mask)
{
    SymbologyOptionTable& table = *g_settings.symbologyOptions;
    for (int bit = 0; bit < 10; ++bit)
        for (int index : kMaskWords[bit]) {
            if (index < 0)
                break;
            uint32_t& word = table.word[index];
            word &= ~kSymbologyEnableBit;
            if (mask & (1 << bit))
                word |= kSymbologyEnableBit;
        }
}

}  // namespace barvex
