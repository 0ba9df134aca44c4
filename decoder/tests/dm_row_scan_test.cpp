// The candidate search's row scan and line transition count against their
// rules written out pixel by pixel: rows of every length around the 64-pixel
// blocks the scan reads at once, and lines in every direction, cut short
// where they leave the image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "datamatrix/dm_search.h"

using namespace barvex;

namespace {

// Monotone runs of either direction that step over one pixel against it when
// the pixel after continues the run; each run's end starts the next search.
// A run is kept when its contrast reaches max(10, (215 - bright) / 3) and it
// is at most 30 pixels long, at most 50 of each direction.
RowEdges RowByTheRule(const std::vector<uint8_t>& v)
{
    const int n = static_cast<int>(v.size());
    RowEdges out{};
    for (int i = 0; i + 1 < n;) {
        if (v[i + 1] == v[i]) {
            ++i;
            continue;
        }
        const int dir = v[i + 1] > v[i] ? 1 : -1;
        const auto continues = [&](int from, int to) { return to < n && (v[to] - v[from]) * dir > 0; };
        int l = i + 1;
        while (continues(l, l + 1) || continues(l, l + 2))
            l += continues(l, l + 1) ? 1 : 2;
        const int bright = dir < 0 ? v[i] : v[l], contrast = std::abs(v[l] - v[i]);
        if (contrast >= std::max(10, (215 - bright) / 3) && l - i + 1 <= 30) {
            long sum = 0;
            for (int k = i; k < l; ++k)
                sum += std::abs(v[k] - v[k + 1]) * (k - i);
            const RunEdge e{16 * i + static_cast<int>(16 * sum / contrast) + 8, bright, contrast, l - i + 1};
            if (dir < 0 && out.fallingCount < kRowEdgesMax)
                out.falling[out.fallingCount++] = e;
            else if (dir > 0 && out.risingCount < kRowEdgesMax)
                out.rising[out.risingCount++] = e;
        }
        if (out.fallingCount >= kRowEdgesMax && out.risingCount >= kRowEdgesMax)
            break;
        i = l;
    }
    return out;
}

bool SameEdges(const RunEdge* a, int na, const RunEdge* b, int nb)
{
    return std::equal(a, a + na, b, b + nb);
}

// Grey values with long flat stretches, slow ramps longer than a block,
// sharp steps, one-pixel reversals and noise.
std::vector<uint8_t> MixedRow(std::mt19937& rng, int n)
{
    std::vector<uint8_t> v(n);
    int level = static_cast<int>(rng() % 256), slope = 0, left = 0;
    for (int k = 0; k < n; ++k) {
        if (left-- <= 0) {
            left = static_cast<int>(rng() % 90);
            const int kind = static_cast<int>(rng() % 4);
            slope = kind == 0 ? 0 : kind == 1 ? static_cast<int>(rng() % 5) - 2 : static_cast<int>(rng() % 61) - 30;
        }
        level = std::clamp(level + slope + (rng() % 7 == 0 ? static_cast<int>(rng() % 9) - 4 : 0), 0, 255);
        v[k] = static_cast<uint8_t>(level);
    }
    return v;
}

// Sharp teeth of 4 px: more edges of each direction than a row keeps.
std::vector<uint8_t> Teeth(int n)
{
    std::vector<uint8_t> v(n);
    for (int k = 0; k < n; ++k)
        v[k] = k % 8 < 4 ? 20 : 220;
    return v;
}

// Independent pixels: runs of two or three, every direction test a coin toss.
std::vector<uint8_t> RandomPixels(std::mt19937& rng, int n)
{
    std::vector<uint8_t> v(n);
    for (uint8_t& p : v)
        p = static_cast<uint8_t>(rng() % 256);
    return v;
}

// Dark and light modules of 1 to 8 px with noise of up to +-24 on them:
// weak runs beside the strong steps, and steps cut by a reversal.
std::vector<uint8_t> NoisySteps(std::mt19937& rng, int n)
{
    std::vector<uint8_t> v(n);
    bool light = rng() % 2 != 0;
    for (int k = 0, left = 0; k < n; ++k, --left) {
        if (left <= 0) {
            left = 1 + static_cast<int>(rng() % 8);
            light = !light;
        }
        v[k] = static_cast<uint8_t>(std::clamp((light ? 200 : 50) + static_cast<int>(rng() % 49) - 24, 0, 255));
    }
    return v;
}

// Flat stretches of 1 to 6 px that move by a few levels, at either end of
// the grey scale: equal pixels inside runs and bridges over plateaus.
std::vector<uint8_t> Plateaus(std::mt19937& rng, int n)
{
    std::vector<uint8_t> v(n);
    int level = rng() % 2 != 0 ? 5 : 250;
    for (int k = 0, left = 0; k < n; ++k, --left) {
        if (left <= 0) {
            left = 1 + static_cast<int>(rng() % 6);
            level = std::clamp(level + static_cast<int>(rng() % 25) - 12, 0, 255);
        }
        v[k] = static_cast<uint8_t>(level);
    }
    return v;
}

// Paper as a camera sees it: grey levels within a few of each other, often
// the same two or three pixels running, with a strong step now and then,
// some on either side of a block's edge.
std::vector<uint8_t> FaintTexture(std::mt19937& rng, int n)
{
    std::vector<uint8_t> v(n);
    int level = 60 + static_cast<int>(rng() % 150);
    for (int k = 0; k < n; ++k) {
        if (rng() % 40 == 0)
            level = std::clamp(level + (rng() % 2 != 0 ? 30 : -30), 20, 230);
        v[k] = static_cast<uint8_t>(level + (rng() % 3 == 0 ? static_cast<int>(rng() % 9) - 4 : 0));
    }
    return v;
}

// Transitions on the line as the reader samples it: n + 1 points from the
// start, stepping the longer axis one pixel at a time and the shorter one in
// 1024ths, up to the first point outside the image. Monotone runs, flat
// pixels inside them; a run counts when its rise or fall reaches t, or for
// t <= 0 the threshold of its brighter end.
int TransitionsByTheRule(const WorkingImage& image, int x0, int y0, int x1, int y1, int t)
{
    const long dx = x1 - x0, dy = y1 - y0, m = std::max(std::labs(dx), std::labs(dy));
    std::vector<int> profile;
    for (long k = 0; k <= m; ++k) {
        const long x = x0 + ((m ? k * (dx * 1024 / m) : 0) >> 10), y = y0 + ((m ? k * (dy * 1024 / m) : 0) >> 10);
        if (x < 0 || y < 0 || x >= image.width || y >= image.height)
            break;
        profile.push_back(image.pixels[y * image.width + x]);
    }
    int transitions = 0, start = -1, dir = 0;
    const auto close = [&](int end) {
        if (dir != 0 && std::abs(end - start) >= (t > 0 ? t : LevelThreshold(std::max(start, end))))
            ++transitions;
    };
    for (size_t k = 1; k < profile.size(); ++k) {
        const int d = profile[k] > profile[k - 1] ? 1 : profile[k] < profile[k - 1] ? -1 : 0;
        if (d != 0 && d != dir) {
            close(profile[k - 1]);
            start = profile[k - 1];
            dir = d;
        }
    }
    if (!profile.empty())
        close(profile.back());
    return transitions;
}

}  // namespace

