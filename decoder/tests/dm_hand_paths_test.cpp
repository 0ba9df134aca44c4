// The Data Matrix reader's hand-tuned paths against their plain paths on the
// same inputs: line samples and edge energy, window edges, and whole reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "barvex.h"
#include "datamatrix/dm_hand_paths.h"
#include "datamatrix/dm_locate.h"
#include "datamatrix/dm_search.h"
#include "dm_symbols.h"
#include "image.h"
#include "render.h"

using namespace barvex;
using namespace barvex_test;

namespace {

// Each entry is one bit of the path mask, which is what lets AllBut clear it. The lines test
// switches them off one at a time, so a failure message names the single path whose plain version
// disagreed.
const DmHandPath kPaths[] = {kHandEnergy, kHandWindowMasks, kHandLineGather};

// Every hand path but `plain`, or with plain == kHandAll none.
uint32_t AllBut(uint32_t plain)
{
    return kHandAll & ~plain;
}

// The path mask and the current image are shared by the whole process, so each test has to hand
// them back as it found them.
class DataMatrixHandPaths : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The mask outlives a test: without this, a test that ended on AllBut(...) would leave its
        // path switched off for the tests that follow.
        SetDmHandPaths(kHandAll);
        // The test body's pixel vector is already destroyed when TearDown runs, so the pointer to
        // it must go too.
        CurrentImage() = WorkingImage{nullptr, 0, 0};
    }
};

// Noise over stripes and flat patches: runs of every length, turns at every
// step and long flat stretches.
std::vector<uint8_t> TexturedPixels(int width, int height, unsigned seed)
{
    // A fixed seed gives the same picture on every run, so a failing case can be repeated.
    std::mt19937 random(seed);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Patches are 7 wide and 11 high, and one in three is dark: along the top, x 0-6 is
            // 40, x 7-20 is 200 and x 21-27 is 40 again.
            const int base = (x / 7 + y / 11) % 3 == 0 ? 40 : 200;
            // Bands 23 columns wide alternate between noise of -30 to 30 and none; a random number
            // is drawn in the noisy bands only.
            const int noise = (x / 23) % 2 == 0 ? static_cast<int>(random() % 61) - 30 : 0;
            pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(std::clamp(base + noise, 0, 255));
        }
    return pixels;
}

// Equal only if the sample count, each sample and the energy at each threshold agree.
struct LineResult {
    std::vector<uint8_t> samples;
    std::vector<int> energies;
    bool operator==(const LineResult& o) const { return samples == o.samples && energies == o.energies; }
};

LineResult ReadLine(Point p, Point q)
{
    LineResult r;
    uint8_t samples[kSampleLineLimit + 16];
    // Only the returned count is copied. The rest of the buffer is uninitialised and would make
    // equal lines compare as different.
    r.samples.assign(samples, samples + SampleLineLimited(p.x, p.y, q.x, q.y, samples));
    // The textured picture holds levels from 10 to 230, so no step exceeds 220: threshold 255
    // covers the case where nothing counts, and 0 the case where every step does.
    for (const int t : {0, 1, 12, 40, 255})
        r.energies.push_back(LineEdgeEnergy(p, q, t));
    return r;
}

TEST_F(DataMatrixHandPaths, LinesGiveTheSameSamplesAndEnergyOnEveryPath)
{
    constexpr int kW = 300, kH = 200;
    std::vector<uint8_t> pixels = TexturedPixels(kW, kH, 7);
    CurrentImage() = WorkingImage{pixels.data(), kW, kH};
    // Inside, along an axis, in every octant, longer than 64 steps, and
    // reaching out of the picture.
    const Point centre{150, 100};
    // The line from 3,3 to 5,4 is two steps long, the shortest that still yields samples. The one
    // from -20,30 leaves the picture at both ends, the one to 150,260 only at the bottom.
    std::vector<std::pair<Point, Point>> lines = {
        {{0, 0}, {299, 199}},   {{299, 0}, {0, 199}},     {{5, 50}, {290, 50}}, {{40, 199}, {40, 0}},
        {{-20, 30}, {320, 90}}, {{150, 100}, {150, 260}}, {{3, 3}, {5, 4}},     {{10, 190}, {290, 180}}};
    // Steps of 17 degrees give 22 directions, and apart from 0 none of them falls on an axis or a
    // diagonal.
    for (int angle = 0; angle < 360; angle += 17) {
        const double a = angle * 3.14159265358979 / 180;
        // Radii of 140 and 95 around 150,100 keep the ends within x 10-290 and y 5-195, so these
        // lines stay inside the picture.
        lines.push_back({centre, Point{centre.x + static_cast<int>(140 * std::cos(a)),
                                       centre.y + static_cast<int>(95 * std::sin(a))}});
    }
    for (const auto& [p, q] : lines) {
        // Set anew for each line, because the inner loop leaves a mask with one path missing.
        SetDmHandPaths(kHandAll);
        const LineResult hand = ReadLine(p, q);
        for (const DmHandPath path : kPaths) {
            SetDmHandPaths(AllBut(path));
            EXPECT_TRUE(ReadLine(p, q) == hand)
                << "path " << path << ": " << p.x << "," << p.y << " -> " << q.x << "," << q.y;
        }
    }
}

