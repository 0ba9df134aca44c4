// Feeds the shared services that the readers call with arbitrary profiles,
// grids, end points and transforms: none may read or write out of bounds or
// hit undefined arithmetic, whatever a reader hands them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "geometry.h"
#include "image.h"
#include "primitives.h"

using namespace barvex;

namespace {

// Turns the input into one endless stream of values: every getter takes its bytes through byte(),
// which advances a shared position and gives zeros once the data runs out. So even an empty input
// goes through all the calls below. The data is borrowed, not copied.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // The first byte read becomes the highest: 0, 0, 1, 2 gives 258. Shifting an unsigned value
    // keeps a set top bit from overflowing.
    int32_t i32()
    {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v = (v << 8) | byte();
        return static_cast<int32_t>(v);
    }
    // The cast extends the sign, so values run from -32768 to 32767: two bytes of 0xFF give -1.
    int32_t small() { return static_cast<int16_t>((byte() << 8) | byte()); }
    Point point() { return Point{small(), small()}; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// A sampler that writes nothing, since the grid request below carries no output buffer.
void NoSample(const int32_t*, const int32_t*, int, int, uint8_t*)
{}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    // Sides run from 1 to 64 (a byte of 63 gives 64, one of 64 gives 1), so the image is never
    // empty and the remainders by width are defined.
    const int width = 1 + in.byte() % 64, height = 1 + in.byte() % 64;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    for (auto& p : pixels)
        p = in.byte();
    // The shared image only points at this run's vector, so it has to be cleared before the
    // function returns.
    CurrentImage() = WorkingImage{pixels.data(), width, height};
    SelectImageSampler(pixels.data(), width, height);

    RowEdge edges[32];
    RowEdgeScan scan{pixels.data(), width, in.small(), edges, 32, 0, 0, 0, in.small(), in.small()};
    ExtractRowEdges(scan);
    int32_t rising[16], falling[16];
    EdgeListScan list{pixels.data(), width, in.small(), in.small(), rising, 0, 16, falling, 0, 16};
    FindEdgesByCentroid(list);
    int32_t out[64];
    FindFallingEdges(pixels.data(), width, in.small(), in.small(), out, 64);
    FindRisingEdges(pixels.data(), width, in.small(), in.small(), out, 64);
    // The remainder keeps the starting pixel within the first row.
    FindFallingEdgesDown(pixels.data() + in.byte() % width, in.byte(), in.small(), in.small(), out, 64);

    std::vector<uint8_t> bits(pixels.size());
    ModuleGrid grid{pixels.data(), bits.data(), width, height, in.small(), in.byte() & 1, in.byte()};
    BinarizeModuleGrid(grid);
    BinarizeModuleGridAdaptive(grid);
    // The smaller side squared fits within the pixels whichever side is longer.
    GridContrastScore(pixels.data(), std::min(width, height));
    std::vector<uint8_t> square(static_cast<size_t>(width) * width), scratch(square.size());
    RotateSquareGrid(square.data(), scratch.data(), width, in.i32());

    uint8_t line[kSampleLineWithCoordsMax + 8];
    // SampleLineWithCoords is given no capacity, so these arrays must hold its stated maximum.
    int32_t xs[kSampleLineWithCoordsMax], ys[kSampleLineWithCoordsMax];
    Point a = in.point(), b = in.point();
    SampleLine(CurrentImage(), a, b, line, static_cast<int>(sizeof line));
    SampleLineWithPolarity(CurrentImage(), a, b, line, static_cast<int>(sizeof line), in.byte() & 1);
    SampleLineWithCoords(CurrentImage(), a, b, line, xs, ys);
    Point traced[kTraceLinePointsMax];
    TraceLinePoints(a, b, traced);
    SamplePixelLine(a.x, a.y, b.x, b.y, line, static_cast<int>(sizeof line));
    SampleSubpixelLine(in.i32(), in.i32(), in.i32(), in.i32(), line, static_cast<int>(sizeof line));
    // SampleLineAscending takes no capacity either. Both differences are held below width because
    // the buffer has width entries: from x = 2 to x = 11 is a difference of 9 and 10 pixels, which
    // just fit a width of 10.
    if (std::abs(a.x - b.x) < width && std::abs(a.y - b.y) < width) {
        std::vector<uint8_t> ascending(width);
        SampleLineAscending(CurrentImage(), a, b, ascending.data());
    }
    Point p;
    IntersectLines(in.point(), in.point(), in.point(), in.point(), &p);
    // The same call again with ends from the full 32-bit range, where products of differences grow
    // far larger than with the 16-bit points above.
    IntersectLines(Point{in.i32(), in.i32()}, Point{in.i32(), in.i32()}, Point{in.i32(), in.i32()},
                   Point{in.i32(), in.i32()}, &p);
    MovePointTowards(Point{in.i32(), in.i32()}, Point{in.i32(), in.i32()}, &p, in.i32());
    SymbolQuad quad{{in.point(), in.point(), in.point(), in.point()}};
    IsPointInQuad(in.point(), quad);
    SymbolQuad wide{
        {Point{in.i32(), in.i32()}, Point{in.i32(), in.i32()}, Point{in.i32(), in.i32()}, Point{in.i32(), in.i32()}}};
    IsPointInQuad(Point{in.i32(), in.i32()}, wide);

    PerspectiveTransform t{};
    int64_t* c = &t.a11;
    // Each coefficient joins two 32-bit draws. The low half goes through uint32_t first, or a
    // negative draw would extend its sign and flip the upper half.
    for (int k = 0; k < 9; ++k)
        c[k] = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(in.i32())) << 32) ^
                                    static_cast<uint32_t>(in.i32()));
    int32_t x, y;
    MapGridPoint(&t, in.small(), in.small(), &x, &y);
    GridSampling request{t, in.small(), in.small(), in.small(), in.small(), 0, nullptr, 0, 128, 0, NoSample};
    SampleGridRows(request);
    std::vector<int32_t> small{in.small(), in.small(), in.small(), in.small(), in.small(), in.small()};
    // Six fixed grid points, two numbers each, matching the count of 6; only their image points
    // are arbitrary.
    int32_t grid4[12] = {0, 0, 6, 0, 0, 6, 6, 6, 3, 3, 1, 5};
    int32_t image4[12];
    for (auto& v : image4)
        v = in.i32();
    PerspectiveFit fit{};
    fit.imagePoints = image4;
    fit.gridPoints = grid4;
    fit.count = 6;
    fit.reset = 1;
    // The fit's result goes to t, so the arbitrary coefficients have to be used before this point.
    fit.result = &t;
    fit.scale = kPerspectiveScale;
    FitPerspective(fit, 1);
    Point pts[4] = {in.point(), in.point(), in.point(), in.point()};
    LineFit l1, l2;
    // The lines are intersected only when both fits succeed, as l1 and l2 start uninitialised. The
    // second polarity byte is drawn only after the first fit succeeds, which shifts what later
    // calls read.
    if (FitLine(pts, 4, &l1, in.byte() & 1) && FitLine(pts + 1, 3, &l2, in.byte() & 1))
        IntersectLineFits(l1, l2, &p);
    FitLineThroughPoints(pts[0], pts[1], &l1);
    IntersectSegments(Point{in.i32(), in.i32()}, Point{in.i32(), in.i32()}, Point{in.i32(), in.i32()},
                      Point{in.i32(), in.i32()}, &p);
    Point q0{in.i32(), in.i32()}, q1{in.i32(), in.i32()};
    ClipSegmentToImage(&q0, &q1, width, height);
    Point offsets[64];
    LinePoints(Point{in.i32(), in.i32()}, Point{in.i32(), in.i32()}, offsets, 64);
    // Drops the pointers to pixels before the vector is freed, so that nothing stale carries over
    // into the next run.
    CurrentImage() = WorkingImage{nullptr, 0, 0};
    SelectImageSampler(nullptr, 0, 0);
    return 0;
}
