// Segments of one scan into candidate regions: grouped by direction, chained
// across the bars, a seed square around each suitable segment, seeds
// clustered into barcodes, one region fitted over each cluster, regions that
// continue each other merged, nearest the image centre first.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "front_end.h"
#include "image.h"
#include "locator_internal.h"
#include "primitives.h"
#include "work_pool.h"

namespace barvex {
namespace {

// Classes are 5 degrees wide: angles 0 to 180 divided by 5 give 0 to 36, and MakeRegionSeeds
// clamps to that range before indexing.
constexpr int kClasses = 37;
constexpr int kOversizedRank = 1 << 24;  // beyond any distance from the centre

// A square around one segment. Side p0-p1 crosses the bar at its first end and p2-p3 at its
// second, so p0-p2 and p1-p3 run along the bar.
struct Seed {
    SymbolQuad quad;
    int segment;
};

// Stable ascending sort of keys, moving the companion values along.
void SortByKey(int* keys, int* values, int n)
{
    // The clamp keeps a negative n from turning into a huge unsigned size.
    std::vector<std::pair<int, int>> pairs(static_cast<size_t>(std::max(0, n)));
    for (int i = 0; i < n; ++i)
        pairs[static_cast<size_t>(i)] = {keys[i], values[i]};
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = 0; i < n; ++i) {
        keys[i] = pairs[static_cast<size_t>(i)].first;
        values[i] = pairs[static_cast<size_t>(i)].second;
    }
}

// The 5-degree class of a segment's direction. An upright segment would divide by zero, so it gets
// 90 / 5 = 18 directly. Otherwise the slope is scaled by 1024 in 64 bits, so the product cannot
// overflow: 30 down over 30 across gives 1024.
int ClassOf(const EdgeSegment& s)
{
    if (s.x1 == s.x0)
        return 18;
    return AngleOfSlope(static_cast<int>((int64_t{s.y1} - s.y0) * 1024 / (int64_t{s.x1} - s.x0))) / 5;
}

// At least 5 edges across a short seed, or 2 from its middle to one side for a middling one.
bool CheckSeed(const SymbolQuad& seed, int length, Point middle)
{
    const WorkingImage& image = CurrentImage();
    // Middles of the two sides that run along the bar, so the sampled line crosses the
    // neighbouring bars halfway up the seed.
    const Point left = Midpoint(seed.p[0], seed.p[2]), right = Midpoint(seed.p[1], seed.p[3]);
    // A seed is about as wide as its bar is long. The full line is read below length 16 and half a
    // line up to 31, so both stay around 16 pixels, well within 32.
    uint8_t samples[32];
    int32_t edges[32];
    const auto count = [&](Point a, Point b) {
        const int n = SampleLineWithPolarity(image, a, b, samples, 32, 0);
        return FindFallingEdges(samples, n, 102, 6, edges, 32);
    };
    if (length < 16)
        return count(left, right) >= 5;
    if (length <= 31)
        return count(middle, left) >= 2 || count(middle, right) >= 2;
    // From length 32 on, a seed passes without a look at the image.
    return true;
}

// The chain's overlap rule: r continues q across the bars.
bool Continues(const EdgeSegment& q, const EdgeSegment& r, bool rowKind)
{
    const auto between = [](int v, int lo, int hi) { return lo < v && v < hi; };
    // The middle of r, or a point a quarter of its length from either end, must lie strictly
    // between q's ends. With q from 100 to 140, r from 120 to 180 continues it through (120 + 150)
    // / 2 = 135, but r from 130 to 170 gives 140 and does not.
    if (rowKind)
        return between(r.yc, q.y0, q.y1) || between((r.y0 + r.yc) >> 1, q.y0, q.y1) ||
               between((r.y1 + r.yc) >> 1, q.y0, q.y1);
    return between(r.xc, q.x0, q.x1) || between((r.xc + q.x0) >> 1, q.x0, q.x1) ||
           between((r.xc + q.x1) >> 1, q.x0, q.x1);
}

// Seeds of one chain of segments.
void SeedsOfChain(const std::vector<int>& chain, std::vector<Seed>& seeds, int maxSeeds, bool& full)
{
    const SegmentTable& table = Segments();
    int sum = 0, longest = -1, maxLength = -1;
    for (int index : chain) {
        sum += table.segments[index].length;
        if (table.segments[index].length > maxLength) {
            maxLength = table.segments[index].length;
            longest = index;
        }
    }
    // One and a half times the mean length; the chain must not be empty. Only the first longest
    // segment can be left out: lengths 20, 22 and 60 have mean 34 and threshold 51, so 60 makes no
    // seed. With 20, 30 and 40 the threshold is 45 and all three stay.
    const int threshold = static_cast<int>((sum / static_cast<int>(chain.size()) + 0.5) * 1.5);
    for (int index : chain) {
        if (!(threshold >= maxLength || index != longest))
            continue;
        // The flag also ends the caller's loops, so no later chain or direction class adds seeds.
        if (static_cast<int>(seeds.size()) >= maxSeeds) {
            full = true;
            return;
        }
        const EdgeSegment& s = table.segments[index];
        if (s.length <= 12)
            continue;
        const Point a{s.x0, s.y0}, b{s.x1, s.y1};
        // The segment turned by a quarter, as long as the segment itself. An upright one from
        // (50,10) to (50,50) gives v = (-40,0) and half 20, hence corners (30,10), (70,10),
        // (30,50) and (70,50).
        const Point v{-(s.y1 - s.y0), s.x1 - s.x0};
        const int half = static_cast<int>(std::floor(s.length + 0.5)) / 2;
        Seed seed{};
        seed.quad.p[0] = MoveTowards(a, Point{a.x + v.x, a.y + v.y}, half);
        seed.quad.p[1] = MoveTowards(a, Point{a.x - v.x, a.y - v.y}, half);
        seed.quad.p[2] = MoveTowards(b, Point{b.x + v.x, b.y + v.y}, half);
        seed.quad.p[3] = MoveTowards(b, Point{b.x - v.x, b.y - v.y}, half);
        seed.segment = index;
        if (CheckSeed(seed.quad, s.length, Point{s.xc, s.yc}))
            seeds.push_back(seed);
    }
}

// Sorts the table's segments into direction classes, orders each class across the bars, and links
// it into chains that SeedsOfChain turns into seeds. Classes are handled apart, so segments at 44
// and 46 degrees (classes 8 and 9) cannot share a chain.
std::vector<Seed> MakeRegionSeeds(bool rowKind)
{
    SegmentTable& table = Segments();
    const int maxSeeds = LocatorBudget() / 2;
    std::vector<std::vector<int>> byClass(kClasses);
    for (int i = 0; i < table.count; ++i) {
        table.segments[i].angleClass = std::clamp(ClassOf(table.segments[i]), 0, kClasses - 1);
        byClass[table.segments[i].angleClass].push_back(i);
    }
    std::vector<Seed> seeds;
    bool full = false;
    for (std::vector<int>& members : byClass) {
        // A lone segment in its direction has no neighbour to form a barcode with.
        if (members.size() < 2 || full)
            continue;
        std::vector<int> keys(members.size());
        for (size_t k = 0; k < members.size(); ++k) {
            const EdgeSegment& s = table.segments[members[k]];
            keys[k] = rowKind ? s.xc : s.yc;
        }
        SortByKey(keys.data(), members.data(), static_cast<int>(members.size()));
        std::vector<bool> chained(members.size(), false);
        for (size_t first = 0; first < members.size() && !full; ++first) {
            if (chained[first])
                continue;
            std::vector<int> chain{members[first]};
            chained[first] = true;
            // Candidates are compared with the last segment added, not the first, so a chain can
            // follow bars whose ends drift up or down. Segments passed over stay free for a later
            // chain.
            for (size_t r = first + 1; r < members.size(); ++r)
                if (!chained[r] && Continues(table.segments[chain.back()], table.segments[members[r]], rowKind)) {
                    chain.push_back(members[r]);
                    chained[r] = true;
                }
            SeedsOfChain(chain, seeds, maxSeeds, full);
        }
    }
    return seeds;
}

// Measures of a seed computed once for the many pair comparisons in ClusterSeeds: its diagonal d,
// the largest diagonal it accepts in a neighbour (d13), and its corners pulled in towards the
// centre.
struct SeedShape {
    int d, d13;
    Point inner[4];
    int box[4];  // min x, max x, min y, max y of the seed quad
};

SeedShape ShapeOf(const SymbolQuad& q)
{
    SeedShape s{};
    s.d = RoundedDistance(q.p[0], q.p[3]);
    s.d13 = static_cast<int>(s.d * 1.3 + 0.5);
    // Moving each corner 3/8 along its diagonal leaves a square a quarter of the seed's size. A
    // 40-pixel bar has diagonal 57, d13 74 and a move of 21.
    const int move = (3 * s.d) >> 3;
    s.inner[0] = MoveTowards(q.p[0], q.p[3], move);
    s.inner[1] = MoveTowards(q.p[1], q.p[2], move);
    s.inner[3] = MoveTowards(q.p[3], q.p[0], move);
    s.inner[2] = MoveTowards(q.p[2], q.p[1], move);
    s.box[0] = s.box[2] = INT32_MAX;
    s.box[1] = s.box[3] = INT32_MIN;
    for (const Point& p : q.p) {
        s.box[0] = std::min(s.box[0], p.x);
        s.box[1] = std::max(s.box[1], p.x);
        s.box[2] = std::min(s.box[2], p.y);
        s.box[3] = std::max(s.box[3], p.y);
    }
    return s;
}

bool Overlap(const SeedShape& a, const SymbolQuad& qa, const SeedShape& b, const SymbolQuad& qb)
{
    // Inner corners lie inside their own quad: quads that do not meet cannot share one.
    if (a.box[1] < b.box[0] || b.box[1] < a.box[0] || a.box[3] < b.box[2] || b.box[3] < a.box[2])
        return false;
    // Testing pulled-in corners asks for a real overlap, not just touching edges: two level
    // 40-pixel seeds side by side meet up to about 25 pixels between centres. Both directions are
    // tried, as the seeds may differ in size.
    for (int k = 0; k < 4; ++k)
        if (IsPointInQuad(b.inner[k], qa) || IsPointInQuad(a.inner[k], qb))
            return true;
    return false;
}

// Seeds joined into clusters through overlapping neighbours of like size.
// Only seeds whose boxes meet can overlap: each member is compared with the
// seeds whose boxes start within the widest box's reach of its own.
std::vector<std::vector<int>> ClusterSeeds(const std::vector<Seed>& seeds)
{
    const int limit = LocatorBudget() / 2;
    const int n = static_cast<int>(seeds.size());
    std::vector<SeedShape> shapes;
    shapes.reserve(seeds.size());
    int widest = 0;
    for (const Seed& s : seeds) {
        shapes.push_back(ShapeOf(s.quad));
        widest = std::max(widest, shapes.back().box[1] - shapes.back().box[0]);
    }
    std::vector<int> byLeft(static_cast<size_t>(n)), lefts(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        byLeft[static_cast<size_t>(i)] = i;
    std::stable_sort(byLeft.begin(), byLeft.end(), [&](int a, int b) { return shapes[a].box[0] < shapes[b].box[0]; });
    for (int i = 0; i < n; ++i)
        lefts[static_cast<size_t>(i)] = shapes[byLeft[static_cast<size_t>(i)]].box[0];
    std::vector<char> placedFlag(static_cast<size_t>(n), 0);
    std::vector<std::vector<int>> clusters;
    int placed = 0;
    // The limits are checked only before a new cluster starts; one already begun grows to its end,
    // even past the limit.
    for (int seed = 0; seed < n && placed < limit && static_cast<int>(clusters.size()) + 2 < limit; ++seed) {
        if (placedFlag[static_cast<size_t>(seed)])
            continue;
        std::vector<int> cluster{seed};
        placedFlag[static_cast<size_t>(seed)] = 1;
        // The cluster grows while it is walked, so neighbours of neighbours join too. The index
        // stays valid when push_back moves the storage, where an iterator would not.
        for (size_t m = 0; m < cluster.size(); ++m) {
            const int a = cluster[m];
            const SeedShape& sa = shapes[a];
            // A box that starts further left than this cannot reach the member's. For a box from
            // 100 to 140 and a widest of 60, the left edges from 40 to 140 are looked at.
            auto k = std::lower_bound(lefts.begin(), lefts.end(), sa.box[0] - widest) - lefts.begin();
            for (; k < n && lefts[static_cast<size_t>(k)] <= sa.box[1]; ++k) {
                const int b = byLeft[static_cast<size_t>(k)];
                if (placedFlag[static_cast<size_t>(b)])
                    continue;
                // Each must accept the other's size: a diagonal of 40 joins one of 52 but not one
                // of 53. Sizes are compared with this member only, so they may drift across a
                // large cluster.
                if (sa.d13 >= shapes[b].d && shapes[b].d13 >= sa.d &&
                    Overlap(sa, seeds[a].quad, shapes[b], seeds[b].quad)) {
                    cluster.push_back(b);
                    placedFlag[static_cast<size_t>(b)] = 1;
                }
            }
        }
        placed += static_cast<int>(cluster.size());
        clusters.push_back(std::move(cluster));
    }
    return clusters;
}

// Extent across the bars, taken as the larger of the x and y differences rather than the true
// distance; it serves only to rank quads by width.
int QuadWidth(const SymbolQuad& q)
{
    return std::max(std::abs(q.p[0].x - q.p[1].x), std::abs(q.p[0].y - q.p[1].y));
}

bool AllCornersIn(const SymbolQuad& inner, const SymbolQuad& outer)
{
    for (const Point& p : inner.p)
        if (!IsPointInQuad(p, outer))
            return false;
    return true;
}

struct Box {
    int x0, x1, y0, y1;
    bool Holds(const Box& o) const { return x0 <= o.x0 && o.x1 <= x1 && y0 <= o.y0 && o.y1 <= y1; }
};

Box BoxOf(const SymbolQuad& q)
{
    Box b{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
    for (const Point& p : q.p) {
        b.x0 = std::min(b.x0, p.x);
        b.x1 = std::max(b.x1, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// Drops each quad that lies inside a wider one (of two as wide, the later),
// in one pass over the pairs: a cluster may hold thousands of seeds.
void RemoveNestedQuads(std::vector<SymbolQuad>& quads)
{
    const size_t n = quads.size();
    std::vector<int> width(n);
    std::vector<Box> box(n);
    for (size_t i = 0; i < n; ++i) {
        width[i] = QuadWidth(quads[i]);
        box[i] = BoxOf(quads[i]);
    }
    // A quad inside another lies inside its bounding box too.
    const auto inside = [&](size_t a, size_t b) { return box[b].Holds(box[a]) && AllCornersIn(quads[a], quads[b]); };
    std::vector<char> drop(n, 0);
    for (size_t i = 0; i < n; ++i)
        for (size_t k = i + 1; k < n && !drop[i]; ++k) {
            if (drop[k])
                continue;
            if (width[i] < width[k] && inside(i, k))
                drop[i] = 1;
            else if (width[k] <= width[i] && inside(k, i))
                drop[k] = 1;
        }
    // Compacts in place and keeps the order; the write position cannot pass the read position, so
    // no unread quad is overwritten.
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i)
        if (!drop[i])
            quads[kept++] = quads[i];
    quads.resize(kept);
}

// Seeds much shorter or longer along the bars than the cluster's mean are not its bars.
void KeepTypicalExtents(std::vector<SymbolQuad>& quads, bool rowKind)
{
    if (quads.empty())
        return;
    int sum = 0;
    for (const SymbolQuad& q : quads)
        sum += rowKind ? std::abs(q.p[2].y - q.p[0].y) : std::abs(q.p[2].x - q.p[0].x);
    const int mean = sum / static_cast<int>(quads.size());
    // A mean of 40 keeps extents from 32 to 60. The mean includes the outliers and is not taken
    // again after they are removed.
    const int lo = static_cast<int>(mean * 0.8 + 0.5), hi = static_cast<int>(mean * 1.5 + 0.5);
    const auto atypical = [&](const SymbolQuad& q) {
        const int extent = rowKind ? std::abs(q.p[2].y - q.p[0].y) : std::abs(q.p[2].x - q.p[0].x);
        return extent < lo || extent > hi;
    };
    quads.erase(std::remove_if(quads.begin(), quads.end(), atypical), quads.end());
}

// True when the regions overlap end to end: one's end lies in the other, and the other's opposite
// end lies in the first. Level regions spanning 0 to 100 and 80 to 200 qualify; a region wholly
// inside another, away from its ends, does not.
bool ContinueEachOther(const SymbolQuad& a, const SymbolQuad& b)
{
    const Point aFirst = Midpoint(a.p[0], a.p[2]), aSecond = Midpoint(a.p[1], a.p[3]);
    const Point bFirst = Midpoint(b.p[0], b.p[2]), bSecond = Midpoint(b.p[1], b.p[3]);
    return (IsPointInQuad(aFirst, b) && IsPointInQuad(bSecond, a)) ||
           (IsPointInQuad(aSecond, b) && IsPointInQuad(bFirst, a));
}

void MergeRegions(std::vector<SymbolQuad>& regions, bool rowKind)
{
    // A merge shifts the regions' positions and may create a new match, so the search starts over.
    // It ends because every merge removes one region; a pair that cannot be fitted stays as two.
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < regions.size() && !merged; ++i)
            for (size_t k = 0; k < regions.size() && !merged; ++k) {
                if (k == i || !ContinueEachOther(regions[i], regions[k]))
                    continue;
                const SymbolQuad pair[2] = {regions[i], regions[k]};
                SymbolQuad joined;
                if (!FitRegionFromQuads(pair, 2, joined, rowKind, QuadSides::Along))
                    continue;
                // The joined region must be stored before the last one moves into slot k. If i is
                // itself the last slot, the move then carries the joined region to k and the pop
                // loses nothing.
                regions[i] = joined;
                regions[k] = regions.back();
                regions.pop_back();
                merged = true;
            }
    }
}

}  // namespace

Point MoveTowards(Point a, Point b, int distance)
{
    Point out;
    MovePointTowards(a, b, &out, distance);
    return out;
}

Point Midpoint(Point a, Point b)
{
    return Point{(a.x + b.x) >> 1, (a.y + b.y) >> 1};
}

int RoundedDistance(Point a, Point b)
{
    return static_cast<int>(std::hypot(double(b.x) - a.x, double(b.y) - a.y) + 0.5);
}

// Turns the segment table of one scan into at most room regions in out, nearest the image centre
// first, and returns how many were written. It gives 0 without work when the candidate list is
// already full.
int BuildLinearRegions(SymbolQuad* out, int room, const ScanFrame& frame)
{
    if (Candidates().count >= kMaxLinearRegions || room <= 0)
        return 0;
    const bool rowKind = !frame.columns;
    SegmentTable& table = Segments();
    // The column scan lists a segment's left end first. Exchanging the ends, in the table itself,
    // makes the seeds' p0-p2 side the upper one; FitRegionFromQuads depends on this when it closes
    // a region at the smallest y with p0-p2 and at the largest with p1-p3.
    if (!rowKind)
        for (int i = 0; i < table.count; ++i) {
            EdgeSegment& s = table.segments[i];
            std::swap(s.x0, s.x1);
            std::swap(s.y0, s.y1);
        }
    const std::vector<Seed> seeds = MakeRegionSeeds(rowKind);
    std::vector<SymbolQuad> regions;
    for (const std::vector<int>& cluster : ClusterSeeds(seeds)) {
        std::vector<SymbolQuad> quads;
        for (int index : cluster)
            quads.push_back(seeds[index].quad);
        RemoveNestedQuads(quads);
        KeepTypicalExtents(quads, rowKind);
        // Fewer than four seeds left after the filters are too few bars for a region.
        if (quads.size() <= 3)
            continue;
        if (static_cast<int>(regions.size()) >= kMaxLinearRegions)
            break;
        SymbolQuad region;
        if (FitRegionFromQuads(quads.data(), static_cast<int>(quads.size()), region, rowKind, QuadSides::Middles))
            regions.push_back(region);
    }
    MergeRegions(regions, rowKind);
    // Drops regions whose fitted sides came out in reverse order along the bars. The last region
    // fills the gap, so i stays put to have that one checked as well.
    for (size_t i = 0; i < regions.size();) {
        const SymbolQuad& q = regions[i];
        if (rowKind ? q.p[2].y < q.p[0].y : q.p[0].x < q.p[2].x) {
            regions[i] = regions.back();
            regions.pop_back();
            continue;
        }
        ++i;
    }
    const WorkingImage& image = CurrentImage();
    std::vector<int> keys(regions.size()), order(regions.size());
    for (size_t i = 0; i < regions.size(); ++i) {
        const SymbolQuad& q = regions[i];
        const int cx = (q.p[0].x + q.p[1].x + q.p[2].x + q.p[3].x) >> 2;
        const int cy = (q.p[0].y + q.p[1].y + q.p[2].y + q.p[3].y) >> 2;
        keys[i] = static_cast<int>(std::hypot(double(image.width / 2 - cx), double(image.height / 2 - cy)) + 0.5);
        // Oversized regions go last, so that on a camera frame they never take
        // the place of a symbol-sized one.
        if (IsOversizedRegion(q, rowKind))
            keys[i] += kOversizedRank;
        order[i] = static_cast<int>(i);
    }
    SortByKey(keys.data(), order.data(), static_cast<int>(order.size()));
    // The cut comes after sorting, so a small room loses the regions furthest from the centre and
    // the oversized ones first.
    const int n = std::min(room, static_cast<int>(order.size()));
    for (int i = 0; i < n; ++i) {
        const SymbolQuad& q = regions[order[i]];
        // Reversing the corners undoes the exchange of ends for columns: p0 goes from top right to
        // bottom left. It is a half turn, so p0-p1 still runs across the bars and p0-p2 along
        // them, now from left to right.
        out[i] = rowKind ? q : SymbolQuad{{q.p[3], q.p[2], q.p[1], q.p[0]}};
    }
    return n;
}

}  // namespace barvex
