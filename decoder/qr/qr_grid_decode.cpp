/*
 * Turns the sampled grey modules of one symbol into bits and tries readings of them until one
 * decodes. The full path binarizes once, saves both grids, then tries Model 1 if it is a candidate
 * and Model 2 as sampled, mirrored and, for some layouts, turned; the equalized path makes a
 * single Model 2 attempt on stretched greys. The attempts share the reader's symbol state, so the
 * bit grid, the grey grid and the function map must be brought into step before each new one.
 */
#include "qr_reader.h"

#include <algorithm>
#include <cstring>

#include "primitives.h"
#include "qr_codewords.h"
#include "qr_finder_geometry.h"
#include "qr_state.h"

namespace barvex {

namespace {

// The grey spread between the darkest and the brightest tenth of the grid.
int greySpread(const uint8_t* grey, int cells)
{
    int histogram[256] = {};
    for (int i = 0; i < cells; ++i)
        ++histogram[grey[i]];
    // Each end moves inward until about a tenth of the cells lies at or beyond it, so a few stray
    // modules cannot stretch the spread. With 441 cells the threshold is 44: low stops at the
    // first level where the running count reaches 44.
    int low = 0, high = 255;
    for (int seen = 0; low < 255 && (seen += histogram[low]) < cells / 10;)
        ++low;
    for (int seen = 0; high > 0 && (seen += histogram[high]) < cells / 10;)
        --high;
    return std::max(0, high - low);
}

ModuleGrid moduleGrid(QrSymbolState& st)
{
    ModuleGrid grid{};
    grid.grey = st.greyModules;
    grid.bits = st.bitGrid;
    grid.columns = grid.rows = st.size;
    grid.invert = st.polarity;
    // A module is an outlier only when it stands out from both neighbours
    // by a real part of the symbol's contrast: ten grey levels alone would
    // turn a dark module sampled at 31 between two at 20 into a light one.
    grid.margin = std::max(10, greySpread(st.greyModules, st.size * st.size) / 4);
    grid.neighbourCheck = st.moduleSize > 8 ? 0 : 1;
    return grid;
}

void flipRows(uint8_t* grid, int n)
{
    for (int r = 0; r < n / 2; ++r)
        for (int c = 0; c < n; ++c)
            std::swap(grid[r * n + c], grid[(n - 1 - r) * n + c]);
}

int failureCode(QrReader& r)
{
    QrSymbolState& st = r.symbol;
    st.failureCode = st.errorStatus != kQrStatusNone ? 20 : 10;
    return st.failureCode;
}

bool tryModel2(QrReader& r, int size)
{
    QrSymbolState& st = r.symbol;
    // A grid that already failed with the level-range status is not searched again; setting the
    // same status makes the skip look like the first failure to failureCode.
    if (r.searchedGrids.holds(st.bitGrid, size)) {
        st.errorStatus = kQrStatusLevelRange;
        return false;
    }
    if (DecodeModel2Grid(st, size) != 0) {
        if (st.errorStatus == kQrStatusLevelRange)
            r.searchedGrids.add(st.bitGrid, size);
        return false;
    }
    st.modelCode = kQrModel2;
    return true;
}

bool tryModel1(QrReader& r, int size)
{
    QrSymbolState& st = r.symbol;
    int level, mask;
    Model1LevelAndMask(st.model1FormatWord, &level, &mask);
    uint8_t* codewords = st.codewords;
    ReadModel1Codewords(st.bitGrid, size, mask, codewords);
    const int dataCount = CorrectModel1Blocks(st, codewords);
    // The version is passed counting from zero: size 21 gives (21 - 17) / 4 - 1 = 0, size 25 gives
    // 1.
    if (dataCount > 0 && DecodeBitStream(st, codewords, dataCount, (size - 17) / 4 - 1, st.text, true) == 0) {
        st.modelCode = kQrModel1;
        return true;
    }
    st.failureCode = 10;
    return false;
}

}  // namespace

int DecodeQrGrid(QrReader& r, int forceAdaptive)
{
    QrSymbolState& st = r.symbol;
    const int size = st.size;
    if (size <= 20 || size > kQrMaxSize)
        return 50;
    const int score = GridContrastScore(st.greyModules, size);
    ModuleGrid grid = moduleGrid(st);
    if (forceAdaptive || st.moduleSize >= 4 || score <= 80) {
        BinarizeModuleGridAdaptive(grid);
    } else if (!BinarizeModuleGrid(grid)) {
        return 50;
    }
    uint8_t *bitsCopy = st.bitsCopy, *greyCopy = st.greyCopy, *scratch = st.gridScratch;
    const size_t cells = size_t(size) * size;
    std::memcpy(bitsCopy, st.bitGrid, cells);
    std::memcpy(greyCopy, st.greyModules, cells);
    BuildFunctionMap(st, size);

    if (st.model1Candidate && size <= 73) {
        if (tryModel1(r, size))
            return 0;
    }
    if (!st.model2Flag)
        return failureCode(r);
    if (tryModel2(r, size))
        return 0;

    // Starts an attempt from the saved grids, so that the mirroring and the turns below do not
    // pile up on one another. Both grids change together, and the function map has to be rebuilt
    // afterwards.
    auto restore = [&](bool flip) {
        std::memcpy(st.bitGrid, bitsCopy, cells);
        std::memcpy(st.greyModules, greyCopy, cells);
        if (flip) {
            flipRows(st.bitGrid, size);
            flipRows(st.greyModules, size);
        }
    };
    restore(true);
    BuildFunctionMap(st, size);
    if (tryModel2(r, size))
        return 0;

    // The group's own layout: a re-orientation may have changed the geometry's.
    const int layout = st.layoutCode;
    if (!r.geometry.orientationSettled && st.version < 14 && (layout == 3 || layout == 4)) {
        for (int flip = 0; flip < 2; ++flip) {
            restore(flip == 1);
            const int degrees = layout == 3 ? 90 : 180;
            RotateSquareGrid(st.bitGrid, scratch, size, degrees);
            RotateSquareGrid(st.greyModules, scratch, size, degrees);
            BuildFunctionMap(st, size);
            if (tryModel2(r, size))
                return 0;
        }
    }
    return failureCode(r);
}

int DecodeEqualizedGrid(QrReader& r)
{
    QrSymbolState& st = r.symbol;
    const int size = st.size;
    if (size <= 20 || size > kQrMaxSize)
        return 50;
    uint8_t* equalized = st.gridScratch;
    const int rect[4] = {0, 0, size - 1, size - 1};
    EqualizeHistogram(st.greyModules, size, rect, equalized);
    // The equalized greys replace the sampled ones for good, and the module margin is measured
    // only after that so that it fits the new contrast.
    std::memcpy(st.greyModules, equalized, size_t(size) * size);
    ModuleGrid grid = moduleGrid(st);
    if (!BinarizeModuleGrid(grid))
        return 50;
    BuildFunctionMap(st, size);
    return tryModel2(r, size) ? 0 : failureCode(r);
}

}  // namespace barvex
