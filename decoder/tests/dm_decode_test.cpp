// Data Matrix decoding from the module matrix: every size and encodation of
// two independent encoders, mirrored symbols, damaged blocks and the block
// store, and the encodation rules codeword by codeword.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "datamatrix/dm_decode.h"
#include "datamatrix/dm_state.h"
#include "datamatrix/dm_tables.h"
#include "dm_symbols.h"

using namespace barvex;
using namespace barvex_test;

namespace {

struct Decoded {
    int code;
    std::string text;
};

Decoded Decode(std::vector<uint8_t> area, int rows, int columns)
{
    DataMatrixText& t = DmState().text;
    t.length = 0;
    const int code = DecodeDataMatrix(area.data(), rows, columns);
    return Decoded{code, std::string(reinterpret_cast<const char*>(t.bytes), static_cast<size_t>(t.length))};
}

Decoded DecodeCodewords(const std::vector<int32_t>& codewords)
{
    DataMatrixText& t = DmState().text;
    t.length = 0;
    DmState().append = StructuredAppend{};
    const int code = DecodeEcc200Codewords(codewords.data(), static_cast<int>(codewords.size()));
    return Decoded{code, std::string(reinterpret_cast<const char*>(t.bytes), static_cast<size_t>(t.length))};
}

std::string Payload(const std::string& alphabet, size_t length, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s;
    for (size_t i = 0; i < length; ++i)
        s += alphabet[rng() % alphabet.size()];
    return s;
}

// The longest payload that fits the size (at most the size's data codewords).
ModuleMatrix Filled(int size, int encoder, const std::string& alphabet, std::string* payload)
{
    const int capacity = size < 24 ? kDataMatrixSizes[size].dataCodewords : kDataMatrixSizes[size + 1].dataCodewords;
    for (size_t length = static_cast<size_t>(capacity); length > 0; length = length * 9 / 10) {
        *payload = Payload(alphabet, length, static_cast<unsigned>(31 * size + encoder));
        const ModuleMatrix m = encoder < 6 ? EncodeDmtx(*payload, size, static_cast<DmScheme>(encoder))
                                           : EncodeZintDataMatrix(*payload, size);
        if (m.ok())
            return m;
    }
    return ModuleMatrix{};
}

class DataMatrixDecode : public ::testing::Test {
protected:
    void SetUp() override
    {
        ConnectDataMatrixReader();
        ClearBlockStore();
    }
};

// Flips every module of the listed codewords (numbered from 0) of a decoded symbol.
void DamageCodewords(std::vector<uint8_t>& area, const std::vector<int>& codewords)
{
    const Ecc200State& st = DmState().ecc200;
    for (int i = 0; i < st.rows * st.columns; ++i)
        for (int c : codewords)
            if (st.placementMap[i] / 10 - 1 == c && st.placementMap[i] >= 10)
                area[static_cast<size_t>(i)] ^= 1;
}

}  // namespace

TEST_F(DataMatrixDecode, EverySizeAndEncodationOfBothEncodersDecodes)
{
    // Alphabets each encodation can carry; zint chooses its own encodation.
    const std::string alphabets[7] = {
        "Barvex 2024-07-01 #%&()*+,-./0123456789:;<=>?@ abc xyz",  // ASCII
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789",                   // C40
        "abcdefghijklmnopqrstuvwxyz 0123456789",                   // Text
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 *>",                 // X12
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 :;<=>?@[]^_",        // EDIFACT
        "Base256 payload: !\"#$%&'()*+,-./ 0123456789 abcdef",     // Base 256
        "zint picks: ABC abc 0123456789 0123456789 !#",            // zint
    };
    for (int size = 0; size < kDmSizes; ++size)
        for (int encoder = 0; encoder < 7; ++encoder) {
            std::string payload;
            const ModuleMatrix m = Filled(size, encoder, alphabets[encoder], &payload);
            ASSERT_TRUE(m.ok()) << "size " << size << " encoder " << encoder;
            int rows, columns;
            const std::vector<uint8_t> area = DataArea(m, &rows, &columns);
            const Decoded d = Decode(area, rows, columns);
            EXPECT_EQ(d.code, 0) << "size " << size << " encoder " << encoder;
            EXPECT_EQ(d.text, payload) << "size " << size << " encoder " << encoder;
        }
}

TEST_F(DataMatrixDecode, MirroredSymbolDecodesAndTheNextIsReflectedFirst)
{
    const ModuleMatrix m = EncodeDmtx("mirror, mirror", 4, DmScheme::Ascii);
    int rows, columns;
    const std::vector<uint8_t> area = DataArea(m, &rows, &columns);
    std::vector<uint8_t> mirrored = area;
    MirrorModuleMatrix(mirrored.data(), rows, columns);

    EXPECT_EQ(Decode(mirrored, rows, columns).text, "mirror, mirror");
    EXPECT_EQ(DmState().options.mirrorState, 1);
    EXPECT_EQ(Decode(mirrored, rows, columns).text, "mirror, mirror");
    EXPECT_EQ(DmState().options.mirrorState, 1);  // reflected before the first try
    EXPECT_EQ(Decode(area, rows, columns).text, "mirror, mirror");
    EXPECT_EQ(DmState().options.mirrorState, 0);
}

