// Edge refinement of the localisation: the energy-drop search that moves a
// guessed region edge onto the symbol's border, and the vote over angles and
// distances that straightens a finder leg from its edge points.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "dm_locate.h"
#include "dm_state.h"
#include "geometry.h"

namespace barvex {
namespace {

constexpr int kMaxRange = 50;
constexpr int kCrossPoints = kDmCrossPoints;
constexpr int kAngleSteps = 628;
constexpr int kBins = 30;
constexpr int kMinVotes = 7;

struct Unit {
    double x, y;
};

// std::lround (halves away from zero) without a library call, for values
// well inside the int range: v minus its truncation is exact.
int32_t RoundHalfAway(double v)
{
    const auto whole = static_cast<int64_t>(v);
    const double fraction = v - static_cast<double>(whole);
    return static_cast<int32_t>(whole + (fraction >= 0.5) - (fraction <= -0.5));
}

// Unit normal of a-b pointing away from inner.
Unit OutwardNormal(Point a, Point b, Point inner)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double len = std::hypot(dx, dy);
    if (len == 0)
        return Unit{0, 0};
    Unit n{-dy / len, dx / len};
    const double side = (inner.x - (a.x + b.x) / 2.0) * n.x + (inner.y - (a.y + b.y) / 2.0) * n.y;
    if (side > 0)
        n = Unit{-n.x, -n.y};
    return n;
}

// std::floor for values well inside the int range, without the library's
// handling of huge values.
int32_t FloorToInt(double v)
{
    const auto whole = static_cast<int32_t>(v);
    return whole - (v < whole);
}

Point Offset(Point p, Unit n, double d)
{
    return Point{FloorToInt(p.x + n.x * d + 0.5), FloorToInt(p.y + n.y * d + 0.5)};
}

// Cross points come from rounding evenly spaced offsets, so on a slanted
// edge neighbouring offsets can round to the same pixel: each point's run
// of equal points starts at the index kept here.
void MarkRunStarts(const Point* points, int n, uint8_t* runStart)
{
    for (int j = 0; j < n; ++j) {
        const bool same = j > 0 && points[j].x == points[j - 1].x && points[j].y == points[j - 1].y;
        runStart[j] = static_cast<uint8_t>(same ? runStart[j - 1] : j);
    }
}

struct EnergySearch {
    Point crossA[kCrossPoints];
    Point crossB[kCrossPoints];
    uint8_t runStartA[kCrossPoints];
    uint8_t runStartB[kCrossPoints];
    int lines = 0;  // candidate lines per tilt
    int reach = 0;  // the largest tilt: crossB extends this far beyond crossA at each side
    int t = 0;
    WorkingImage image{};  // the picture searched, looked up once a search
    // Energies of the lines scored in this search (kept in the reader's
    // state): tilts of later rounds and the guessed range meet lines already
    // scored.
    LocateScratch& memo = DmState().locate;

    // Line k of tilt 0 lies k - r/2 pixels outside a-b (r: the range); a
    // tilt moves its end near b by one point per step.
    void setUp(Point a, Point b, Unit n, int r)
    {
        for (int k = 0; k < lines; ++k)
            crossA[k] = Offset(a, n, k - r / 2.0);
        for (int j = 0; j < lines + 2 * reach; ++j)
            crossB[j] = Offset(b, n, j - reach - r / 2.0);
        image = CurrentImage();
        MarkRunStarts(crossA, lines, runStartA);
        MarkRunStarts(crossB, lines + 2 * reach, runStartB);
        if (++memo.search == 0) {
            for (auto& row : memo.scored)
                for (LocateScratch::ScoredLine& entry : row)
                    entry.stamp = 0;
            memo.search = 1;
        }
    }

    Point nearA(int k) const { return crossA[k]; }
    Point nearB(int k, int tilt) const { return crossB[k + reach + tilt]; }

