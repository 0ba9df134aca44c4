/*
 * Runs the exported decoder functions against fake readers, so what is checked is the code around
 * the readers: image acceptance, smoothing, reader selection, merging of results, settings and log
 * lines. A test fills a script with records and status codes and calls the decode function; the
 * fakes copy the script into the result areas they are handed and note what they saw. The fixture
 * installs the hooks before it connects, because connecting already calls one of them. Settings
 * and session are global to the process, so they are reset around each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "barvex.h"
#include "front_end.h"
#include "image.h"
#include "session.h"
#include "work_pool.h"

using namespace barvex;
namespace fs = std::filesystem;

namespace {

// Stand-in readers: each delivers what the test put in its script and
// records what it saw of the working image.
struct Script {
    std::vector<LinearResult> linear;
    std::vector<SymbolResult> qr, dataMatrix;
    // Success is coded differently per reader: the linear reader reports it with a nonzero status,
    // the other two with 0. These defaults therefore mean that all three succeed, and a test makes
    // a reader fail by changing its status.
    int linearStatus = 1, qrStatus = 0, dataMatrixStatus = 0;
    bool qrValid = true;
    int linearCount = -1;  // >= 0: the count the linear reader claims
    int reads = 0, fieldClears = 0, connects = 0;
    std::vector<uint8_t> seenPixels;
    // Starts at -1 so that a reader that never ran cannot pass for one that saw an empty pool.
    int poolCountSeen = -1;
};
// The hooks are plain function pointers without a context argument, so the fakes reach the running
// test's script through this global. It is valid from SetUp to TearDown.
Script* g_script = nullptr;

// Copies no more records than the area can hold, but announces the full number. An empty list
// leaves the area untouched, count included, so anything left in it from earlier would show up in
// the results.
void Fill(SymbolArea& area, const std::vector<SymbolResult>& records)
{
    for (size_t i = 0; i < records.size() && i < static_cast<size_t>(area.capacity); ++i)
        area.records[i] = records[i];
    // The count of the whole area travels in its first record, so it is written after the copy,
    // which would otherwise overwrite it.
    if (!records.empty())
        area.records[0].count = static_cast<int32_t>(records.size());
}

// Copies the pixels instead of keeping the pointer, since the working image is gone once the
// decode returns. The copy loop has no capacity check: a script must not hold more linear records
// than the area.
int FakeLinear(LinearArea& area)
{
    ++g_script->reads;
    const WorkingImage& image = CurrentImage();
    g_script->seenPixels.assign(image.pixels, image.pixels + image.width * image.height);
    g_script->poolCountSeen = WorkPoolState().count;
    for (size_t i = 0; i < g_script->linear.size(); ++i)
        area.records[i] = g_script->linear[i];
    if (!g_script->linear.empty()) {
        area.records[0].count = static_cast<int32_t>(g_script->linear.size());
        area.valid = 1;
    }
    // Overrides the count without supplying records, which lets a test claim 5000 or -7 results
    // while the area itself stays empty.
    if (g_script->linearCount >= 0) {
        area.records[0].count = g_script->linearCount;
        area.valid = 1;
    }
    return g_script->linearStatus;
}
// Sets the valid mark from the script even when there are no records, so status, mark and content
// can be varied independently.
int FakeQr(SymbolArea& area)
{
    ++g_script->reads;
    Fill(area, g_script->qr);
    area.valid = g_script->qrValid ? 1 : 0;
    return g_script->qrStatus;
}
// Leaves the area's valid mark alone, unlike the other two fakes; the front end has to take these
// records on the status alone.
int FakeDataMatrix(SymbolArea& area)
{
    ++g_script->reads;
    Fill(area, g_script->dataMatrix);
    return g_script->dataMatrixStatus;
}
void FakeClear()
{
    ++g_script->fieldClears;
}
// Leaves a recognisable value in one word of the option table, so a test can tell that connecting
// went through this hook and that the table was rebuilt.
void FakeConnectLinear(DecoderOptions&)
{
    ++g_script->connects;
    Settings().symbologyOptions->word[1] = 0xFFFFFFFFu;
}

// Eight consecutive numbers from base, so each coordinate reveals which corner and axis it came
// from after reordering.
SymbolQuad Quad(int base)
{
    return SymbolQuad{{{base, base + 1}, {base + 2, base + 3}, {base + 4, base + 5}, {base + 6, base + 7}}};
}

// The text is copied without a bound check and must fit the record's 256 bytes. The rest of the
// record is zero.
LinearResult Linear(const std::string& text, int id)
{
    LinearResult r{};
    std::memcpy(r.text, text.data(), text.size());
    r.length = static_cast<uint16_t>(text.size());
    r.symbologyId = id;
    r.quad = Quad(10);
    return r;
}

// Takes longer texts than a linear record does; one test passes 3000 characters. The base makes
// the corners of different symbols distinguishable.
SymbolResult Symbol(const std::string& text, int base = 100)
{
    SymbolResult r{};
    std::memcpy(r.text, text.data(), text.size());
    r.length = static_cast<uint16_t>(text.size());
    r.quad = Quad(base);
    return r;
}

// Reads by the stored length, not up to a terminator, because a text that fills its slot leaves no
// room for one.
std::string SlotText(const DecodeResults& r, int i)
{
    return std::string(reinterpret_cast<const char*>(r.text[i]), r.length[i]);
}

class FrontEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must precede decConnect, which calls the linear connect hook; g_script must be set by
        // then too, as that hook counts its calls there.
        Readers() = ReaderHooks{FakeConnectLinear, nullptr, nullptr, FakeLinear, FakeQr, FakeDataMatrix, FakeClear};
        g_script = &script_;
        ResetSettings();
        decConnect(this);
        setParameter(0, 6, 20, 0, 0);  // all three readers
        image_.assign(8 * 6, 200);
        // A nonzero fill pattern separates slots the decode cleared from slots it never wrote.
        std::memset(&results_, 0x5A, sizeof results_);
    }
    void TearDown() override
    {
        // Takes the fakes out before g_script becomes null, since they dereference it unchecked.
        ResetSession();  // the library's own readers, storage and connection as after loading
        g_script = nullptr;
        ResetSettings();
    }
    int Decode() { return decDecodeImage(8, 6, image_.data(), &results_); }

    Script script_;
    std::vector<uint8_t> image_;
    DecodeResults results_;
};

TEST_F(FrontEndTest, ResultsStandInReaderOrderWithCornersInOutlineOrder)
{
    script_.linear = {Linear("12345670", 2)};
    script_.qr = {Symbol("hello", 100)};
    script_.dataMatrix = {Symbol("dm", 200)};
    ASSERT_EQ(Decode(), 0);
    ASSERT_EQ(results_.count, 3);
    EXPECT_EQ(SlotText(results_, 0), "12345670");
    EXPECT_EQ(results_.type[0], 2);
    EXPECT_EQ(SlotText(results_, 1), "hello");
    EXPECT_EQ(results_.type[1], BARVEX_TYPE_QR);
    EXPECT_EQ(SlotText(results_, 2), "dm");
    EXPECT_EQ(results_.type[2], BARVEX_TYPE_DATAMATRIX);
    // p0, p1, p3, p2.
    const int32_t expected[8] = {100, 101, 102, 103, 106, 107, 104, 105};
    // Quad(100) holds the points (100,101), (102,103), (104,105), (106,107); the last two change
    // places so that the corners run around the outline.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(results_.corners[1][k], expected[k]) << k;
    // Unused slots are cleared.
    EXPECT_EQ(results_.text[3][0], 0);
    EXPECT_EQ(results_.length[3], 0);
    EXPECT_EQ(results_.type[99], 0);
    EXPECT_EQ(results_.text[1][5], 0);  // the clearing follows a shorter text
}

TEST_F(FrontEndTest, ReaderMaskChoosesTheReaders)
{
    script_.linear = {Linear("L", 0)};
    script_.qr = {Symbol("Q")};
    script_.dataMatrix = {Symbol("D")};
    const struct {
        int readerSet;
        const char* texts;
    } cases[] = {{0, "L"}, {1, "Q"}, {2, "D"}, {3, "LQ"}, {4, "LD"}, {5, "QD"}, {6, "LQD"}};
    // The joined texts check selection and order at once: set 5 must give "QD", so the linear
    // record is skipped and QR still comes before Data Matrix.
    for (const auto& c : cases) {
        setParameter(0, c.readerSet, 20, 0, 0);
        ASSERT_EQ(Decode(), 0);
        std::string texts;
        for (int i = 0; i < results_.count; ++i)
            texts += SlotText(results_, i);
        EXPECT_EQ(texts, c.texts) << c.readerSet;
    }
}

TEST_F(FrontEndTest, NothingFoundClearsTheResultsAndReturnsMinusOne)
{
    script_.qr = {Symbol("ignored")};
    script_.qrStatus = 10;  // the QR reader reports failure: its area is not copied
    script_.linearStatus = 0;
    script_.dataMatrixStatus = 4;
    script_.dataMatrix = {Symbol("ignored too")};
    EXPECT_EQ(Decode(), -1);
    EXPECT_EQ(results_.count, 0);
    EXPECT_EQ(results_.text[0][0], 0);
    EXPECT_EQ(results_.corners[50][3], 0);
    // Each collector clears the field selection when it ends, and step 5 once before.
    EXPECT_EQ(script_.fieldClears, 4);
}

// The linear reader also reports success here but stores nothing, so it adds no result and the
// single record must come from the Data Matrix area.
TEST_F(FrontEndTest, AnUnmarkedQrAreaIsNotCopiedButTheDataMatrixAreaAlwaysIs)
{
    script_.qr = {Symbol("q")};
    script_.qrValid = false;
    script_.dataMatrix = {Symbol("d")};
    ASSERT_EQ(Decode(), 0);
    ASSERT_EQ(results_.count, 1);
    EXPECT_EQ(SlotText(results_, 0), "d");
}

// Result areas carry nothing over: neither from the QR reader to the Data
// Matrix reader nor from one picture to the next.
TEST_F(FrontEndTest, EveryReaderStartsFromAnEmptyArea)
{
    script_.linear = {Linear("L", 1)};
    script_.qr = {Symbol("q1"), Symbol("q2")};
    ASSERT_EQ(Decode(), 0);
    // Had the two QR records stayed in the area for the next reader, the count would be 1 + 2 + 2
    // = 5.
    EXPECT_EQ(results_.count, 3);  // the Data Matrix reader stored nothing
    script_.linear.clear();
    script_.qr.clear();
    // The readers still report success, so -1 here comes from the empty areas and not from a
    // status.
    EXPECT_EQ(Decode(), -1);
    EXPECT_EQ(results_.count, 0);
}

TEST_F(FrontEndTest, KeepsTheFirstHundredResultsAndCutsLongTextsToTheSlot)
{
    // 60 linear, 100 QR and 50 Data Matrix records compete for 100 slots. The linear ones take
    // slots 0 to 59, the first 40 QR records take 60 to 99, and no Data Matrix record fits. Slot
    // 99 thus holds QR record 39, whose letter is 'a' + 13 = 'n'.
    for (int i = 0; i < 60; ++i)
        script_.linear.push_back(Linear("L" + std::to_string(i), 6));
    for (int i = 0; i < 100; ++i)
        script_.qr.push_back(Symbol(std::string(i == 0 ? 3000 : 10, static_cast<char>('a' + i % 26))));
    for (int i = 0; i < 50; ++i)
        script_.dataMatrix.push_back(Symbol("D"));
    ASSERT_EQ(Decode(), 0);
    ASSERT_EQ(results_.count, 100);
    EXPECT_EQ(SlotText(results_, 59), "L59");
    EXPECT_EQ(results_.length[60], 256);  // cut: the length says what the slot holds
    EXPECT_EQ(SlotText(results_, 60), std::string(256, 'a'));
    EXPECT_EQ(results_.type[99], BARVEX_TYPE_QR);
    EXPECT_EQ(SlotText(results_, 99), std::string(10, static_cast<char>('a' + 39 % 26)));
}

TEST_F(FrontEndTest, ImplausibleRecordsFromAReaderStayInsideTheirSlots)
{
    script_.linear = {Linear("x", 1), Linear("y", 1)};
    script_.linear[1].length = 4000;  // beyond its own 256-byte text
    ASSERT_EQ(Decode(), 0);
    EXPECT_EQ(results_.length[1], 256);
    // A count beyond the area is held to the area's 100 records.
    script_.linear.clear();
    script_.linearCount = 5000;
    ASSERT_EQ(Decode(), 0);
    EXPECT_EQ(results_.count, 100);
    script_.linearCount = -7;
    // A negative count is treated as nothing found, not as a huge unsigned number.
    EXPECT_EQ(Decode(), -1);
}

TEST_F(FrontEndTest, ReadersSeeASmoothedCopyOfTheImageAndAnEmptyPool)
{
    // A single bright pixel is needed because smoothing would leave a uniform image as it is, and
    // the comparisons below would prove nothing.
    image_ = {0, 0, 0, 0,   0, 0, 0, 0,  //
              0, 0, 0, 0,   0, 0, 0, 0,  //
              0, 0, 0, 255, 0, 0, 0, 0,  //
              0, 0, 0, 0,   0, 0, 0, 0,  //
              0, 0, 0, 0,   0, 0, 0, 0,  //
              0, 0, 0, 0,   0, 0, 0, 0};
    const std::vector<uint8_t> original = image_;
    WorkPoolReset();
    WorkPoolAlloc(100);  // left over from before: the decode empties the pool
    Decode();
    EXPECT_EQ(image_, original);
    EXPECT_EQ(script_.poolCountSeen, 0);
    // With smoothing flag 0 the readers get two passes of the three-point filter; flag 1, set
    // further down, gives one 5x5 pass instead.
    std::vector<uint8_t> twice = original;
    SmoothImage3Point(twice.data(), 8, 6);
    SmoothImage3Point(twice.data(), 8, 6);
    EXPECT_EQ(script_.seenPixels, twice);
    EXPECT_NE(twice, original);

    setParameter(0, 6, 20, 1, 0);
    Decode();
    std::vector<uint8_t> mean(original.size());
    SmoothImage5x5Into(original.data(), mean.data(), 8, 6);
    EXPECT_EQ(script_.seenPixels, mean);
    EXPECT_EQ(CurrentImage().pixels, nullptr);  // the copy lives only during the decode
}

TEST_F(FrontEndTest, UnusableImagesGiveMinusTwoAndLeaveTheResultsUntouched)
{
    // Both records are filled bytewise, padding included, so memcmp can show that not one byte was
    // written. The last case has sides whose product does not fit 32 bits.
    DecodeResults untouched;
    std::memset(&untouched, 0x5A, sizeof untouched);
    const struct {
        int width, height;
        bool pixels, results;
    } cases[] = {
        {8, 6, false, true},    {8, 6, true, false},    {0, 6, true, true},
        {8, 0, true, true},     {-8, 6, true, true},    {8, -6, true, true},
        {32768, 1, true, true}, {1, 32768, true, true}, {INT32_MAX, INT32_MAX, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            decDecodeImage(c.width, c.height, c.pixels ? image_.data() : nullptr, c.results ? &results_ : nullptr),
            BARVEX_DECODE_NO_IMAGE)
            << c.width << "x" << c.height;
        EXPECT_EQ(std::memcmp(&results_, &untouched, sizeof untouched), 0) << c.width << "x" << c.height;
    }
    EXPECT_EQ(script_.reads, 0);
    // One pixel is an image like any other, and so is the widest and the
    // tallest one accepted: the limit itself is still inside.
    const uint8_t pixel = 9;
    EXPECT_EQ(decDecodeImage(1, 1, &pixel, &results_), -1);
    // Taken from the first accepted decode, so the final check holds for whatever number of
    // readers is enabled.
    const int readsPerDecode = script_.reads;
    ASSERT_GT(readsPerDecode, 0);
    const std::vector<uint8_t> line(BARVEX_MAX_IMAGE_SIDE, 200);
    EXPECT_EQ(decDecodeImage(BARVEX_MAX_IMAGE_SIDE, 1, line.data(), &results_), -1);
    EXPECT_EQ(decDecodeImage(1, BARVEX_MAX_IMAGE_SIDE, line.data(), &results_), -1);
    EXPECT_EQ(script_.reads, 3 * readsPerDecode);
}

TEST_F(FrontEndTest, SetParameterWritesOnlyValuesInRange)
{
    // Drops the values SetUp wrote, so the checks after the first call see the defaults wherever
    // an argument is out of range.
    ResetSettings();
    setParameter(5, 9, 25, 0, 0);
    EXPECT_EQ(Settings().linearScanMode, 3);
    EXPECT_EQ(Settings().readerMask, 3);
    EXPECT_EQ(Settings().linearResultLimit, 25);
    EXPECT_EQ(Settings().locatorBudget, 3840);
    setParameter(-1, -1, 150, 2, 1);
    // Each argument is judged on its own: the mode and reader set of -1 are ignored while the
    // limit of 150 in the same call is stored.
    EXPECT_EQ(Settings().linearScanMode, 3);
    EXPECT_EQ(Settings().readerMask, 3);
    EXPECT_EQ(Settings().linearResultLimit, 150);
    EXPECT_EQ(Settings().locatorBudget, 3840);  // above 100 keeps the budget
    EXPECT_EQ(Settings().smoothFlag, 2);
    EXPECT_EQ(Settings().logFlag, 1);
    const struct {
        int level, budget;
    } budgets[] = {{-5, 2560}, {0, 2560},  {20, 2560},  {21, 3840},  {30, 3840},  {31, 5120},
                   {55, 7680}, {70, 8960}, {71, 10240}, {90, 11520}, {91, 12800}, {100, 12800}};
    // The expected budgets grow by 1280 for each started ten of the level, with a floor of 2560:
    // level 55 lies in the sixth ten, giving 6 x 1280 = 7680, and level 21 in the third, giving
    // 3840.
    for (const auto& b : budgets) {
        setParameter(0, 0, b.level, 0, 0);
        EXPECT_EQ(Settings().locatorBudget, b.budget) << b.level;
    }
    // Reader sets are numbers, masks are bits: 1 is linear, 2 QR and 4 Data Matrix, so set 4
    // (linear and Data Matrix) becomes 5.
    const int masks[7] = {1, 2, 4, 3, 5, 6, 7};
    for (int set = 0; set < 7; ++set) {
        setParameter(set % 3, set, 20, 0, 0);
        EXPECT_EQ(Settings().readerMask, masks[set]);
        EXPECT_EQ(Settings().linearScanMode, set % 3 + 1);
    }
    // Settings survive a new connection.
    setParameter(1, 2, 40, 1, 0);
    decConnect(this);
    EXPECT_EQ(Settings().readerMask, 4);
    EXPECT_EQ(Settings().linearResultLimit, 40);
    EXPECT_EQ(Settings().smoothFlag, 1);
}

TEST_F(FrontEndTest, TypeMaskEditsOnlyTheEnableBitOfTheTenWordsAndConnectRebuildsTheTable)
{
    SymbologyOptionTable& table = *Settings().symbologyOptions;
    // Listed by mask bit: 0x4 is bit 2 and selects words[2], which is word 6. Hence word 6 alone
    // keeps its enable bit 0x00400000 in the first check, while the low bits 0xABC survive in all
    // ten.
    const int words[10] = {1, 5, 6, 9, 10, 22, 11, 18, 20, 23};
    for (uint32_t& w : table.word)
        w = 0x00400ABCu;  // enable bit and some option bits
    setC1DDecType(0x4);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(table.word[words[i]], words[i] == 6 ? 0x00400ABCu : 0x00000ABCu) << words[i];
    // Bit 0x1 governs every Code 128 form (words 0 to 3); word 4 is none of them.
    for (int w : {0, 2, 3})
        EXPECT_EQ(table.word[w], 0x00000ABCu) << w;
    EXPECT_EQ(table.word[4], 0x00400ABCu);
    setC1DDecType(0x3FF);
    for (int w : words)
        EXPECT_EQ(table.word[w], 0x00400ABCu);
    for (int w : {0, 2, 3})
        EXPECT_EQ(table.word[w], 0x00400ABCu) << w;
    // decConnect rebuilds the table through the linear reader: the mask is lost.
    setC1DDecType(0);
    const int before = script_.connects;
    EXPECT_EQ(decConnect(nullptr), -1);  // a null block still connects
    EXPECT_EQ(script_.connects, before + 1);
    EXPECT_EQ(table.word[1], 0xFFFFFFFFu);
    // The mask of 0 had left 0xABC in this word, so 0 shows that the table was cleared before the
    // linear reader filled it.
    EXPECT_EQ(table.word[5], 0u);
    script_.dataMatrix = {Symbol("after null connect")};
    EXPECT_EQ(Decode(), 0);
}

TEST_F(FrontEndTest, RevisionIsEightBytesWithoutTerminator)
{
    // One byte longer than the revision: the 'X' in the ninth place must survive, which shows that
    // no terminator is written.
    char buffer[9];
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(decGetAPIRevision(buffer), buffer);
    EXPECT_EQ(std::string(buffer, 9), "2.01.000X");
    EXPECT_EQ(decGetAPIRevision(nullptr), nullptr);
}

TEST_F(FrontEndTest, StageMarkersOfTheFrontEndInOrder)
{
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "frontendlogXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern, previous = fs::current_path();
    // The log files appear in the current directory, so the test moves into an empty folder and
    // returns before deleting it.
    fs::current_path(folder);
    setParameter(0, 6, 20, 0, 1);
    script_.linearStatus = 0;
    script_.qrStatus = 10;
    script_.dataMatrixStatus = 1;
    Decode();
    script_.dataMatrixStatus = 0;
    script_.dataMatrix = {Symbol("d")};
    // Reader set 2 runs the Data Matrix reader alone, so the second decode adds no C1DD or QR
    // markers.
    setParameter(0, 2, 20, 0, 1);
    Decode();
    setParameter(0, 2, 20, 0, 0);
    Decode();  // logging off again: no more lines
    fs::current_path(previous);

    std::string all;
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename().string().rfind("log", 0), 0u);
        // Binary mode keeps the carriage return that the check below expects at the end of each
        // line.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        all += s.str();
    }
    fs::remove_all(folder);
    std::vector<std::string> markers;
    std::istringstream lines(all);
    for (std::string line; std::getline(lines, line);) {
        ASSERT_GE(line.size(), 24u);
        EXPECT_EQ(line.back(), '\r');
        // Cuts the 22-character prefix and the final carriage return: a line with "DM_After" has
        // 22 + 8 + 1 = 31 characters, and 31 - 23 leaves 8. The minimum length of 24 guarantees a
        // marker of at least one character.
        markers.push_back(line.substr(22, line.size() - 23));
    }
    const std::vector<std::string> expected = {"C1DDe1_Before", "C1DDe1_After", "QR_Before", "QR_After", "DM_Before",
                                               "DM_After",      "Dec_Fail",     "DM_Before", "DM_After", "Dec_Suc"};
    EXPECT_EQ(markers, expected);
}

}  // namespace
