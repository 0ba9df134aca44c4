/*
 * Gathers detected finder patterns into groups of one to three that may belong to one symbol, and
 * hands out one group per call. Finders serve as seeds from the picture centre outward: a seed is
 * refined and turned so that corner 0 is the outer one, the space in front of it is split into
 * zones, and the nearest finder in each zone is tested as a partner. When the seeds run out, a
 * table of exactly two or three finders gets one attempt by angles instead. The cursor, the order
 * and the in-use marks carry over between calls. Finder coordinates are sixteenths of a pixel.
 */
#include "qr_grouping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "image.h"
#include "primitives.h"

namespace barvex {

namespace {

// Slot 1 is the finder at the symbol's right-angle corner; slots 0 and 2 are its neighbours,
// diagonal to each other. Going from corner 0 to corner 1 of slot 1 leads towards slot 2. A null
// slot is a finder not found, and slot 0 is filled in every group made here. The pointers refer
// into the finder table.
struct FinderGroup {
    FinderPattern* p[3] = {nullptr, nullptr, nullptr};
};

int diff16(int a, int b)
{
    return int16_t(a - b);
}

uint32_t centreDistance(const FinderPattern& a, const FinderPattern& b)
{
    const int dx = diff16(a.centreX, b.centreX), dy = diff16(a.centreY, b.centreY);
    return uint32_t(dx * dx + dy * dy);
}

Point centreOf(const FinderPattern& f)
{
    return Point{f.centreX, f.centreY};
}

void rotateCornersToFirst(Point* c, int idx)
{
    Point t[4];
    for (int k = 0; k < 4; ++k)
        t[k] = c[(k + idx) % 4];
    for (int k = 0; k < 4; ++k)
        c[k] = t[k];
}

// ---- zones ----

FinderZoneLine makeLine(Point a, Point b, Point reference)
{
    FinderZoneLine l;
    l.dx = int16_t(b.x - a.x);
    l.dy = int16_t(b.y - a.y);
    l.k = a.x * l.dy - a.y * l.dx;
    l.referenceAbove = reference.x * l.dy - reference.y * l.dx > l.k;
    return l;
}

bool onReferenceSide(const FinderZoneLine& l, Point p)
{
    return (p.x * l.dy - p.y * l.dx > l.k) == l.referenceAbove;
}

Point add(Point a, Point b)
{
    return Point{a.x + b.x, a.y + b.y};
}
Point sub(Point a, Point b)
{
    return Point{a.x - b.x, a.y - b.y};
}
Point eighth(Point d)
{
    return Point{(d.x + 4) >> 3, (d.y + 4) >> 3};
}
Point threeEighths(Point d)
{
    return Point{(3 * d.x + 4) >> 3, (3 * d.y + 4) >> 3};
}
Point midpoint(Point a, Point b)
{
    return Point{(a.x + b.x + 1) >> 1, (a.y + b.y + 1) >> 1};
}

// ---- samples ----

int pixelAt(const WorkingImage& img, int x, int y)
{
    x = std::clamp(x, 0, img.width - 1);
    y = std::clamp(y, 0, img.height - 1);
    return img.pixels[size_t(y) * img.width + x];
}

// Catmull-Rom weights of the four pixels along one axis, for each sixteenth
// of a pixel. Corner refinement samples a few hundred points per finder, and
// working the weights out afresh for each was a fifth of a small picture's read.
struct CubicWeights {
    double w[16][4];
    CubicWeights()
    {
        for (int phase = 0; phase < 16; ++phase) {
            const double t = phase / 16.0, t2 = t * t, t3 = t2 * t;
            w[phase][0] = (-t3 + 2 * t2 - t) / 2;
            w[phase][1] = (3 * t3 - 5 * t2 + 2) / 2;
            w[phase][2] = (-3 * t3 + 4 * t2 + t) / 2;
            w[phase][3] = (t3 - t2) / 2;
        }
    }
};
const CubicWeights kCubicWeights;

// Catmull-Rom over the 4 x 4 pixels around (x16, y16), in sixteenths of a grey level.
int bicubicSample(const WorkingImage& img, int x16, int y16)
{
    const int px = x16 >> 4, py = y16 >> 4;
    const double* wx = kCubicWeights.w[x16 & 15];
    const double* wy = kCubicWeights.w[y16 & 15];
    double v = 0;
    if (px >= 1 && py >= 1 && px + 2 < img.width && py + 2 < img.height) {
        // Inside the picture, as nearly every sample is: no clamping.
        const uint8_t* row = img.pixels + size_t(py - 1) * img.width + (px - 1);
        for (int j = 0; j < 4; ++j, row += img.width)
            for (int i = 0; i < 4; ++i)
                v += wx[i] * wy[j] * row[i];
    } else {
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                v += wx[i] * wy[j] * pixelAt(img, px - 1 + i, py - 1 + j);
    }
    return std::clamp(int(std::lround(v * 16)), 0, 4080);
}

bool insideForBilinear(const WorkingImage& img, int x16, int y16)
{
    return x16 >= 0 && y16 >= 0 && x16 < 16 * (img.width - 1) && y16 < 16 * (img.height - 1);
}

int bilinearSample(const WorkingImage& img, int x16, int y16)
{
    const int px = x16 >> 4, py = y16 >> 4, fx = x16 & 15, fy = y16 & 15;
    auto I = [&](int x, int y) { return int(img.pixels[size_t(y) * img.width + x]); };
    return (fx * (I(px + 1, py + 1) * fy + I(px + 1, py) * (16 - fy)) +
            (16 - fx) * (I(px, py + 1) * fy + I(px, py) * (16 - fy)) + 8) >>
           4;
}

// Walks across a side towards the darker direction to the darkest point.
void refineToDarkest(const WorkingImage& img, Point& P, float sx, float sy)
{
    auto sampleAt = [&](float k) { return bicubicSample(img, int(P.x + k * sx), int(P.y + k * sy)); };
    const float dir = sampleAt(1) < sampleAt(-1) ? 1.0f : -1.0f;
    int s[16];
    s[0] = sampleAt(0);
    s[1] = sampleAt(dir);
    for (int i = 2; i < 16; ++i) {
        const int x = int(P.x + dir * i * sx), y = int(P.y + dir * i * sy);
        if (x < 0 || y < 0 || x >= 16 * img.width || y >= 16 * img.height)
            return;
        s[i] = bicubicSample(img, x, y);
        // Two samples in a row must be brighter than the one before them, so a single noisy sample
        // does not end the walk. Samples 900, 700, 500, 620, 640 stop at i = 4 and move the point
        // two steps. Leaving the picture, or finding no minimum in 16 samples, leaves the point
        // where it was.
        if (s[i] > s[i - 2] && s[i - 1] > s[i - 2]) {
            P.x += int(dir * (i - 2) * sx);
            P.y += int(dir * (i - 2) * sy);
            return;
        }
    }
}

// First strictly rising run from below to at-or-above mid: its rise and weight.
void risingRun(const int* s, int n, int mid, int* rise, int64_t* weight)
{
    *rise = 0;
    *weight = 0;
    // The weight counts each step of the rise at twice its middle position, so weight / (2 * rise)
    // is the edge position in samples. For 100, 100, 200, 400 and mid 250 the run covers samples 1
    // to 3: rise 300, weight 100 * 3 + 200 * 5 = 1300, position about 2.17. A plateau ends a run,
    // and without a crossing both results stay 0.
    for (int a = 0; a < n - 1;) {
        int b = a;
        while (b + 1 < n && s[b + 1] > s[b])
            ++b;
        if (b > a && s[a] < mid && s[b] >= mid) {
            *rise = s[b] - s[a];
            for (int k = a; k < b; ++k)
                *weight += int64_t(s[k + 1] - s[k]) * (2 * k + 1);
            return;
        }
        a = b > a ? b : a + 1;
    }
}

// Centres the point between the two edges of the dark ring it lies on.
void refineToEdgeCentre(const WorkingImage& img, Point& P, float sx, float sy)
{
    int back[24], fwd[24];
    for (int i = 0; i < 24; ++i) {
        const int bx = int(P.x - i * sx), by = int(P.y - i * sy);
        const int fx = int(P.x + i * sx), fy = int(P.y + i * sy);
        if (!insideForBilinear(img, bx, by) || !insideForBilinear(img, fx, fy))
            return;
        back[i] = bilinearSample(img, bx, by);
        fwd[i] = bilinearSample(img, fx, fy);
    }
    auto midOf = [](const int* s, int from) {
        int lo = s[from], hi = s[from];
        for (int i = from; i < 24; ++i) {
            lo = std::min(lo, s[i]);
            hi = std::max(hi, s[i]);
        }
        return (hi + 1 + lo) >> 1;
    };
    int rf, rb;
    int64_t wf, wb;
    risingRun(fwd, 24, midOf(fwd, 1), &rf, &wf);
    risingRun(back, 24, midOf(back, 0), &rb, &wb);
    // A side without a rise counts 0 above the line and 1 below it: with one
    // edge missing the point stays where it is.
    const int64_t rfDiv = rf == 0 ? 1 : rf, rbDiv = rb == 0 ? 1 : rb;
    const int64_t x = (8 * (wf * rb - wb * rf)) / (rfDiv * rbDiv);
    P.x += int(int16_t(x * sx)) >> 4;
    P.y += int(int16_t(x * sy)) >> 4;
}

// ---- group checks ----

Point halfPoint(Point c)
{
    return Point{c.x >> 1, c.y >> 1};
}

bool intersectHalved(Point a1, Point a2, Point b1, Point b2, Point* out)
{
    Point p;
    if (!IntersectLines(halfPoint(a1), halfPoint(a2), halfPoint(b1), halfPoint(b2), &p))
        return false;
    *out = Point{2 * p.x, 2 * p.y};
    return true;
}

bool groupFitsImage(const FinderGroup& g)
{
    const WorkingImage& img = CurrentImage();
    Point U[4];
    const FinderPattern *p0 = g.p[0], *p1 = g.p[1], *p2 = g.p[2];
    if (p1 && p2) {
        U[0] = p0->corners[0];
        U[1] = p1->corners[0];
        U[2] = p2->corners[0];
        U[3] = Point{p0->corners[0].x + p2->corners[0].x - p1->corners[0].x,
                     p0->corners[0].y + p2->corners[0].y - p1->corners[0].y};
    } else if (p1) {
        U[0] = p0->corners[0];
        U[1] = p1->corners[0];
        if (!intersectHalved(p0->corners[0], p0->corners[2], p1->corners[0], p1->corners[1], &U[2]) ||
            !intersectHalved(p0->corners[0], p0->corners[3], p1->corners[0], p1->corners[2], &U[3]))
            return false;
    } else if (p2) {
        U[0] = p0->corners[0];
        U[2] = p2->corners[0];
        if (!intersectHalved(p0->corners[0], p0->corners[1], p2->corners[0], p2->corners[3], &U[1]) ||
            !intersectHalved(p0->corners[0], p0->corners[3], p2->corners[0], p2->corners[1], &U[3]))
            return false;
    } else {
        // A lone finder goes to the Micro QR reader only, so its symbol may
        // be as small as 11 modules: judged as a 21-module one, a Micro QR
        // symbol filling a small picture would reach far outside it.
        const Point* c = p0->corners;
        U[0] = c[0];
        for (int k = 1; k < 4; ++k)
            U[k] = Point{(11 * c[k].x - 4 * c[0].x) / 7, (11 * c[k].y - 4 * c[0].y) / 7};
    }
    const int64_t Xmax = 16 * int64_t(img.width) - 16, Ymax = 16 * int64_t(img.height) - 16;
    int64_t lx = U[0].x, hx = U[0].x, ly = U[0].y, hy = U[0].y;
    for (const Point& u : U) {
        lx = std::min<int64_t>(lx, u.x);
        hx = std::max<int64_t>(hx, u.x);
        ly = std::min<int64_t>(ly, u.y);
        hy = std::max<int64_t>(hy, u.y);
    }
    const int64_t xl = std::min(Xmax, lx), xh = std::max<int64_t>(0, hx);
    const int64_t yl = std::min(Ymax, ly), yh = std::max<int64_t>(0, hy);
    const int64_t cw = std::min(xh, Xmax) - std::max<int64_t>(xl, 0);
    const int64_t ch = std::min(yh, Ymax) - std::max<int64_t>(yl, 0);
    // At least 70 percent of the bounding box has to lie in the picture. With a width of 100
    // pixels Xmax is 1584: a box from -400 to 1600 keeps 1584 of 2000 across and can pass, one
    // from -800 to 1200 keeps 1200 and cannot. The clamps above give a box wholly outside an
    // overlap of zero; two negative overlaps would multiply to a positive area.
    return 10 * cw * ch >= 7 * (xh - xl) * (yh - yl);
}

// Works once per finder. Later steps may turn the corners to suit a partner, and repeating the
// refinement and orientation would undo that turn.
void orientIfNeeded(FinderPattern& f)
{
    if (f.oriented)
        return;
    RefineFinderCorners(f);
    f.orientationClear = OrientFinder(f);
    f.oriented = 1;
}

bool inFrontZone(const FinderPattern& owner, const FinderPattern& other)
{
    const int z = ClassifyZone(BuildFinderZones(owner), other);
    return z >= 1 && z <= 3;
}

// A finder's axis line for a zone, on halved coordinates.
void axisLine(const FinderPattern& f, int zone, Point* a, Point* b)
{
    const Point* c = f.corners;
    auto mid = [](Point p, Point q) { return Point{(p.x + q.x + 2) >> 2, (p.y + q.y + 2) >> 2}; };
    if (zone == 1) {
        *a = mid(c[3], c[0]);
        *b = mid(c[1], c[2]);
    } else if (zone == 3) {
        *a = mid(c[0], c[1]);
        *b = mid(c[2], c[3]);
    } else {
        *a = halfPoint(c[0]);
        *b = halfPoint(c[2]);
    }
}

// Sum of the squared corner distances from the centre, in pixels squared.
double spread(const FinderPattern& f)
{
    double s = 0;
    for (const Point& c : f.corners) {
        const double dx = (c.x - f.centreX) / 16.0, dy = (c.y - f.centreY) / 16.0;
        s += dx * dx + dy * dy;
    }
    return s;
}

// Sides within a quarter of each other.
bool similarSize(const FinderPattern& a, const FinderPattern& b)
{
    const double ratio = spread(a) / std::max(spread(b), 1.0);
    return ratio >= 0.64 && ratio <= 1.5625;
}

// Builds a group around one seed: takes the nearest finder of each zone, tests its shape against
// the seed, drops partners that contradict each other or suit another finder better, then tries to
// win back a rejected one as the third. The in-use marks only stop a finder from seeding later; it
// can still become a partner. They stay set on some failures, so a false return does not mean an
// unchanged table.
bool seedGroup(FinderTable& table, int seedIndex, FinderGroup* out)
{
    FinderPattern& seed = table.finders[seedIndex];
    seed.inUse = 1;
    orientIfNeeded(seed);
    if (seed.orientationClear == 0) {
        seed.inUse = 0;
        return false;
    }
    const FinderZones zones = BuildFinderZones(seed);
    FinderPattern* nearest[4] = {};
    uint32_t dist[4] = {UINT32_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX};
    for (int i = 0; i < table.count; ++i) {
        if (i == seedIndex)
            continue;
        FinderPattern& other = table.finders[i];
        const int z = ClassifyZone(zones, other);
        if (z == 4)
            continue;
        const uint32_t d = centreDistance(seed, other);
        if (!nearest[z] || d < dist[z]) {
            nearest[z] = &other;
            dist[z] = d;
        }
    }
    // Zone 0 lies in front of the seed but off the expected directions, so its nearest finder
    // never becomes a partner; it serves as a rival that may have the better claim.
    FinderPattern* near0 = nearest[0];
    // The tolerance is a quarter of the seed's mismatch with itself turned by one corner. For a
    // square with side 112 the four corners each move 112, giving 50176 and q = 12544, which lets
    // each corner be off by 56, half a side.
    const int64_t q = ShapeMismatch(seed, seed, 1) >> 2;

    FinderPattern* partner[4] = {};
    FinderPattern* reject[4] = {};
    for (int z = 1; z <= 3; ++z) {
        FinderPattern* p = nearest[z];
        if (!p) {
            dist[z] = UINT32_MAX;
            continue;
        }
        orientIfNeeded(*p);
        bool accepted = false;
        // A partner in zone z has its outer corner where the seed has corner z, so the shapes are
        // compared with that shift. A match confirms the partner's own orientation.
        if (ShapeMismatch(*p, seed, z) <= q) {
            accepted = true;
            p->orientationClear = 1;
        } else if (p->orientationClear != 1) {
            // An unclear orientation gets a second chance, with the corner farthest from the
            // seed's inner corner turned to the front. orientationClear stays 0, which marks the
            // partner as the weaker one in the choices below.
            TurnFarthestCornerFirst(p->corners, seed.corners[2]);
            accepted = ShapeMismatch(*p, seed, z) <= q;
        }
        if (accepted) {
            partner[z] = p;
        } else {
            reject[z] = p;
            dist[z] = UINT32_MAX;
        }
    }

    // Sorts zones 1 to 3 into near, middle and far. Rejected and empty zones hold UINT32_MAX and
    // go last, so with two partners left near and middle are those two.
    const int F = dist[1] > dist[2] ? 1 : 2, N = F == 1 ? 2 : 1;
    const int far = dist[F] > dist[3] ? F : 3;
    int middle = far == F ? 3 : F;
    int near = N;
    if (dist[near] > dist[middle])
        std::swap(near, middle);

    int accepted = (partner[1] != nullptr) + (partner[2] != nullptr) + (partner[3] != nullptr);
    if (accepted == 3) {
        reject[far] = partner[far];
        partner[far] = nullptr;
        accepted = 2;
    }
    if (accepted == 2) {
        if (!inFrontZone(*partner[near], *partner[middle])) {
            // Of two partners that cannot both belong, a nearer one that
            // fitted only after being turned (a look-alike in the data, say)
            // gives way to a farther one whose own orientation agreed.
            const bool nearIsWeaker = partner[near]->orientationClear == 0 && partner[middle]->orientationClear == 1;
            const int loser = nearIsWeaker ? near : middle;
            reject[loser] = partner[loser];
            partner[loser] = nullptr;
            if (nearIsWeaker)
                std::swap(near, middle);
        }
        // Set even when both partners stay: the nearer one still has to pass the next test, and
        // the partners are counted afresh afterwards.
        accepted = 1;
    }
    if (accepted == 1) {
        int pz = partner[near] ? near : (partner[1] ? 1 : (partner[2] ? 2 : 3));
        FinderPattern* p = partner[pz];
        bool keep = p->orientationClear != 0;
        // A rival of similar size that lies in front of the partner, and closer to it than the
        // seed does, suggests that the partner belongs to the rival's symbol.
        if (keep && near0 && similarSize(*near0, *p) && inFrontZone(*p, *near0) &&
            centreDistance(*near0, *p) < centreDistance(*p, seed))
            keep = false;
        if (!keep) {
            reject[pz] = p;
            partner[pz] = nullptr;
            accepted = 0;
        }
    }
    if (accepted == 0) {
        // With no accepted partner, the seed gives way if a finder with a clear orientation has it
        // in front, so that it is not handed out alone when it may belong to that finder's group.
        for (int z = 0; z <= 3; ++z) {
            FinderPattern* r = z == 0 ? near0 : reject[z];
            if (r && r->orientationClear == 1 && inFrontZone(*r, seed))
                return false;
        }
    }
    const int remaining = (partner[1] != nullptr) + (partner[2] != nullptr) + (partner[3] != nullptr);
    if (remaining == 1) {
        int pz = partner[1] ? 1 : (partner[2] ? 2 : 3);
        FinderPattern* p = partner[pz];
        const FinderZones pZones = BuildFinderZones(*p);
        FinderPattern* taken = nullptr;
        int takenZone = 0;
        for (int j = 1; j <= 3; ++j) {
            FinderPattern* r = reject[j];
            if (!r || partner[j])
                continue;
            const int b = ClassifyZone(pZones, *r);
            if (b < 1 || b > 3)
                continue;
            Point a1, a2, b1, b2, x;
            // The third finder should lie where the seed's axis and the partner's axis cross. The
            // crossing is doubled back to full coordinates and has to fall inside the bounding box
            // of the rejected finder.
            axisLine(seed, j, &a1, &a2);
            axisLine(*p, b, &b1, &b2);
            if (!IntersectLines(a1, a2, b1, b2, &x))
                continue;
            x = Point{2 * x.x, 2 * x.y};
            if (x.x < r->xMin || x.x > r->xMax || x.y < r->yMin || x.y > r->yMax)
                continue;
            taken = r;
            takenZone = j;
            if (r->inUse == 0)
                break;
        }
        if (taken) {
            TurnFarthestCornerFirst(taken->corners, seed.corners[2]);
            partner[takenZone] = taken;
        }
    }

    FinderGroup g;
    // Slot 1 must be the right-angle corner. Without a zone 3 partner the seed takes slot 0 and
    // the zone 1 partner, if there is one, is the corner. Zone 3 without zone 2 makes the seed the
    // corner; with both, the zone 3 partner is the corner.
    g.p[0] = &seed;
    g.p[1] = partner[1];
    g.p[2] = partner[2];
    if (partner[3]) {
        if (!partner[2]) {
            g.p[0] = partner[3];
            g.p[1] = &seed;
            g.p[2] = partner[1];
        } else {
            g.p[0] = partner[2];
            g.p[1] = partner[3];
            g.p[2] = &seed;
        }
    }
    for (int z = 1; z <= 3; ++z)
        if (partner[z])
            partner[z]->inUse = 1;
    if (!groupFitsImage(g))
        return false;
    *out = g;
    return true;
}

// ---- fallbacks ----

int cosineTimes(Point at, Point a, Point b, int scale, bool* degenerate)
{
    const double ax = a.x - at.x, ay = a.y - at.y, bx = b.x - at.x, by = b.y - at.y;
    const double den = 2 * std::sqrt(ax * ax + ay * ay) * std::sqrt(bx * bx + by * by);
    *degenerate = std::fabs(den) <= 0.0001;
    if (*degenerate)
        return -scale;
    return int(2 * (ax * bx + ay * by) / den * scale);
}

bool obtuse(Point at, Point a, Point b)
{
    bool degenerate;
    const int c = cosineTimes(at, a, b, 1000, &degenerate);
    return degenerate || c < 0;
}

bool groupThreeFinders(FinderTable& t, FinderGroup* out)
{
    FinderPattern* F[3] = {&t.finders[0], &t.finders[1], &t.finders[2]};
    Point c[3] = {centreOf(*F[0]), centreOf(*F[1]), centreOf(*F[2])};
    int K = 0, best = 0;
    for (int i = 0; i < 3; ++i) {
        bool degenerate;
        const int v = std::abs(cosineTimes(c[i], c[(i + 1) % 3], c[(i + 2) % 3], 10000, &degenerate));
        if (i == 0 || v < best) {
            best = v;
            K = i;
        }
    }
    const int64_t x0 = c[0].x, y0 = c[0].y, x1 = c[1].x, y1 = c[1].y, x2 = c[2].x, y2 = c[2].y;
    int64_t orientation;
    if (K == 0)
        orientation = (x1 - x0) * (y2 - y1) - (y1 - y0) * (x2 - x1);
    else if (K == 1)
        orientation = (x0 - x1) * (y2 - y0) - (x2 - x0) * (y0 - y1);
    else
        orientation = (x0 - x2) * (y1 - y0) - (x1 - x0) * (y0 - y2);
    if (orientation == 0)
        return false;
    const int lo = K == 0 ? 1 : 0, hi = K == 2 ? 1 : 2;
    // The sign of the cross product tells how the other two lie around the corner, and fixes slots
    // 0 and 2 so that the winding is the same whatever the table order. Centres (0, 0), (100, 0),
    // (0, 100) give K = 0 and orientation 10000, so finder 2 goes to slot 0 and finder 1 to slot
    // 2.
    const int i0 = orientation > 0 ? hi : lo, i2 = orientation > 0 ? lo : hi;
    FinderPattern *p0 = F[i0], *p1 = F[K], *p2 = F[i2];
    const float l0 = std::hypot(float(p1->centreX - p0->centreX), float(p1->centreY - p0->centreY));
    const float l2 = std::hypot(float(p1->centreX - p2->centreX), float(p1->centreY - p2->centreY));
    if (l0 < 0.00001f || l2 < 0.00001f || std::max(l0, l2) / std::min(l0, l2) > 1.5f)
        return false;

    const Point M1 = centreOf(*p1);
    int bestCorner = -1, bestCount = 0;
    for (int k = 0; k < 4; ++k) {
        // The outer corner of slot 1 points away from both neighbours: in an upright symbol it
        // makes about 135 degrees with each and scores 2, while the other corners score at most 1.
        const int count = obtuse(M1, p1->corners[k], centreOf(*p0)) + obtuse(M1, p1->corners[k], centreOf(*p2));
        if (count > bestCount) {
            bestCount = count;
            bestCorner = k;
        }
    }
    if (bestCorner >= 0)
        rotateCornersToFirst(p1->corners, bestCorner);
    for (FinderPattern* f : {p0, p2}) {
        const Point M = centreOf(*f);
        for (int k = 0; k < 4; ++k) {
            const Point cc = f->corners[k];
            if (!obtuse(M, cc, M1))
                continue;
            // Two corners usually face away from slot 1; the sign of this cross product picks the
            // one on the outside, negative for slot 0 and positive for slot 2. If none qualifies,
            // the corners keep their order.
            const int64_t side = int64_t(M.x - cc.x) * (M1.y - M.y) - int64_t(M.y - cc.y) * (M1.x - M.x);
            if ((f == p0 && side < 0) || (f == p2 && side > 0)) {
                rotateCornersToFirst(f->corners, k);
                break;
            }
        }
    }
    out->p[0] = p0;
    out->p[1] = p1;
    out->p[2] = p2;
    return true;
}

bool groupTwoFinders(FinderTable& t, FinderGroup* out)
{
    FinderPattern *F0 = &t.finders[0], *F1 = &t.finders[1];
    const Point A = centreOf(*F0), B = centreOf(*F1);
    int64_t dmax = 0, dmin = INT64_MAX;
    for (const Point& c : F0->corners) {
        // The distance of a corner from the line joining the centres, times the length of that
        // line, which cancels in the ratio below. A line parallel to the sides leaves the corners
        // about equally far; one along the diagonal passes close to two of them. Distances of 10
        // and 45 give 45 / 10 = 4 and are read as a diagonal pair.
        const int64_t d = std::llabs(int64_t(c.y - B.y) * (B.x - A.x) - int64_t(c.x - B.x) * (B.y - A.y));
        dmax = std::max(dmax, d);
        dmin = std::min(dmin, d);
    }
    if (dmin > 0 && dmax / dmin >= 4) {
        int bestCorner = -1, bestCount = 0;
        for (int k = 0; k < 4; ++k) {
            int count = 0;
            for (int nb : {(k + 3) % 4, (k + 1) % 4}) {
                bool degenerate;
                const int cs = cosineTimes(F1->corners[k], F1->corners[nb], A, 1000, &degenerate);
                count += !degenerate && cs > 0;
            }
            if (count > bestCount) {
                bestCount = count;
                bestCorner = k;
            }
        }
        if (bestCorner < 0)
            return false;
        rotateCornersToFirst(F1->corners, bestCorner);
        out->p[0] = F1;
        out->p[1] = nullptr;
        out->p[2] = F0;
        return true;
    }
    auto firstAway = [](const FinderPattern& f, Point X, Point Y, bool* away) {
        int first = -1;
        for (int k = 0; k < 4; ++k) {
            away[k] = obtuse(X, f.corners[k], Y);
            if (away[k] && first < 0)
                first = k;
        }
        return first;
    };
    bool away1[4], away0[4];
    const int i1 = firstAway(*F1, B, A, away1);
    const int i0 = firstAway(*F0, A, B, away0);
    if (i1 < 0 || i0 < 0)
        return false;
    bool mark = false;
    // The two corners facing away are normally neighbours, and the second of them in winding order
    // has to come first. When they are corners 3 and 0 the scan reports 0, which is already that
    // second corner; otherwise it is the one after i1.
    if (i1 == 0 && !away1[1]) {
        mark = true;  // corner 0 stays first
    } else {
        rotateCornersToFirst(F1->corners, (i1 + 1) % 4);  // corner i1 to position 3
    }
    if (i0 == 0 && !mark)
        rotateCornersToFirst(F0->corners, 3);  // corner 0 to position 1
    else
        rotateCornersToFirst(F0->corners, i0);
    out->p[0] = F1;
    out->p[1] = F0;
    out->p[2] = nullptr;
    return true;
}

// Insertion sort by distance from the picture centre in whole pixels. The scan stops at an equal
// distance, so of two equally distant finders the later one in the table goes first.
void buildOrder(const FinderTable& t, FinderGrouping& grouping)
{
    uint32_t d[kFinderTableCapacity];
    int placed = 0;
    for (int i = 0; i < t.count; ++i) {
        const FinderPattern& f = t.finders[i];
        const int dy = diff16((f.centreY + 8) >> 4, grouping.centreY);
        const int dx = diff16((f.centreX + 8) >> 4, grouping.centreX);
        const uint32_t di = uint32_t(dy * dy + dx * dx);
        int at = 0;
        while (at < placed && d[at] < di)
            ++at;
        for (int j = placed; j > at; --j) {
            d[j] = d[j - 1];
            grouping.order[j] = grouping.order[j - 1];
        }
        d[at] = di;
        grouping.order[at] = uint8_t(i);
        ++placed;
    }
}

// Copies the present finders by value and without gaps, so kind is needed to tell which slots they
// came from: two entries can be slots 0 and 1 or slots 0 and 2. The output array needs room for
// three.
int copyGroup(const FinderGroup& g, FinderPattern* out, int* kind)
{
    int n = 0;
    for (FinderPattern* p : g.p)
        if (p)
            out[n++] = *p;
    if (n == 1)
        *kind = kFinderGroupOne;
    else if (n == 3)
        *kind = kFinderGroupThree;
    else
        *kind = g.p[1] ? kFinderGroupAdjacent : kFinderGroupDiagonal;
    return n;
}

}  // namespace

void ResetQrFinderGrouping(FinderDetector& d, int width, int height)
{
    FinderGrouping& grouping = d.grouping;
    grouping.cursor = 0;
    grouping.lastAttempt = 1;
    grouping.centreX = width / 2;
    grouping.centreY = height / 2;
}

FinderZones BuildFinderZones(const FinderPattern& f)
{
    const Point* c = f.corners;
    FinderZones z;
    z.diagonal = makeLine(c[3], c[1], c[2]);
    // The boundary lines are tilted by an eighth of a side, so the side zones fan out with
    // distance and leave room for perspective. With corners (0, 0), (112, 0), (112, 112), (0, 112)
    // edgeA runs through (112, 0) and (0, 14); two sides further on, at x = 336, it has reached y
    // = -28.
    z.edgeA = makeLine(c[1], add(c[0], eighth(sub(c[3], c[0]))), c[2]);
    z.edgeB = makeLine(c[3], add(c[0], eighth(sub(c[1], c[0]))), c[2]);
    z.band1 = makeLine(c[2], sub(c[3], eighth(sub(c[3], c[0]))), c[1]);
    z.band3 = makeLine(c[2], sub(c[1], eighth(sub(c[1], c[0]))), c[3]);
    z.band2a = makeLine(add(c[3], threeEighths(sub(c[2], c[3]))), midpoint(c[0], c[3]), c[1]);
    z.band2b = makeLine(add(c[1], threeEighths(sub(c[2], c[1]))), midpoint(c[0], c[1]), c[3]);
    return z;
}

int ClassifyZone(const FinderZones& zones, const FinderPattern& other)
{
    const Point P = centreOf(other);
    if (!onReferenceSide(zones.diagonal, P) || !onReferenceSide(zones.edgeA, P) || !onReferenceSide(zones.edgeB, P))
        return 4;
    if (onReferenceSide(zones.band1, P))
        return 1;
    if (onReferenceSide(zones.band3, P))
        return 3;
    if (onReferenceSide(zones.band2a, P) && onReferenceSide(zones.band2b, P))
        return 2;
    return 0;
}

void RefineFinderCorners(FinderPattern& f)
{
    const WorkingImage& img = CurrentImage();
    const bool small = std::min(f.xMax - f.xMin, f.yMax - f.yMin) < 250;
    LineFit lines[4];
    bool fitted[4];
    for (int s = 0; s < 4; ++s) {
        const Point a = f.corners[s], d = sub(f.corners[(s + 1) % 4], a);
        // One step is 1/128 of the side's length, at right angles to it. The eleven points lie
        // from 3/16 to 13/16 along the side, clear of the corners, where the adjoining sides would
        // disturb the samples.
        const float sx = d.y / 128.0f, sy = -d.x / 128.0f;
        Point pts[11];
        for (int k = 0; k < 11; ++k) {
            pts[k] = Point{a.x + (((3 + k) * d.x) >> 4), a.y + (((3 + k) * d.y) >> 4)};
            if (small)
                refineToDarkest(img, pts[k], sx, sy);
            else
                refineToEdgeCentre(img, pts[k], sx, sy);
        }
        fitted[s] = FitLine(pts, 11, &lines[s], std::abs(d.y) < std::abs(d.x) ? 1 : 0) != 0;
    }
    // The four lines are fitted from the old corners before any corner moves. Corner k is where
    // side k - 1 meets side k; if either fit or the crossing fails, it keeps its old place.
    for (int k = 0; k < 4; ++k) {
        const int a = (k + 3) % 4, b = k;
        Point p;
        if (fitted[a] && fitted[b] && IntersectLineFits(lines[a], lines[b], &p))
            f.corners[k] = p;
    }
}

int OrientFinder(FinderPattern& f)
{
    const WorkingImage& img = CurrentImage();
    Point E[4];
    for (int k = 0; k < 4; ++k) {
        const int dx = f.corners[k].x - f.centreX, dy = f.corners[k].y - f.centreY;
        // Moves each corner out by about two thirds of its distance from the centre, so that the
        // lines between the points run outside the finder. An offset of 48 gains int(31.68) = 31.
        E[k] = Point{f.corners[k].x + int16_t(int(0.66 * dx)), f.corners[k].y + int16_t(int(0.66 * dy))};
    }
    int S[4], C[4];
    for (int k = 0; k < 4; ++k) {
        const Point a = E[k], b = E[(k + 1) % 4];
        const int ddx = int16_t(b.x - a.x), ddy = int16_t(b.y - a.y);
        uint16_t sum = 0;
        int hi = -1, lo = 256;
        for (int m = 2; m <= 8; ++m) {
            const int x = a.x + (m * ddx) / 10, y = a.y + (m * ddy) / 10;
            if (x < 0 || y < 0 || x >= 16 * img.width || y >= 16 * img.height)
                continue;
            const int v = pixelAt(img, (x + 8) >> 4, (y + 8) >> 4);
            sum = uint16_t(sum + v);
            hi = std::max(hi, v);
            lo = std::min(lo, v);
        }
        S[k] = sum;
        C[k] = hi > lo ? hi - lo : 0;
    }
    int G[4];
    // Sides k - 1 and k meet at corner k. At the symbol's outer corner they run through the quiet
    // zone and show little contrast, while the other two cross modules. Contrasts 10, 190, 200, 10
    // give G[0] = 390 - 20 = 370 and G[1] = 210 - 200 = 10; a lead of at least three to one counts
    // as clear.
    for (int k = 0; k < 4; ++k)
        G[k] = int16_t((C[(k + 1) % 4] + C[(k + 2) % 4]) - (C[(k + 3) % 4] + C[k]));
    int idx = 0, best = 0;
    for (int k = 0; k < 4; ++k)
        if (G[k] > best) {
            best = G[k];
            idx = k;
        }
    int nb = std::abs(G[(idx + 1) % 4]);
    int clear = G[idx] - nb >= 2 * std::min(G[idx], nb);
    if (!clear) {
        int H[4];
        // Brightness is the second opinion: the quiet sides are brighter than those over modules.
        // Here the lead has to be five to one, and the corners are turned even if the result stays
        // unclear.
        for (int k = 0; k < 4; ++k)
            H[k] = int16_t((S[(k + 3) % 4] + S[k]) - (S[(k + 1) % 4] + S[(k + 2) % 4]));
        int hb = 0;
        for (int k = 0; k < 4; ++k)
            if (H[k] > hb) {
                hb = H[k];
                idx = k;
            }
        nb = std::abs(H[(idx + 1) % 4]);
        clear = H[idx] - nb >= 4 * std::min(H[idx], nb);
    }
    rotateCornersToFirst(f.corners, idx);
    return clear;
}

int64_t ShapeMismatch(const FinderPattern& a, const FinderPattern& b, int shift)
{
    // Corners far apart on a large picture square to more than 32 bits.
    int64_t sum = 0;
    for (int k = 0; k < 4; ++k) {
        const Point pb = b.corners[(k + shift) % 4];
        // Offsets from each finder's own centre are compared, so position does not matter, while
        // size and turn do.
        const int64_t dx = (int64_t(a.corners[k].x) - a.centreX) - (int64_t(pb.x) - b.centreX);
        const int64_t dy = (int64_t(a.corners[k].y) - a.centreY) - (int64_t(pb.y) - b.centreY);
        sum += dx * dx + dy * dy;
    }
    return sum;
}

void TurnFarthestCornerFirst(Point* corners, Point point)
{
    int best = 0;
    uint32_t bestD = 0;
    for (int k = 0; k < 4; ++k) {
        const int dx = diff16(corners[k].x, point.x), dy = diff16(corners[k].y, point.y);
        const uint32_t d = uint32_t(dx * dx + dy * dy);
        if (k == 0 || d > bestD) {
            bestD = d;
            best = k;
        }
    }
    rotateCornersToFirst(corners, best);
}

int NextFinderGroup(FinderDetector& d, FinderPattern* out, int* kind)
{
    FinderTable& t = d.table;
    FinderGrouping& grouping = d.grouping;
    // The order is built while the cursor is still 0 and holds table indices, so the table must
    // not be rearranged between calls.
    if (grouping.cursor == 0) {
        ConfirmDueCandidates(d, 0xFFFF);
        buildOrder(t, grouping);
    }
    while (grouping.cursor < t.count) {
        const int idx = grouping.order[grouping.cursor++];
        if (t.finders[idx].inUse)
            continue;
        FinderGroup g;
        if (seedGroup(t, idx, &g))
            return copyGroup(g, out, kind);
    }
    // Runs once, after the seeds are used up, even if groups were returned before, and takes no
    // notice of the in-use marks.
    if (grouping.lastAttempt == 1) {
        grouping.lastAttempt = 0;
        FinderGroup g;
        if ((t.count == 3 && groupThreeFinders(t, &g)) || (t.count == 2 && groupTwoFinders(t, &g)))
            return copyGroup(g, out, kind);
    }
    return 0;
}

}  // namespace barvex
