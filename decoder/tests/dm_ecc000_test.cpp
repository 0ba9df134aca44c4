// ECC 000-140 stages on bit streams: the level header, the data formats and
// the CRC, and the sequential decoder on a convolutional code of its kind.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "datamatrix/dm_decode.h"
#include "datamatrix/dm_ecc000_tables.h"
#include "datamatrix/dm_state.h"

using namespace barvex;

namespace {

void SetBits(int from, uint32_t value, int count, bool leastFirst = true)
{
    uint8_t* bits = Ecc000Bits();
    for (int i = 0; i < count; ++i)
        bits[from + i] = static_cast<uint8_t>(leastFirst ? (value >> i) & 1 : (value >> (count - 1 - i)) & 1);
}

std::string Text()
{
    const DataMatrixText& t = DmState().text;
    return std::string(reinterpret_cast<const char*>(t.bytes), static_cast<size_t>(t.length));
}

// The data field after the 7-bit ECC 000 header: format, CRC of the text, length, characters.
int WriteEcc000Stream(int format, const std::vector<uint32_t>& groups, const std::vector<int>& widths, int length)
{
    std::fill(Ecc000Bits(), Ecc000Bits() + kEcc000MaxBits, 0);
    SetBits(0, 0x7E, 7, true);  // 0, 1, 1, 1, 1, 1, 1
    SetBits(7, static_cast<uint32_t>(format), 5, false);
    SetBits(7 + 21, static_cast<uint32_t>(length), 9);
    int at = 7 + 30;
    for (size_t g = 0; g < groups.size(); ++g) {
        SetBits(at, groups[g], widths[g]);
        at += widths[g];
    }
    return at;
}

}  // namespace

TEST(Ecc000, HeaderNamesTheLevelWithinTwoBits)
{
    ConnectDataMatrixReader();
    int start = 0;
    WriteEcc000Stream(0, {}, {}, 0);
    EXPECT_EQ(DecodeEcc000Header(49, &start), 0);
    EXPECT_EQ(start, 7);
    // ECC 100 with two bits wrong still selects its level; with three it is refused.
    // (Its code's taps are not at hand, so even the selected level is refused: the
    // header is tested by where the answer comes from, the distance.)
    SetBits(0, kEcc000Headers[2] ^ 0x3, 19);
    EXPECT_EQ(DecodeEcc000Header(400, &start), kDmPartlyCorrected);
    EXPECT_EQ(start, 19);
    start = 0;
    SetBits(0, kEcc000Headers[2] ^ 0x7, 19);
    EXPECT_EQ(DecodeEcc000Header(400, &start), kDmPartlyCorrected);
    EXPECT_EQ(start, 0);
}

TEST(Ecc000, Base11GroupsPutTheLeastSignificantDigitFirstAndTheCrcChecksThem)
{
    ConnectDataMatrixReader();
    // "1234567": a group of six digits in 21 bits, then one in 4; digit d is alphabet index d + 1.
    uint32_t group = 0;
    for (int i = 5; i >= 0; --i)
        group = group * 11 + static_cast<uint32_t>(i + 2);
    const int end = WriteEcc000Stream(0, {group, 8}, {21, 4}, 7);
    int format = -1;
    ASSERT_EQ(DecodeEcc000Data(end + 40, 7, &format), 0);
    EXPECT_EQ(format, 0);
    EXPECT_EQ(Text(), "1234567");

    // The CRC over (format + 1), eight zeros and the text, stored bit 15 first.
    std::vector<uint8_t> sequence;
    for (int i = 0; i < 8; ++i)
        sequence.push_back(static_cast<uint8_t>((1 >> i) & 1));
    sequence.insert(sequence.end(), 8, 0);
    for (char c : std::string("1234567"))
        for (int i = 0; i < 8; ++i)
            sequence.push_back(static_cast<uint8_t>((c >> i) & 1));
    uint8_t crc[16];
    ComputeCrc16Bits(sequence.data(), static_cast<int>(sequence.size()), crc);
    for (int i = 0; i < 16; ++i)
        Ecc000Bits()[7 + 5 + i] = crc[15 - i];
    EXPECT_EQ(CheckEcc000Crc(7, 0), 0);
    Ecc000Bits()[7 + 5] ^= 1;
    EXPECT_EQ(CheckEcc000Crc(7, 0), kDmPartlyCorrected);
}

TEST(Ecc000, TooFewBitsForTheLengthOrAFormatAboveFiveAreRefused)
{
    ConnectDataMatrixReader();
    int format;
    WriteEcc000Stream(5, {}, {}, 200);  // 200 bytes need 1600 bits
    EXPECT_EQ(DecodeEcc000Data(7 * 7, 7, &format), kDmPartlyCorrected);
    WriteEcc000Stream(6, {}, {}, 1);
    EXPECT_EQ(DecodeEcc000Data(400, 7, &format), kDmPartlyCorrected);
}

// CRC-16 with x^16 + x^12 + x^5 + 1 and initial value 0 over "123456789"
// (each byte highest bit first) is 0x31C3.
TEST(Ecc000, Crc16MatchesTheKnownCheckValue)
{
    std::vector<uint8_t> bits;
    for (char c : std::string("123456789"))
        for (int i = 7; i >= 0; --i)
            bits.push_back(static_cast<uint8_t>((c >> i) & 1));
    uint8_t out[16];
    ComputeCrc16Bits(bits.data(), static_cast<int>(bits.size()), out);
    uint32_t value = 0;
    for (int i = 0; i < 16; ++i)
        value |= static_cast<uint32_t>(out[i]) << i;
    EXPECT_EQ(value, 0x31C3u);
}

// The sequential decoder on a rate 1/2, memory 15 code (the shape of ECC 100)
// repairs scattered errors.
TEST(Ecc000, SequentialDecoderRepairsScatteredErrors)
{
    ConnectDataMatrixReader();
    static const uint64_t kTaps[2] = {0xB5A7, 0xE3C9};  // over 16 register bits, newest last
    const ConvolutionalCode code{1, 2, 15, -35, 15, 10000, kTaps};
    std::mt19937 rng(7);
    std::vector<uint8_t> info(300);
    for (auto& b : info)
        b = static_cast<uint8_t>(rng() & 1);
    std::vector<uint8_t> received;
    uint64_t reg = 0;
    for (uint8_t b : info) {
        reg = ((reg << 1) | b) & 0xFFFF;
        for (uint64_t t : kTaps)
            received.push_back(static_cast<uint8_t>(__builtin_parityll(reg & t)));
    }
    for (size_t i = 17; i < received.size(); i += 61)
        received[i] ^= 1;
    const int n = SequentialDecode(code, received.data(), static_cast<int>(received.size()));
    ASSERT_EQ(n, 300);
    EXPECT_TRUE(std::equal(info.begin(), info.end(), received.begin()));
}

// No placement table of an odd size is at hand: such symbols are refused,
// never read wrongly.
TEST(Ecc000, OddSizesAreRefusedWithoutTheirPlacementTable)
{
    ConnectDataMatrixReader();
    std::vector<uint8_t> matrix(7 * 7, 0);
    EXPECT_EQ(DecodeDataMatrix(matrix.data(), 7, 7), kDmNoSize);
    EXPECT_EQ(DecodeDataMatrix(matrix.data(), 7, 9), kDmNoSize);
}
