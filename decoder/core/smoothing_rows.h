// The two 3-point passes of SmoothImage3PointTwiceInto as one sweep down the
// image, written once over a small set of 16-pixel vector operations so each
// instruction set runs the same steps. Only the files that build a sweep
// include it, and what it defines stays private to each of them: one of
// them is compiled for a wider instruction set than the rest of the library.
#pragma once
#include <cstddef>
#include <cstdint>

namespace barvex {
namespace {

// A sum of three grey values divided by 3: the high half of the product
// with ceil(2^16 / 3) is exact for every sum below 2^15, so vector code
// needs no shift after its multiply.
constexpr uint16_t kThirdMultiplier = 0x5556;

inline uint16_t FirstPassValue(const uint8_t* row, const uint8_t* below, int x)
{
    return static_cast<uint16_t>((row[x] + row[x + 1] + below[x]) / 3);
}

inline uint8_t SecondPassValue(const uint16_t* row, const uint16_t* below, int x)
{
    return static_cast<uint8_t>((row[x] + row[x + 1] + below[x]) / 3);
}

// Ops gives, for sixteen pixels at x:
//   Block FirstPassAt(row, below, x)       the first pass of two source rows
//   void Store(uint16_t* values, x, Block) and Block Load(values, x)
//   void SecondPassAt(row, x, Block below, uint8_t* out)  sixteen result bytes
// from a first-pass row and the first-pass values below them.
template <class Ops>
struct TwoPassSweep {
    static constexpr int kPixels = 16;

    // Blocks cover n >= 16 pixels without a scalar tail: a last block
    // starts at n - 16 and computes some values again, from inputs the sweep
    // does not write, so it writes the same bytes.
    template <class Block>
    [[gnu::always_inline]] static void forEachBlock(int n, const Block& block)
    {
        int x = 0;
        for (; x + kPixels <= n; x += kPixels)
            block(x);
        if (x < n)
            block(n - kPixels);
    }

    // The first pass of a row into 16-bit values (n pixels; the row needs n + 1).
    static void firstPass(const uint8_t* __restrict row, const uint8_t* __restrict below, uint16_t* __restrict out,
                          int n)
    {
        if (n >= kPixels) {
            forEachBlock(n, [&](int x) { Ops::Store(out, x, Ops::FirstPassAt(row, below, x)); });
            return;
        }
        for (int x = 0; x < n; ++x)
            out[x] = FirstPassValue(row, below, x);
    }

    // The first pass's row r (the last row stays as it is, and so does every
    // row's last pixel).
    static void firstPassRow(const uint8_t* image, int width, int height, int r, uint16_t* out)
    {
        const uint8_t* row = image + static_cast<size_t>(r) * width;
        const int n = r + 1 < height ? width - 1 : 0;
        firstPass(row, row + width, out, n);
        for (int x = n; x < width; ++x)
            out[x] = row[x];
    }

    // The second pass from two first-pass rows into n bytes of the image.
    static void secondPass(const uint16_t* __restrict row, const uint16_t* __restrict below, uint8_t* __restrict out,
                           int n)
    {
        if (n >= kPixels) {
            forEachBlock(n, [&](int x) { Ops::SecondPassAt(row, x, Ops::Load(below, x), out); });
            return;
        }
        for (int x = 0; x < n; ++x)
            out[x] = SecondPassValue(row, below, x);
    }

    // Both passes in one sweep of n pixels: the first pass of source rows
    // `row` and `below` into `next`, and the second pass of `current` and
    // `next` into `out`, each value of `next` used while it is in a register.
    static void bothPasses(const uint8_t* __restrict row, const uint8_t* __restrict below,
                           const uint16_t* __restrict current, uint16_t* __restrict next, uint8_t* __restrict out,
                           int n)
    {
        if (n >= kPixels) {
            forEachBlock(n, [&](int x) {
                const auto first = Ops::FirstPassAt(row, below, x);
                Ops::Store(next, x, first);
                Ops::SecondPassAt(current, x, first, out);
            });
            return;
        }
        for (int x = 0; x < n; ++x) {
            next[x] = FirstPassValue(row, below, x);
            out[x] = SecondPassValue(current, next, x);
        }
    }

    // Rows of at least two by two pixels; `rows` holds 2 * width values.
    // Row r of the result needs the first pass's rows r and r + 1, which
    // need the source rows r to r + 2 only, so when source and out are one
    // image row r can be overwritten as soon as the first pass's row r + 1
    // is made.
    static void run(const uint8_t* source, uint8_t* out, int width, int height, uint16_t* rows)
    {
        const size_t rowBytes = static_cast<size_t>(width);
        uint16_t* current = rows;
        uint16_t* next = rows + width;
        firstPassRow(source, width, height, 0, current);
        for (int r = 0; r + 1 < height; ++r) {
            const uint8_t* sourceRow = source + static_cast<size_t>(r + 1) * rowBytes;
            uint8_t* row = out + static_cast<size_t>(r) * rowBytes;
            if (r + 2 < height) {
                bothPasses(sourceRow, sourceRow + rowBytes, current, next, row, width - 1);
                next[width - 1] = sourceRow[width - 1];
            } else {
                firstPassRow(source, width, height, r + 1, next);
                secondPass(current, next, row, width - 1);
            }
            // The last column keeps its value in both passes.
            row[width - 1] = source[static_cast<size_t>(r) * rowBytes + rowBytes - 1];
            uint16_t* const done = current;
            current = next;
            next = done;
        }
    }
};

}  // namespace
}  // namespace barvex
