// Symbols made by independent encoders (libqrencode, libzint), fed as module
// matrices straight into the grid decoder.
#include "qr_codewords.h"
#include "qr_searched_grids.h"
#include "qr_state.h"
#include "qr_tables.h"

#include <gtest/gtest.h>
#include <qrencode.h>
#include <zint.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace barvex;

namespace {

// The symbol state the decoding functions work on, owned by the test.
QrSymbolState& state()
{
    // Shared by the tests and never freed. What a test reads from it after decodeGrid describes
    // the last symbol decoded, so it must be checked before the next call.
    static QrSymbolState* s = new QrSymbolState();
    return *s;
}

struct Grid {
    int size = 0;
    std::vector<uint8_t> modules;  // 1 = dark, row by row
};

Grid fromQrencode(const QRcode* code)
{
    Grid g;
    g.size = code->width;
    g.modules.resize(size_t(g.size) * g.size);
    for (size_t i = 0; i < g.modules.size(); ++i)
        g.modules[i] = code->data[i] & 1;
    return g;
}

// Swapping rows and columns mirrors the symbol about its main diagonal, so the upper-left finder
// stays in place and the other two change places.
Grid transposed(const Grid& in)
{
    Grid g = in;
    for (int r = 0; r < in.size; ++r)
        for (int c = 0; c < in.size; ++c)
            g.modules[size_t(c * in.size + r)] = in.modules[size_t(r * in.size + c)];
    return g;
}

struct Result {
    int status;
    std::string text;
};

// The reset comes first, since the size and modules are then filled in by hand. The function map
// must be built for the same size before decoding, because it tells codeword modules from fixed
// ones.
Result decodeGrid(const Grid& g)
{
    ResetQrSymbolState(state());
    QrSymbolState& st = state();
    st.size = g.size;
    std::memcpy(st.bitGrid, g.modules.data(), g.modules.size());
    BuildFunctionMap(state(), g.size);
    const int r = DecodeModel2Grid(state(), g.size);
    // A failed decode yields an empty string, so a test that compares the text alone also catches
    // a bad status.
    return {r, std::string(reinterpret_cast<char*>(st.text), size_t(r == 0 ? st.textLength : 0))};
}

// Random text of a mode, long enough to fill most of the symbol.
std::string makeText(QRencodeMode mode, int dataCodewords, std::mt19937& rng)
{
    static const char alnum[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    // Four codewords are held back for headers and 70% of the rest is filled. With 19 data
    // codewords that is 15 * 8 * 7 / 10 = 84 bits: 25 digits at 10 bits per three, 15
    // alphanumerics at 11 bits per two, 6 kanji at 13 bits, or 10 bytes.
    const int bits = (dataCodewords - 4) * 8 * 7 / 10;
    std::string s;
    switch (mode) {
        case QR_MODE_NUM:
            for (int i = 0; i < bits * 3 / 10; ++i)
                s += char('0' + rng() % 10);
            break;
        case QR_MODE_AN:
            for (int i = 0; i < bits * 2 / 11; ++i)
                s += alnum[rng() % 45];
            break;
        case QR_MODE_KANJI:
            for (int i = 0; i < bits / 13; ++i) {
                // Shift JIS pairs: lead bytes 0x88 to 0x97 and trail bytes 0x40 to 0x7E, which
                // stops short of 0x7F, not a valid trail byte.
                s += char(0x88 + rng() % 16);
                s += char(0x40 + rng() % 0x3F);
            }
            break;
        default:
            // Zero bytes are left out; the values run from 1 to 255.
            for (int i = 0; i < bits / 8; ++i)
                s += char(1 + rng() % 255);
            break;
    }
    // libqrencode refuses empty input, so a symbol too small for the planned text still gets one
    // digit.
    return s.empty() ? std::string("1") : s;
}

}  // namespace

TEST(QrGrid, EveryVersionLevelAndModeFromLibqrencode)
{
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 rng(2024);
    // The order must match the level index of QrModel2Blocks, 0 for L up to 3 for H; recordedLevel
    // is compared with the same index below.
    const QRecLevel levels[4] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    const QRencodeMode modes[4] = {QR_MODE_NUM, QR_MODE_AN, QR_MODE_8, QR_MODE_KANJI};
    std::set<int> masksSeen;
    int decoded = 0, made = 0;
    for (int version = 1; version <= 40; ++version) {
        for (int level = 0; level < 4; ++level) {
            const QrBlockSpec& spec = QrModel2Blocks(version - 1, level);
            const int dataCodewords = spec.blocks1 * spec.data1 + spec.blocks2 * spec.data2;
            for (QRencodeMode mode : modes) {
                const std::string text = makeText(mode, dataCodewords, rng);
                // Byte data goes in with its length and stays in 8-bit mode. For the other texts
                // libqrencode chooses the segments itself: with the QR_MODE_8 hint it still picks
                // numeric or alphanumeric where they fit, while Shift JIS pairs need the kanji
                // hint.
                QRcode* code =
                    mode == QR_MODE_8
                        ? QRcode_encodeData(int(text.size()), reinterpret_cast<const unsigned char*>(text.data()),
                                            version, levels[level])
                        : QRcode_encodeString(text.c_str(), version, levels[level],
                                              mode == QR_MODE_KANJI ? QR_MODE_KANJI : QR_MODE_8, 1);
                // The version passed to libqrencode is a minimum, so a text that is too long gives
                // a larger symbol or none. Either is skipped, as it would not test the intended
                // version.
                if (!code || code->version != version) {  // the text did not fit as planned
                    QRcode_free(code);
                    continue;
                }
                ++made;
                const Grid grid = fromQrencode(code);
                QRcode_free(code);
                const Result r = decodeGrid(grid);
                ASSERT_EQ(r.status, 0) << "version " << version << " level " << level << " mode " << mode;
                ASSERT_EQ(r.text, text) << "version " << version << " level " << level << " mode " << mode;
                EXPECT_EQ(state().recordedLevel, level);
                ++decoded;
                // The format word tells the mask; the decoded grid is left unmasked with it.
                int masks[8], lv[8];
                ReadFormatCandidates(grid.modules.data(), grid.size, masks, lv);
                masksSeen.insert(masks[0]);
            }
        }
    }
    // Keeps the skipping above from hollowing out the test: at least 576 of the 640 combinations
    // must have produced a symbol.
    EXPECT_GE(made, 40 * 4 * 4 * 9 / 10);
    EXPECT_EQ(decoded, made);
    EXPECT_EQ(masksSeen.size(), 8u) << "every mask should appear across the set";
}

TEST(QrGrid, FunctionMapLeavesExactlyTheCodewordModules)
{
    for (int version = 1; version <= 40; ++version) {
        const int size = 4 * version + 17;
        ResetQrSymbolState(state());
        BuildFunctionMap(state(), size);
        // A zero in the function map marks a module free for codewords. The division by 8 drops
        // the few remainder modules that some versions have after their last codeword.
        int free = 0;
        for (int i = 0; i < size * size; ++i)
            free += state().greyModules[i] == 0;
        EXPECT_EQ(free / 8, QrModel2TotalCodewords(version - 1)) << version;
        for (int level = 0; level < 4; ++level) {
            const QrBlockSpec& s = QrModel2Blocks(version - 1, level);
            EXPECT_EQ(s.blocks1 * s.total1 + s.blocks2 * s.total2, QrModel2TotalCodewords(version - 1))
                << version << " " << level;
            // Blocks of both groups must carry the same number of check codewords. With no second
            // group the comparison is trivially true.
            EXPECT_EQ(s.total1 - s.data1, s.blocks2 ? s.total2 - s.data2 : s.total1 - s.data1);
        }
    }
}

TEST(QrGrid, MirroredSymbolAndDamagedFormatInformation)
{
    QRcode* code = QRcode_encodeString("HELLO MIRROR 12345", 2, QR_ECLEVEL_Q, QR_MODE_8, 1);
    ASSERT_NE(code, nullptr);
    const Grid grid = fromQrencode(code);
    QRcode_free(code);

    EXPECT_EQ(decodeGrid(transposed(grid)).text, "HELLO MIRROR 12345");

    Grid copy1Damaged = grid;  // copy 1 of the format information wiped
    // These two loops invert all fifteen bits of copy 1 and the two timing modules it crosses. The
    // all-ones word is itself a codeword of the format code, so the copy now reads as a valid but
    // wrong format, not as nothing.
    for (int c = 0; c <= 8; ++c)
        copy1Damaged.modules[size_t(8 * grid.size + c)] ^= 1;
    // Stops at row 7 because the loop above has already flipped the module at (8, 8); a second
    // flip would restore it.
    for (int r = 0; r <= 7; ++r)
        copy1Damaged.modules[size_t(r * grid.size + 8)] ^= 1;
    EXPECT_EQ(decodeGrid(copy1Damaged).text, "HELLO MIRROR 12345");

    Grid bothDamaged = copy1Damaged;  // and copy 2: only the mask and level search is left
    // Copy 2 has eight modules at the right end of row 8 and seven at the foot of column 8. The
    // module above those seven is the fixed dark one and carries no format bit, so it is left
    // alone.
    for (int i = 0; i < 8; ++i)
        bothDamaged.modules[size_t(8 * grid.size + grid.size - 1 - i)] ^= 1;
    for (int i = 0; i < 7; ++i)
        bothDamaged.modules[size_t((grid.size - 7 + i) * grid.size + 8)] ^= 1;
    int masks[8], levels[8];
    ReadFormatCandidates(bothDamaged.modules.data(), grid.size, masks, levels);
    const Result r = decodeGrid(bothDamaged);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.text, "HELLO MIRROR 12345");
}

