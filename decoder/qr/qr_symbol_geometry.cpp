/*
 * Turns a group of two or three finders into the symbol's size, version and reference points. The
 * distance between finders is measured in modules from grey profiles, the mean is snapped to a
 * legal size, and a transform per finder then locates the format and version bits beside it. Those
 * bits can correct the size and tell which way round a pair stands, after which the slots take
 * their final roles. EstimateQrGeometry runs these steps in order on r.geometry and r.symbol; the
 * slots must be filled beforehand, and the profile buffers in r.spacing are reused from finder to
 * finder.
 */
#include "qr_symbol_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "image.h"
#include "primitives.h"
#include "qr_codewords.h"
#include "qr_reader.h"
#include "qr_state.h"

namespace barvex {

namespace {

constexpr int kProfileMax = kSpacingProfileMax;

// Local frame points of the information readers, 11 units a module.
const Point kFC1[15] = {{88, 0},  {88, 11}, {88, 22}, {88, 33}, {88, 44}, {88, 55}, {88, 77}, {88, 88},
                        {77, 88}, {55, 88}, {44, 88}, {33, 88}, {22, 88}, {11, 88}, {0, 88}};
// The modules of kFC1 seen from a frame a quarter turn round: the column is y / 11 and the row 6 -
// x / 11, so {66, 88} is column 8, row 0, which kFC1 reaches as {88, 0}.
const Point kFC1p[15] = {{66, 88},  {55, 88},  {44, 88},  {33, 88},  {22, 88},  {11, 88},  {-11, 88}, {-22, 88},
                         {-22, 77}, {-22, 55}, {-22, 44}, {-22, 33}, {-22, 22}, {-22, 11}, {-22, 0}};
// Here x runs down the rows and y leftward from the symbol's right edge, so {88, 77} is row 8,
// column N - 8.
const Point kFR8[8] = {{88, 0}, {88, 11}, {88, 22}, {88, 33}, {88, 44}, {88, 55}, {88, 66}, {88, 77}};
// The same eight modules from an upright frame whose origin is module (N - 7, 0): {66, 88} is
// column N - 1, row 8.
const Point kFR8p[8] = {{66, 88}, {55, 88}, {44, 88}, {33, 88}, {22, 88}, {11, 88}, {0, 88}, {-11, 88}};
// At the lower-left finder x runs leftward from column 6 and y upward from the bottom row, so
// {-22, 66} is column 8, row N - 7.
const Point kFB7[7] = {{-22, 66}, {-22, 55}, {-22, 44}, {-22, 33}, {-22, 22}, {-22, 11}, {-22, 0}};

// Index 3i + r is the bit number within the version word. vr and vrp reach the block beside the
// upper-right finder from two frame directions, vb the block above the lower-left one. For i = 1,
// r = 1, vr holds {11, 99}, which is row 1, column N - 10.
struct VersionLists {
    Point vr[18], vrp[18], vb[18];
    VersionLists()
    {
        for (int i = 0; i < 6; ++i)
            for (int r = 0; r < 3; ++r) {
                vr[3 * i + r] = Point{11 * i, 110 - 11 * r};
                vrp[3 * i + r] = Point{-44 + 11 * r, 11 * i};
                vb[3 * i + r] = Point{66 - 11 * i, 110 - 11 * r};
            }
    }
};
const VersionLists kVersionLists;

// ---- spacing measurement ----

using Profile = SpacingProfile;

// Follows the line's offsets from a finder's centre, backwards when sign is -1. nOffsets must not
// exceed kProfileMax, the length of both arrays.
void takeProfile(QrReader& r, const FinderSummary& from, int nOffsets, int sign, Profile& p)
{
    const WorkingImage& img = CurrentImage();
    p.count = 0;
    for (int i = 0; i < nOffsets; ++i) {
        const int x16 = 16 * from.x + sign * r.spacing.offsets[i].x, y16 = 16 * from.y + sign * r.spacing.offsets[i].y;
        // Points outside the picture or in its last column or row are skipped, so count may end
        // below nOffsets.
        if (x16 < 0 || y16 < 0 || x16 >= 16 * img.width - 16 || y16 >= 16 * img.height - 16)
            continue;
        p.samples[p.count] = img.pixels[size_t(y16 / 16) * img.width + x16 / 16];
        p.points[p.count] = Point{x16, y16};
        ++p.count;
    }
}

// Positions in sixteenths of a pixel, 1.5 (in), 2.5 (mid) and 3.5 (out) modules from the centre of
// an ideal finder.
struct ProfileEdges {
    Point in, out, mid;
};

// Two rising edges (leaving the centre block, leaving the ring) and a falling
// edge between them (entering the ring).
bool profileEdges(const Profile& p, int rel, ProfileEdges* e)
{
    if (p.count < 3)
        return false;
    int brightest = 0;
    for (int i = 0; i < p.count; ++i)
        brightest = std::max(brightest, int(p.samples[i]));
    // The least step follows the contrast but never drops below 6: a brightest sample of 200 gives
    // 36 / 2 = 18, one of 60 gives 12 / 2 = 6.
    const int minStep = std::max(12, (brightest - 20) / 5) / 2;
    int32_t rising[2], falling[2];
    if (FindRisingEdges(p.samples, p.count, rel, minStep, rising, 2) != 2)
        return false;
    const int nf = FindFallingEdges(p.samples, p.count, rel, minStep, falling, 2);
    int mid = -1;
    for (int i = 0; i < nf && mid < 0; ++i)
        if (falling[i] > rising[0] && falling[i] < rising[1])
            mid = falling[i];
    if (mid < 0)
        return false;
    // The edge lies between two samples: its point is interpolated between
    // theirs. Rounding it to one sample would move every edge half a sample
    // outward along its profile, which stretches the measured pitch and
    // shrinks the size estimate by a module or two on mid-sized symbols.
    auto pointOf = [&](int pos) {
        // A sample's middle counts as 16i + 8, hence the 8 taken off. Position 45 becomes 37,
        // which is sample 2 and 5/16 of the way to sample 3; positions below 8 fall on the first
        // sample.
        const int t = std::max(0, pos - 8), i = std::min(t / 16, p.count - 1), f = t % 16;
        if (i + 1 >= p.count)
            return p.points[i];
        const Point a = p.points[i], b = p.points[i + 1];
        return Point{a.x + (b.x - a.x) * f / 16, a.y + (b.y - a.y) * f / 16};
    };
    e->in = pointOf(rising[0]);
    e->out = pointOf(rising[1]);
    e->mid = pointOf(mid);
    return true;
}

// Both directions must show their edges at the same threshold, otherwise the next one is tried.
// The edges are copied out because the two profiles are overwritten for the next finder.
bool edgesAtFinder(QrReader& r, const FinderSummary& f, int n, ProfileEdges* toward, ProfileEdges* away)
{
    takeProfile(r, f, n, 1, r.spacing.profiles[0]);
    takeProfile(r, f, n, -1, r.spacing.profiles[1]);
    for (int rel : {128, 256, 384})
        if (profileEdges(r.spacing.profiles[0], rel, toward) && profileEdges(r.spacing.profiles[1], rel, away))
            return true;
    return false;
}

double distance16(Point a, Point b)
{
    return std::hypot(double(a.x - b.x), double(a.y - b.y));
}

// ---- frames and information bits ----

int finderReadBits(QrReader& r, int slot, const Point* list, int count, int* bits)
{
    SampleFinderFrameBits(r, slot, list, count, bits);
    return count;
}

// Bit 0 of the word comes from bits[0], so the order of the point lists is the bit order.
int wordOf(const int* bits, int n)
{
    int w = 0;
    for (int i = 0; i < n; ++i)
        w |= (bits[i] & 1) << i;
    return w;
}

void setModules(FinderSlot& s, const Point* m)
{
    for (int i = 0; i < 5; ++i)
        s.refModule[i] = m[i];
}

// Reorders a slot's reference image points: new[i] = old[order[i]].
void reorderImagePoints(FinderSlot& s, const int* order)
{
    Point t[5];
    for (int i = 0; i < 5; ++i)
        t[i] = s.refImage[order[i]];
    std::memcpy(s.refImage, t, sizeof t);
}

}  // namespace

// Counts the alignment coordinates along one side, which grow by one every seven versions from 7
// on. Version 1 has none, and versions outside 1 to 40 also give 0.
int AlignmentCountForVersion(int version)
{
    if (version >= 2 && version <= 6)
        return 2;
    if (version >= 7 && version <= 13)
        return 3;
    if (version >= 14 && version <= 20)
        return 4;
    if (version >= 21 && version <= 27)
        return 5;
    if (version >= 28 && version <= 34)
        return 6;
    if (version >= 35 && version <= 40)
        return 7;
    return 0;
}

// Returns the symbol size in whole modules, or -1 when A's edges were not found, -2 for B's and -3
// when the line or the fit is unusable. The unrounded size goes to modules if that is not null,
// and the pitch is merged into r.geometry.
int MeasureFinderSpacing(QrReader& r, const FinderSummary& A, const FinderSummary& B, double* modules)
{
    const WorkingImage& img = CurrentImage();
    // One and a half times the larger finder's side reaches well past the outer ring, which ends
    // half a side from the centre.
    const int L = std::min(img.height / 2, std::max(3 * A.side / 2, 3 * B.side / 2));
    const int n =
        LinePoints(Point{16 * A.x, 16 * A.y}, Point{16 * B.x, 16 * B.y}, r.spacing.offsets, std::min(L, kProfileMax));
    if (n <= 0)
        return -3;
    ProfileEdges aToward, aAway, bAway, bToward;
    if (!edgesAtFinder(r, A, n, &aToward, &aAway))
        return -1;
    // At B the profile away from A runs along the line's direction, the other back.
    takeProfile(r, B, n, 1, r.spacing.profiles[0]);
    takeProfile(r, B, n, -1, r.spacing.profiles[1]);
    bool found = false;
    for (int rel : {128, 256, 384})
        if (profileEdges(r.spacing.profiles[0], rel, &bAway) && profileEdges(r.spacing.profiles[1], rel, &bToward)) {
            found = true;
            break;
        }
    if (!found)
        return -2;
    // Eight distances between edges of the two finders, each a whole number of modules longer than
    // the distance between centres or equal to it. The outer edges on matching sides are exactly
    // as far apart as the centres; bAway.out to aAway.mid adds 3.5 + 2.5 = 6 modules.
    const double d[8] = {distance16(bToward.out, aAway.out), distance16(bAway.out, aToward.out),
                         distance16(bAway.out, aAway.mid),   distance16(bAway.mid, aAway.out),
                         distance16(bAway.out, aToward.in),  distance16(bAway.mid, aAway.in),
                         distance16(bAway.in, aAway.mid),    distance16(bToward.in, aAway.out)};
    // The added modules plus 7, so the model is d = a + b * nm, where b is the pitch and a / b the
    // centre distance less 7 modules.
    const int nm[8] = {7, 7, 13, 13, 9, 11, 11, 9};
    double sd = 0, snd = 0;
    for (int i = 0; i < 8; ++i) {
        sd += d[i];
        snd += nm[i] * d[i];
    }
    // Least squares over the eight pairs, with 80 the sum of nm, 840 the sum of its squares and 80
    // * 80 - 8 * 840 = -320. Centres lie size - 7 modules apart, so a / b + 14 is the size: at 4
    // pixels a module and size 25, b = 64, a = 704 and 704 / 64 + 14 = 25.
    const double b = (80 * sd - 8 * snd) / -320.0, a = (80 * snd - 840 * sd) / -320.0;
    if (!(b > 0))
        return -3;
    double pitch = b / 16.0;
    // Layout 4 is a diagonal pair, whose line crosses modules at 45 degrees and makes them look
    // longer by the square root of two. The ratio a / b is not affected.
    if (r.geometry.layoutCode == 4)
        pitch *= 0.7071068;
    // The first measurement sets the pitch and a later one is averaged in, so the pitch must be
    // cleared for each candidate.
    r.geometry.pitch = r.geometry.pitch > 0.000001 ? (r.geometry.pitch + pitch) / 2 : pitch;
    if (modules)
        *modules = a / b + 14;
    return int(a / b + 0.5 + 14);
}

// Measures from slot 0 to slots 1 and 2 and fills size, version and moduleSize; returns 0 without
// a usable pair. A forcedSize above 0 replaces only the rounded size: the measurement still has to
// succeed, and its mean stays in sizeEstimate.
int EstimateSymbolSize(QrReader& r, int forcedSize)
{
    QrGeometry& g = r.geometry;
    QrSymbolState& st = r.symbol;
    st.moduleSize = 0.0f;
    if (!SlotPresent(g.slots[0]))
        return 0;
    double sum = 0;
    int count = 0;
    for (int k = 1; k <= 2 && SlotPresent(g.slots[0]); ++k) {
        if (!SlotPresent(g.slots[k]))
            continue;
        double modules = 0;
        const int c = MeasureFinderSpacing(r, g.slots[0].summary, g.slots[k].summary, &modules);
        if (c >= 1) {
            sum += modules;
            ++count;
        } else if (c == -1) {
            // Failure -1 came from slot 0's edges and -2 from slot k's; the remaining ones cannot
            // be pinned on one finder, so both sides are zeroed.
            g.slots[0].summary.side = 0;
        } else if (c == -2) {
            g.slots[k].summary.side = 0;
        } else {
            g.slots[0].summary.side = 0;
            g.slots[k].summary.side = 0;
        }
    }
    const int present = SlotPresent(g.slots[0]) + SlotPresent(g.slots[1]) + SlotPresent(g.slots[2]);
    if (count == 0 || present < 2)
        return 0;
    // The nearest size of the form 4v + 17 to the mean of the measurements,
    // taken before any rounding: rounding each measurement to whole modules
    // first and then the remainder 2 upward puts a symbol measured 42.8
    // modules wide at 45, not 41.
    const double mean = sum / count;
    g.sizeEstimate = mean;
    int size = forcedSize > 0 ? forcedSize : 21 + 4 * int(std::floor((mean - 21) / 4 + 0.5));
    // A version-40 symbol measured a module or two long rounds to 181; its
    // version information settles the size.
    if (size == kQrMaxSize + 4)
        size = kQrMaxSize;
    if (size < 0 || size > kQrMaxSize)
        return 0;
    st.size = size;
    st.version = (size - 21) / 4 + 1;
    // A mean of 18.9 rounds to size 17. That still returns 1, but version 0 makes
    // EstimateQrGeometry give up later.
    if (size < 21)
        st.version = 0;
    st.alignmentPerSide = AlignmentCountForVersion(st.version);
    auto d = [&](int i, int j) {
        const FinderSummary &p = g.slots[i].summary, &q = g.slots[j].summary;
        return float(int(std::hypot(double(p.x - q.x), double(p.y - q.y)) + 0.5));
    };
    float m = 0;
    if (SlotPresent(g.slots[0]) && SlotPresent(g.slots[1]))
        m = d(0, 1) / size;
    if (SlotPresent(g.slots[0]) && SlotPresent(g.slots[2]))
        m = (d(0, 2) / size + m) * 0.5f + 0.5f;
    // Slots 1 and 2 face each other across the diagonal; 0.707 brings that distance down to the
    // length of a side.
    if (SlotPresent(g.slots[1]) && SlotPresent(g.slots[2]))
        m = (0.707f * d(1, 2) / size + m) * 0.5f + 0.5f;
    st.moduleSize = m;
    return 1;
}

// Fits, per finder, the transform from local units to the image. Corner module centres are 6
// modules apart, hence 66, and the finder's centre is 33, 33. The order of the local points must
// match that of refImage.
void FitFinderFrames(QrReader& r)
{
    static const int32_t local[10] = {0, 66, 0, 0, 66, 0, 66, 66, 33, 33};
    for (FinderSlot& s : r.geometry.slots) {
        if (!SlotPresent(s))
            continue;
        int32_t image[10];
        for (int i = 0; i < 5; ++i) {
            image[2 * i] = s.refImage[i].x;
            image[2 * i + 1] = s.refImage[i].y;
        }
        FitTransform(image, local, 5, &s.frame);
    }
}

// Reads up to 32 local points through the slot's frame and sets a bit to 1 where the grey value is
// below the middle of the range found.
void SampleFinderFrameBits(QrReader& r, int slot, const Point* points, int count, int* bits)
{
    const PerspectiveTransform& t = r.geometry.slots[slot].frame;
    int values[32];
    int lo = 255, hi = 0;
    for (int i = 0; i < count; ++i) {
        const int64_t x = points[i].x, y = points[i].y;
        const int64_t D = t.a31 * x + t.a32 * y + t.a33;
        if (D == 0) {
            values[i] = 0;
            continue;
        }
        // The quotient is in sixteenths with half a unit added, and the shift leaves quarters: for
        // D = 1000 and a numerator of 100000, 100500 * 16 / 1000 = 1608, then 402.
        const int64_t X = (((t.a11 * x + t.a12 * y + t.a13 + D / 2) * 16) / D) >> 2;
        const int64_t Y = (((t.a21 * x + t.a22 * y + t.a23 + D / 2) * 16) / D) >> 2;
        values[i] = (X < INT32_MIN || X > INT32_MAX || Y < INT32_MIN || Y > INT32_MAX)
                        ? 0
                        : SamplePoint(int32_t(X), int32_t(Y), 0);
        // A zero also marks a point that could not be mapped, so zeros do not widen the range.
        // They still read as 1 whenever the threshold is above 0.
        if (values[i] != 0) {
            lo = std::min(lo, values[i]);
            hi = std::max(hi, values[i]);
        }
    }
    const int threshold = (lo + hi) / 2;
    for (int i = 0; i < count; ++i)
        bits[i] = values[i] < threshold ? 1 : 0;
}

// Returns 1 when the bits form a valid word. For Version, out receives the number above the 12
// check bits, so 0x07C94 gives 7. For Format, out receives only the Model 1 word, 0 if there is
// none, even when the bits were accepted as Model 2.
int DecodeInfoBits(const int* bits, InfoKind kind, int* out)
{
    if (kind == InfoKind::Version) {
        const int e = DecodeQrFormatInfo(wordOf(bits, 18), 18);
        if (e <= 0)
            return 0;
        *out = e >> 12;
        return 1;
    }
    const int w = wordOf(bits, 15);
    const bool model2 = DecodeQrFormatInfo(w, 15) > 0;
    int m1[15];
    const int x = w ^ 0x2825;
    for (int i = 0; i < 15; ++i)
        m1[i] = (x >> i) & 1;
    int model1Word = 0;
    if (DecodeBch15(m1) == 0)
        model1Word = wordOf(m1, 15) ^ 0x2825;
    *out = model1Word;
    return model2 || model1Word != 0;
}

// Tries the copies of the format bits that the layout can reach and stops at the first valid one,
// so model1Format belongs to the accepted copy. On input, orientation 1 rules out the straight
// reading of a pair; on output, 1 means the pair proved turned.
int ReadFormatInformation(QrReader& r, int* orientation, int* model1Format)
{
    const QrGeometry& g = r.geometry;
    const int input = *orientation;
    *orientation = 0;
    *model1Format = 0;
    int copy1[15], copy2[15], part[8];
    auto attempt = [&](const int* bits) { return DecodeInfoBits(bits, InfoKind::Format, model1Format); };
    switch (g.layoutCode) {
        case 1: {
            finderReadBits(r, 0, kFC1, 15, copy1);
            finderReadBits(r, 2, kFR8, 8, copy2);
            finderReadBits(r, 1, kFB7, 7, copy2 + 8);
            if (attempt(copy1) || attempt(copy2))
                return 1;
            // With neither copy readable, bits 8 to 14 change places, so damage to different parts
            // of the two copies can still leave one good word.
            for (int i = 8; i < 15; ++i)
                std::swap(copy1[i], copy2[i]);
            return attempt(copy1) || attempt(copy2);
        }
        case 3:
            if (input != 1) {
                finderReadBits(r, 0, kFC1, 15, copy1);
                finderReadBits(r, 1, kFB7, 7, part);
                if (attempt(copy1))
                    return 1;
                std::memcpy(copy1 + 8, part, 7 * sizeof(int));
                if (attempt(copy1))
                    return 1;
            }
            // Turned, slot 1 is the upper-left finder and slot 0 the upper-right one, so slot 0
            // can supply a second reading of bits 0 to 7.
            finderReadBits(r, 1, kFC1p, 15, copy1);
            finderReadBits(r, 0, kFR8, 8, part);
            if (attempt(copy1)) {
                *orientation = 1;
                return 1;
            }
            std::memcpy(copy1, part, 8 * sizeof(int));
            if (attempt(copy1)) {
                *orientation = 1;
                return 1;
            }
            return 0;
        case 4:
            if (input != 1) {
                // A diagonal pair lacks the upper-left finder, leaving only the copy split between
                // the other two corners.
                finderReadBits(r, 0, kFR8p, 8, copy1);
                finderReadBits(r, 1, kFB7, 7, copy1 + 8);
                if (attempt(copy1))
                    return 1;
            }
            finderReadBits(r, 1, kFR8p, 8, copy1);
            finderReadBits(r, 0, kFB7, 7, copy1 + 8);
            if (attempt(copy1)) {
                *orientation = 1;
                return 1;
            }
            return 0;
    }
    return 0;
}

// Returns nonzero once one version block decodes to 1 to 40, with orientation telling which role
// of the pair it fitted. On failure version is left unchanged.
int ReadVersionInformation(QrReader& r, int* orientation, int* version)
{
    const QrGeometry& g = r.geometry;
    const int input = *orientation;
    *orientation = 0;
    int bits[18];
    auto tryList = [&](int slot, const Point* list, int turned) {
        finderReadBits(r, slot, list, 18, bits);
        int v = 0;
        if (DecodeInfoBits(bits, InfoKind::Version, &v) && v >= 1 && v <= 40) {
            *version = v;
            *orientation = turned;
            return true;
        }
        return false;
    };
    switch (g.layoutCode) {
        case 1:
            return tryList(2, kVersionLists.vr, 0) || tryList(1, kVersionLists.vb, 0);
        case 3:
            return (input != 1 && tryList(1, kVersionLists.vb, 0)) || tryList(0, kVersionLists.vr, 1);
        case 4:
            return (input != 1 && tryList(1, kVersionLists.vb, 0)) || tryList(0, kVersionLists.vb, 1) ||
                   (input != 1 && tryList(0, kVersionLists.vrp, 0)) || tryList(1, kVersionLists.vrp, 1);
    }
    return 0;
}

// Gives each slot the module coordinates matching its refImage points, index by index. It must
// follow the information readers, because it moves slots and may change layoutCode.
void SetUpReferencePoints(QrReader& r, int orientation)
{
    QrGeometry& g = r.geometry;
    const int N = r.symbol.size;
    const Point upperLeftC3[5] = {{0, 6}, {0, 0}, {6, 0}, {6, 6}, {3, 3}};
    const Point upperLeftC0[5] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {3, 3}};
    const Point lowerLeft[5] = {{6, N - 7}, {6, N - 1}, {0, N - 1}, {0, N - 7}, {3, N - 4}};
    const Point upperRight[5] = {{N - 7, 0}, {N - 1, 0}, {N - 1, 6}, {N - 7, 6}, {N - 4, 3}};
    const Point upperRightL4[5] = {{N - 7, 6}, {N - 7, 0}, {N - 1, 0}, {N - 1, 6}, {N - 4, 3}};
    static const int kC0First[5] = {2, 3, 0, 1, 4};
    switch (g.layoutCode) {
        case 1:
            setModules(g.slots[0], upperLeftC3);
            setModules(g.slots[1], lowerLeft);
            setModules(g.slots[2], upperRight);
            g.orientationSettled = 1;
            break;
        case 3:
            if (orientation == 0) {
                setModules(g.slots[0], upperLeftC3);
                setModules(g.slots[1], lowerLeft);
            } else {
                // Slot 0 is saved to slot 2 before slot 1 overwrites it. The former slot 1 is now
                // the upper-left finder, and its image points are reordered to start at module (0,
                // 0).
                g.slots[2] = g.slots[0];
                g.slots[0] = g.slots[1];
                reorderImagePoints(g.slots[0], kC0First);
                std::memset(&g.slots[1], 0, sizeof g.slots[1]);
                setModules(g.slots[0], upperLeftC0);
                setModules(g.slots[2], upperRight);
                g.layoutCode = 2;
            }
            break;
        case 4:
            if (orientation == 0) {
                g.slots[2] = g.slots[0];
            } else {
                g.slots[2] = g.slots[1];
                g.slots[1] = g.slots[0];
            }
            // Slot 0 is cleared only after its finder has been copied; no upper-left finder exists
            // in this layout.
            std::memset(&g.slots[0], 0, sizeof g.slots[0]);
            setModules(g.slots[1], lowerLeft);
            setModules(g.slots[2], upperRightL4);
            break;
    }
}

