// Following an edge track: single rows while it is young, then steps of four
// (or two, for steep edges) rows with prediction, and a short gap search
// after a miss.
#include "dm_tracks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "dm_hand_paths.h"
#include "dm_search.h"
#include "dm_window_edges.h"

namespace barvex {
namespace {

constexpr int kSingleRowTolerance = 36;
constexpr int kTrackEdgesMax = 3;

struct Hit {
    bool found = false;
    int across = 0;
    RunEdge edge{};
};

int SideLength(const WorkingImage& image, const EdgeTrack& t)
{
    return t.vertical ? image.height : image.width;
}

// Hands the edges of the track's polarity in the window around the
// predicted across position (1/16 px) to take, in order, with their across
// positions. An edge's position is never left of its run's first pixel, so
// runs that start beyond reach of the prediction are not looked at: no edge
// of theirs could be taken.
// Run for every step of every track: kept inline in its two callers.
template <int Rising, int Vertical, bool Masked, class Take>
[[gnu::always_inline]] inline void WindowSearch(const WorkingImage& image, const EdgeTrack& t, int along, int predicted,
                                                int reach, int threshold, int level, Take&& take)
{
    const int w = std::max<int>(t.window, 2);
    const int centre = predicted >> 4;
    const int a = std::max(0, centre - w), b = std::min((Vertical ? image.width : image.height) - 1, centre + w);
    if (b - a < 1)
        return;
    const uint8_t* run;
    int step;
    if (Vertical) {
        run = image.pixels + static_cast<int64_t>(along) * image.width + a;
        step = 1;
    } else {
        run = image.pixels + static_cast<int64_t>(a) * image.width + along;
        step = image.width;
    }
    const int maxLevel = std::min(255, level + 40);
    // A run starting at pixel i has its edge at 16 (a + i) + 8 or beyond.
    const int farthest = predicted + reach - 8;
    const int lastStart = farthest < 0 ? -1 : farthest / 16 - a;
    const int n = b - a + 1;
    const uint8_t* end = image.pixels + static_cast<int64_t>(image.width) * image.height;
    const auto placed = [&](const RunEdge& e, int) { take(16 * a + e.position, e); };
#ifdef __SSE2__
    if (Masked && n <= window_edges::kMaskedWindowMax) {  // a track's window always is short enough
        if (Rising)
            window_edges::ShortWindowEdges<+1>(run, n, step, maxLevel, threshold, placed, kTrackEdgesMax, lastStart,
                                               end);
        else
            window_edges::ShortWindowEdges<-1>(run, n, step, maxLevel, threshold, placed, kTrackEdgesMax, lastStart,
                                               end);
        return;
    }
#endif
    RunEdge edges[kTrackEdgesMax];
    const int found =
        Rising ? WindowEdgesRising(run, n, step, maxLevel, threshold, edges, kTrackEdgesMax, lastStart, end)
               : WindowEdgesFalling(run, n, step, maxLevel, threshold, edges, kTrackEdgesMax, lastStart, end);
    for (int i = 0; i < found; ++i)
        placed(edges[i], i);
}

// Nearest edge to the prediction within the single-row tolerance; of equal distances the later one.
template <int Rising, int Vertical, bool Masked>
Hit NearestEdge(const WorkingImage& image, const EdgeTrack& t, int along, int predicted, int threshold, int level)
{
    int best = kSingleRowTolerance + 1;
    Hit hit;
    WindowSearch<Rising, Vertical, Masked>(image, t, along, predicted, best, threshold, level,
                                           [&](int across, const RunEdge& e) {
                                               const int d = std::abs(across - predicted);
                                               if (d <= best) {
                                                   best = d;
                                                   hit = Hit{true, across, e};
                                               }
                                           });
    return hit;
}

constexpr int Tolerance(int step, int d)
{
    return step * d < 40 ? 9 : step * d / 4;
}

// The farthest from the prediction a chain of taken edges can reach: each
// edge's tolerance grows with the distance of the one taken before.
constexpr int ChainReach(int step)
{
    int reach = 0;
    for (int k = 0, d = 36; k < kTrackEdgesMax; ++k) {
        d = Tolerance(step, d);
        reach = std::max(reach, d);
    }
    return reach;
}

// Steps are a few rows: their reaches are worked out once.
constexpr std::array<int, 8> kChainReaches = [] {
    std::array<int, 8> reaches{};
    for (int step = 0; step < 8; ++step)
        reaches[step] = ChainReach(step);
    return reaches;
}();

int StepReach(int step)
{
    return step >= 0 && step < 8 ? kChainReaches[step] : ChainReach(step);
}

// The step phase's choice: the first edge within tau(36), then each later one within tau(d).
// Run for every step and every row of a gap: kept inline in both.
template <int Rising, int Vertical, bool Masked>
[[gnu::always_inline]] inline Hit SteppedEdge(const WorkingImage& image, const EdgeTrack& t, int along, int predicted,
                                              int step, int threshold, int level)
{
    Hit hit;
    int taken = -1;
    const int minContrast = Vertical ? 0 : (5 * t.contrast[0] + 5 * t.contrast[1]) / 16;
    WindowSearch<Rising, Vertical, Masked>(image, t, along, predicted, StepReach(step), threshold, level,
                                           [&](int across, const RunEdge& e) {
                                               if (e.contrast < minContrast)
                                                   return;
                                               const int d = std::abs(across - predicted);
                                               if (d <= Tolerance(step, taken < 0 ? 36 : taken)) {
                                                   taken = d;
                                                   hit = Hit{true, across, e};
                                               }
                                           });
    return hit;
}

int StartThreshold(const EdgeTrack& t, int level, bool measured)
{
    if (measured)
        return t.fixedThreshold;
    return level < 84 ? 10 : (level - 40) / 4;
}

int LevelFloor(int level)
{
    return std::max(10, (level - 40) / 4);
}

struct End {
    int across, along, level;
};

End EndOf(const EdgeTrack& t, int dir)
{
    return dir > 0 ? End{t.tailAcross, t.tailAlong, t.tailLevel} : End{t.headAcross, t.headAlong, t.headLevel};
}

void AddFitPoint(EdgeTrack& t, int along, int across)
{
    t.fitN += 1;
    t.fitA += along;
    t.fitC += across;
    t.fitAA += int64_t{along} * along;
    t.fitAC += int64_t{along} * across;
}

[[gnu::always_inline]] inline void MoveEnd(EdgeTrack& t, int dir, const Hit& hit, int along, int rows)
{
    AddFitPoint(t, along, hit.across);
    if (dir > 0) {
        t.tailAcross = hit.across;
        t.tailAlong = along;
        t.tailLevel = static_cast<uint8_t>(hit.edge.level);
    } else {
        t.headAcross = hit.across;
        t.headAlong = along;
        t.headLevel = static_cast<uint8_t>(hit.edge.level);
    }
    t.drift = t.tailAcross - t.headAcross;
    t.length += rows;
    t.window = static_cast<uint8_t>(std::min(hit.edge.run, 255));
    t.contrast[1] = t.contrast[0];
    t.contrast[0] = hit.edge.contrast;
}

// Predicted across position k rows from the end in direction dir. A side
// is at most 32767 px, so the drift is below 2^19 (1/16 px) and k times it
// (k at most 7) fits in 32 bits.
int Predict(const EdgeTrack& t, const End& e, int dir, int k)
{
    if (t.length <= 0)
        return e.across;
    return e.across + dir * k * t.drift / t.length;
}

bool Beyond(int along, int dir, int limit)
{
    return dir > 0 ? along > limit : along < limit;
}

bool KnownHeadMiss(const EdgeTrack& t, int dir, int along, int c)
{
    return dir < 0 && t.headMissAlong == along && t.headMissWindow == t.window && t.headMissThreshold == c;
}

void RememberHeadMiss(EdgeTrack& t, int dir, int along, int c)
{
    if (dir > 0)
        return;
    t.headMissAlong = along;
    t.headMissWindow = t.window;
    t.headMissThreshold = c;
}

// The goal with this extension's own limit taken in: its reach in direction dir.
TrackGoal WithLimit(TrackGoal goal, int dir, int limit)
{
    if (dir > 0)
        goal.tailLimit = std::max(goal.tailLimit, limit);
    else
        goal.headLimit = std::min(goal.headLimit, limit);
    return goal;
}

// Gives the track up (state 0) when the farthest its ends can still reach
// leave it no way to meet the goal; true then. Without a goal: never.
bool GiveUp(EdgeTrack& t, const TrackGoal* reach)
{
    if (reach == nullptr)
        return false;
    const int longest = std::max(t.tailAlong, reach->tailLimit) - std::min(t.headAlong, reach->headLimit);
    if (MayMeetGoal(*reach, t.misses, longest))
        return false;
    t.state = 0;
    return true;
}

// Single rows while the track is shorter than 5; false when an edge was missed.
template <int Rising, int Vertical, bool Masked>
bool SingleRows(const WorkingImage& image, EdgeTrack& t, int dir, int limit, int& c)
{
    while (t.length < 5) {
        const End e = EndOf(t, dir);
        const int along = e.along + dir;
        if (Beyond(along, dir, limit))
            return true;
        if (KnownHeadMiss(t, dir, along, c))
            return false;
        const Hit hit = NearestEdge<Rising, Vertical, Masked>(image, t, along, e.across, c, e.level);
        if (!hit.found) {
            RememberHeadMiss(t, dir, along, c);
            return false;
        }
        MoveEnd(t, dir, hit, along, 1);
        c = std::max(c - 2, LevelFloor(hit.edge.level));
    }
    return true;
}

// Steps of 4 or 2 rows with the gap search after a miss; true when the limit was reached.
template <int Rising, int Vertical, bool Masked>
bool StepsOn(const WorkingImage& image, EdgeTrack& t, int dir, int limit, int& c, const TrackGoal* reach)
{
    for (;;) {
        const End e = EndOf(t, dir);
        const int left = std::abs(limit - e.along);
        if (left == 0)
            return true;
        // Steps of 4 while the drift is under a pixel a row (the track is at least 5 long).
        const int s = std::abs(t.drift) < 16 * t.length ? 4 : 2;
        const int k = std::min(s, left);
        const int along = e.along + dir * k;
        const Hit hit = SteppedEdge<Rising, Vertical, Masked>(image, t, along, Predict(t, e, dir, k), s, c, e.level);
        if (hit.found) {
            MoveEnd(t, dir, hit, along, k);
            c = std::max(c - 3, LevelFloor(hit.edge.level));
            continue;
        }
        const int absDrift = std::abs(t.drift);
        int g = 16 * t.length < absDrift ? 7 * 16 * t.length / std::max(1, absDrift) : 5;
        g = std::min(g, left);
        bool resumed = false;
        for (int j = 1; j <= g; ++j) {
            // A gap of a whole step is the step's own search: it missed already.
            if (j == k && k == s)
                continue;
            const int a = e.along + dir * j;
            // The step rule with a step of j rows: the tolerance grows with the gap,
            // so a track does not bend round the corner of an L.
            const Hit gap = SteppedEdge<Rising, Vertical, Masked>(image, t, a, Predict(t, e, dir, j), j, c, e.level);
            if (gap.found) {
                t.misses += j - 1;
                MoveEnd(t, dir, gap, a, j);
                if (j > 1 && GiveUp(t, reach))
                    return false;
                c = std::max(c - 3, LevelFloor(gap.edge.level));
                resumed = true;
                break;
            }
        }
        if (!resumed)
            return false;
    }
}

// Steps work on local copies of the image and the track: the edge searches
// store through pointers, and the fields of a track reached by reference
// would be read again after every store. (Single rows are too few to gain.)
template <int Rising, int Vertical, bool Masked>
bool Steps(const WorkingImage& image, EdgeTrack& track, int dir, int limit, int& c, const TrackGoal* reach)
{
    const WorkingImage local = image;
    EdgeTrack t = track;
    const bool reached = StepsOn<Rising, Vertical, Masked>(local, t, dir, limit, c, reach);
    track = t;
    return reached;
}

// Rising and Vertical: the track's polarity and direction, and Masked: the
// window search's path (dm_hand_paths.h), fixed for the whole extension so
// that no search asks for them again. The goal, if any,
// says how far the track's ends may still be extended after this extension.
template <int Rising, int Vertical, bool Masked>
void Extend(const WorkingImage& image, EdgeTrack& t, int dir, int limit, bool measured, const TrackGoal* goal)
{
    if (t.state == 0)
        return;
    limit = std::clamp(limit, 0, SideLength(image, t) - 1);
    if (EndOf(t, dir).along == limit || Beyond(EndOf(t, dir).along, dir, limit))
        return;
    const bool young = t.length < 5;
    // The goal with this extension in it, for the searches that add misses.
    TrackGoal reachGoal{};
    const TrackGoal* reach = nullptr;
    if (goal != nullptr) {
        reachGoal = WithLimit(*goal, dir, limit);
        reach = &reachGoal;
        // A young track going forward goes back first, up to the first row.
        const TrackGoal first = young && dir > 0 ? WithLimit(reachGoal, -1, 0) : reachGoal;
        if (GiveUp(t, &first))
            return;
    }
    int c = StartThreshold(t, EndOf(t, dir).level, measured);
    if (young) {
        const bool ok = SingleRows<Rising, Vertical, Masked>(image, t, dir, limit, c);
        if (dir > 0) {
            if (!ok)
                t.finished = 1;
            // Going back, the tail may still reach this extension's limit only if it has not stopped.
            Extend<Rising, Vertical, Masked>(image, t, -1, 0, measured, ok ? reach : goal);
            if (t.state == 0)
                return;
            if (t.length < 5) {
                t.state = 0;
                return;
            }
            if (!ok)
                return;
        } else if (!ok) {
            return;
        }
    }
    if (t.length < 5 || GiveUp(t, reach))
        return;
    if (!Steps<Rising, Vertical, Masked>(image, t, dir, limit, c, reach) && dir > 0)
        t.finished = 1;
}

template <int Rising, int Vertical>
void ExtendOnPath(const WorkingImage& image, EdgeTrack& t, int dir, int limit, bool measured, const TrackGoal* goal)
{
#ifdef __SSE2__
    if (UseHand(kHandWindowMasks)) {
        Extend<Rising, Vertical, true>(image, t, dir, limit, measured, goal);
        return;
    }
#endif
    Extend<Rising, Vertical, false>(image, t, dir, limit, measured, goal);
}

void ExtendWithPolarity(const WorkingImage& image, EdgeTrack& t, int dir, int limit, bool measured,
                        const TrackGoal* goal)
{
    if (t.polarity && t.vertical)
        ExtendOnPath<1, 1>(image, t, dir, limit, measured, goal);
    else if (t.polarity)
        ExtendOnPath<1, 0>(image, t, dir, limit, measured, goal);
    else if (t.vertical)
        ExtendOnPath<0, 1>(image, t, dir, limit, measured, goal);
    else
        ExtendOnPath<0, 0>(image, t, dir, limit, measured, goal);
}

}  // namespace

bool MayMeetGoal(const TrackGoal& goal, int misses, int longest)
{
    if (longest < goal.minLength)
        return false;
    return longest <= 0 || int64_t{misses} * 100 / longest <= goal.maxMissPercent;
}

EdgeTrack NewTrack(bool vertical, int polarity, int along, int across, int level, int run, int fixedThreshold)
{
    EdgeTrack t{};
    t.state = 1;
    t.polarity = polarity;
    t.vertical = vertical ? 1 : 0;
    t.headAcross = t.tailAcross = across;
    t.headAlong = t.tailAlong = along;
    t.headLevel = t.tailLevel = static_cast<uint8_t>(std::clamp(level, 0, 255));
    t.window = static_cast<uint8_t>(std::clamp(run, 0, 255));
    t.fixedThreshold = fixedThreshold;
    t.contrast[0] = t.contrast[1] = 255;
    t.headMissAlong = -1;
    AddFitPoint(t, along, across);
    return t;
}

int32_t FittedAcross(const EdgeTrack& t, int along)
{
    const double n = double(t.fitN), a = double(t.fitA), c = double(t.fitC);
    const double det = n * double(t.fitAA) - a * a;
    if (n < 2 || det == 0)
        return along <= t.headAlong ? t.headAcross : t.tailAcross;
    const double slope = (n * double(t.fitAC) - a * c) / det;
    const double intercept = (c - slope * a) / n;
    return static_cast<int32_t>(std::lround(intercept + slope * along));
}

void ExtendTrackForward(const WorkingImage& image, EdgeTrack& track, int limit, bool measuredContrast,
                        const TrackGoal* goal)
{
    ExtendWithPolarity(image, track, +1, limit, measuredContrast, goal);
}

void ExtendTrackBackward(const WorkingImage& image, EdgeTrack& track, int limit, bool measuredContrast,
                         const TrackGoal* goal)
{
    ExtendWithPolarity(image, track, -1, limit, measuredContrast, goal);
}

}  // namespace barvex