TEST(QrGrid, CorrectsCodewordsUpToTheLimitAndRefusesOneMore)
{
    std::mt19937 rng(7);
    struct Case {
        int version;
        QRecLevel level;
        int levelIndex;
    } cases[] = {{1, QR_ECLEVEL_L, 0},
                 {5, QR_ECLEVEL_H, 3},
                 {12, QR_ECLEVEL_M, 1},
                 {27, QR_ECLEVEL_Q, 2},
                 {40, QR_ECLEVEL_L, 0}};
    for (const Case& c : cases) {
        const QrBlockSpec& spec = QrModel2Blocks(c.version - 1, c.levelIndex);
        const std::string text = makeText(QR_MODE_8, spec.blocks1 * spec.data1 + spec.blocks2 * spec.data2, rng);
        QRcode* code = QRcode_encodeData(int(text.size()), reinterpret_cast<const unsigned char*>(text.data()),
                                         c.version, c.level);
        ASSERT_NE(code, nullptr);
        ASSERT_EQ(code->version, c.version);
        const Grid grid = fromQrencode(code);
        QRcode_free(code);
        ASSERT_EQ(decodeGrid(grid).text, text);  // leaves the grid unmasked in the state

        const int total = QrModel2TotalCodewords(c.version - 1);
        std::vector<uint8_t> clean(static_cast<size_t>(total));
        // Reads the interleaved codewords back from the unmasked grid, so errors can be planted in
        // chosen blocks without drawing a damaged symbol.
        ReadModel2Codewords(clean.data(), state().bitGrid, state().greyModules, grid.size, total);
        const int blocks = spec.blocks1 + spec.blocks2;
        // Correcting one wrong codeword at an unknown place takes two check codewords, hence the
        // half. The first group's figures serve for every block because both groups have equally
        // many check codewords.
        const int capacity = (spec.total1 - spec.data1) / 2;
        const int dataTotal = spec.blocks1 * spec.data1 + spec.blocks2 * spec.data2;
        const int ec = spec.total1 - spec.data1;
        // Where the codewords of block b stand in the interleaved sequence.
        auto positionsOf = [&](int b) {
            // With two blocks of 11 data codewords and two of 12, block 3 has its data at 3, 7, 11
            // and so on, its twelfth at 11 * 4 + 1 = 45, and its first check codeword at 46 + 3 =
            // 49.
            std::vector<int> at;
            for (int k = 0; k < spec.data1; ++k)
                at.push_back(k * blocks + b);
            // Only blocks of the second group have this extra data codeword, so the last data row
            // is shorter and is indexed from the first such block.
            if (b >= spec.blocks1)
                at.push_back(spec.data1 * blocks + (b - spec.blocks1));
            for (int j = 0; j < ec; ++j)
                at.push_back(dataTotal + j * blocks + b);
            return at;
        };
        for (int extra = 0; extra <= 1; ++extra) {
            std::vector<uint8_t> damaged = clean;
            for (int b = 0; b < blocks; ++b) {
                // In the second round just the last block gets one error too many, so a single bad
                // block must be enough to fail the whole symbol.
                const int errors = capacity + (b == blocks - 1 ? extra : 0);
                std::vector<int> at = positionsOf(b);
                // Shuffling distinct positions, instead of drawing them at random, keeps two
                // errors from falling on the same codeword and making the count too low.
                std::shuffle(at.begin(), at.end(), rng);
                // The value xored in is 1 to 255, never 0, so every chosen codeword really
                // changes.
                for (int e = 0; e < errors; ++e)
                    damaged[size_t(at[size_t(e)])] ^= uint8_t(1 + rng() % 255);
            }
            const int r = CorrectModel2Blocks(state(), c.version - 1, c.levelIndex, damaged.data(), state().text);
            if (extra == 0) {
                EXPECT_EQ(r, 0) << "version " << c.version;
                EXPECT_EQ(std::string(reinterpret_cast<char*>(state().text), size_t(state().textLength)), text);
            } else {
                EXPECT_EQ(r, -2) << "version " << c.version;
                EXPECT_EQ(state().errorStatus, kQrStatusBlockUncorrectable);
            }
        }
    }
}

