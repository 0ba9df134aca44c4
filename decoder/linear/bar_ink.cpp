#include "bar_ink.h"

#include <algorithm>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace barvex {
namespace {

// Below this step between the local paper and ink the area says nothing.
constexpr int kMinContrast = 16;
// The paper level is looked for this many typical elements either side of a bar.
constexpr double kLevelReach = 10;

#ifdef __SSE2__
// The three-sample sums at p[0..8), as sixteen-bit lanes.
__m128i SumsOfThree(const uint8_t* p)
{
    const __m128i zero = _mm_setzero_si128();
    const auto at = [&](int k) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + k)), zero);
    };
    return _mm_add_epi16(_mm_add_epi16(at(-1), at(0)), at(1));
}

// Every lane the extreme of all eight; lane 0 read back.
int MaxOfLanes(__m128i v)
{
    v = _mm_max_epi16(v, _mm_shuffle_epi32(v, 0x4E));
    v = _mm_max_epi16(v, _mm_shuffle_epi32(v, 0xB1));
    v = _mm_max_epi16(v, _mm_shufflelo_epi16(v, 0xB1));
    return _mm_extract_epi16(v, 0);
}

int MinOfLanes(__m128i v)
{
    v = _mm_min_epi16(v, _mm_shuffle_epi32(v, 0x4E));
    v = _mm_min_epi16(v, _mm_shuffle_epi32(v, 0xB1));
    v = _mm_min_epi16(v, _mm_shufflelo_epi16(v, 0xB1));
    return _mm_extract_epi16(v, 0);
}
#endif

// Light and dark levels around [from, to) (samples): the extremes of the
// profile summed over three samples, so that one noisy sample does not set them.
// The windows of neighbouring bars overlap by most of their length: eight
// sums a step, the last step overlapping the one before.
void LocalLevels(const uint8_t* s, int n, int from, int to, int* light, int* dark)
{
    *light = 0;
    *dark = 3 * 255;
    const int first = std::max(1, from), end = std::min(n - 1, to);
#ifdef __SSE2__
    if (end - first >= 8) {
        __m128i hi = _mm_setzero_si128(), lo = _mm_set1_epi16(3 * 255);
        for (int i = first;; i += 8) {
            const int at = std::min(i, end - 8);
            const __m128i v = SumsOfThree(s + at);
            hi = _mm_max_epi16(hi, v);
            lo = _mm_min_epi16(lo, v);
            if (at == end - 8)
                break;
        }
        *light = MaxOfLanes(hi);
        *dark = MinOfLanes(lo);
        return;
    }
#endif
    for (int i = first; i < end; ++i) {
        const int v = s[i - 1] + s[i] + s[i + 1];
        *light = std::max(*light, v);
        *dark = std::min(*dark, v);
    }
}

struct Cell {
    double from, to;  // samples
    int light, dark;  // three-sample sums
};

}  // namespace

bool PlaceEdgesByInk(const uint8_t* s, int n, EdgeList& e)
{
    const int m = e.count;
    if (m < 4 || m % 2 != 0 || m > kMaxLineEdges || n < 8)
        return false;
    // The typical element, the unit of the outer cells and the level window.
    int32_t sorted[kMaxLineEdges];
    for (int k = 0; k + 1 < m; ++k)
        sorted[k] = e.position[k + 1] - e.position[k];
    std::nth_element(sorted, sorted + (m - 1) / 2, sorted + m - 1);
    const double unit = std::max(16, sorted[(m - 1) / 2]) / 16.0;
    // Each bar's cell runs from the middle of the space before it to the
    // middle of the space after it (a typical element beyond the outer bars).
    Cell cells[kMaxLineEdges / 2];
    const int bars = m / 2;
    double ratio = 1;  // ink over paper: blur keeps narrow bars from full ink, the widest shows it
    for (int j = 0; j < bars; ++j) {
        Cell& c = cells[j];
        c.from = j == 0 ? e.position[0] / 16.0 - unit : (e.position[2 * j - 1] + e.position[2 * j]) / 32.0;
        c.to = j + 1 < bars ? (e.position[2 * j + 1] + e.position[2 * j + 2]) / 32.0 : e.position[m - 1] / 16.0 + unit;
        LocalLevels(s, n, static_cast<int>(c.from - kLevelReach * unit),
                    static_cast<int>(c.to + kLevelReach * unit) + 1, &c.light, &c.dark);
        if (c.light < 3 * kMinContrast)
            return false;
        ratio = std::min(ratio, double(c.dark) / c.light);
    }
    double placed[kMaxLineEdges];
    for (int j = 0; j < bars; ++j) {
        const Cell& c = cells[j];
        // Shading scales paper and ink alike: the bar's own ink level is the paper's at the common ratio.
        const double light = c.light, dark = ratio * light;
        if (light - dark < 3 * kMinContrast)
            return false;
        double ink = 0, moment = 0;
        // Sample i covers [i, i + 1).
        const int first = std::max(0, static_cast<int>(std::floor(c.from)));
        const int last = std::min(n, static_cast<int>(std::ceil(c.to)));
        for (int i = first; i < last; ++i) {
            const double cover = std::min(c.to, i + 1.0) - std::max(c.from, double(i));
            const double darkness = std::clamp((light - 3.0 * s[i]) / (light - dark), 0.0, 1.0);
            ink += cover * darkness;
            moment += cover * darkness * (i + 0.5);
        }
        if (ink <= 0)
            return false;
        const double centre = moment / ink;
        placed[2 * j] = centre - ink / 2;
        placed[2 * j + 1] = centre + ink / 2;
        if (j > 0 && placed[2 * j] <= placed[2 * j - 1])
            return false;
    }
    for (int k = 0; k < m; ++k)
        e.position[k] = static_cast<int32_t>(std::lround(16 * placed[k]));
    return true;
}

}  // namespace barvex
