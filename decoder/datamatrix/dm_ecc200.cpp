// ECC 200: size lookup, module placement, mirror retry, de-interleaving and
// Reed-Solomon correction, and the block store that completes a symbol from
// the good blocks of an earlier read.
#include <algorithm>
#include <cstring>

#include "dm_decode.h"
#include "dm_state.h"
#include "dm_tables.h"
#include "reed_solomon.h"

namespace barvex {
namespace {

// ---- Placement (the diagonal sweep of the standard) ----

// Each module's bit goes into its codeword as the module is placed: the map
// (10 codeword + bit per cell) is still kept, and a second placement of a
// cell, which the standard sizes never make, sends the gathering back to the
// map's final cells.
struct Placement {
    int32_t* map;
    int rows, columns;
    const uint8_t* matrix;
    int32_t* codewords;
    bool overlap = false;

    void module(int row, int col, int codeword, int bit)
    {
        if (row < 0) {
            row += rows;
            col += 4 - ((rows + 4) % 8);
        }
        if (col < 0) {
            col += columns;
            row += 4 - ((columns + 4) % 8);
        }
        if (row < 0 || row >= rows || col < 0 || col >= columns)
            return;
        const int cell = row * columns + col;
        overlap |= map[cell] != 0;
        map[cell] = 10 * codeword + bit;
        if (codeword <= kDmMaxCodewords)
            codewords[codeword - 1] |= (matrix[cell] & 1) << (8 - bit);
    }
    void utah(int row, int col, int cw)
    {
        if (row >= 2 && col >= 2 && row < rows && col < columns) {
            utahInside(row * columns + col, cw);
            return;
        }
        module(row - 2, col - 2, cw, 1);
        module(row - 2, col - 1, cw, 2);
        module(row - 1, col - 2, cw, 3);
        module(row - 1, col - 1, cw, 4);
        module(row - 1, col, cw, 5);
        module(row, col - 2, cw, 6);
        module(row, col - 1, cw, 7);
        module(row, col, cw, 8);
    }
    // Most of the symbol: no cell of the shape wraps, its codeword is made at once.
    void utahInside(int origin, int cw)
    {
        const int C = columns;
        int value = 0;
        bool placedBefore = false;
        auto place = [&](int cell, int bit) {
            placedBefore |= map[cell] != 0;
            map[cell] = 10 * cw + bit;
            value |= (matrix[cell] & 1) << (8 - bit);
        };
        place(origin - 2 * C - 2, 1);
        place(origin - 2 * C - 1, 2);
        place(origin - C - 2, 3);
        place(origin - C - 1, 4);
        place(origin - C, 5);
        place(origin - 2, 6);
        place(origin - 1, 7);
        place(origin, 8);
        overlap |= placedBefore;
        if (cw <= kDmMaxCodewords)
            codewords[cw - 1] |= value;
    }
    void corner(const int (*cells)[2], int cw)
    {
        for (int bit = 0; bit < 8; ++bit)
            module(cells[bit][0], cells[bit][1], cw, bit + 1);
    }
    bool free(int row, int col) const { return map[row * columns + col] == 0; }

