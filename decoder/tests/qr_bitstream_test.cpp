/*
 * Feeds hand-built bit streams to the QR and Micro QR segment decoders and compares the text, the
 * result code and the structured append fields. Bits packs (value, width) fields into bytes, and
 * decode() clears the shared symbol state, runs the decoder and copies the text out. The state
 * keeps the values of the last call, so a test can inspect it after decode() returns. The Micro QR
 * test calls its decoder directly, without that reset.
 */
#include "qr_codewords.h"
#include "qr_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace barvex;

namespace {

// The symbol state the decoding functions work on, owned by the test.
QrSymbolState& state()
{
    // Created on first use and never freed; the tests share this one object, so what one call
    // leaves behind is visible to the next.
    static QrSymbolState* s = new QrSymbolState();
    return *s;
}

// Builds a bit stream from (value, width) fields, padded to whole bytes.
struct Bits {
    std::vector<uint8_t> bytes;
    int count = 0;
    // Appends the highest bit first. put(1, 4).put(8, 10) gives 0001 0000001000, stored as 0x10
    // 0x20 with the last two bits left as zero padding.
    Bits& put(int value, int width)
    {
        for (int i = width - 1; i >= 0; --i) {
            if (count % 8 == 0)
                bytes.push_back(0);
            // Widths may exceed an int, as in put(0, 40): positions from 31 up are written as 0
            // and never used as a shift count.
            if (i < 31 && ((value >> i) & 1))
                bytes.back() |= uint8_t(0x80 >> (count % 8));
            ++count;
        }
        return *this;
    }
};

struct Decoded {
    int result;
    std::string text;
};

Decoded decode(const Bits& b, int versionIndex = 0)
{
    static uint8_t text[kQrTextCapacity];
    ResetQrSymbolState(state());
    const int r = DecodeBitStream(state(), b.bytes.data(), int(b.bytes.size()), versionIndex, text);
    // Built from the length rather than up to a NUL, since byte segments may contain one.
    return {r, std::string(reinterpret_cast<char*>(text), size_t(state().textLength))};
}

}  // namespace

// Kanji values split by 192: 5948 = 30 x 192 + 188 gives 0x1EBC + 0x8140 = 0x9FFC, the end of the
// first range, while 5952 = 31 x 192 gives 0x1F00 + 0xC140 = 0xE040, the start of the second.
TEST(QrBitStream, SegmentsOfEveryMode)
{
    // Digits go in threes, so 012 is stored as 12 and its leading zero must come back.
    // Alphanumeric pairs are 45 x first + second. Under FNC1 a single % (38) becomes 0x1D and %%
    // one %. The second-position indicator is put before the text: 37 as two digits, 165 as the
    // letter with code 165 - 100 = 65, "A".
    struct Case {
        const char* name;
        Bits bits;
        std::string expected;
    } cases[] = {
        {"numeric 01234567", Bits().put(1, 4).put(8, 10).put(12, 10).put(345, 10).put(67, 7).put(0, 4), "01234567"},
        {"alphanumeric AC-42", Bits().put(2, 4).put(5, 9).put(10 * 45 + 12, 11).put(41 * 45 + 4, 11).put(2, 6),
         "AC-42"},
        {"byte with NUL", Bits().put(4, 4).put(3, 8).put('a', 8).put(0, 8).put('b', 8), std::string("a\0b", 3)},
        {"kanji", Bits().put(8, 4).put(3, 8).put(0, 13).put(5948, 13).put(5952, 13), "\x81\x40\x9F\xFC\xE0\x40"},
        {"hanzi", Bits().put(0xD, 4).put(1, 4).put(1, 8).put(0, 13), "\xA1\xA1"},
        {"eci then bytes", Bits().put(7, 4).put(26, 8).put(4, 4).put(1, 8).put('x', 8), "x"},
        {"fnc1 first A%B", Bits().put(5, 4).put(2, 4).put(3, 9).put(10 * 45 + 38, 11).put(11, 6),
         "A\x1D"
         "B"},
        {"fnc1 first A%%B", Bits().put(5, 4).put(2, 4).put(4, 9).put(10 * 45 + 38, 11).put(38 * 45 + 11, 11), "A%B"},
        {"fnc1 second 37", Bits().put(9, 4).put(37, 8).put(1, 4).put(1, 10).put(5, 4), "375"},
        {"fnc1 second letter", Bits().put(9, 4).put(165, 8).put(1, 4).put(1, 10).put(5, 4), "A5"},
        {"data end inside a segment keeps what was read", Bits().put(1, 4).put(6, 10).put(123, 10), "123"},
        {"pad codeword where a segment starts",
         Bits().put(1, 4).put(1, 10).put(7, 4).put(0xEC, 8).put(0x11, 8).put(0xEC, 8), "7"},
    };
    for (const Case& c : cases) {
        const Decoded d = decode(c.bits);
        EXPECT_EQ(d.result, 0) << c.name;
        EXPECT_EQ(d.text, c.expected) << c.name;
    }
}

