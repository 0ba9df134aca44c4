#include "qr_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "image.h"
#include "primitives.h"
#include "qr_alignment.h"
#include "qr_finder.h"
#include "qr_finder_geometry.h"
#include "qr_grouping.h"
#include "qr_micro.h"
#include "qr_state.h"
#include "qr_symbol_geometry.h"
#include "work_pool.h"

namespace barvex {

namespace {

constexpr int kTextStoreLimit = 7279;
// Up to about 1280 x 1024 the second pass scans every third row.
constexpr int64_t kSmallPicturePixels = 1300000;
// Pictures of at most this many pixels a side are also read framed and enlarged.
constexpr int kFramedPictureSide = 64;
constexpr int kFrameScale = 3;
constexpr int kFramePixels = 24;  // the frame, in enlarged pixels

Point finderCentrePixels(const FinderPattern& f)
{
    return Point{f.centreX / 16, f.centreY / 16};
}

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
    // The stage only reads its picture: it looks at the caller's own, uncopied.
    image = WorkingImage{const_cast<uint8_t*>(caller), smoothed.width, smoothed.height};
    SelectImageSampler(image.pixels, image.width, image.height);
    // Small pictures hold small symbols: a finder of two or three pixels a
    // module shows its proportions on only one or two of every fourth row.
    const bool small = int64_t(image.width) * image.height <= kSmallPicturePixels;
    r.startDecode(small ? 3 : 4);
    FindQrFinderPatterns(r.detector);
    decodeGroups(r);
    image = smoothed;
    SelectImageSampler(image.pixels, image.width, image.height);
}

// A symbol that fills a tiny picture to its edges has no light ring around
// its finders to be found by, and modules of a pixel or two are too fine for
// the finder's run test. When such a picture gave no symbol, the stage runs
// once more on a copy enlarged three times inside a frame of its lightest
// grey; the outlines are brought back to the picture's own pixels.
void readFramedPicture(QrReader& r)
{
    WorkingImage& image = CurrentImage();
    const uint8_t* caller = CallerPixels();
    if (!caller || image.width > kFramedPictureSide || image.height > kFramedPictureSide)
        return;
    const WorkingImage original = image;
    const int w = original.width, h = original.height;
    const int W = kFrameScale * w + 2 * kFramePixels, H = kFrameScale * h + 2 * kFramePixels;
    void* copy = WorkPoolAlloc(W * H);
    if (!copy)
        return;
    uint8_t* framed = static_cast<uint8_t*>(copy);
    const uint8_t light = *std::max_element(caller, caller + size_t(w) * h);
    std::memset(framed, light, size_t(W) * H);
    for (int y = 0; y < kFrameScale * h; ++y)
        for (int x = 0; x < kFrameScale * w; ++x)
            framed[size_t(y + kFramePixels) * W + x + kFramePixels] =
                caller[size_t(y / kFrameScale) * w + x / kFrameScale];
    image = WorkingImage{framed, W, H};
    SelectImageSampler(image.pixels, image.width, image.height);
    r.startDecode(3);
    FindQrFinderPatterns(r.detector);
    decodeGroups(r);
    for (int i = 0; i < r.stage.storedCount; ++i)
        for (Point& p : r.stage.stored[i].outline.p)
            p = Point{std::clamp((p.x - kFramePixels) / kFrameScale, 0, w - 1),
                      std::clamp((p.y - kFramePixels) / kFrameScale, 0, h - 1)};
    image = original;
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

// A lone finder, or either finder of a pair that made no QR geometry, may be
// a Micro QR symbol's; true when one decoded (its finders then count as used).
bool decodeMicroQr(QrReader& r, const FinderPattern* group, int count)
{
    if (!r.options.microQrEnabled)
        return false;
    for (int i = 0; i < count; ++i)
        if (DecodeMicroQrSymbol(r, SummarizeFinder(group[i]))) {
            rememberUsedFinders(r, group, count);
            return true;
        }
    return false;
}

}  // namespace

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
        return decodeMicroQr(r, group, 1) ? 2 : 10;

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
    if (!geometry)
        return count == 2 && decodeMicroQr(r, group, 2) ? 2 : 10;
    if (!r.options.qrEnabled)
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
    r.searchedGrids.clear();
    r.startDecode();
    WriteStageLog("QR_dectbefore");
    FindQrFinderPatterns(r.detector);
    WriteStageLog("QR_dectAfter");
    WriteStageLog("QR_dealBefore");
    decodeGroups(r);
    if (r.stage.storedCount == 0)
        readUnsmoothedPicture(r);
    if (r.stage.storedCount == 0)
        readFramedPicture(r);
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

// The library's one QR reader, beside the Data Matrix and linear readers'
// state: the exports serve one call at a time. decConnect resets its
// options; every decode and candidate start their own parts afresh.
QrReader g_qr;

}  // namespace

void ConnectQrReader()
{
    g_qr.connect();
}

void SetMicroQrEnabled(int on)
{
    g_qr.options.microQrEnabled = on ? 1 : 0;
}

int ReadQrSymbols(SymbolArea& area)
{
    return ReadQrSymbols(g_qr, area);
}

}  // namespace barvex