// Widths on both sides of each block edge, runs that cross blocks, rows that
// fill both edge lists, and the image's last row, whose last block has no
// pixels after it.
TEST(DataMatrixRowScan, FindsTheEdgesOfThePixelRuleOnEveryRow)
{
    std::mt19937 rng(11);
    const int widths[] = {1, 2, 3, 15, 16, 17, 63, 64, 65, 66, 67, 127, 128, 129, 130, 200, 641, 1920};
    int checked = 0;
    for (int width : widths)
        for (int round = 0; round < 30; ++round) {
            const int height = 2;
            std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
            for (int y = 0; y < height; ++y) {
                const std::vector<uint8_t> row = round == 0 ? Teeth(width) : MixedRow(rng, width);
                std::copy(row.begin(), row.end(), pixels.begin() + static_cast<long>(y) * width);
            }
            const WorkingImage image{pixels.data(), width, height};
            for (int y = 0; y < height; ++y) {
                const std::vector<uint8_t> row(pixels.begin() + static_cast<long>(y) * width,
                                               pixels.begin() + static_cast<long>(y + 1) * width);
                const RowEdges expected = RowByTheRule(row);
                RowEdges found;
                ScanRowEdges(image, y, found);
                EXPECT_TRUE(SameEdges(expected.falling, expected.fallingCount, found.falling, found.fallingCount))
                    << "falling, width " << width << ", round " << round << ", row " << y;
                EXPECT_TRUE(SameEdges(expected.rising, expected.risingCount, found.rising, found.risingCount))
                    << "rising, width " << width << ", round " << round << ", row " << y;
                checked += expected.fallingCount + expected.risingCount;
            }
        }
    EXPECT_GT(checked, 2000);  // the rows do make edges
}

