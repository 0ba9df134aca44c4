// Bar edges from each bar's ink: on a blurred profile of one- to two-sample
// modules the threshold crossings make narrow bars narrower and the spaces
// between them wider; the ink's area gives the widths back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "linear/bar_ink.h"
#include "linear/line_edges.h"

using namespace barvex;

namespace {

struct Profile {
    std::vector<uint8_t> samples;
    std::vector<double> edges;  // true edges, samples
};

// Elements in modules (bars first), `module` samples each, 10 modules of
// paper either side, box-integrated and blurred with a Gaussian of sigma
// modules; a light gradient along the line as on a shaded label.
Profile Blurred(const std::vector<int>& elements, double module, double sigma, int ink, int paper, double gradient)
{
    int modules = 20;
    for (int e : elements)
        modules += e;
    const int n = static_cast<int>(std::ceil(modules * module));
    std::vector<double> darkness(static_cast<size_t>(n), 0.0);
    Profile p;
    double x = 10 * module;
    for (size_t k = 0; k < elements.size(); ++k) {
        const double end = x + elements[k] * module;
        p.edges.push_back(x);
        if (k % 2 == 0)
            for (int i = 0; i < n; ++i)
                darkness[static_cast<size_t>(i)] += std::max(0.0, std::min(end, i + 1.0) - std::max(x, double(i)));
        x = end;
    }
    p.edges.push_back(x);
    const double s = sigma * module;
    const int reach = static_cast<int>(std::ceil(4 * s));
    for (int i = 0; i < n; ++i) {
        double sum = 0, weight = 0;
        for (int d = -reach; d <= reach; ++d) {
            const int j = std::clamp(i + d, 0, n - 1);
            const double w = std::exp(-d * d / (2 * s * s));
            sum += w * darkness[static_cast<size_t>(j)];
            weight += w;
        }
        const double light = paper * (1 - gradient * i / n);
        p.samples.push_back(static_cast<uint8_t>(std::lround(light - (light - ink) * sum / weight)));
    }
    return p;
}

// The alternating edge list the line reader builds from a profile.
EdgeList EdgesOf(const Profile& p)
{
    EdgeList rising{}, falling{}, merged{};
    FindEdgesWithAmplitude(p.samples.data(), static_cast<int>(p.samples.size()), 24, 3, rising, falling);
    MergeEdges(rising, falling, merged);
    FindUsableSpan(merged);
    DropWeakEdges(merged);
    return merged;
}

// The largest error of the list's element widths, in modules.
double WorstWidthError(const EdgeList& e, const Profile& p, double module)
{
    double worst = 0;
    for (int k = 0; k + 1 < e.count; ++k) {
        const double measured = (e.position[k + 1] - e.position[k]) / 16.0;
        worst = std::max(worst, std::abs(measured - (p.edges[k + 1] - p.edges[k])) / module);
    }
    return worst;
}

// A left guard and EAN digits 7 and 1 (whose edge distances are equal; only
// their bar widths tell them apart), a digit 8, the centre guard.
const std::vector<int> kTwins = {1, 1, 1, 1, 3, 1, 2, 1, 1, 2, 2, 2, 1, 2, 1, 3, 1, 1, 1, 1, 1};

TEST(BarInk, BlurredNarrowBarsGetTheirWidthsBack)
{
    struct Case {
        double module, sigma, gradient;
    } cases[] = {{5, 0.5, 0}, {4, 0.6, 0}, {6, 0.45, 0.3}, {8, 0.55, 0.15}};
    for (const Case& c : cases) {
        const Profile p = Blurred(kTwins, c.module, c.sigma, 50, 210, c.gradient);
        EdgeList e = EdgesOf(p);
        ASSERT_EQ(e.count, static_cast<int>(p.edges.size())) << "module " << c.module << ", blur " << c.sigma;
        const double thresholdError = WorstWidthError(e, p, c.module);
        ASSERT_TRUE(PlaceEdgesByInk(p.samples.data(), static_cast<int>(p.samples.size()), e));
        const double inkError = WorstWidthError(e, p, c.module);
        EXPECT_LT(inkError, 0.3) << "module " << c.module << ", blur " << c.sigma;
        EXPECT_LT(inkError, thresholdError) << "module " << c.module << ", blur " << c.sigma;
    }
}

TEST(BarInk, RefusesFlatProfilesAndOddLists)
{
    const Profile p = Blurred(kTwins, 5, 0.5, 120, 130, 0);
    EdgeList e = EdgesOf(Blurred(kTwins, 5, 0.5, 50, 210, 0));
    const EdgeList before = e;
    EXPECT_FALSE(PlaceEdgesByInk(p.samples.data(), static_cast<int>(p.samples.size()), e));
    EXPECT_TRUE(std::equal(e.position, e.position + e.count, before.position));
    e.count -= 1;
    EXPECT_FALSE(PlaceEdgesByInk(p.samples.data(), static_cast<int>(p.samples.size()), e));
}

}  // namespace