    int energy(int k, int tilt)
    {
        LocateScratch::ScoredLine& entry = memo.scored[runStartA[k]][runStartB[k + reach + tilt]];
        if (entry.stamp != memo.search) {
            entry.stamp = memo.search;
            entry.energy = lineEnergy(nearA(k), nearB(k, tilt));
        }
        return entry.energy;
    }

    int lineEnergy(Point p, Point q) const
    {
        // Lines inside the image (nearly all) need no clipping.
        if (!InsideImage(image, p) || !InsideImage(image, q))
            ClipSegmentToImage(&p, &q, image.width, image.height);
        return LineEdgeEnergy(p, q, t);
    }

    // Best drop for one tilt among the lines first .. last: its score and
    // position. The profile is cut after four lines of zero energy. A drop
    // matters only where it beats `held`: where it cannot, the score given
    // is `held` or less and the position may differ.
    int bestDrop(int tilt, int first, int last, int held, int* position)
    {
        int profile[2 * kMaxRange + 2];
        first = std::max(first, 0);
        last = std::min(last, lines - 1);
        int n = 0, zeros = 0;
        for (int k = first; k <= last; ++k) {
            // The last two lines are no drop's start, only the end of the
            // drop two lines before: from an energy of `held` or less no
            // drop beats it, and the line is not scored (a drop of zero).
            if (k > last - 2 && n >= 2 && profile[n - 2] <= held) {
                profile[n] = profile[n - 2];
                ++n;
                zeros = 0;
                continue;
            }
            profile[n++] = energy(k, tilt);
            zeros = profile[n - 1] == 0 ? zeros + 1 : 0;
            if (zeros >= 4)
                break;
        }
        int best = -1;
        *position = first;
        for (int k = 0; k + 2 < n; ++k) {
            const int score = std::max(0, profile[k] - profile[k + 2]);
            if (score > best) {
                best = score;
                *position = first + k;
            }
        }
        return std::max(best, 0);
    }
};

// Cosine and sine of each vote angle, computed once.
struct AngleTable {
    double cosine[kAngleSteps], sine[kAngleSteps];
    AngleTable()
    {
        for (int k = 0; k < kAngleSteps; ++k) {
            cosine[k] = std::cos(k * M_PI / 314);
            sine[k] = std::sin(k * M_PI / 314);
        }
    }
};

// The votes of the edge points for the nine angles from `first` on: the
// number of cells with the most votes (above kMinVotes), and the sums of
// their angle indices and bins.
int VoteCells(const double* xs, const double* ys, int n, double rx, double ry, int first, double* angleSum,
              double* binSum)
{
    static const AngleTable angles;
    uint16_t votes[9][kBins] = {};
    double cosines[9], sines[9];
    for (int j = 0; j < 9; ++j) {
        const int k = ((first + j) % kAngleSteps + kAngleSteps) % kAngleSteps;
        cosines[j] = angles.cosine[k];
        sines[j] = angles.sine[k];
    }
    for (int i = 0; i < n; ++i) {
        const double dx = rx - xs[i], dy = ry - ys[i];
        for (int j = 0; j < 9; ++j) {
            const int bin = FloorToInt(dx * cosines[j] + dy * sines[j]) + 1;
            if (bin >= 0 && bin < kBins)
                ++votes[j][bin];
        }
    }
    int most = 0;
    for (int j = 0; j < 9; ++j)
        for (int bin = 0; bin < kBins; ++bin)
            most = std::max<int>(most, votes[j][bin]);
    *angleSum = *binSum = 0;
    if (most <= kMinVotes)
        return 0;
    int cells = 0;
    for (int j = 0; j < 9; ++j)
        for (int bin = 0; bin < kBins; ++bin)
            if (votes[j][bin] == most) {
                ++cells;
                *angleSum += first + j;
                *binSum += bin;
            }
    return cells;
}

// The rising runs of a profile: run r climbs from sample start[r] to
// sample end[r] without a step down, flat or into white (255).
int RisingRuns(const uint8_t* samples, int n, int* start, int* end)
{
    const auto rises = [samples](int i) { return samples[i + 1] > samples[i] && samples[i + 1] != 255; };
    int runs = 0;
    for (int i = 0; i < n - 1;) {
        if (!rises(i)) {
            ++i;
            continue;
        }
        int j = i;
        while (j < n - 1 && rises(j))
            ++j;
        start[runs] = i;
        end[runs++] = j;
        i = j;
    }
    return runs;
}

}  // namespace