// Noisy rows of every width up to a few blocks and two wide ones, each
// ending a two-row image so that both rows and the image's end are met.
TEST(DataMatrixRowScan, FindsTheEdgesOfThePixelRuleOnNoisyRows)
{
    using Row = std::vector<uint8_t> (*)(std::mt19937&, int);
    const struct {
        const char* name;
        Row make;
    } kinds[] = {{"random pixels", RandomPixels},
                 {"noisy steps", NoisySteps},
                 {"plateaus", Plateaus},
                 {"faint texture", FaintTexture}};
    std::vector<int> widths;
    for (int width = 2; width <= 200; ++width)
        widths.push_back(width);
    widths.insert(widths.end(), {1920, 4099});
    std::mt19937 rng(23);
    for (const auto& kind : kinds)
        for (int width : widths) {
            std::vector<uint8_t> pixels = kind.make(rng, 2 * width);
            const WorkingImage image{pixels.data(), width, 2};
            for (int y = 0; y < 2; ++y) {
                const std::vector<uint8_t> row(pixels.begin() + y * width, pixels.begin() + (y + 1) * width);
                const RowEdges expected = RowByTheRule(row);
                RowEdges found;
                ScanRowEdges(image, y, found);
                EXPECT_TRUE(SameEdges(expected.falling, expected.fallingCount, found.falling, found.fallingCount))
                    << kind.name << ": falling, width " << width << ", row " << y;
                EXPECT_TRUE(SameEdges(expected.rising, expected.risingCount, found.rising, found.risingCount))
                    << kind.name << ": rising, width " << width << ", row " << y;
            }
        }
}

// A run that starts on flat paper, climbs one level every two pixels (each
// plateau bridged) to the block's edge and on into a strong step: the
// block's levels span less than the least contrast, yet the run reaches
// outside it and is kept whole, from where it starts.
TEST(DataMatrixRowScan, KeepsARunThatLeavesAFaintBlockOverPlateaus)
{
    std::vector<uint8_t> row(130, 220);
    for (int k = 0; k < 66; ++k)
        row[k] = static_cast<uint8_t>(k <= 50 ? 100 : 101 + (k - 51) / 2);
    row[66] = 160;
    std::vector<uint8_t> pixels = row;
    const WorkingImage image{pixels.data(), static_cast<int>(row.size()), 1};
    RowEdges found;
    ScanRowEdges(image, 0, found);
    const RowEdges expected = RowByTheRule(row);
    ASSERT_EQ(expected.risingCount, 1);
    EXPECT_EQ(expected.rising[0].run, 18);  // pixels 50 to 67
    EXPECT_TRUE(SameEdges(expected.rising, expected.risingCount, found.rising, found.risingCount));
    EXPECT_EQ(found.fallingCount, 0);
}

// Lines of every slope and both directions, thresholds fixed and from the
// bright level, lines that start or end outside the image and single points.
TEST(DataMatrixRowScan, CountsTheTransitionsOfThePixelRuleOnEveryLine)
{
    std::mt19937 rng(5);
    const int width = 97, height = 71;
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        const std::vector<uint8_t> row = MixedRow(rng, width);
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    const WorkingImage image{pixels.data(), width, height};
    const int thresholds[] = {0, -3, 1, 12, 40};
    int counted = 0;
    for (int round = 0; round < 4000; ++round) {
        const auto coordinate = [&](int size) { return static_cast<int>(rng() % (size + 40)) - 20; };
        const int x0 = coordinate(width), y0 = coordinate(height);
        const int x1 = round % 5 == 0 ? x0 : coordinate(width), y1 = coordinate(height);
        const int t = thresholds[rng() % 5];
        const int expected = TransitionsByTheRule(image, x0, y0, x1, y1, t);
        EXPECT_EQ(CountLineTransitions(image, x0, y0, x1, y1, t), expected)
            << "(" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ") t " << t;
        counted += expected > 0;
    }
    EXPECT_GT(counted, 1000);
}
