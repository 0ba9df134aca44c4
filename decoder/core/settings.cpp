#include <cstring>

#include "front_end.h"

namespace barvex {
namespace {

// The settings with the linear reader's option table they point to; both
// survive decConnect, which rebuilds only the table.
struct SettingsState {
    SymbologyOptionTable symbologyOptions;
    DecoderSettings values;
};

extern SettingsState g_settings;

constexpr DecoderSettings InitialSettings()
{
    return DecoderSettings{20, 3, 12800, 3, 0, 0, &g_settings.symbologyOptions};
}

SettingsState g_settings{{}, InitialSettings()};

// setC1DDecType mask bits 0x1..0x200 in order: Code 128 (all four of its
// forms: with FNC3, plain, GS1-128, FNC1 in second position), EAN-8, EAN-13,
// UPC-E, UPC-A, Codabar, Interleaved 2 of 5, Industrial 2 of 5, Code 39, Code 93.
constexpr int kMaskWords[10][4] = {{0, 1, 2, 3}, {5, -1},  {6, -1},  {9, -1},  {10, -1},
                                   {22, -1},     {11, -1}, {18, -1}, {20, -1}, {23, -1}};

constexpr int32_t kReaderMasks[7] = {1, 2, 4, 3, 5, 6, 7};

}  // namespace

DecoderSettings& Settings()
{
    return g_settings.values;
}

void ResetSettings()
{
    g_settings.values = InitialSettings();
}

void SetParameters(int mode, int readerSet, int level, char smooth, char log)
{
    if (mode >= 0 && mode <= 2)
        g_settings.values.linearScanMode = mode + 1;
    if (readerSet >= 0 && readerSet <= 6)
        g_settings.values.readerMask = kReaderMasks[readerSet];
    g_settings.values.linearResultLimit = level;
    if (level <= 100) {
        // 2560 up to 20, then one step of 1280 per ten.
        int steps = level <= 20 ? 0 : (level - 20 + 9) / 10;
        g_settings.values.locatorBudget = 2560 + 1280 * steps;
    }
    g_settings.values.smoothFlag = static_cast<uint8_t>(smooth);
    g_settings.values.logFlag = static_cast<uint8_t>(log);
}

void SetLinearTypeMask(int mask)
{
    SymbologyOptionTable& table = *g_settings.values.symbologyOptions;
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