    void run()
    {
        const int R = rows, C = columns;
        const int c1[8][2] = {{R - 1, 0}, {R - 1, 1}, {R - 1, 2}, {0, C - 2},
                              {0, C - 1}, {1, C - 1}, {2, C - 1}, {3, C - 1}};
        const int c2[8][2] = {{R - 3, 0}, {R - 2, 0}, {R - 1, 0}, {0, C - 4},
                              {0, C - 3}, {0, C - 2}, {0, C - 1}, {1, C - 1}};
        const int c3[8][2] = {{R - 3, 0}, {R - 2, 0}, {R - 1, 0}, {0, C - 2},
                              {0, C - 1}, {1, C - 1}, {2, C - 1}, {3, C - 1}};
        const int c4[8][2] = {{R - 1, 0}, {R - 1, C - 1}, {0, C - 3}, {0, C - 2},
                              {0, C - 1}, {1, C - 3},     {1, C - 2}, {1, C - 1}};
        int cw = 1, row = 4, col = 0;
        do {
            if (row == R && col == 0)
                corner(c1, cw++);
            if (row == R - 2 && col == 0 && C % 4 != 0)
                corner(c2, cw++);
            if (row == R - 2 && col == 0 && C % 8 == 4)
                corner(c3, cw++);
            if (row == R + 4 && col == 2 && C % 8 == 0)
                corner(c4, cw++);
            do {
                if (row < R && col >= 0 && free(row, col))
                    utah(row, col, cw++);
                row -= 2;
                col += 2;
            } while (row >= 0 && col < C);
            row += 1;
            col += 3;
            do {
                if (row >= 0 && col < C && free(row, col))
                    utah(row, col, cw++);
                row += 2;
                col -= 2;
            } while (row < R && col >= 0);
            row += 3;
            col += 1;
        } while (row < R || col < C);
        // The fixed pattern of the lower right corner belongs to no codeword.
        if (free(R - 1, C - 1)) {
            overlap |= map[R * C - C - 2] != 0;
            map[R * C - 1] = 1;
            map[R * C - C - 2] = 1;
        }
    }

