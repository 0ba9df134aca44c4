// The option table the connection builds, the type mask, and the order in
// which the symbology rows are tried (and kept) from line to line.
#include <gtest/gtest.h>

#include <zint.h>

#include <string>

#include "barvex.h"
#include "front_end.h"
#include "linear/symbology_table.h"
#include "corpus.h"
#include "render.h"

using namespace barvex_test;
using barvex::Settings;

namespace {

// Checks the reader through its public calls: a fixture puts the symbology rows back in their
// first order and connects, then each test looks at the option words or decodes one freshly
// rendered symbol. The type mask, the option words and the row order live in the library, not in
// the tests, so what one decode or call sets is still there for the next. The tests therefore set
// a new mask before each read that depends on one. The bit below is the one the tests take as a
// symbology's on switch.
constexpr uint32_t kOn = 1u << 22;

uint32_t Word(int w)
{
    return Settings().symbologyOptions->word[w];
}

struct Found {
    // These values stand when nothing was read; -1 equals no symbology's type, so a comparison
    // against a type also holds for a failed read.
    int count = 0;
    int type = -1;
    std::string text;
};

// Only the first result's type and text are kept; count tells whether there were more.
Found DecodeSymbol(Symbology s, const std::string& payload, double module = 3.0)
{
    Distortion d;
    d.moduleSize = module;
    d.quietZone = 10;
    const GreyImage image = Render(Encode(s, payload), d);
    DecodeResults r;
    Found f;
    if (decDecodeImage(image.width, image.height, image.pixels.data(), &r) == 0) {
        f.count = r.count;
        f.type = r.type[0];
        f.text.assign(reinterpret_cast<const char*>(r.text[0]), r.length[0]);
    }
    return f;
}

class LinearOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Connecting leaves the row order alone, so without this a symbol read in an earlier test
        // would change which row is tried first here.
        barvex::RestoreInitialRowOrder();
        int block = 0;
        decConnect(&block);
        setParameter(2, 0, 20, 0, 0);
    }
};

TEST_F(LinearOptions, ConnectBuildsTheDefaultWords)
{
    for (int w = 0; w < 45; ++w) {
        const bool on = (w >= 0 && w <= 3) || w == 5 || w == 6 || w == 9 || w == 10 || w == 11 || w == 18 || w == 20 ||
                        w == 22 || w == 23 || w == 34 || (w >= 27 && w <= 31);
        EXPECT_EQ((Word(w) & kOn) != 0, on) << "word " << w;
    }
    struct Expect {
        int word;
        uint32_t mask, value;
    };
    // Only the bits under the mask are compared, and a value of 0 demands that they be clear.
    // Shifts bind before the or: 4 | 50 << 8 is 0x3204, a low byte of 4 and a second byte of 50.
    const Expect expectations[] = {
        {1, 0xFFFF, 4 | 50 << 8}, {11, 0xFFFF, 6 | 100 << 8}, {20, 0xFFFF, 6 | 50 << 8}, {20, 1u << 28, 1u << 28},
        {22, 1u << 28, 0},        {23, 3u << 30, 1u << 30},   {8, 1u << 31, 1u << 31},   {9, 3u << 4, 1u << 4},
        {5, 1u << 31, 1u << 31},  {10, 1u << 30, 0},          {1, 1u << 31, 0},          {18, 0xFFFF, 4 | 50 << 8},
    };
    for (const Expect& e : expectations)
        EXPECT_EQ(Word(e.word) & e.mask, e.value) << "word " << e.word;
}

// Each symbology reads under its own mask bit and not under all the others.
TEST_F(LinearOptions, TypeMaskSelectsEachSymbology)
{
    for (Symbology s : LinearSymbologies()) {
        const std::string payload = SamplePayload(s, 1);
        const int bit = 1 << BarvexType(s);
        // UPC-E and EAN-13 are read with UPC-A's bit on as well: EAN-13 is type 2, so its mask is
        // 0x4 | 0x10 = 0x14.
        setC1DDecType(bit | (s == Symbology::UpcE || s == Symbology::Ean13 ? 0x10 : 0));
        const Found on = DecodeSymbol(s, payload);
        EXPECT_EQ(on.text, BarvexText(s, payload)) << Name(s);
        setC1DDecType(0x3FF & ~bit);
        const Found off = DecodeSymbol(s, payload);
        // The type is compared, not the count, because another symbology still switched on may
        // read something from the same bars.
        EXPECT_NE(off.type, BarvexType(s)) << Name(s) << " read with its bit clear: " << off.text;
    }
}

