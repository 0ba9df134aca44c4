/*
 * Builds valid QR version and format words, flips up to two or three of their bits and expects the
 * decoders to return the undamaged word. The format words come from a small encoder here, the
 * version words from the library's own remainder function, so literal words are checked before the
 * loops rely on either.
 */
#include "qr_codewords.h"

#include <gtest/gtest.h>

using namespace barvex;

namespace {

// The BCH(15,5) codeword of five data bits, masked.
int formatWord(int data, int mask)
{
    // Long division by 0x537: each set bit from 14 down to 10 is cleared by the shifted generator,
    // which leaves a ten-bit remainder that fits below the data bits.
    int v = data << 10;
    for (int bit = 14; bit >= 10; --bit)
        if (v & (1 << bit))
            v ^= 0x537 << (bit - 10);
    return ((data << 10) | v) ^ mask;
}

int versionWord(int version)
{
    return (version << 12) | VersionRemainder(version << 12);
}

}  // namespace

TEST(QrVersionInfo, WorkedExamplesAndUpToTwoFlippedBits)
{
    EXPECT_EQ(versionWord(7), 0x07C94);
    EXPECT_EQ(versionWord(40), 0x28C69);
    for (int version = 7; version <= 40; ++version) {
        const int word = versionWord(version);
        ASSERT_EQ(DecodeQrVersionInfo(word), word);
        ASSERT_EQ(DecodeQrFormatInfo(word, 18), word);
        for (int a = 0; a < 18; ++a) {
            ASSERT_EQ(DecodeQrVersionInfo(word ^ (1 << a)), word) << version << " bit " << a;
            for (int b = a + 1; b < 18; ++b)
                ASSERT_EQ(DecodeQrVersionInfo(word ^ (1 << a) ^ (1 << b)), word)
                    << version << " bits " << a << "," << b;
        }
    }
}

TEST(QrFormatInfo, EveryWordWithUpToThreeFlippedBits)
{
    EXPECT_EQ(formatWord(0, 0x5412), 0x5412);  // level M, mask 0
    EXPECT_EQ(DecodeQrFormatInfo(0x5412, 15), 0x5412);
    for (int data = 0; data < 32; ++data) {
        const int qr = formatWord(data, 0x5412), micro = formatWord(data, 0x4445);
        for (int a = 0; a < 15; ++a)
            for (int b = a; b < 15; ++b)
                for (int c = b; c < 15; ++c) {
                    const int flips = (1 << a) ^ (1 << b) ^ (1 << c);  // one or three bits
                    ASSERT_EQ(DecodeQrFormatInfo(qr ^ flips, 15), qr);
                    ASSERT_EQ(DecodeMicroQrFormatInfo(micro ^ flips), micro);
                }
    }
}

TEST(QrFormatInfo, IgnoresHighBitsAndUnknownKinds)
{
    // 0x38000 sets bits 15 to 17, just above the 15-bit word.
    EXPECT_EQ(DecodeQrFormatInfo(0x5412 | 0x38000, 15), 0x5412);
    EXPECT_EQ(DecodeQrFormatInfo(0x5412, 16), 0);
}