    // The codewords from the map's final cells, as if nothing was gathered during placement.
    void gatherFromMap() const
    {
        std::memset(codewords, 0, sizeof(int32_t) * kDmMaxCodewords);
        for (int i = 0; i < rows * columns; ++i) {
            const int cell = map[i];
            if (cell < 10)
                continue;
            const int codeword = cell / 10 - 1, bit = cell % 10;
            if (codeword < kDmMaxCodewords && bit >= 1 && bit <= 8)
                codewords[codeword] |= (matrix[i] & 1) << (8 - bit);
        }
    }
};

// ---- Blocks ----

struct BlockShape {
    int count;
    int data[kDmMaxBlocks];
    int ecc[kDmMaxBlocks];
};

BlockShape ShapeOf(int sizeIndex)
{
    const DataMatrixSize& s = kDataMatrixSizes[sizeIndex];
    BlockShape shape{};
    if (sizeIndex == kDmSize144) {
        shape.count = kDmMaxBlocks;
        for (int k = 0; k < kDmMaxBlocks; ++k) {
            const DataMatrixSize& e = k < 8 ? s : kDataMatrixSizes[kDmSize144Tail];
            shape.data[k] = e.dataPerBlock;
            shape.ecc[k] = e.eccPerBlock;
        }
        return shape;
    }
    shape.count = std::min(s.blocks, kDmMaxBlocks);
    for (int k = 0; k < shape.count; ++k) {
        shape.data[k] = s.dataPerBlock;
        shape.ecc[k] = s.eccPerBlock;
    }
    return shape;
}

void Deinterleave(Ecc200State& st, const BlockShape& shape, bool uniform)
{
    const DataMatrixSize& s = kDataMatrixSizes[st.sizeIndex];
    const int B = shape.count, D = s.dataCodewords, E = s.eccCodewords;
    // Only the blocks' used lengths are read later: clear no more than those.
    for (int k = 0; k < B; ++k)
        std::memset(st.blocks[k], 0, sizeof(int32_t) * std::min(shape.data[k] + shape.ecc[k], kDmMaxBlockLength));
    if (uniform) {
        for (int i = 0; i < D + E && i / B < kDmMaxBlockLength; ++i)
            st.blocks[i % B][i / B] = st.codewords[i];
        return;
    }
    for (int i = 0; i < D; ++i)
        st.blocks[i % B][i / B] = st.codewords[i];
    for (int i = 0; i < E; ++i) {
        const int k = i % B;
        const int pos = i / B + shape.data[k];
        if (pos < kDmMaxBlockLength)
            st.blocks[k][pos] = st.codewords[D + i];
    }
}

// 0 when no block failed, 1 when all failed, 2 when some failed.
int CorrectBlockList(Ecc200State& st, const BlockShape& shape, int32_t* good)
{
    int failed = 0;
    for (int k = 0; k < shape.count; ++k) {
        SetReedSolomonZeroBlockTest(2);
        const int code = CorrectReedSolomonBlock(st.blocks[k], shape.data[k], shape.ecc[k]);
        good[k] = code == kRsCorrected ? 1 : 0;
        failed += good[k] ? 0 : 1;
    }
    if (failed == 0)
        return 0;
    return failed == shape.count ? 1 : 2;
}

void StoreCorrectedBlocks(const Ecc200State& st, const BlockShape& shape)
{
    BlockStore& store = DmState().blockStore;
    std::memset(store.blocks, 0, sizeof store.blocks);
    std::memset(store.stored, 0, sizeof store.stored);
    store.sizeIndex = st.sizeIndex;
    for (int k = 0; k < shape.count; ++k) {
        if (!store.latestGood[k])
            continue;
        std::memcpy(store.blocks[k], st.blocks[k], sizeof(int32_t) * (shape.data[k] + shape.ecc[k]));
        store.stored[k] = 1;
    }
}

bool SameBlock(const int32_t* a, const int32_t* b, int length)
{
    return std::equal(a, a + length, b);
}

int DifferingCodewords(const int32_t* a, const int32_t* b, int length)
{
    int n = 0;
    for (int i = 0; i < length; ++i)
        n += a[i] != b[i] ? 1 : 0;
    return n;
}

// Whether the store holds the symbol in front of the camera. Every block good
// both now and in the store must agree in full, but that alone proves
// nothing when two symbols differ only in the blocks each read lacks. So each
// block the store would fill must also explain what this read saw of it: a
// stored block of this symbol differs from the raw block only where the read
// is damaged, which it may be in more places than a correction can mend but
// not in more than there are check codewords; a block of another symbol
// differs in at least that many more places, the damage aside.
bool StoreHoldsThisSymbol(const Ecc200State& st, const BlockShape& shape, const BlockStore& store)
{
    if (store.sizeIndex != st.sizeIndex)
        return false;
    int common = 0;
    for (int k = 0; k < shape.count; ++k) {
        if (!store.stored[k])
            continue;
        const int length = shape.data[k] + shape.ecc[k];
        if (store.latestGood[k]) {
            ++common;
            if (!SameBlock(store.blocks[k], st.blocks[k], length))
                return false;
        } else if (DifferingCodewords(store.blocks[k], st.blocks[k], length) > shape.ecc[k]) {
            return false;
        }
    }
    return common > 0;
}

// Completes the current symbol from the stored blocks when the store holds
// this symbol; otherwise the good blocks of this read replace the store.
// 1 when every block is now covered.
int CombineWithStoredBlocks(Ecc200State& st, const BlockShape& shape)
{
    if (shape.count <= 3)
        return 0;
    BlockStore& store = DmState().blockStore;
    if (!StoreHoldsThisSymbol(st, shape, store)) {
        StoreCorrectedBlocks(st, shape);
        return 0;
    }
    bool covered = true;
    for (int k = 0; k < shape.count; ++k) {
        const int length = shape.data[k] + shape.ecc[k];
        if (store.latestGood[k]) {
            std::memcpy(store.blocks[k], st.blocks[k], sizeof(int32_t) * length);
            store.stored[k] = 1;
        } else if (store.stored[k]) {
            std::memcpy(st.blocks[k], store.blocks[k], sizeof(int32_t) * length);
        } else {
            covered = false;
        }
    }
    if (!covered)
        return 0;
    store.sizeIndex = -1;
    std::memset(store.blocks, 0, sizeof store.blocks);
    std::memset(store.stored, 0, sizeof store.stored);
    return 1;
}

// 0 corrected, -10 nothing correctable, 30 partly correctable.
int CorrectEcc200Blocks(Ecc200State& st)
{
    const BlockShape shape = ShapeOf(st.sizeIndex);
    int32_t* good = DmState().blockStore.latestGood;
    Deinterleave(st, shape, false);
    SelectGaloisField(kRsFormDataMatrix, 301);
    int result = CorrectBlockList(st, shape, good);
    if (result == 1 && st.sizeIndex == kDmSize144) {
        Deinterleave(st, shape, true);
        result = CorrectBlockList(st, shape, good);
    }
    if (result == 1)
        return kDmUncorrectable;
    if (result == 2 && CombineWithStoredBlocks(st, shape) == 0)
        return kDmPartlyCorrected;
    const int D = kDataMatrixSizes[st.sizeIndex].dataCodewords;
    for (int i = 0; i < D; ++i)
        st.codewords[i] = st.blocks[i % shape.count][i / shape.count];
    return kDmOk;
}

int FindSize(int rows, int columns)
{
    for (int i = 0; i < kDmSizeCount; ++i)
        if (kDataMatrixSizes[i].dataRows == rows && kDataMatrixSizes[i].dataCols == columns && rows > 0)
            return i;
    return -1;
}

int PlaceAndCorrect(Ecc200State& st, const uint8_t* matrix, int rows, int columns)
{
    // A standard size's placement fills exactly its first rows x columns / 8
    // codewords, and nothing past them is read: clear no more.
    const int placed = std::min(rows * columns / 8, kDmMaxCodewords);
    std::memset(st.codewords, 0, sizeof(int32_t) * static_cast<size_t>(placed));
    const int code = PlaceEcc200Codewords(matrix, rows, columns);
    if (code != 0)
        return code;
    return CorrectEcc200Blocks(st);
}

}  // namespace

void MirrorModuleMatrix(uint8_t* matrix, int rows, int columns)
{
    for (int i = 0; i <= columns - 2; ++i)
        for (int j = 0; j <= rows - 2 - i; ++j)
            std::swap(matrix[j * columns + i], matrix[(rows - 1 - i) * columns + (columns - 1 - j)]);
}

int PlaceEcc200Codewords(const uint8_t* matrix, int rows, int columns)
{
    Ecc200State& st = DmState().ecc200;
    if (st.sizeIndex < 0 || st.sizeIndex > 30 || rows < 6 || columns > 132 || rows > 132)
        return kDmNoSize;
    st.rows = rows;
    st.columns = columns;
    std::memset(st.placementMap, 0, sizeof(int32_t) * rows * columns);
    Placement placement{st.placementMap, rows, columns, matrix, st.codewords};
    placement.run();
    if (placement.overlap)
        placement.gatherFromMap();
    return kDmOk;
}

int DecodeDataMatrix(uint8_t* matrix, int rows, int columns)
{
    if ((columns & 1) || (rows & 1))
        return DecodeEcc000(matrix, rows, columns);
    DataMatrixState& dm = DmState();
    Ecc200State& st = dm.ecc200;
    st.sizeIndex = FindSize(rows, columns);
    if (st.sizeIndex < 0)
        return kDmNoSize;
    if (dm.options.mirrorState == 1)
        MirrorModuleMatrix(matrix, rows, columns);
    int code = PlaceAndCorrect(st, matrix, rows, columns);
    if (code == kDmUncorrectable) {
        MirrorModuleMatrix(matrix, rows, columns);
        code = PlaceAndCorrect(st, matrix, rows, columns);
        if (code != 0)
            return code;
        dm.options.mirrorState = dm.options.mirrorState == 0 ? 1 : 0;
    } else if (code != 0) {
        return code;
    }
    return DecodeEcc200Codewords(st.codewords, kDataMatrixSizes[st.sizeIndex].dataCodewords);
}

}  // namespace barvex