// GS1-128 straight from zint, which takes its data in bracketed form.
GreyImage RenderGs1(const std::string& data)
{
    ModuleMatrix m;
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = BARCODE_GS1_128;
    // Zint's warnings lie below ZINT_ERROR and still leave a usable symbol; on an error the matrix
    // stays empty.
    if (ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())) <
        ZINT_ERROR) {
        m.columns = symbol->width;
        m.rows = 1;
        // Modules are packed eight to a byte, lowest bit first: module 10 is bit 2 of byte 1.
        for (int c = 0; c < m.columns; ++c)
            m.dark.push_back((symbol->encoded_data[0][c >> 3] >> (c & 7)) & 1);
    }
    ZBarcode_Delete(symbol);
    Distortion d;
    d.moduleSize = 3;
    d.quietZone = 10;
    return Render(m, d);
}

std::string DecodeText(const GreyImage& image, int* count)
{
    DecodeResults r;
    *count = decDecodeImage(image.width, image.height, image.pixels.data(), &r) == 0 ? r.count : 0;
    return *count ? std::string(reinterpret_cast<const char*>(r.text[0]), r.length[0]) : "";
}

// A leading FNC1 leaves no mark, a later one is the group separator; bit 0x1
// governs GS1-128 as much as plain Code 128.
TEST_F(LinearOptions, Gs1TextAndTheCodeOneTwentyEightBit)
{
    const GreyImage gs1 = RenderGs1("[01]09501101530003[10]AB12[21]XY");
    int count = 0;
    // The literal is split after \x1d because a hex escape takes every hex digit that follows and
    // would swallow the 21.
    EXPECT_EQ(DecodeText(gs1, &count),
              "010950110153000310AB12\x1d"
              "21XY");
    // 0x3FE is all ten types without bit 0, Code 128's.
    setC1DDecType(0x3FE);
    DecodeText(gs1, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(DecodeSymbol(Symbology::Code128, "ABC12345").count, 0);
    setC1DDecType(0x1);
    EXPECT_EQ(DecodeText(gs1, &count),
              "010950110153000310AB12\x1d"
              "21XY");
}

TEST_F(LinearOptions, LeadingZeroIsUpcAUnlessOnlyEan13IsOn)
{
    EXPECT_EQ(DecodeSymbol(Symbology::Ean13, "012345678901").type, 4);
    // Bit 2 alone leaves UPC-A's bit 4 clear, so the same symbol comes back as EAN-13 with its
    // leading 0 and the check digit 2.
    setC1DDecType(0x4);
    const Found f = DecodeSymbol(Symbology::Ean13, "012345678901");
    EXPECT_EQ(f.type, 2);
    EXPECT_EQ(f.text, "0123456789012");
}

TEST_F(LinearOptions, TheRowThatDecodedIsTriedFirstFromThenOnEvenAfterConnect)
{
    EXPECT_STREQ(barvex::SymbologyRows()[0]->name, "Code 93");
    EXPECT_STREQ(barvex::SymbologyRows()[5]->name, "Code 128");
    // The order checked below follows from this read, so the test stops here if it fails.
    ASSERT_EQ(DecodeSymbol(Symbology::Ean8, "1234567").type, 1);
    EXPECT_STREQ(barvex::SymbologyRows()[0]->name, "EAN-8");
    // The row that decoded moves to the front and the former first row slips to second place.
    EXPECT_STREQ(barvex::SymbologyRows()[1]->name, "Code 93");
    int block = 0;
    decConnect(&block);
    EXPECT_STREQ(barvex::SymbologyRows()[0]->name, "EAN-8");
}

}  // namespace
