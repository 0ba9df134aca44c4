// The candidate search's window edge finders against their rule written out
// pixel by pixel, over windows of every length a track uses and beyond.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "datamatrix/dm_search.h"

using namespace barvex;

namespace {

int ThresholdFor(int t, int level)
{
    if (t > 0 && t < 256)
        return t;
    if (t >= 256)
        return std::max(t % 256, std::max(10, (level - 40) / 4));
    return std::max(10, (level - 40) / 3);
}

// A run of the direction (dir +1 rising, -1 falling) that steps over one
// pixel against it when the pixel after continues it; a rising run stops at
// the first pixel above maxLevel, a falling one starts at or below it. Kept
// when its contrast reaches the threshold and it is at most 30 long. No run
// starts after lastStart.
std::vector<RunEdge> ByTheRule(const std::vector<uint8_t>& v, int dir, int maxLevel, int t, int max, int lastStart)
{
    const int n = static_cast<int>(v.size());
    const auto continues = [&](int from, int to) { return to < n && (v[to] - v[from]) * dir > 0; };
    std::vector<RunEdge> edges;
    for (int i = 0; i + 1 < n && i <= lastStart && static_cast<int>(edges.size()) < max;) {
        if (!continues(i, i + 1) || (dir < 0 && v[i] > maxLevel)) {
            ++i;
            continue;
        }
        int l = i + 1;
        while (continues(l, l + 1) || continues(l, l + 2))
            l += continues(l, l + 1) ? 1 : 2;
        for (int k = i + 1; dir > 0 && k <= l; ++k)
            if (v[k] > maxLevel) {
                l = k;
                break;
            }
        const int bright = dir < 0 ? v[i] : v[l], contrast = std::abs(v[l] - v[i]);
        if (contrast >= ThresholdFor(t, bright) && l - i + 2 <= 30) {
            // Each step weighted by its place within the run.
            long sum = 0;
            for (int k = i; k < l; ++k)
                sum += std::abs(v[k] - v[k + 1]) * (k - i);
            edges.push_back(RunEdge{16 * i + static_cast<int>(16 * sum / contrast) + 8, bright, contrast, l - i + 2});
        }
        i = l;
    }
    return edges;
}

// Grey values that wander up and down in steps of up to 40, with plateaus,
// one-pixel reversals and the ends of the grey scale.
std::vector<uint8_t> Wandering(std::mt19937& rng, int n)
{
    std::vector<uint8_t> v(n);
    int level = static_cast<int>(rng() % 256), trend = 0;
    for (int k = 0; k < n; ++k) {
        if (rng() % 6 == 0)
            trend = static_cast<int>(rng() % 81) - 40;
        level = std::clamp(level + (rng() % 5 == 0 ? -trend / 2 : trend), 0, 255);
        v[k] = static_cast<uint8_t>(level);
    }
    return v;
}

// A step between two levels under noise: many short weak runs either way
// around a few strong ones.
std::vector<uint8_t> Noisy(std::mt19937& rng, int n)
{
    std::vector<uint8_t> v(n);
    const int low = static_cast<int>(rng() % 128), high = low + 40 + static_cast<int>(rng() % 88);
    const int step = n > 0 ? static_cast<int>(rng() % n) : 0;
    for (int k = 0; k < n; ++k)
        v[k] = static_cast<uint8_t>(std::clamp((k < step ? low : high) + static_cast<int>(rng() % 49) - 24, 0, 255));
    return v;
}

bool Same(const std::vector<RunEdge>& a, const RunEdge* b, int n)
{
    return std::equal(a.begin(), a.end(), b, b + n);
}

}  // namespace

