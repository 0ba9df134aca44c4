#include "qr_stage.h"

#include <algorithm>
#include <cstring>

#include "image.h"
#include "primitives.h"
#include "qr_alignment.h"
#include "qr_bitstream.h"
#include "qr_codewords.h"
#include "qr_finder.h"
#include "qr_finder_geometry.h"
#include "qr_grouping.h"
#include "qr_state.h"
#include "qr_symbol_geometry.h"
#include "qr_version1.h"
#include "stage_log.h"
#include "work_pool.h"

namespace barvex {

namespace {

constexpr int kMaxStoredSymbols = 100;
constexpr int kMaxUsedFinders = 253;
constexpr int kTextStoreLimit = 7279;

QrOptions g_options{1, 0, 2, 1};

struct StoredSymbol {
    SymbolQuad outline;
    int offset;
    int length;
};

// What one ReadQrSymbols keeps between candidates.
struct QrStage {
    uint8_t textStore[kQrTextCapacity];
    int textUsed = 0;
    StoredSymbol stored[kMaxStoredSymbols];
    int storedCount = 0;
    SymbolQuad outlines[kMaxStoredSymbols];
    int outlineCount = 0;
    Point usedFinders[kMaxUsedFinders];
    int usedCount = 0;
    FinderPattern group[3];
    int groupCount = 0;
    int groupKind = 0;
} g_stage;

Point finderCentrePixels(const FinderPattern& f) { return Point{f.centreX / 16, f.centreY / 16}; }

bool alreadyRead(const FinderPattern* group, int count)
{
    for (int i = 0; i < count; ++i) {
        const Point c = finderCentrePixels(group[i]);
        for (int o = 0; o < g_stage.outlineCount; ++o)
            if (IsPointInQuad(c, g_stage.outlines[o]))
                return true;
        for (int u = 0; u < g_stage.usedCount; ++u)
            if (g_stage.usedFinders[u].x == group[i].centreX && g_stage.usedFinders[u].y == group[i].centreY)
                return true;
    }
    return false;
}

void rememberUsedFinders(const FinderPattern* group, int count)
{
    for (int i = 0; i < count && g_stage.usedCount < kMaxUsedFinders; ++i)
        g_stage.usedFinders[g_stage.usedCount++] = Point{group[i].centreX, group[i].centreY};
}

ModuleGrid moduleGrid(QrSymbolState& st)
{
    ModuleGrid grid{};
    grid.grey = st.greyModules;
    grid.bits = st.bitGrid;
    grid.columns = grid.rows = st.size;
    grid.invert = st.polarity;
    grid.margin = 10;
    grid.neighbourCheck = st.moduleSize > 8 ? 0 : 1;
    return grid;
}

void flipRows(uint8_t* grid, int n)
{
    for (int r = 0; r < n / 2; ++r)
        for (int c = 0; c < n; ++c)
            std::swap(grid[r * n + c], grid[(n - 1 - r) * n + c]);
}

int failureCode()
{
    QrSymbolState& st = QrState();
    st.failureCode = st.errorStatus != kQrStatusNone ? 20 : 10;
    return st.failureCode;
}

bool tryModel2(int size)
{
    if (DecodeModel2Grid(size) != 0)
        return false;
    QrState().modelCode = kQrModel2;
    return true;
}

bool tryModel1(int size)
{
    QrSymbolState& st = QrState();
    int level, mask;
    Model1LevelAndMask(st.model1FormatWord, &level, &mask);
    static uint8_t codewords[kQrMaxCodewords];
    ReadModel1Codewords(st.bitGrid, size, mask, codewords);
    const int dataCount = CorrectModel1Blocks(codewords);
    if (dataCount > 0 && DecodeBitStream(codewords, dataCount, (size - 17) / 4 - 1, st.text, true) == 0) {
        st.modelCode = kQrModel1;
        return true;
    }
    st.failureCode = 10;
    return false;
}

// Stores a decoded symbol; false when the text store is full.
bool storeSymbol()
{
    QrSymbolState& st = QrState();
    if (st.textLength <= 0)
        return true;
    if (g_stage.textUsed + st.textLength > kTextStoreLimit)
        return false;
    SymbolQuad outline = st.outline;
    if (g_stage.outlineCount < kMaxStoredSymbols)
        g_stage.outlines[g_stage.outlineCount++] = outline;
    int64_t sx = 0, sy = 0;
    for (const Point& p : outline.p) {
        sx += p.x;
        sy += p.y;
    }
    if (sx / 4 == 0 && sy / 4 == 0) {
        // The version-1 shortcut sets no outline: take the finder centres.
        const QrGeometry& g = QrGeom();
        const Point p0{g.slots[0].summary.x, g.slots[0].summary.y};
        const Point p1{g.slots[1].summary.x, g.slots[1].summary.y};
        const Point p2{g.slots[2].summary.x, g.slots[2].summary.y};
        outline.p[0] = p0;
        outline.p[1] = p1;
        outline.p[2] = p2;
        outline.p[3] = Point{p1.x + p2.x - p0.x, p1.y + p2.y - p0.y};
    }
    if (g_stage.storedCount < kMaxStoredSymbols) {
        std::memcpy(g_stage.textStore + g_stage.textUsed, st.text, size_t(st.textLength));
        g_stage.stored[g_stage.storedCount++] = StoredSymbol{outline, g_stage.textUsed, st.textLength};
        g_stage.textUsed += st.textLength;
    }
    return true;
}

}  // namespace

void ConnectQrReader() { g_options = QrOptions{1, 0, 2, 1}; }

const QrOptions& CurrentQrOptions() { return g_options; }

int DecodeQrGrid(int forceAdaptive)
{
    QrSymbolState& st = QrState();
    const int size = st.size;
    if (size <= 20 || size > kQrMaxSize)
        return 50;
    const int score = GridContrastScore(st.greyModules, size);
    ModuleGrid grid = moduleGrid(st);
    if (forceAdaptive || st.moduleSize >= 4 || score <= 80) {
        BinarizeModuleGridAdaptive(grid);
    } else if (!BinarizeModuleGrid(grid)) {
        return 50;
    }
    static uint8_t bitsCopy[kQrMaxModules], greyCopy[kQrMaxModules], scratch[kQrMaxModules];
    const size_t cells = size_t(size) * size;
    std::memcpy(bitsCopy, st.bitGrid, cells);
    std::memcpy(greyCopy, st.greyModules, cells);
    BuildFunctionMap(size);

    if (st.model1Candidate && size <= 73) {
        if (tryModel1(size))
            return 0;
    }
    if (!st.model2Flag)
        return failureCode();
    if (tryModel2(size))
        return 0;

    auto restore = [&](bool flip) {
        std::memcpy(st.bitGrid, bitsCopy, cells);
        std::memcpy(st.greyModules, greyCopy, cells);
        if (flip) {
            flipRows(st.bitGrid, size);
            flipRows(st.greyModules, size);
        }
    };
    restore(true);
    BuildFunctionMap(size);
    if (tryModel2(size))
        return 0;

    // The group's own layout: a re-orientation may have changed the geometry's.
    const int layout = st.layoutCode;
    if (!QrGeom().orientationSettled && st.version < 14 && (layout == 3 || layout == 4)) {
        for (int flip = 0; flip < 2; ++flip) {
            restore(flip == 1);
            const int degrees = layout == 3 ? 90 : 180;
            RotateSquareGrid(st.bitGrid, scratch, size, degrees);
            RotateSquareGrid(st.greyModules, scratch, size, degrees);
            BuildFunctionMap(size);
            if (tryModel2(size))
                return 0;
        }
    }
    return failureCode();
}

int DecodeEqualizedGrid()
{
    QrSymbolState& st = QrState();
    const int size = st.size;
    if (size <= 20 || size > kQrMaxSize)
        return 50;
    static uint8_t equalized[kQrMaxModules];
    const int rect[4] = {0, 0, size - 1, size - 1};
    EqualizeHistogram(st.greyModules, size, rect, equalized);
    std::memcpy(st.greyModules, equalized, size_t(size) * size);
    ModuleGrid grid = moduleGrid(st);
    if (!BinarizeModuleGrid(grid))
        return 50;
    BuildFunctionMap(size);
    return tryModel2(size) ? 0 : failureCode();
}

int DecodeSampledSymbol()
{
    QrSymbolState& st = QrState();
    QrGeometry& g = QrGeom();
    static AlignmentTable table;
    if (!PrepareQrSampling(table))
        return 70;
    if (!SampleQrGrid(table))
        return 60;
    uint8_t samples21[21 * 21];
    if (st.size == 21)
        std::memcpy(samples21, st.greyModules, sizeof samples21);
    if (DecodeQrGrid(0) == 0)
        return 0;
    if (st.size == 21) {
        std::memcpy(st.greyModules, samples21, sizeof samples21);
        if (DecodeEqualizedGrid() == 0)
            return 0;
    }
    if (st.size >= 25 && st.size <= 45 && g.layoutCode == 1) {
        CorrectCurvedSymbol();
        if (DecodeQrGrid(0) == 0)
            return 0;
    }
    if (g_stage.groupCount == 3 && st.size == 21 && ResampleSavedGroup() && DecodeQrGrid(0) == 0)
        return 0;
    // Only this symbol's own points: a stale grid would read the previous symbol again.
    if (st.size == 21 && g.samplePointsValid && g.samplePointsSize == 21) {
        BlendSampleRows(g.samplePointsCopy, 21);
        SamplePointsIntoModules(g.samplePoints, 21 * 21, st.greyModules);
        if (DecodeQrGrid(0) == 0)
            return 0;
        if (DecodeWithFourthCorner() == 0)
            return 0;
    }
    return st.failureCode;
}

int DecodeNextQrSymbol()
{
    const WorkingImage& img = CurrentImage();
    void* block = WorkPoolAlloc(img.width * img.height);
    if (!block)
        return 3;
    struct BlockGuard {
        void* p;
        ~BlockGuard() { WorkPoolFree(&p, 1); }
    } guard{block};

    FinderPattern* group = g_stage.group;
    int kind = 0;
    const int count = NextFinderGroup(group, &kind);
    if (count == 0)
        return 3;
    g_stage.groupCount = count;
    g_stage.groupKind = kind;
    if (count == 3)
        SaveFinderGroup(group);
    if (alreadyRead(group, count))
        return 10;

    QrSymbolState& st = QrState();
    ResetQrSymbolState();
    ResetQrGeometry();
    st.polarity = group[0].polarity == 0 ? 1 : 0;
    st.model1Candidate = 1;
    SelectImageSampler(img.pixels, img.width, img.height);
    SetUpFinderGeometry(group, count, kind);
    if (count == 1)
        return 10;  // Micro QR stays off

    const bool geometry = EstimateQrGeometry();
    if (geometry && count == 3 && st.size == 21 && g_options.qrEnabled &&
        img.width * img.height >= Version1BufferSize(21)) {
        uint8_t* buffer = static_cast<uint8_t*>(block);
        if (ReadVersion1Grid(group, 21, buffer)) {
            std::memcpy(st.greyModules, buffer, 21 * 21);
            if (DecodeQrGrid(0) == 0) {
                // The shortcut leaves no outline to remember, so its finders
                // are what keeps a later group from reading this symbol again.
                rememberUsedFinders(group, count);
                return 0;
            }
        }
    }
    if (!geometry || !g_options.qrEnabled || DecodeSampledSymbol() != 0)
        return 10;
    rememberUsedFinders(group, count);
    return 1;
}

int ReadQrSymbols(SymbolArea& area)
{
    const WorkingImage& img = CurrentImage();
    g_stage.textUsed = 0;
    g_stage.storedCount = g_stage.outlineCount = g_stage.usedCount = 0;
    QrState().textLength = 0;
    area.valid = 0;
    ResetQrFinderDetector(img.width);
    ResetQrFinderGrouping(img.width, img.height);
    WriteStageLog("QR_dectbefore");
    FindQrFinderPatterns();
    WriteStageLog("QR_dectAfter");
    WriteStageLog("QR_dealBefore");
    for (;;) {
        const int r = DecodeNextQrSymbol();
        if (r == 3)
            break;
        if (r != 10 && !storeSymbol())
            break;
    }
    WriteStageLog("QR_dealAfter");
    area.valid = 1;
    if (g_stage.storedCount == 0) {
        WriteStageLog("QR_decFail");
        return 10;
    }
    const int n = std::min(g_stage.storedCount, area.capacity);
    for (int i = 0; i < n; ++i) {
        SymbolResult& rec = area.records[i];
        const StoredSymbol& s = g_stage.stored[i];
        const int length = std::min(s.length, kSymbolTextBytes);
        std::memcpy(rec.text, g_stage.textStore + s.offset, size_t(length));
        rec.length = uint16_t(length);
        rec.quad = s.outline;
    }
    area.records[0].count = n;
    WriteStageLog("QR_decSuc");
    return 0;
}

}  // namespace barvex