// Strong runs beside the strongest: data modules beside a border are as
// dark, and the one nearest the middle lies on the line being refined.
double RisingEdgeNearMiddle(const uint8_t* samples, int n)
{
    int start[kSampleLineLimit / 2 + 1], end[kSampleLineLimit / 2 + 1];
    const int runs = RisingRuns(samples, n, start, end);
    // Only runs that climb more than 10 count.
    int strongest = 10;
    for (int r = 0; r < runs; ++r)
        strongest = std::max(strongest, samples[end[r]] - samples[start[r]]);
    // The nearest to the middle among the strong runs, the first on a tie:
    // the smallest distance-and-index key.
    int64_t best = INT64_MAX;
    for (int r = 0; r < runs; ++r) {
        const int step = samples[end[r]] - samples[start[r]];
        const int64_t key = int64_t{std::abs(start[r] + end[r] - (n - 1))} << 32 | r;
        best = step > 10 && 4 * step >= 3 * strongest ? std::min(best, key) : best;
    }
    if (best == INT64_MAX)
        return -1;
    const int r = static_cast<int>(best & 0xFFFFFFFF);
    // The step of a run is the sum of its steps: whole numbers, exact.
    int64_t moment = 0;
    for (int m = start[r]; m < end[r]; ++m)
        moment += (samples[m + 1] - samples[m]) * (m - start[r]);
    return start[r] + 0.5 + double(moment) / double(samples[end[r]] - samples[start[r]]);
}

int RefineLegEdge(Point* a, Point* b, Point inner, int range, int reach, bool guessed)
{
    const int r = std::min(range, kMaxRange);
    if (r <= 0)
        return 0;
    const int e = std::max(std::abs(a->x - b->x), std::abs(a->y - b->y)) / 16;
    if (2 * (r + e) > 218)
        return 0;
    const Unit n = OutwardNormal(*a, *b, inner);
    if (n.x == 0 && n.y == 0)
        return 0;
    EnergySearch s;
    // Tilts reach the span's sixteenth, or further for a far corner that was
    // only guessed (as far as the cross lines have room).
    s.reach = std::max(0, std::min(reach > 0 ? reach : e, (kCrossPoints - 1) / 2 - r - e));
    s.lines = 2 * r - 1;
    s.t = std::max(DmState().edgeFloor, 9);
    s.setUp(*a, *b, n, r);
    int bestTilt = 0, bestK = 0;
    int bestScore = s.bestDrop(0, 0, s.lines - 1, -1, &bestK);
    const int rounds = s.reach > e ? 4 : 3;
    for (int step = s.reach, round = 0; round < rounds && step > 0; ++round, step /= 2) {
        const int centre = bestTilt;
        for (int sign = -1; sign <= 1; sign += 2) {
            const int tilt = centre + sign * step;
            if (tilt < -s.reach || tilt > s.reach)
                continue;
            // A tilt turns the line about its middle: the edge stays near the
            // untilted one's line, so only the lines around it are scored.
            int k;
            const int spread = std::abs(tilt) / 2 + 4;
            int score = s.bestDrop(tilt, bestK - spread, bestK + spread, bestScore, &k);
            // Where the far end was only guessed, the untilted line may cross
            // the edge too obliquely to show its drop and find its best at a
            // data column instead: the first tilts are also scored around the
            // guessed line itself.
            const int near = std::max(2, r / 4);  // about a module
            if (round == 0 && guessed && std::abs(bestK - r / 2) + near > spread) {
                int kGuess;
                const int guessScore =
                    s.bestDrop(tilt, r / 2 - near, r / 2 + near, std::max(score, bestScore), &kGuess);
                if (guessScore > score) {
                    score = guessScore;
                    k = kGuess;
                }
            }
            if (score > bestScore) {
                bestScore = score;
                bestTilt = tilt;
                bestK = k;
            }
        }
    }
    *a = s.nearA(bestK);
    *b = s.nearB(bestK, bestTilt);
    return bestScore;
}

