#include "qr_stage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "image.h"
#include "primitives.h"
#include "qr_alignment.h"
#include "qr_bitstream.h"
#include "qr_codewords.h"
#include "qr_finder.h"
#include "qr_finder_geometry.h"
#include "qr_grouping.h"
#include "qr_reader.h"
#include "qr_state.h"
#include "qr_symbol_geometry.h"
#include "qr_version1.h"
#include "stage_log.h"
#include "work_pool.h"

namespace barvex {

namespace {

constexpr int kTextStoreLimit = 7279;
// Up to about 1280 x 1024 the second pass scans every third row.
constexpr int64_t kSmallPicturePixels = 1300000;

Point finderCentrePixels(const FinderPattern& f) { return Point{f.centreX / 16, f.centreY / 16}; }

bool alreadyRead(QrReader& r, const FinderPattern* group, int count)
{
    for (int i = 0; i < count; ++i) {
        const Point c = finderCentrePixels(group[i]);
        for (int o = 0; o < r.stage.outlineCount; ++o)
            if (IsPointInQuad(c, r.stage.outlines[o]))
                return true;
        for (int u = 0; u < r.stage.usedCount; ++u)
            if (r.stage.usedFinders[u].x == group[i].centreX && r.stage.usedFinders[u].y == group[i].centreY)
                return true;
    }
    return false;
}

void rememberUsedFinders(QrReader& r, const FinderPattern* group, int count)
{
    for (int i = 0; i < count && r.stage.usedCount < kQrMaxUsedFinders; ++i)
        r.stage.usedFinders[r.stage.usedCount++] = Point{group[i].centreX, group[i].centreY};
}

// The grey spread between the darkest and the brightest tenth of the grid.
int greySpread(const uint8_t* grey, int cells)
{
    int histogram[256] = {};
    for (int i = 0; i < cells; ++i)
        ++histogram[grey[i]];
    int low = 0, high = 255;
    for (int seen = 0; low < 255 && (seen += histogram[low]) < cells / 10;)
        ++low;
    for (int seen = 0; high > 0 && (seen += histogram[high]) < cells / 10;)
        --high;
    return std::max(0, high - low);
}

ModuleGrid moduleGrid(QrSymbolState& st)
{
    ModuleGrid grid{};
    grid.grey = st.greyModules;
    grid.bits = st.bitGrid;
    grid.columns = grid.rows = st.size;
    grid.invert = st.polarity;
    // A module is an outlier only when it stands out from both neighbours
    // by a real part of the symbol's contrast: ten grey levels alone would
    // turn a dark module sampled at 31 between two at 20 into a light one.
    grid.margin = std::max(10, greySpread(st.greyModules, st.size * st.size) / 4);
    grid.neighbourCheck = st.moduleSize > 8 ? 0 : 1;
    return grid;
}

void flipRows(uint8_t* grid, int n)
{
    for (int r = 0; r < n / 2; ++r)
        for (int c = 0; c < n; ++c)
            std::swap(grid[r * n + c], grid[(n - 1 - r) * n + c]);
}

int failureCode(QrReader& r)
{
    QrSymbolState& st = r.symbol;
    st.failureCode = st.errorStatus != kQrStatusNone ? 20 : 10;
    return st.failureCode;
}

bool tryModel2(QrReader& r, int size)
{
    if (DecodeModel2Grid(r.symbol, size) != 0)
        return false;
    r.symbol.modelCode = kQrModel2;
    return true;
}

bool tryModel1(QrReader& r, int size)
{
    QrSymbolState& st = r.symbol;
    int level, mask;
    Model1LevelAndMask(st.model1FormatWord, &level, &mask);
    uint8_t* codewords = st.codewords;
    ReadModel1Codewords(st.bitGrid, size, mask, codewords);
    const int dataCount = CorrectModel1Blocks(st, codewords);
    if (dataCount > 0 && DecodeBitStream(st, codewords, dataCount, (size - 17) / 4 - 1, st.text, true) == 0) {
        st.modelCode = kQrModel1;
        return true;
    }
    st.failureCode = 10;
    return false;
}

// Stores a decoded symbol; false when the text store is full.
bool storeSymbol(QrReader& r)
{
    QrSymbolState& st = r.symbol;
    if (st.textLength <= 0)
        return true;
    if (r.stage.textUsed + st.textLength > kTextStoreLimit)
        return false;
    SymbolQuad outline = st.outline;
    if (r.stage.outlineCount < kQrMaxStoredSymbols)
        r.stage.outlines[r.stage.outlineCount++] = outline;
    int64_t sx = 0, sy = 0;
    for (const Point& p : outline.p) {
        sx += p.x;
        sy += p.y;
    }
    if (sx / 4 == 0 && sy / 4 == 0) {
        // The version-1 shortcut sets no outline: take the finder centres.
        const QrGeometry& g = r.geometry;
        const Point p0{g.slots[0].summary.x, g.slots[0].summary.y};
        const Point p1{g.slots[1].summary.x, g.slots[1].summary.y};
        const Point p2{g.slots[2].summary.x, g.slots[2].summary.y};
        outline.p[0] = p0;
        outline.p[1] = p1;
        outline.p[2] = p2;
        outline.p[3] = Point{p1.x + p2.x - p0.x, p1.y + p2.y - p0.y};
    }
    if (r.stage.storedCount < kQrMaxStoredSymbols) {
        std::memcpy(r.stage.textStore + r.stage.textUsed, st.text, size_t(st.textLength));
        r.stage.stored[r.stage.storedCount++] = QrStoredSymbol{outline, r.stage.textUsed, st.textLength};
        r.stage.textUsed += st.textLength;
    }
    return true;
}


// Version 1: the grid through a re-estimated fourth corner, blended rows
// first with the adaptive binarizer, then the plain points; 0 when decoded.
int decodeWithFourthCorner(QrReader& r)
{
    Point points[21 * 21];
    if (!FourthCornerGrid(r, points))
        return 10;
    QrGeometry& g = r.geometry;
    std::memcpy(g.samplePoints, points, sizeof points);
    BlendSampleRows(g, points, 21);
    SamplePointsIntoModules(g.samplePoints, 21 * 21, r.symbol.greyModules);
    if (DecodeQrGrid(r, 1) == 0)
        return 0;
    SamplePointsIntoModules(points, 21 * 21, r.symbol.greyModules);
    return DecodeQrGrid(r, 0) == 0 ? 0 : 10;
}

// Decodes one group after another until none is left or the text store is full.
void decodeGroups(QrReader& r)
{
    for (;;) {
        const int result = DecodeNextQrSymbol(r);
        if (result == 3)
            break;
        if (result != 10 && !storeSymbol(r))
            break;
    }
}

// The smoothing that tames noise also fills in the one-module light rings
// of finders two pixels a module wide. When the smoothed picture gave no
// symbol, the whole stage runs once more on the caller's own picture.
void readUnsmoothedPicture(QrReader& r)
{
    WorkingImage& image = CurrentImage();
    const WorkingImage smoothed = image;
    const uint8_t* caller = CallerPixels();
    if (!caller || !smoothed.pixels)
        return;
    void* copy = WorkPoolAlloc(smoothed.width * smoothed.height);
    if (!copy)
        return;
    std::memcpy(copy, caller, size_t(smoothed.width) * smoothed.height);
    image = WorkingImage{static_cast<uint8_t*>(copy), smoothed.width, smoothed.height};
    SelectImageSampler(image.pixels, image.width, image.height);
    // Small pictures hold small symbols: a finder of two or three pixels a
    // module shows its proportions on only one or two of every fourth row.
    const bool small = int64_t(image.width) * image.height <= kSmallPicturePixels;
    r.startDecode(small ? 3 : 4);
    FindQrFinderPatterns(r.detector);
    decodeGroups(r);
    image = smoothed;
    SelectImageSampler(image.pixels, image.width, image.height);
    WorkPoolFree(&copy, 1);
}

// The candidate's state as its group sets it up, before any estimate.
void startGroupCandidate(QrReader& r, const FinderPattern* group, int count, int kind)
{
    const WorkingImage& img = CurrentImage();
    r.startCandidate();
    r.symbol.polarity = group[0].polarity == 0 ? 1 : 0;
    r.symbol.model1Candidate = 1;
    SelectImageSampler(img.pixels, img.width, img.height);
    SetUpFinderGeometry(r, group, count, kind);
}

// The other size next to the measured spacing when the measurement lies
// off the chosen size and no version information settled it; 0 otherwise.
int neighbouringSize(const QrReader& r)
{
    const QrGeometry& g = r.geometry;
    const int size = r.symbol.size;
    if (g.versionRead || size < kQrMinSize || std::abs(g.sizeEstimate - size) < 0.5)
        return 0;
    const int other = g.sizeEstimate < size ? size - 4 : size + 4;
    return other >= kQrMinSize && other <= kQrMaxSize ? other : 0;
}

}  // namespace

int DecodeQrGrid(QrReader& r, int forceAdaptive)
{
    QrSymbolState& st = r.symbol;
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
    uint8_t *bitsCopy = st.bitsCopy, *greyCopy = st.greyCopy, *scratch = st.gridScratch;
    const size_t cells = size_t(size) * size;
    std::memcpy(bitsCopy, st.bitGrid, cells);
    std::memcpy(greyCopy, st.greyModules, cells);
    BuildFunctionMap(st, size);

    if (st.model1Candidate && size <= 73) {
        if (tryModel1(r, size))
            return 0;
    }
    if (!st.model2Flag)
        return failureCode(r);
    if (tryModel2(r, size))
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
    BuildFunctionMap(st, size);
    if (tryModel2(r, size))
        return 0;

    // The group's own layout: a re-orientation may have changed the geometry's.
    const int layout = st.layoutCode;
    if (!r.geometry.orientationSettled && st.version < 14 && (layout == 3 || layout == 4)) {
        for (int flip = 0; flip < 2; ++flip) {
            restore(flip == 1);
            const int degrees = layout == 3 ? 90 : 180;
            RotateSquareGrid(st.bitGrid, scratch, size, degrees);
            RotateSquareGrid(st.greyModules, scratch, size, degrees);
            BuildFunctionMap(st, size);
            if (tryModel2(r, size))
                return 0;
        }
    }
    return failureCode(r);
}

int DecodeEqualizedGrid(QrReader& r)
{
    QrSymbolState& st = r.symbol;
    const int size = st.size;
    if (size <= 20 || size > kQrMaxSize)
        return 50;
    uint8_t* equalized = st.gridScratch;
    const int rect[4] = {0, 0, size - 1, size - 1};
    EqualizeHistogram(st.greyModules, size, rect, equalized);
    std::memcpy(st.greyModules, equalized, size_t(size) * size);
    ModuleGrid grid = moduleGrid(st);
    if (!BinarizeModuleGrid(grid))
        return 50;
    BuildFunctionMap(st, size);
    return tryModel2(r, size) ? 0 : failureCode(r);
}

int DecodeSampledSymbol(QrReader& r)
{
    QrSymbolState& st = r.symbol;
    QrGeometry& g = r.geometry;
    AlignmentTable& table = r.alignment;
    if (!PrepareQrSampling(r, table))
        return 70;
    if (!SampleQrGrid(r, table))
        return 60;
    uint8_t samples21[21 * 21];
    if (st.size == 21)
        std::memcpy(samples21, st.greyModules, sizeof samples21);
    if (DecodeQrGrid(r, 0) == 0)
        return 0;
    if (st.size == 21) {
        std::memcpy(st.greyModules, samples21, sizeof samples21);
        if (DecodeEqualizedGrid(r) == 0)
            return 0;
    }
    if (st.size >= 25 && st.size <= 45 && g.layoutCode == 1) {
        CorrectCurvedSymbol(r);
        if (DecodeQrGrid(r, 0) == 0)
            return 0;
    }
    if (r.stage.groupCount == 3 && st.size == 21 && ResampleSavedGroup(r) && DecodeQrGrid(r, 0) == 0)
        return 0;
    // Only this symbol's own points: a stale grid would read the previous symbol again.
    if (st.size == 21 && g.samplePointsValid && g.samplePointsSize == 21) {
        BlendSampleRows(g, g.samplePointsCopy, 21);
        SamplePointsIntoModules(g.samplePoints, 21 * 21, st.greyModules);
        if (DecodeQrGrid(r, 0) == 0)
            return 0;
        if (decodeWithFourthCorner(r) == 0)
            return 0;
    }
    return st.failureCode;
}

int DecodeNextQrSymbol(QrReader& r)
{
    const WorkingImage& img = CurrentImage();
    void* block = WorkPoolAlloc(img.width * img.height);
    if (!block)
        return 3;
    struct BlockGuard {
        void* p;
        ~BlockGuard() { WorkPoolFree(&p, 1); }
    } guard{block};

    FinderPattern* group = r.stage.group;
    int kind = 0;
    const int count = NextFinderGroup(r.detector, group, &kind);
    if (count == 0)
        return 3;
    r.stage.groupCount = count;
    r.stage.groupKind = kind;
    if (count == 3)
        std::memcpy(r.stage.savedGroup, group, sizeof r.stage.savedGroup);
    if (alreadyRead(r, group, count))
        return 10;

    QrSymbolState& st = r.symbol;
    startGroupCandidate(r, group, count, kind);
    if (count == 1)
        return 10;  // Micro QR stays off

    const bool geometry = EstimateQrGeometry(r);
    if (geometry && count == 3 && st.size == 21 && r.options.qrEnabled &&
        img.width * img.height >= Version1BufferSize(21)) {
        uint8_t* buffer = static_cast<uint8_t*>(block);
        if (ReadVersion1Grid(group, 21, buffer)) {
            std::memcpy(st.greyModules, buffer, 21 * 21);
            if (DecodeQrGrid(r, 0) == 0) {
                // The shortcut leaves no outline to remember, so its finders
                // are what keeps a later group from reading this symbol again.
                rememberUsedFinders(r, group, count);
                return 0;
            }
        }
    }
    if (!geometry || !r.options.qrEnabled)
        return 10;
    if (DecodeSampledSymbol(r) != 0) {
        // A size the version information did not confirm may be one version
        // off: blur and perspective bias the finder spacing by a module or two.
        const int other = neighbouringSize(r);
        if (other == 0)
            return 10;
        startGroupCandidate(r, group, count, kind);
        if (!EstimateQrGeometry(r, other) || DecodeSampledSymbol(r) != 0)
            return 10;
    }
    rememberUsedFinders(r, group, count);
    return 1;
}

int ReadQrSymbols(QrReader& r, SymbolArea& area)
{
    area.valid = 0;
    r.startDecode();
    WriteStageLog("QR_dectbefore");
    FindQrFinderPatterns(r.detector);
    WriteStageLog("QR_dectAfter");
    WriteStageLog("QR_dealBefore");
    decodeGroups(r);
    if (r.stage.storedCount == 0)
        readUnsmoothedPicture(r);
    WriteStageLog("QR_dealAfter");
    area.valid = 1;
    if (r.stage.storedCount == 0) {
        WriteStageLog("QR_decFail");
        return 10;
    }
    const int n = std::min(r.stage.storedCount, area.capacity);
    for (int i = 0; i < n; ++i) {
        SymbolResult& rec = area.records[i];
        const QrStoredSymbol& s = r.stage.stored[i];
        const int length = std::min(s.length, kSymbolTextBytes);
        std::memcpy(rec.text, r.stage.textStore + s.offset, size_t(length));
        rec.length = uint16_t(length);
        rec.quad = s.outline;
    }
    area.records[0].count = n;
    WriteStageLog("QR_decSuc");
    return 0;
}

void QrReader::startDecode(int rowStep)
{
    const WorkingImage& img = CurrentImage();
    stage.textUsed = 0;
    stage.storedCount = stage.outlineCount = stage.usedCount = 0;
    symbol.textLength = 0;
    ResetQrFinderDetector(detector, img.width, rowStep);
    ResetQrFinderGrouping(detector, img.width, img.height);
}

void QrReader::startCandidate()
{
    ResetQrSymbolState(symbol);
    ResetQrGeometry(geometry);
}

namespace {

// The library's one QR reader: the library is single-threaded and serves
// one decode at a time.
QrReader& libraryReader()
{
    static QrReader reader;
    return reader;
}

}  // namespace

void ConnectQrReader() { libraryReader().connect(); }

int ReadQrSymbols(SymbolArea& area) { return ReadQrSymbols(libraryReader(), area); }

}  // namespace barvex
