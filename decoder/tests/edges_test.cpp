#include <gtest/gtest.h>

#include <vector>

#include "primitives.h"

using namespace barvex;

namespace {

struct Scanned {
    std::vector<RowEdge> edges;
    int rising, falling;
};

Scanned Scan(const std::vector<uint8_t>& samples, int relFactor, int minStep, int offset = 0, int capacity = 16,
             int maxFlat = 0)
{
    std::vector<RowEdge> out(capacity);
    RowEdgeScan scan{
        samples.data(), static_cast<int32_t>(samples.size()), offset, out.data(), capacity, -1, -1, -1, relFactor,
        minStep};
    if (maxFlat > 0)
        ExtractRowEdgesSplitAtPlateaus(scan, maxFlat);
    else
        ExtractRowEdges(scan);
    out.resize(scan.edges);
    return {out, scan.rising, scan.falling};
}

TEST(ExtractRowEdges, WorkedExamples)
{
    // A sharp step after a flat start: position 16 + 8, step 160, half level 100.
    Scanned sharp = Scan({200, 200, 40, 40}, 176, 50);
    ASSERT_EQ(sharp.edges.size(), 1u);
    EXPECT_EQ(sharp.edges[0].position, 24);
    EXPECT_EQ(sharp.edges[0].packed, 160u | (100u << 16) | 0x80000000u);
    EXPECT_EQ(sharp.falling, 1);
    EXPECT_EQ(sharp.rising, 0);
    // One interior sample: 8 + ((80 x R(160)) >> 16) with R(160) = 6553 truncated gives 15, not 16.
    Scanned ramp = Scan({200, 120, 40}, 176, 50);
    ASSERT_EQ(ramp.edges.size(), 1u);
    EXPECT_EQ(ramp.edges[0].position, 15);
    // The offset is added to every position.
    EXPECT_EQ(Scan({200, 200, 40, 40}, 176, 50, 1000).edges[0].position, 1024);
}

TEST(ExtractRowEdges, StaircaseIsOneRunUnlessSplitAtItsPlateau)
{
    // Paper, a flat grey label, a dark module: one falling run in the plain
    // scan, two edges when runs end before more than three equal samples.
    const std::vector<uint8_t> staircase = {235, 160, 160, 160, 160, 160, 160, 100, 100};
    const Scanned plain = Scan(staircase, 176, 50);
    ASSERT_EQ(plain.edges.size(), 1u);
    EXPECT_EQ(plain.edges[0].packed & 0xFFu, 135u);
    const Scanned split = Scan(staircase, 176, 50, 0, 16, 3);
    ASSERT_EQ(split.edges.size(), 2u);
    EXPECT_EQ(split.edges[0].position, 8);
    EXPECT_EQ(split.edges[0].packed & 0xFFu, 75u);
    EXPECT_EQ(split.edges[1].position, 16 * 6 + 8);
    EXPECT_EQ(split.edges[1].packed & 0xFFu, 60u);
    // A short flat stretch inside a slope does not split it.
    EXPECT_EQ(Scan({235, 160, 160, 160, 100}, 176, 50, 0, 16, 3).edges.size(), 1u);
}

TEST(ExtractRowEdges, RisingEdgesUseTheTopValueAndCarryNoFallingBit)
{
    Scanned s = Scan({10, 10, 100, 190, 190, 30}, 176, 50);
    ASSERT_EQ(s.edges.size(), 2u);
    // Rising run 10 -> 190 from index 1, one interior sample of 100: excess 90 of step 180.
    EXPECT_EQ(s.edges[0].position, 16 + 8 + ((90 * ((1 << 20) / 180)) >> 16));
    EXPECT_EQ(s.edges[0].packed, 180u | (95u << 16));
    EXPECT_EQ(s.edges[1].position, 16 * 4 + 8);
    EXPECT_EQ(s.edges[1].packed, 160u | (95u << 16) | 0x80000000u);
    EXPECT_EQ(s.rising, 1);
    EXPECT_EQ(s.falling, 1);
}

TEST(ExtractRowEdges, ThresholdsCapacityAndCountingOnly)
{
    // Step 49 is below minStep 50; step 60 from 250 fails 60 x 1024 >= 300 x 250.
    EXPECT_TRUE(Scan({100, 51}, 0, 50).edges.empty());
    EXPECT_EQ(Scan({100, 50}, 0, 50).edges.size(), 1u);
    EXPECT_TRUE(Scan({250, 190}, 300, 10).edges.empty());
    EXPECT_EQ(Scan({250, 190}, 245, 10).edges.size(), 1u);
    // Capacity stops the scan; a null output only counts.
    const std::vector<uint8_t> bars = {255, 0, 255, 0, 255, 0, 255};
    EXPECT_EQ(Scan(bars, 100, 50, 0, 2).edges.size(), 2u);
    RowEdgeScan counting{bars.data(), 7, 0, nullptr, 100, 0, 0, 0, 100, 50};
    ExtractRowEdges(counting);
    EXPECT_EQ(counting.edges, 6);
    EXPECT_EQ(counting.falling, 3);
    EXPECT_EQ(counting.rising, 3);
    // Nothing for a profile of one sample.
    EXPECT_TRUE(Scan({7}, 0, 0).edges.empty());
}

TEST(FindStrictEdges, WorkedExamplesAndMirrors)
{
    int32_t out[8];
    const uint8_t falling[] = {200, 100, 50};
    ASSERT_EQ(FindFallingEdges(falling, 3, 176, 10, out, 8), 1);
    EXPECT_EQ(out[0], 24);
    const uint8_t weak[] = {60, 20};
    EXPECT_EQ(FindFallingEdges(weak, 2, 800, 10, out, 8), 0);  // 40 x 1024 < 800 x 60
    // Strict runs: a flat sample ends the run; the step must exceed abs.
    const uint8_t stairs[] = {200, 150, 150, 100, 90};
    ASSERT_EQ(FindFallingEdges(stairs, 5, 0, 10, out, 8), 2);
    EXPECT_EQ(out[0], (0 + 1) * 8 + 8);
    EXPECT_EQ(out[1], (2 + 4) * 8 + 8);
    const uint8_t exact[] = {100, 90};
    EXPECT_EQ(FindFallingEdges(exact, 2, 0, 10, out, 8), 0);
    const uint8_t rising[] = {50, 100, 200, 200};
    ASSERT_EQ(FindRisingEdges(rising, 4, 176, 10, out, 8), 1);
    EXPECT_EQ(out[0], 24);
    // The rising test uses the top (last) sample: 40 x 1024 < 800 x 60.
    const uint8_t weakRise[] = {20, 60};
    EXPECT_EQ(FindRisingEdges(weakRise, 2, 800, 10, out, 8), 0);
    const uint8_t bars[] = {255, 0, 255, 0, 255, 0};
    EXPECT_EQ(FindFallingEdges(bars, 6, 0, 10, out, 2), 2);
}

TEST(FindStrictEdges, ColumnTwinWalksDownTheWorkingImageAndStopsAtItsBottom)
{
    const int w = 3, h = 4;
    std::vector<uint8_t> image = {0, 200, 0, 0, 100, 0, 0, 50, 0, 0, 40, 0};
    CurrentImage() = WorkingImage{image.data(), w, h};
    int32_t out[4];
    ASSERT_EQ(FindFallingEdgesDown(image.data() + 1, 4, 176, 10, out, 4), 1);
    EXPECT_EQ(out[0], (0 + 3) * 8 + 8);
    // Asking for more rows than are left reads no further than the last row.
    EXPECT_EQ(FindFallingEdgesDown(image.data() + 1 + w, 1000, 176, 10, out, 4), 1);
    EXPECT_EQ(out[0], (0 + 2) * 8 + 8);
    CurrentImage() = WorkingImage{nullptr, 0, 0};
}

// The scans pass quickly over stretches too flat to hold an edge. Whatever
// the length of such a stretch before a row of edges (and so wherever the
// quick passes end), every edge stands where it stands without the stretch.
TEST(RowScans, EdgesAfterAFlatNoisyStretchStandWhereTheyWouldWithoutIt)
{
    // Ramp, bars, a staircase with a long plateau, and flat noise between.
    std::vector<uint8_t> edges = {200, 200, 200, 120, 40,  40,  40,  200, 200, 30,  200, 160,
                                  160, 160, 160, 160, 160, 100, 100, 30,  30,  210, 210};
    for (int k = 0; k < 45; ++k)
        edges.push_back(static_cast<uint8_t>(207 + (k * 5) % 7));
    edges.insert(edges.end(), {40, 40, 200});
    const auto positions = [](const std::vector<uint8_t>& row, int maxFlat, int shift) {
        std::vector<int64_t> out;
        for (const RowEdge& e : Scan(row, 176, 50, 0, 64, maxFlat).edges)
            out.push_back(e.position - shift * 16 + (int64_t{e.packed} << 32));
        int32_t strict[64];
        const int falling = FindFallingEdges(row.data(), static_cast<int>(row.size()), 176, 10, strict, 64);
        for (int k = 0; k < falling; ++k)
            out.push_back(strict[k] - shift * 16);
        const int rising = FindRisingEdges(row.data(), static_cast<int>(row.size()), 176, 10, strict, 64);
        for (int k = 0; k < rising; ++k)
            out.push_back(-(strict[k] - shift * 16));
        return out;
    };
    for (int maxFlat : {0, 3}) {
        const std::vector<int64_t> alone = positions(edges, maxFlat, 0);
        ASSERT_EQ(alone.size(), 18u);
        for (int flat = 1; flat <= 100; ++flat) {
            // Grey 197..203 ending below the first edge's level, so that the row's first fall starts as before.
            std::vector<uint8_t> row;
            for (int k = 0; k + 1 < flat; ++k)
                row.push_back(static_cast<uint8_t>(197 + (k * 5) % 7));
            row.push_back(197);
            row.insert(row.end(), edges.begin(), edges.end());
            EXPECT_EQ(positions(row, maxFlat, flat), alone) << flat << " flat samples, maxFlat " << maxFlat;
        }
    }
}

TEST(EdgeCentroid, WeighsEachStepByItsIndex)
{
    const uint8_t flat[] = {90, 90, 90};
    EXPECT_EQ(EdgeCentroid(flat, 5, 2), 0);
    const uint8_t sharp[] = {200, 40};
    EXPECT_EQ(EdgeCentroid(sharp, 3, 1), 3 * 16 + 8);
    // Steps -40 and -120: D = -120, S = -160, D x 16 / S = 12.
    const uint8_t ramp[] = {200, 160, 40};
    EXPECT_EQ(EdgeCentroid(ramp, 0, 2), 12 + 8);
}

TEST(FindEdgesByCentroid, SortsRunsIntoTheTwoListsAndStopsWhenOneIsFull)
{
    const std::vector<uint8_t> s = {200, 200, 160, 40, 40, 240, 10};
    int32_t rising[4], falling[4];
    EdgeListScan scan{s.data(), 7, 0, 50, rising, -1, 4, falling, -1, 4};
    FindEdgesByCentroid(scan);
    ASSERT_EQ(scan.fallingCount, 2);
    ASSERT_EQ(scan.risingCount, 1);
    EXPECT_EQ(falling[0], 12 + 16 + 8);  // run 200,160,40 from index 1
    EXPECT_EQ(rising[0], 4 * 16 + 8);
    EXPECT_EQ(falling[1], 5 * 16 + 8);
    // The step must exceed minStep strictly.
    const std::vector<uint8_t> step50 = {100, 50};
    EdgeListScan strict{step50.data(), 2, 0, 50, rising, 0, 4, falling, 0, 4};
    FindEdgesByCentroid(strict);
    EXPECT_EQ(strict.fallingCount, 0);
    EdgeListScan full{s.data(), 7, 0, 50, rising, 0, 4, falling, 0, 1};
    FindEdgesByCentroid(full);
    EXPECT_EQ(full.fallingCount, 1);
    EXPECT_EQ(full.risingCount, 0);
}

}  // namespace