TEST(DataMatrixWindowEdges, BlurredStepGivesItsCentroidLevelContrastAndRun)
{
    const uint8_t rising[] = {10, 10, 50, 90, 130, 130};
    RunEdge e[3];
    ASSERT_EQ(WindowEdgesRising(rising, 6, 1, 255, 20, e, 3), 1);
    EXPECT_EQ(e[0].position, 16 * (40 * 1 + 40 * 2 + 40 * 3) / 120 + 8);
    EXPECT_EQ(e[0].level, 130);
    EXPECT_EQ(e[0].contrast, 120);
    EXPECT_EQ(e[0].run, 5);
    EXPECT_EQ(WindowEdgesFalling(rising, 6, 1, 255, 20, e, 3), 0);
    // Above the maximum level a rising edge stops at the first bright pixel;
    // the search goes on from there.
    ASSERT_EQ(WindowEdgesRising(rising, 6, 1, 60, 20, e, 3), 2);
    EXPECT_EQ(e[0].level, 90);
    EXPECT_EQ(e[1].contrast, 40);
}

// Rows and columns, both directions, every window length up to past the
// widest a track uses, maximum levels that cut runs and thresholds of all
// three kinds, room for one edge up to many, the whole window or runs up to
// a last start only, and rows read in place beside other pixels; wandering
// values and noisy steps.
TEST(DataMatrixWindowEdges, FindTheEdgesOfThePixelRuleInEveryWindow)
{
    std::mt19937 rng(7);
    const int maxLevels[] = {-1, 0, 60, 140, 254, 255, 300};
    const int thresholds[] = {0, 1, 10, 30, 255, 512, 700};
    const int maxima[] = {1, 2, 3, 50};
    int checked = 0;
    for (int n = 0; n <= 70; ++n)
        for (int round = 0; round < 40; ++round) {
            const std::vector<uint8_t> v = round % 4 == 3 ? Noisy(rng, n) : Wandering(rng, n);
            const int stride = 3;
            std::vector<uint8_t> column(static_cast<size_t>(std::max(1, n)) * stride, 99);
            for (int k = 0; k < n; ++k)
                column[static_cast<size_t>(k) * stride] = v[k];
            // A row searched in place: the bytes after it are other pixels.
            std::vector<uint8_t> inImage = v;
            for (int k = 0; k < 18; ++k)
                inImage.push_back(static_cast<uint8_t>(rng()));
            const uint8_t* imageEnd = inImage.data() + inImage.size();
            const int maxLevel = maxLevels[rng() % 7], t = thresholds[rng() % 7], max = maxima[rng() % 4];
            const int lastStart = round % 3 ? kWholeWindow : static_cast<int>(rng() % (n + 2)) - 1;
            for (int dir : {1, -1}) {
                const auto find = dir > 0 ? WindowEdgesRising : WindowEdgesFalling;
                const std::vector<RunEdge> expected = ByTheRule(v, dir, maxLevel, t, max, lastStart);
                RunEdge found[50];
                EXPECT_TRUE(Same(expected, found, find(v.data(), n, 1, maxLevel, t, found, max, lastStart, nullptr)))
                    << "row of " << n << ", dir " << dir << ", round " << round;
                EXPECT_TRUE(
                    Same(expected, found, find(column.data(), n, stride, maxLevel, t, found, max, lastStart, nullptr)))
                    << "column of " << n << ", dir " << dir << ", round " << round;
                EXPECT_TRUE(
                    Same(expected, found, find(inImage.data(), n, 1, maxLevel, t, found, max, lastStart, imageEnd)))
                    << "row in place of " << n << ", dir " << dir << ", round " << round;
                checked += !expected.empty();
            }
        }
    EXPECT_GT(checked, 2000);  // the wandering values do make edges
}

