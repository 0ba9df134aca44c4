// Edges of a sampled line: the crossing level of a run comes from the light
// and dark levels beside it, looked for up to twice the run's length away.
#include <gtest/gtest.h>

#include <vector>

#include "linear/line_edges.h"

using namespace barvex;

namespace {

constexpr int kStart = 60;  // the last light sample before the fall

// Light paper, a fall to ink over `fall` samples, a rise back as long, paper.
// The sample before the fall is a little darker: the run starts at kStart
// whatever lies further back (a fall runs on over level samples).
std::vector<uint8_t> Dip(int fall)
{
    std::vector<uint8_t> s(static_cast<size_t>(2 * kStart + 2 * fall), 200);
    s[kStart - 1] = 190;
    for (int k = 1; k <= fall; ++k) {
        s[static_cast<size_t>(kStart + k)] = static_cast<uint8_t>(200 - 100 * k / fall);
        s[static_cast<size_t>(kStart + fall + k)] = static_cast<uint8_t>(100 + 100 * k / fall);
    }
    return s;
}

// The falling edge of the dip (the only one near it), 1/16 sample.
int FallingEdge(const std::vector<uint8_t>& s, int fall)
{
    EdgeList rising{}, falling{};
    FindEdgesWithAmplitude(s.data(), static_cast<int>(s.size()), 24, 3, rising, falling);
    for (int k = 0; k < falling.count; ++k)
        if (falling.position[k] >= 16 * kStart && falling.position[k] <= 16 * (kStart + fall))
            return falling.position[k];
    return -1;
}

}  // namespace

// A lighter sample at the far end of the window before the run, or a darker
// one at the far end of the window after it, moves the edge; one a sample
// further does not. Falls of 1 to 24 samples give windows of 4 to 48.
TEST(LineEdges, LevelsBesideARunReachTwiceItsLengthAndNoFurther)
{
    for (int fall = 1; fall <= 24; ++fall) {
        const int reach = 2 * std::max(fall, 2);
        const std::vector<uint8_t> plain = Dip(fall);
        const int edge = FallingEdge(plain, fall);
        ASSERT_GE(edge, 0) << "fall " << fall;
        struct Probe {
            int at;
            uint8_t value;
            bool moves;
        } probes[] = {{kStart - reach, 250, true},
                      {kStart - reach - 1, 250, false},
                      {kStart + fall + reach, 20, true},
                      {kStart + fall + reach + 1, 20, false}};
        for (const Probe& p : probes) {
            std::vector<uint8_t> s = plain;
            s[static_cast<size_t>(p.at)] = p.value;
            EXPECT_EQ(FallingEdge(s, fall) != edge, p.moves) << "fall " << fall << ", probe at " << p.at;
        }
    }
}