TEST(QrBitStream, FailuresAndEmptyText)
{
    // An empty text counts as a failure here, unlike in Micro QR. The unknown indicator 0xE has
    // the same four bits as the start of pad codeword 0xEC, at the same bit 18 of six bytes as in
    // the pad case above; only the bits after it make this one an error.
    struct Case {
        const char* name;
        Bits bits;
    } cases[] = {
        {"only a terminator", Bits().put(0, 4).put(0, 4)},
        {"fnc1 after text", Bits().put(1, 4).put(1, 10).put(5, 4).put(5, 4).put(0, 20)},
        {"unknown indicator with room left", Bits().put(1, 4).put(1, 10).put(5, 4).put(0xE, 4).put(0, 24)},
        {"hanzi subset other than GB 2312", Bits().put(0xD, 4).put(2, 4).put(1, 8).put(0, 13)},
        {"application indicator out of range", Bits().put(9, 4).put(150, 8).put(1, 4).put(1, 10).put(5, 4)},
        {"structured append cut short", Bits().put(3, 4).put(1, 4)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decode(c.bits).result, -1) << c.name;
}

TEST(QrBitStream, StructuredAppendHeaderThenDigits)
{
    const Decoded d = decode(Bits().put(3, 4).put(2, 4).put(4, 4).put(0x5A, 8).put(1, 4).put(3, 10).put(987, 10));
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.text, "987");
    EXPECT_EQ(state().appendPresent, 1);
    EXPECT_EQ(state().appendIndex, 2);
    // The header field holds the total less one, so 4 means 5 symbols; the index 2 is kept as
    // read.
    EXPECT_EQ(state().appendTotal, 5);
    EXPECT_EQ(state().appendParity, 0x5A);
}

TEST(QrBitStream, CountLengthFollowsTheVersion)
{
    // Byte mode counts take 16 bits from version 10 on.
    EXPECT_EQ(decode(Bits().put(4, 4).put(1, 16).put('z', 8), 9).text, "z");
    // The version index counts from 0: 8 is version 9, the last with 8-bit byte counts.
    EXPECT_EQ(decode(Bits().put(4, 4).put(1, 8).put('z', 8), 8).text, "z");
}

TEST(QrBitStream, MicroQrSymbols)
{
    static uint8_t text[kQrTextCapacity];
    // M1 (20 data bits): numeric "12" then the terminator.
    Bits m1 = Bits().put(2, 3).put(12, 7).put(0, 3);
    // M1 has no mode indicator: the stream opens with the 3-bit count 2, then two digits in 7
    // bits.
    EXPECT_EQ(DecodeMicroQrBitStream(state(), m1.bytes.data(), 0, text), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text), size_t(state().textLength)), "12");
    // M2-L: alphanumeric "AB".
    Bits m2 = Bits().put(1, 1).put(2, 3).put(10 * 45 + 11, 11).put(0, 25);
    EXPECT_EQ(DecodeMicroQrBitStream(state(), m2.bytes.data(), 1, text), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text), size_t(state().textLength)), "AB");
    // All zero: the terminator at once, an empty text.
    Bits zeros = Bits().put(0, 40);
    EXPECT_EQ(DecodeMicroQrBitStream(state(), zeros.bytes.data(), 1, text), 0);
    // The previous call left a length of 2, so the decoder itself must start the length over.
    EXPECT_EQ(state().textLength, 0);
    // Mode 2 in two bits is byte mode, with a 4-bit count; the call below adds 63 zeros to these
    // 21 bits to fill 84.
    Bits m3byte = Bits().put(2, 2).put(1, 4).put('q', 8).put(0, 7);
    EXPECT_EQ(DecodeMicroQrBitStream(state(), m3byte.put(0, 84 - m3byte.count).bytes.data(), 3, text), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text), size_t(state().textLength)), "q");
}