// Expects a fresh candidate with its finder slots set up. Returns false when no version of at
// least 1 results, in which case the reference points are not assigned.
bool EstimateQrGeometry(QrReader& r, int forcedSize)
{
    QrSymbolState& st = r.symbol;
    QrGeometry& g = r.geometry;
    if (!EstimateSymbolSize(r, forcedSize))
        st.version = -1;
    FitFinderFrames(r);
    int orientation = 0, model1 = 0;
    ReadFormatInformation(r, &orientation, &model1);
    st.model1FormatWord = model1;
    if (model1 == 0)
        st.model1Candidate = 0;
    if (st.version > 6 && st.model2Flag) {
        int vOrientation = 0, V = 0;
        // Version blocks exist from version 7 on, and a decoded number is believed only within two
        // versions of the estimate, which keeps a chance match from replacing the measured size.
        if (ReadVersionInformation(r, &vOrientation, &V) && std::abs(V - st.version) <= 2) {
            if (vOrientation != orientation) {
                int o = vOrientation;
                // The version block decides the orientation, so the format bits are read again
                // with it; otherwise the Model 1 word could come from the wrong role of the pair.
                ReadFormatInformation(r, &o, &model1);
                st.model1FormatWord = model1;
                if (model1 == 0)
                    st.model1Candidate = 0;
            }
            const int newSize = 4 * V + 17;
            // Keeps the symbol's width in pixels: 4 pixels at size 45 become 4 * 45 / 49 = 3.67 at
            // size 49. This must precede the change of st.size.
            g.pitch = g.pitch * st.size / newSize;
            st.size = newSize;
            st.version = V;
            st.alignmentPerSide = AlignmentCountForVersion(V);
            g.orientationSettled = 1;
            g.versionRead = 1;
            orientation = vOrientation;
        }
    }
    // Model 1 symbols end at version 14, so a larger one cannot be a candidate.
    if (st.version > 14) {
        st.model1Candidate = 0;
        st.model1FormatWord = 0;
    }
    if (st.version <= 0)
        return false;
    SetUpReferencePoints(r, orientation);
    return true;
}

}  // namespace barvex