std::vector<RunEdge> Edges(int dir, const uint8_t* run, int n, int step, int maxLevel, int t, int lastStart,
                           const uint8_t* end)
{
    // The length 8 is also passed to both calls as the capacity, so the two must change together.
    RunEdge out[8];
    const int found = dir > 0 ? WindowEdgesRising(run, n, step, maxLevel, t, out, 8, lastStart, end)
                              : WindowEdgesFalling(run, n, step, maxLevel, t, out, 8, lastStart, end);
    return std::vector<RunEdge>(out, out + found);
}

TEST_F(DataMatrixHandPaths, WindowsGiveTheSameEdgesOnEveryPath)
{
    constexpr int kW = 80, kH = 80;
    const std::vector<uint8_t> pixels = TexturedPixels(kW, kH, 11);
    const uint8_t* end = pixels.data() + pixels.size();
    std::mt19937 random(3);
    for (int round = 0; round < 400; ++round) {
        // Gives 2 to 70 samples.
        const int n = 2 + static_cast<int>(random() % 69);  // masked windows and longer ones
        const bool column = random() % 2 == 0;
        // The start is limited along the window's own direction so that all n samples lie in the
        // picture: a row window of 70 may start at x 0 to 10, a column window at any x.
        const int x = static_cast<int>(random() % (column ? kW : kW - n + 1));
        const int y = static_cast<int>(random() % (column ? kH - n + 1 : kH));
        const uint8_t* run = pixels.data() + y * kW + x;
        const int maxLevel = std::vector<int>{255, 60, 150}[random() % 3];
        // 300 is more than two bytes can differ by, so it covers a threshold out of reach.
        const int t = std::vector<int>{20, 0, 300, 1}[random() % 4];
        const int lastStart = random() % 2 ? kWholeWindow : static_cast<int>(random() % n);
        // A row's window read in place (up to the picture's end) or copied.
        const uint8_t* readable = random() % 2 ? end : nullptr;
        for (const int dir : {-1, +1}) {
            SetDmHandPaths(kHandAll);
            const auto hand = Edges(dir, run, n, column ? kW : 1, maxLevel, t, lastStart, readable);
            // Only the window path is switched off; both calls get identical arguments, so a
            // difference can come from nothing else.
            SetDmHandPaths(AllBut(kHandWindowMasks));
            EXPECT_EQ(Edges(dir, run, n, column ? kW : 1, maxLevel, t, lastStart, readable), hand)
                << "round " << round << " n " << n << (column ? " column" : " row") << " dir " << dir;
        }
    }
}

struct Read {
    int status = 0;
    std::vector<std::string> texts;
    std::vector<int> corners;
    bool operator==(const Read& o) const { return status == o.status && texts == o.texts && corners == o.corners; }
};

// Reads with the given paths: decConnect takes every hand path, so they are chosen after it.
Read Decode(const GreyImage& image, uint32_t paths)
{
    int block = 0;
    decConnect(&block);
    setParameter(2, 2, 101, 0, 0);  // the Data Matrix reader alone
    // The mask must be set before the decode below, which runs under it.
    SetDmHandPaths(paths);
    DecodeResults results{};
    Read r;
    r.status = decDecodeImage(image.width, image.height, image.pixels.data(), &results);
    // The results are looked at only after status 0, so a failed read compares by its status
    // alone, with empty lists.
    for (int i = 0; r.status == 0 && i < results.count; ++i) {
        // Built from the reported length, so a zero byte inside a text would not cut it short.
        r.texts.emplace_back(reinterpret_cast<const char*>(results.text[i]), results.length[i]);
        for (int k = 0; k < 8; ++k)
            r.corners.push_back(results.corners[i][k]);
    }
    return r;
}

TEST_F(DataMatrixHandPaths, ReadsAreTheSameOnEveryPath)
{
    struct Case {
        const char* name;
        int size;  // libdmtx size index; -1: no symbol
        Distortion d;
        bool cameraFrame;
    };
    Distortion clean, turned, frame, blank;
    clean.moduleSize = 4;
    turned.moduleSize = 5;
    turned.rotation = 33;
    turned.blur = 1.2;
    turned.noise = 12;
    turned.perspective = 0.1;
    frame.moduleSize = 3;
    frame.rotation = -12;
    frame.noise = 6;
    blank.noise = 20;
    const Case cases[] = {
        {"clean 16x16", 3, clean, false},
        {"turned blurred 32x32", 9, turned, false},
        {"40x40 on a 1920x1080 frame", 11, frame, true},
        {"blank noisy page", -1, blank, false},
    };
    for (const Case& c : cases) {
        GreyImage image;
        if (c.size < 0) {
            image = BlankPage(640, 480, c.d);
        } else {
            const ModuleMatrix symbol = EncodeDmtx("HAND" + std::to_string(c.size), c.size, DmScheme::Ascii);
            // An empty matrix cannot be rendered into a meaningful case, so the test stops here.
            ASSERT_TRUE(symbol.ok()) << c.name;
            image = Render(symbol, c.d);
            if (c.cameraFrame)
                image = OnCameraFrame(image, 5);
        }
        const Read hand = Decode(image, kHandAll);
        // Agreement alone would also hold if every path failed alike. This demands exactly one
        // text where there is a symbol, and none on the blank page.
        EXPECT_EQ(hand.status == 0 && hand.texts.size() == 1, c.size >= 0) << c.name;
        // The last mask, 0, runs all the plain paths together; the others switch off one each.
        for (const uint32_t paths : {AllBut(kHandEnergy), AllBut(kHandWindowMasks), AllBut(kHandLineGather), 0u})
            EXPECT_TRUE(Decode(image, paths) == hand) << c.name << ", paths " << paths;
    }
}

}  // namespace