TEST_F(DataMatrixDecode, DamageWithinTheCheckCodewordsIsCorrectedBeyondItIsRefused)
{
    const ModuleMatrix m = EncodeDmtx("error correction", 5, DmScheme::Ascii);  // 20x20: 18 check codewords
    int rows, columns;
    std::vector<uint8_t> area = DataArea(m, &rows, &columns);
    ASSERT_EQ(Decode(area, rows, columns).code, 0);
    std::vector<uint8_t> damaged = area;
    DamageCodewords(damaged, {0, 3, 7, 11, 15, 19, 23, 27});  // 8 errors: corrected (at most 8)
    EXPECT_EQ(Decode(damaged, rows, columns).text, "error correction");
    DamageCodewords(damaged, {30, 33});  // 10 errors: beyond correction, also reflected
    EXPECT_EQ(Decode(damaged, rows, columns).code, kDmUncorrectable);
}

// Codewords are gathered into a buffer that a larger symbol filled further:
// what it left there must not reach the next symbol, whose damage is already
// as much as it can correct.
TEST_F(DataMatrixDecode, ALargerSymbolBeforeLeavesNoCodewordsBehind)
{
    int rows, columns, bigRows, bigColumns;
    const std::vector<uint8_t> area = DataArea(EncodeDmtx("error correction", 5, DmScheme::Ascii), &rows, &columns);
    ASSERT_EQ(Decode(area, rows, columns).code, 0);
    std::vector<uint8_t> damaged = area;
    DamageCodewords(damaged, {0, 3, 7, 11, 15, 19, 23, 27});
    const std::string payload = Payload("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 300, 5);
    const std::vector<uint8_t> big = DataArea(EncodeDmtx(payload, 16, DmScheme::Ascii), &bigRows, &bigColumns);
    ASSERT_EQ(Decode(big, bigRows, bigColumns).text, payload);
    const Decoded d = Decode(damaged, rows, columns);
    EXPECT_EQ(d.code, 0);
    EXPECT_EQ(d.text, "error correction");
}

// 72x72: four blocks of 92 data and 36 check codewords, interleaved
// (codeword i of the data belongs to block i mod 4).
class DataMatrixBlockStore : public DataMatrixDecode {
protected:
    static constexpr int kSize = 16;
    std::vector<uint8_t> area;
    int rows = 0, columns = 0;

    std::string load(unsigned seed)
    {
        const std::string payload = Payload("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 300, seed);
        area = DataArea(EncodeDmtx(payload, kSize, DmScheme::Ascii), &rows, &columns);
        ClearBlockStore();
        Decode(area, rows, columns);  // fills the placement map
        ClearBlockStore();
        return payload;
    }
    // A copy with 20 codewords of one block flipped: more than it can correct.
    std::vector<uint8_t> breakBlock(int block) const
    {
        std::vector<uint8_t> copy = area;
        std::vector<int> codewords;
        for (int k = 0; k < 20; ++k)
            codewords.push_back(4 * k + block);
        DamageCodewords(copy, codewords);
        return copy;
    }
};

TEST_F(DataMatrixBlockStore, TwoReadsWithDifferentBadBlocksComplete)
{
    const std::string payload = load(1);
    EXPECT_EQ(Decode(breakBlock(0), rows, columns).code, kDmPartlyCorrected);
    const Decoded second = Decode(breakBlock(1), rows, columns);
    EXPECT_EQ(second.code, 0);
    EXPECT_EQ(second.text, payload);
}

// A symbol that differs from the stored one in the block it lacks (and in
// another) borrows nothing: every block both reads hold must agree, not only
// the first one.
TEST_F(DataMatrixBlockStore, BlocksOfAnotherSymbolAreNotCombined)
{
    const std::string first = load(1);
    const std::vector<uint8_t> firstRead = breakBlock(0);
    // Letters are one codeword each: characters 1 and 3 (mod 4) sit in blocks 1 and 3.
    std::string other = first;
    for (size_t i = 0; i < 40; ++i)
        if (i % 4 == 1 || i % 4 == 3)
            other[i] = other[i] == 'Z' ? 'Y' : 'Z';
    area = DataArea(EncodeDmtx(other, kSize, DmScheme::Ascii), &rows, &columns);
    ClearBlockStore();
    ASSERT_EQ(Decode(firstRead, rows, columns).code, kDmPartlyCorrected);
    const Decoded mixed = Decode(breakBlock(1), rows, columns);
    EXPECT_EQ(mixed.code, kDmPartlyCorrected) << mixed.text;
    // The store now holds the other symbol's good blocks: its own next read completes.
    const Decoded d = Decode(breakBlock(2), rows, columns);
    EXPECT_EQ(d.code, 0);
    EXPECT_EQ(d.text, other);
}

// Two symbols that differ only in the blocks each read lacks: every block
// both reads hold agrees, yet the block the store would lend belongs to the
// first symbol. The raw block of the second read must tie it to this symbol.
TEST_F(DataMatrixBlockStore, ABlockTheReadSawOtherwiseIsNotLent)
{
    const std::string first = load(1);
    const std::vector<uint8_t> firstRead = breakBlock(1);
    std::string other = first;
    for (size_t i = 0; i < 40; ++i)
        if (i % 4 == 1 || i % 4 == 2)
            other[i] = other[i] == 'Z' ? 'Y' : 'Z';
    area = DataArea(EncodeDmtx(other, kSize, DmScheme::Ascii), &rows, &columns);
    ClearBlockStore();
    ASSERT_EQ(Decode(firstRead, rows, columns).code, kDmPartlyCorrected);
    const Decoded mixed = Decode(breakBlock(2), rows, columns);
    EXPECT_EQ(mixed.code, kDmPartlyCorrected) << mixed.text;
    const Decoded d = Decode(breakBlock(1), rows, columns);
    EXPECT_EQ(d.code, 0);
    EXPECT_EQ(d.text, other);
}

TEST_F(DataMatrixDecode, EncodationRules)
{
    struct Case {
        const char* what;
        std::vector<int32_t> codewords;
        int code;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"leading pad is skipped", {129, 66, 129}, 0, "A"},
        {"macro after a leading pad", {129, 236, 66}, kDmNoSize, ""},
        {"macro 05",
         {236, 66, 129},
         0,
         std::string("[)>\x1e"
                     "05\x1d"
                     "A\x1e\x04")},
        {"macro 06",
         {237, 66},
         0,
         std::string("[)>\x1e"
                     "06\x1d"
                     "A\x1e\x04")},
        {"digit pairs and upper shift", {142, 235, 66}, 0, std::string("12") + char(193)},
        {"ECI leaves no mark", {241, 27, 66}, 0, "A"},
        {"FNC1 first writes nothing, later GS",
         {232, 66, 232, 67},
         0,
         "A\x1d"
         "B"},
        {"structured append header", {233, 0x12, 7, 9, 66}, 0, "A"},
        {"reader programming later", {66, 234}, kDmBadCodeword, "A"},
        {"codeword 0", {66, 0}, kDmBadCodeword, "A"},
        // A B Shift2 ! | A Shift1(last, dropped): "AB!A", then ASCII A.
        {"C40 with a shift and a dropped last shift", {230, 89, 218, 2, 49, 254, 66}, 0, "AB!AA"},
        {"X12 then ASCII", {238, 89, 233, 254, 67}, 0, "ABCB"},
    };
    for (const Case& c : cases) {
        const Decoded d = DecodeCodewords(c.codewords);
        EXPECT_EQ(d.code, c.code) << c.what;
        EXPECT_EQ(d.text, c.text) << c.what;
    }
    DecodeCodewords({233, 0x12, 7, 9, 66});
    EXPECT_EQ(DmState().append.position, 1);
    EXPECT_EQ(DmState().append.total, 15);
}

TEST_F(DataMatrixDecode, EciNumbersAreWrittenWhenAskedAndTheTextStaysBounded)
{
    DmState().options.eciDropped = 0;
    EXPECT_EQ(DecodeCodewords({241, 27, 66}).text, "\\000026A");
    // Each ECI writes seven bytes: far more of them than the text holds fail.
    std::vector<int32_t> many;
    for (int i = 0; i < 600; ++i) {
        many.push_back(241);
        many.push_back(27);
    }
    const Decoded d = DecodeCodewords(many);
    EXPECT_EQ(d.code, kDmBadCodeword);
    EXPECT_LE(d.text.size(), static_cast<size_t>(kDmTextCapacity));
}

TEST_F(DataMatrixDecode, Base256LengthZeroRunsToTheEndOfTheData)
{
    // 231, then the unrandomised length 0 and three bytes "abc" (255-state at positions 2..5).
    auto randomise = [](int value, int position) { return (value + (149 * position) % 255 + 1) % 256; };
    const std::vector<int32_t> codewords = {231, randomise(0, 2), randomise('a', 3), randomise('b', 4),
                                            randomise('c', 5)};
    EXPECT_EQ(DecodeCodewords(codewords).text, "abc");
}