TEST(QrGrid, StructuredAppendSymbols)
{
    // Far more than one version 2 symbol can hold, so libqrencode has to split it.
    const std::string text(400, 'S');
    QRcode_List* list = QRcode_encodeStringStructured(text.c_str(), 2, QR_ECLEVEL_M, QR_MODE_8, 1);
    ASSERT_NE(list, nullptr);
    const int total = QRcode_List_size(list);
    ASSERT_GT(total, 1);
    std::string joined;
    int index = 0;
    // The list runs in append order, so the loop counter is the expected zero-based index and
    // joining the parts in turn restores the text.
    for (QRcode_List* e = list; e; e = e->next, ++index) {
        const Result r = decodeGrid(fromQrencode(e->code));
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(state().appendPresent, 1);
        EXPECT_EQ(state().appendIndex, index);
        EXPECT_EQ(state().appendTotal, total);
        joined += r.text;
    }
    QRcode_List_free(list);
    EXPECT_EQ(joined, text);
}

TEST(QrGrid, MicroQrSymbolsFromLibqrencode)
{
    struct Case {
        const char* text;
        int version;
        QRecLevel level;
        int symbol;
    } cases[] = {{"12345", 1, QR_ECLEVEL_L, 0},      {"ABC12", 2, QR_ECLEVEL_L, 1},
                 {"0123", 2, QR_ECLEVEL_M, 2},       {"micro!", 3, QR_ECLEVEL_L, 3},
                 {"1234567890", 3, QR_ECLEVEL_M, 4}, {"Micro QR M4", 4, QR_ECLEVEL_L, 5},
                 {"M4 medium", 4, QR_ECLEVEL_M, 6},  {"M4Q", 4, QR_ECLEVEL_Q, 7}};
    for (const Case& c : cases) {
        QRcode* code = QRcode_encodeStringMQR(c.text, c.version, c.level, QR_MODE_8, 1);
        ASSERT_NE(code, nullptr) << c.text;
        ResetQrSymbolState(state());
        QrSymbolState& st = state();
        for (int i = 0; i < code->width * code->width; ++i)
            st.bitGrid[i] = code->data[i] & 1;
        QRcode_free(code);
        int decodedMasks = 0;
        std::string text;
        // The format is passed in, not read from the symbol, so all four masks are tried and the
        // three wrong ones must be refused. The state is not reset between tries, so a failed one
        // must leave the module grid usable for the next.
        for (int mask = 0; mask < 4; ++mask)
            if (DecodeMicroQrCodewords(state(), 4 * c.symbol + mask) == 0) {
                ++decodedMasks;
                text.assign(reinterpret_cast<char*>(st.text), size_t(st.textLength));
            }
        EXPECT_EQ(decodedMasks, 1) << c.text;
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(st.modelCode, kQrMicro);
    }
    // The last valid number is 4 * 7 + 3 = 31, so 32 is the first one out of range.
    EXPECT_EQ(DecodeMicroQrCodewords(state(), 32), -3);
}