int RefineLineByVotes(Point a, Point b, int divisor, Point inner, int polarity, DmLine* line)
{
    *line = LineThrough(a, b);
    const int64_t span = std::max(std::llabs(int64_t{b.x} - a.x), std::llabs(int64_t{b.y} - a.y));
    if (span < 2)
        return 0;
    const Unit out = OutwardNormal(a, b, inner);
    const double mx = (a.x + b.x) / 2.0, my = (a.y + b.y) / 2.0;
    const double rx = mx - 20 * out.x, ry = my - 20 * out.y;  // the reference, inside
    const double inAngle = std::atan2(-out.y, -out.x);
    const int a0 = (static_cast<int>(std::lround(inAngle * 314 / M_PI)) % kAngleSteps + kAngleSteps) % kAngleSteps;

    // The cross step, outward, about a third of a module's... of the leg over w.
    int w = std::max(1, divisor);
    const double len = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    auto cross = [&](int div) { return Unit{out.x * len / div, out.y * len / div}; };
    Unit c = cross(w);
    if (std::fabs(c.x) < 3 && std::fabs(c.y) < 3)
        w = std::max(1, w / 2);
    else if (std::fabs(c.x) >= 16 || std::fabs(c.y) >= 16)
        w *= 2;
    c = cross(w);
    const WorkingImage& image = CurrentImage();
    if (8 * std::fabs(c.x) >= image.width || 8 * std::fabs(c.y) >= image.width)
        return 0;
    const Point ci{RoundHalfAway(c.x), RoundHalfAway(c.y)};
    if (ci.x == 0 && ci.y == 0)
        return 0;

    // The edge points first; they vote afterwards.
    double* edgeX = DmState().locate.edgeX;
    double* edgeY = DmState().locate.edgeY;
    int edgeCount = 0;
    const int every = span < 30 ? 1 : (span < 100 ? 2 : 3);
    uint8_t samples[kSampleLineLimit];
    const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
    for (int64_t i = 0; i <= span; i += every) {
        const double px = a.x + double(dx) * i / span, py = a.y + double(dy) * i / span;
        const Point p{RoundHalfAway(px), RoundHalfAway(py)};
        const Point from{p.x - ci.x, p.y - ci.y}, to{p.x + ci.x, p.y + ci.y};
        const int n = SampleLineLimited(from.x, from.y, to.x, to.y, samples);
        if (n < 2)
            continue;
        if (!polarity)
            for (int m = 0; m < n; ++m)
                samples[m] = static_cast<uint8_t>(255 - samples[m]);
        const double position = RisingEdgeNearMiddle(samples, n);
        if (position < 0)
            continue;
        const double ex = from.x + (to.x - from.x) * position / (n - 1);
        const double ey = from.y + (to.y - from.y) * position / (n - 1);
        if (edgeCount < kSampleLineLimit) {
            edgeX[edgeCount] = ex;
            edgeY[edgeCount] = ey;
            ++edgeCount;
        }
    }
    // Each edge point votes for the nine angles around the line's own. When
    // no cell wins there, the line may be turned further (a side seen from
    // the side, swept a few degrees off): the nine angles on either side.
    double angleSum = 0, binSum = 0;
    int cells = 0;
    for (int first : {a0 - 5, a0 - 14, a0 + 4}) {
        cells = VoteCells(edgeX, edgeY, edgeCount, rx, ry, first, &angleSum, &binSum);
        if (cells > 0)
            break;
    }
    if (cells == 0)
        return 0;
    const double theta = angleSum / cells * M_PI / 314, distance = binSum / cells - 0.5;
    const Unit nt{std::cos(theta), std::sin(theta)};
    *line = DmLine{rx - distance * nt.x, ry - distance * nt.y, -nt.y, nt.x};
    return 1;
}

}  // namespace barvex
