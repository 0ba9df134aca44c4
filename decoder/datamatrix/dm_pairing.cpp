// Pairing of finder candidates: two L's of similar legs and directions whose
// corners line up along a leg form a pair, first the one that comes first in
// the symbols' reading order; pairs are ranked by how alike they are.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dm_search.h"
#include "work_pool.h"

namespace barvex {
namespace {

// Caps the pairs collected before ranking: the search stops here in list order, so the sort sees
// only these.
constexpr int kMaxPairsFound = 1000;

// 64-bit, so that the squares and the factor 1000 in the cosine do not overflow at picture
// coordinates.
struct Vec {
    int64_t x, y;
};

Vec Sub(Point a, Point b)
{
    return Vec{int64_t{a.x} - b.x, int64_t{a.y} - b.y};
}

int Length(Vec v)
{
    return static_cast<int>(std::sqrt(double(v.x * v.x + v.y * v.y)));
}

// cos(u, v) x 1000 by the law of cosines in integers; 0 when a length is 0.
int64_t Cosine1000(Vec u, Vec v)
{
    // Lengths are cut to whole pixels, so short vectors can give more than 1000: u = v = (1, 1)
    // has length 1 and yields 2000.
    const int64_t lu = Length(u), lv = Length(v);
    if (lu == 0 || lv == 0)
        return 0;
    const int64_t u2 = u.x * u.x + u.y * u.y, v2 = v.x * v.x + v.y * v.y;
    const int64_t dx = u.x - v.x, dy = u.y - v.y;
    return (u2 + v2 - (dx * dx + dy * dy)) * 1000 / (2 * lu * lv);
}

// Between roughly 15 and 75 degrees a direction counts neither as along a leg nor as across it.
bool Ambiguous(int64_t c)
{
    return std::llabs(c) >= 260 && std::llabs(c) < 966;
}

struct Pair {
    int32_t first, second;
    int64_t score;
};

}  // namespace

// Returns the number of indices written, two per pair, best pair first. Leg lengths are stored in
// the list even for candidates not ok, and one candidate may stand in several pairs.
int PairDataMatrixCandidates(FinderCandidate* list, int n, int32_t* pairs, int capacity)
{
    if (list == nullptr || pairs == nullptr || n <= 1)
        return 0;
    for (int e = 0; e < n; ++e) {
        list[e].leg01 = Length(Sub(list[e].p0, list[e].p1));
        list[e].leg12 = Length(Sub(list[e].p2, list[e].p1));
    }
    void* block = WorkPoolAlloc(static_cast<int>(sizeof(Pair) * kMaxPairsFound + 8));
    if (block == nullptr)
        return 0;
    Pair* found = AlignedIn<Pair>(block);
    int count = 0;
    for (int e = 0; e < n && count < kMaxPairsFound; ++e) {
        const FinderCandidate& ce = list[e];
        const int maxE = std::max(ce.leg01, ce.leg12);
        // Legs of 100 and 80 pass (20 %), 100 and 79 do not.
        if (!ce.ok || maxE == 0 || std::abs(ce.leg01 - ce.leg12) * 100 / maxE > 20)
            continue;
        const Vec ae = Sub(ce.p0, ce.p1), be = Sub(ce.p2, ce.p1);
        for (int i = e + 1; i < n && count < kMaxPairsFound; ++i) {
            const FinderCandidate& ci = list[i];
            if (!ci.ok)
                continue;
            const int B = ci.leg01, D = ci.leg12;
            const int m12 = std::max(D, ce.leg12), m01 = std::max(B, ce.leg01);
            // Leg differences in thousandths of the longer: 100 against 90 adds 100.
            const int64_t score1 = (m12 ? int64_t{std::abs(D - ce.leg12)} * 1000 / m12 : 0) +
                                   (m01 ? int64_t{std::abs(B - ce.leg01)} * 1000 / m01 : 0);
            const Vec ai = Sub(ci.p0, ci.p1), bi = Sub(ci.p2, ci.p1);
            // 0 when both legs are parallel to their counterparts, opposite directions included;
            // the clamp keeps cosines above 1000 from making it negative.
            const int64_t score2 = 2000 - std::min<int64_t>(1000, std::llabs(Cosine1000(ae, ai))) -
                                   std::min<int64_t>(1000, std::llabs(Cosine1000(be, bi)));
            // Coinciding corners give a zero vector, hence cosines of 0 and no pair.
            const Vec u = Sub(ci.p1, ce.p1), minusU{-u.x, -u.y};
            const int64_t c1 = Cosine1000(be, u);
            if (Ambiguous(c1))
                continue;
            // mark 1 puts e first, -1 puts i first: the second candidate lies ahead along the
            // first one's p1-p2 leg, or back against its p1-p0 leg.
            int mark = c1 >= 967 ? 1 : (c1 < -966 ? -1 : 0);
            const int64_t c2 = Cosine1000(ae, u);
            if (Ambiguous(c2))
                continue;
            if (mark == 0)
                mark = c2 >= 967 ? -1 : (c2 < -966 ? 1 : 0);
            // When e's legs settle nothing, i's legs are tried with the vector reversed, so the
            // signs swap.
            const int64_t c3 = Cosine1000(bi, minusU);
            if (mark == 0)
                mark = c3 >= 967 ? -1 : (c3 < -966 ? 1 : 0);
            const int64_t c4 = Cosine1000(ai, minusU);
            if (mark == 1 || (mark == 0 && c4 >= 967))
                found[count++] = Pair{e, i, score1 + 2 * score2};
            else if (mark == -1 || (mark == 0 && c4 < -966))
                found[count++] = Pair{i, e, score1 + 2 * score2};
        }
    }
    // Stable, so equal scores keep the order they were found in.
    std::stable_sort(found, found + count, [](const Pair& a, const Pair& b) { return a.score < b.score; });
    // capacity counts indices: 5 leaves room for two pairs.
    const int written = std::min({count, kDmMaxPairs, capacity / 2});
    for (int k = 0; k < written; ++k) {
        pairs[2 * k] = found[k].first;
        pairs[2 * k + 1] = found[k].second;
    }
    WorkPoolFree(&block, 1);
    return 2 * written;
}

}  // namespace barvex