TEST(QrGrid, EciSymbolFromZint)
{
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = BARCODE_QRCODE;
    symbol->input_mode = DATA_MODE;
    symbol->eci = 26;  // UTF-8: the bytes stay as they are
    // Error correction level M in zint's numbering.
    symbol->option_1 = 2;
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows, and would swallow that letter.
    const std::string text =
        "Gr\xC3\xBC\xC3\x9F"
        "e aus Z\xC3\xBCrich";
    ASSERT_EQ(ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(text.data()), int(text.size())), 0)
        << symbol->errtxt;
    Grid g;
    g.size = symbol->width;
    g.modules.resize(size_t(g.size) * g.size);
    // zint packs eight modules to a byte, lowest bit first: column 10 is bit 2 of byte 1.
    for (int r = 0; r < g.size; ++r)
        for (int c = 0; c < g.size; ++c)
            g.modules[size_t(r * g.size + c)] = (symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1;
    ZBarcode_Delete(symbol);
    const Result r = decodeGrid(g);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.text, text);
    EXPECT_EQ(state().eciSeen, 1);
}

TEST(QrGrid, Model1PlacementCountsAndMaskOutOfRange)
{
    std::vector<uint8_t> grid(size_t(kQrMaxModules), 0);
    uint8_t out[kQrMaxCodewords];
    const int expected[3] = {26, 46, 72};
    for (int version = 1; version <= 3; ++version)
        EXPECT_EQ(ReadModel1Codewords(grid.data(), 4 * version + 17, 0, out), expected[version - 1]);
    // The larger sizes must still fit the output buffer, which has room for kQrMaxCodewords.
    for (int version = 1; version <= 14; ++version)
        EXPECT_LE(ReadModel1Codewords(grid.data(), 4 * version + 17, 0, out), kQrMaxCodewords);

    // Dark modules with an empty function map would show any masking at once. Masks run from 0 to
    // 7, so 8 must return -1 and leave the modules as they were.
    std::vector<uint8_t> bits(21 * 21, 1), map(21 * 21, 0);
    EXPECT_EQ(ApplyMask(bits.data(), map.data(), 21, 8), -1);
    EXPECT_EQ(bits, std::vector<uint8_t>(21 * 21, 1));
}

// A grid stands for its transpose too, whatever else its cells hold besides
// the module bit; its flipped rows and another size are other grids.
TEST(QrGrid, SearchedGridsHoldAGridInBothOrientations)
{
    const int n = 25;
    std::mt19937 random(5);
    std::vector<uint8_t> grid(n * n), transposed(n * n), flipped(n * n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const uint8_t bit = random() & 1;
            // The high bit is set here but not in the transposed copy, so the two match only if
            // the comparison looks at the lowest bit alone.
            grid[r * n + c] = bit | 0x80;
            transposed[c * n + r] = bit;
            flipped[(n - 1 - r) * n + c] = bit;
        }
    SearchedGrids searched;
    EXPECT_FALSE(searched.holds(grid.data(), n));
    searched.add(grid.data(), n);
    EXPECT_TRUE(searched.holds(grid.data(), n));
    EXPECT_TRUE(searched.holds(transposed.data(), n));
    EXPECT_FALSE(searched.holds(flipped.data(), n));
    // Size 21 reads the first 441 of the 625 cells, so the call stays inside the buffer.
    EXPECT_FALSE(searched.holds(grid.data(), 21));
    searched.clear();
    EXPECT_FALSE(searched.holds(grid.data(), n));
}