// Gentle ramps of every length around the 16 pixels one byte sum takes and
// up to the longest run kept, with and without a one-pixel reversal inside,
// cut or not by the maximum level, rising and falling, in rows and columns.
TEST(DataMatrixWindowEdges, LongRampsFollowThePixelRule)
{
    const int maxLevels[] = {255, 120};
    int longRuns = 0;
    for (int length = 12; length <= 30; ++length)
        for (int reversal : {0, 5, 11})
            for (int maxLevel : maxLevels)
                for (int dir : {1, -1}) {
                    // Flat ground, the ramp in steps of 5 (one step back at the reversal), flat again.
                    std::vector<uint8_t> v(4, dir > 0 ? 30 : 230);
                    for (int k = 0; k < length; ++k) {
                        const int step = k == reversal && reversal > 0 ? -3 : 5;
                        v.push_back(static_cast<uint8_t>(std::clamp(v.back() + dir * step, 0, 255)));
                    }
                    v.resize(v.size() + 5, v.back());
                    const int n = static_cast<int>(v.size());
                    std::vector<uint8_t> column(static_cast<size_t>(n) * 2, 0);
                    for (int k = 0; k < n; ++k)
                        column[static_cast<size_t>(k) * 2] = v[k];
                    const auto find = dir > 0 ? WindowEdgesRising : WindowEdgesFalling;
                    const std::vector<RunEdge> expected = ByTheRule(v, dir, maxLevel, 20, 3, kWholeWindow);
                    RunEdge found[3];
                    EXPECT_TRUE(
                        Same(expected, found, find(v.data(), n, 1, maxLevel, 20, found, 3, kWholeWindow, nullptr)))
                        << "row, ramp of " << length << ", reversal " << reversal << ", max " << maxLevel << ", dir "
                        << dir;
                    EXPECT_TRUE(
                        Same(expected, found, find(column.data(), n, 2, maxLevel, 20, found, 3, kWholeWindow, nullptr)))
                        << "column, ramp of " << length << ", reversal " << reversal << ", max " << maxLevel << ", dir "
                        << dir;
                    for (const RunEdge& e : expected)
                        longRuns += e.run >= 20;  // more than 16 pixels between the run's ends
                }
    EXPECT_GT(longRuns, 40);
}

// A run that bridges a one-pixel reversal has steps that add up to more than
// its contrast; its edge must still lie within the run, wherever the run is
// along a wide row and in a window.
TEST(DataMatrixRowEdges, EdgeWithABridgedReversalStaysWithinItsRunFarAlongTheRow)
{
    const uint8_t edge[] = {200, 150, 160, 100, 50, 40};  // falling, with one pixel back up
    const int starts[] = {3, 471, 1800};
    for (int start : starts) {
        std::vector<uint8_t> row(1920, 200);
        std::copy(std::begin(edge), std::end(edge), row.begin() + start);
        std::fill(row.begin() + start + 6, row.end(), 40);
        WorkingImage image{row.data(), 1920, 1};
        RowEdges found;
        ScanRowEdges(image, 0, found);
        ASSERT_EQ(found.fallingCount, 1) << "run at " << start;
        EXPECT_EQ(found.risingCount, 0) << "run at " << start;
        // Steps 50, 10 (bridged), 60, 50, 10 over a contrast of 160.
        const int expected = 16 * start + 16 * (10 * 1 + 60 * 2 + 50 * 3 + 10 * 4) / 160 + 8;
        EXPECT_EQ(found.falling[0].position, expected) << "run at " << start;
        EXPECT_GE(found.falling[0].position, 16 * start) << "run at " << start;
        EXPECT_LE(found.falling[0].position, 16 * (start + 5)) << "run at " << start;
    }
    // The same run at the end of a track's window.
    std::vector<uint8_t> window(60, 200);
    std::copy(std::begin(edge), std::end(edge), window.begin() + 50);
    std::fill(window.begin() + 56, window.end(), 40);
    RunEdge e[3];
    ASSERT_EQ(WindowEdgesFalling(window.data(), 60, 1, 255, 20, e, 3), 1);
    EXPECT_EQ(e[0].position, 16 * 50 + 16 * (10 * 1 + 60 * 2 + 50 * 3 + 10 * 4) / 160 + 8);
}
