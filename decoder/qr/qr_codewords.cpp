/*
 * Turns a sampled module grid into corrected codewords and, for Model 2 and Micro QR, on into text
 * through the bit stream decoder. For Model 2, the function map built by BuildFunctionMap must
 * already be in greyModules; DecodeModel2Grid then searches for a mask and level whose first
 * Reed-Solomon block can be corrected, in both orientations, before it corrects every block. Model
 * 1 is split into two calls, reading the codewords and correcting them, while Micro QR does both
 * in one. The symbol state carries the grid, the buffers, the cached mask patterns and the error
 * status between these steps.
 */
#include "qr_codewords.h"

#include "qr_state.h"
#include "qr_tables.h"
#include "reed_solomon.h"

#include <cstring>
#include <initializer_list>

namespace barvex {

namespace {

// Sizes the block buffers, which gatherBlock and correctBlock fill without a bounds check, so no
// block layout may exceed it.
constexpr int kMaxBlockLength = 256;

// 21 modules give version 1 and 177 give version 40. Callers subtract 1 more for the version
// index.
int versionOfSize(int size)
{
    return (size - 17) / 4;
}

bool validModel2Size(int size)
{
    return size >= kQrMinSize && size <= kQrMaxSize && (size - 17) % 4 == 0;
}

void markSquare(uint8_t* map, int size, int top, int left, int height, int width)
{
    for (int r = top; r < top + height; ++r)
        for (int c = left; c < left + width; ++c)
            if (r >= 0 && r < size && c >= 0 && c < size)
                map[r * size + c] = kQrFunctionModule;
}

// Level from the two top bits of a format word's data: 01 L, 00 M, 11 Q, 10 H.
int levelFromBits(int bits)
{
    // Levels are numbered L 0, M 1, Q 2, H 3 in order of strength, unlike the bits: 00 maps to 1
    // and 10 to 3.
    static const int kLevel[4] = {1, 0, 3, 2};
    return kLevel[bits & 3];
}

// The four readings of the format information through a module accessor.
template <typename Module>
void readFormatReadings(Module module, int size, int* masks, int* levels)
{
    // The first copy runs along row 8 for bits 14 to 7, then up column 8 for bits 6 to 0. Row 6
    // and column 6 are stepped over because they belong to the timing patterns.
    int copy1 = 0, copy2 = 0;
    for (int c = 0; c <= 5; ++c)
        copy1 |= module(8, c) << (14 - c);
    copy1 |= module(8, 7) << 8;
    copy1 |= module(8, 8) << 7;
    copy1 |= module(7, 8) << 6;
    for (int r = 5; r >= 0; --r)
        copy1 |= module(r, 8) << r;
    // The second copy is split: its low 8 bits lie at the right end of row 8, its high 7 at the
    // bottom of column 8.
    for (int i = 0; i < 8; ++i)
        copy2 |= module(8, size - 1 - i) << i;
    for (int i = 0; i < 7; ++i)
        copy2 |= module(size - 7 + i, 8) << (8 + i);

    // The two mixed words join the low byte of one copy to the high bits of the other, so a symbol
    // with a different half damaged in each copy can still give an intact word.
    const int words[4] = {copy1, copy2, (copy2 & 0xFF) | (copy1 & 0x7F00), (copy1 & 0xFF) | (copy2 & 0x7F00)};
    for (int k = 0; k < 4; ++k) {
        const int w = DecodeQrFormatInfo(words[k], 15);
        if (w == 0) {
            masks[k] = levels[k] = -1;
            continue;
        }
        // The five data bits still carry the top of the format mask, 10101. For example 11101
        // becomes 01000, which is mask 0 and level bits 01, or L.
        const int top = (w >> 10) ^ 0x15;
        masks[k] = top & 7;
        levels[k] = levelFromBits(top >> 3);
    }
}

// Visits only the cells above the diagonal, so each pair is swapped once; a second call restores
// the grid.
void transposeSquare(uint8_t* grid, int size)
{
    for (int i = 0; i < size; ++i)
        for (int j = i + 1; j < size; ++j) {
            const uint8_t t = grid[i * size + j];
            grid[i * size + j] = grid[j * size + i];
            grid[j * size + i] = t;
        }
}

void transposeGridAndMap(QrSymbolState& st, int size)
{
    transposeSquare(st.bitGrid, size);
    transposeSquare(st.greyModules, size);
}

// Corrects one block given in transmission order; the zero-block test is
// asked for only where the caller wants it.
int correctBlock(uint8_t* block, int total, int data, bool zeroTest)
{
    int32_t values[kMaxBlockLength];
    // The solver wants the lowest degree first, while a block is sent highest degree first, so the
    // order is reversed here and back again after success. On failure the block is left untouched.
    for (int i = 0; i < total; ++i)
        values[i] = block[total - 1 - i];
    // Set on every call, for off as well as on, so that the choice made for one block does not
    // carry over to the next.
    SetReedSolomonZeroBlockTest(zeroTest ? 2 : 0);
    const int r = CorrectReedSolomonBlock(values, total, total - data);
    if (r != kRsCorrected)
        return r;
    for (int i = 0; i < total; ++i)
        block[total - 1 - i] = uint8_t(values[i]);
    return 0;
}

// Block b of the interleaved codewords under a level's block layout, data
// then checks; its length.
int gatherBlock(const uint8_t* codewords, const QrBlockSpec& spec, int b, uint8_t* block)
{
    // Undoes the interleaving. With 2 blocks of 15 data codewords and 2 of 16, block 2 takes data
    // at 2, 6, up to 58, then its extra one at 15 * 4 + 0 = 60; its checks start at 62 + 2 = 64
    // and also step by 4.
    const int blockCount = spec.blocks1 + spec.blocks2;
    const int dataTotal = spec.blocks1 * spec.data1 + spec.blocks2 * spec.data2;
    const int ecPerBlock = spec.total1 - spec.data1;
    const bool group2 = b >= spec.blocks1;
    const int data = group2 ? spec.data2 : spec.data1;
    for (int k = 0; k < spec.data1; ++k)
        block[k] = codewords[k * blockCount + b];
    // Only one extra codeword is fetched, so the layout tables must keep data2 equal to data1 + 1
    // wherever a second group exists.
    if (group2)
        block[spec.data1] = codewords[spec.data1 * blockCount + (b - spec.blocks1)];
    for (int j = 0; j < ecPerBlock; ++j)
        block[data + j] = codewords[dataTotal + j * blockCount + b];
    return data + ecPerBlock;
}

// The first block of a level as the Reed-Solomon values (lowest degree
// first); its length.
int firstBlockValues(const uint8_t* codewords, const QrBlockSpec& spec, int32_t* values)
{
    uint8_t block[kMaxBlockLength];
    const int total = gatherBlock(codewords, spec, 0, block);
    for (int i = 0; i < total; ++i)
        values[i] = block[total - 1 - i];
    return total;
}

// The Galois field must have been selected beforehand; checkLevel does so before it asks for any
// syndromes.
void firstBlockSyndromes(const uint8_t* codewords, const QrBlockSpec& spec, int* syndromes)
{
    int32_t values[kMaxBlockLength];
    const int total = firstBlockValues(codewords, spec, values);
    QrBlockSyndromes(values, total, spec.total1 - spec.data1, syndromes);
}

}  // namespace

// True where the mask flips a module; i is the row and j the column, and swapping them changes
// masks such as 1 and 2. A mask outside 0 to 7 flips nothing.
bool QrMaskCondition(int mask, int i, int j)
{
    switch (mask) {
        case 0:
            return (i + j) % 2 == 0;
        case 1:
            return i % 2 == 0;
        case 2:
            return j % 3 == 0;
        case 3:
            return (i + j) % 3 == 0;
        case 4:
            return (i / 2 + j / 3) % 2 == 0;
        case 5:
            return (i * j) % 2 + (i * j) % 3 == 0;
        case 6:
            return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
        case 7:
            return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    }
    return false;
}

// Overwrites greyModules with the map, so the grey samples must no longer be needed. Marked areas
// may overlap, and cells left at 0 are the ones that hold codeword bits and get masked.
void BuildFunctionMap(QrSymbolState& st, int size)
{
    uint8_t* map = st.greyModules;
    std::memset(map, 0, size_t(size) * size);
    markSquare(map, size, 0, 0, 9, 9);         // top-left finder, separator and format
    markSquare(map, size, 0, size - 8, 9, 8);  // top-right finder, separator, row 8
    markSquare(map, size, size - 8, 0, 8, 9);  // bottom-left finder, separator, column 8
    markSquare(map, size, 6, 0, 1, size);      // timing row
    markSquare(map, size, 0, 6, size, 1);      // timing column
    const int version = versionOfSize(size);
    if (version >= 7) {
        // From version 7 on, two copies of the version information sit beside the finders, 6 by 3
        // at the top right and its mirror image at the bottom left.
        markSquare(map, size, 0, size - 11, 6, 3);
        markSquare(map, size, size - 11, 0, 3, 6);
    }
    int centres[8];
    const int n = QrAlignmentCentres(version, centres);
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
            const int r = centres[a], c = centres[b];
            // These three centres fall on the finders, where no alignment pattern is drawn. Others
            // on row or column 6 are kept.
            if ((r == 6 && c == 6) || (r == 6 && c == size - 7) || (r == size - 7 && c == 6))
                continue;
            markSquare(map, size, r - 2, c - 2, 5, 5);
        }
}

// Flips bits in place, so a second call with the same mask undoes the first, which
// DecodeModel2Grid relies on to restore the grid.
int ApplyMask(uint8_t* bitGrid, const uint8_t* map, int size, int mask)
{
    if (mask < 0 || mask > 7)
        return -1;
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j)
            if (map[i * size + j] == 0 && QrMaskCondition(mask, i, j))
                bitGrid[i * size + j] ^= 1;
    return 0;
}

// Entries 0 to 3 are the readings of the grid as it stands and 4 to 7 those of its transpose, made
// by swapping the indices without touching the grid. A reading that cannot be decoded is -1 in
// both arrays.
void ReadFormatCandidates(const uint8_t* grid, int size, int* masks, int* levels)
{
    readFormatReadings([&](int r, int c) { return grid[r * size + c] & 1; }, size, masks, levels);
    readFormatReadings([&](int r, int c) { return grid[c * size + r] & 1; }, size, masks + 4, levels + 4);
}

namespace {

// The placement order: two-module columns from the right, up and down in
// turn, skipping the timing column and mapped modules; bit(row, column) gives
// each module's bit.
template <class Bit>
void readCodewords(uint8_t* out, const uint8_t* map, int size, int count, Bit bit)
{
    // Cleared first because bits are shifted in one at a time. Bits left over after count
    // codewords are not read.
    std::memset(out, 0, size_t(count));
    int byteIndex = 0, bitIndex = 0;
    bool upward = true;
    for (int right = size - 1; right >= 1 && byteIndex < count; right -= 2) {
        // Column 6 is the timing column, and stepping over it shifts the later pairs by one: for
        // size 21 they run (8, 7), then (5, 4), (3, 2) and (1, 0).
        if (right == 6)
            right = 5;
        for (int v = 0; v < size && byteIndex < count; ++v) {
            const int row = upward ? size - 1 - v : v;
            for (int k = 0; k < 2 && byteIndex < count; ++k) {
                const int col = right - k;
                if (map[row * size + col])
                    continue;
                out[byteIndex] = uint8_t((out[byteIndex] << 1) | bit(row, col));
                if (++bitIndex == 8) {
                    bitIndex = 0;
                    ++byteIndex;
                }
            }
        }
        upward = !upward;
    }
}

// Every mask condition repeats every 12 rows and 12 columns.
constexpr int kMaskPeriod = 12;

// Twelve is enough for each mask: mask 4 repeats every 4 rows and 6 columns, and the rest every 1,
// 2, 3 or 6.
struct MaskPeriods {
    uint8_t bit[8][kMaskPeriod][kMaskPeriod];
};

MaskPeriods buildMaskPeriods()
{
    MaskPeriods p{};
    for (int mask = 0; mask < 8; ++mask)
        for (int i = 0; i < kMaskPeriod; ++i)
            for (int j = 0; j < kMaskPeriod; ++j)
                p.bit[mask][i][j] = QrMaskCondition(mask, i, j) ? 1 : 0;
    return p;
}

// The codewords of the mask pattern alone through the placement order of
// the state's function map, kept for the size.
const uint8_t* maskPatternCodewords(QrSymbolState& st, int size, int count, int mask)
{
    static const MaskPeriods periods = buildMaskPeriods();
    // The size alone is the key, since it determines both the function map and the codeword count.
    // On a change, patterns and syndromes are dropped together, as the syndromes are computed from
    // the patterns.
    if (st.maskPatternSize != size) {
        st.maskPatternSize = size;
        st.maskPatternsKnown = 0;
        st.maskPatternSyndromesKnown = 0;
    }
    uint8_t* pattern = st.maskPatternCodewords[mask];
    // Each mask has one bit in maskPatternsKnown and is worked out only when first asked for;
    // greyModules must hold the function map at that moment.
    if ((st.maskPatternsKnown & (1 << mask)) == 0) {
        const auto& bit = periods.bit[mask];
        readCodewords(pattern, st.greyModules, size, count,
                      [&](int r, int c) { return bit[r % kMaskPeriod][c % kMaskPeriod]; });
        st.maskPatternsKnown |= 1 << mask;
    }
    return pattern;
}

// The codewords that ReadModel2Codewords gives after ApplyMask, with the
// grid left as it is: the search reads every mask of a grid that mostly
// decodes under none. Placement packs bits, so a mask's codewords are the
// grid's unmasked codewords, read once per orientation, XOR the mask
// pattern's own, which depend on the size alone.
class MaskedCodewords {
public:
    // Reads nothing yet. The caller must pass the codeword count belonging to the size, because
    // the cached patterns are keyed by size only.
    MaskedCodewords(QrSymbolState& st, int size, int count) : st_(st), size_(size), count_(count) {}

    bool transposed() const { return transposed_; }

    // Grid and map turned about the main diagonal (the map is symmetric).
    void transpose()
    {
        transposeGridAndMap(st_, size_);
        transposed_ = !transposed_;
        // What was read from the grid is void once it turns. The mask patterns stay valid, since
        // neither the symmetric map nor the mask conditions turn with it.
        unmaskedRead_ = false;
        unmaskedSyndromesKnown_ = 0;
    }

    // Whether the first block of the codewords read under the mask passes
    // the level's check (CorrectModel2Blocks would correct it); its
    // syndromes are the unmasked block's XOR the mask pattern's, each
    // found once.
    bool checkLevel(int versionIndex, int mask, int level)
    {
        // Call read() with the same mask first: the block to correct is taken from the state's
        // codewords, which it fills, and the syndromes need the unmasked codewords it loads.
        SelectGaloisField(kRsFormQr, 285);
        const QrBlockSpec& spec = QrModel2Blocks(versionIndex, level);
        const int checks = spec.total1 - spec.data1;
        const int* unmasked = unmaskedSyndromes(spec, level);
        const int* pattern = patternSyndromes(spec, mask, level);
        int syndromes[kQrMaxBlockChecks];
        // Syndromes are linear and addition in this field is XOR, so the syndromes of a masked
        // block need no new pass over the block.
        for (int i = 0; i < checks; ++i)
            syndromes[i] = unmasked[i] ^ pattern[i];
        int32_t values[kMaxBlockLength];
        const int total = firstBlockValues(st_.codewords, spec, values);
        SetReedSolomonZeroBlockTest(2);
        if (CorrectQrBlockBySyndromes(values, total, checks, syndromes) == kRsCorrected)
            return true;
        // Provisional: when the whole search fails, DecodeModel2Grid replaces it with its own
        // status.
        st_.errorStatus = kQrStatusBlockUncorrectable;
        return false;
    }

    // The codewords under the mask into the state's codewords.
    void read(int mask)
    {
        if (!unmaskedRead_) {
            ReadModel2Codewords(st_.unmaskedCodewords, st_.bitGrid, st_.greyModules, size_, count_);
            unmaskedRead_ = true;
        }
        const uint8_t* pattern = maskPatternCodewords(st_, size_, count_, mask);
        for (int i = 0; i < count_; ++i)
            st_.codewords[i] = st_.unmaskedCodewords[i] ^ pattern[i];
    }

private:
    const int* unmaskedSyndromes(const QrBlockSpec& spec, int level)
    {
        // Kept per level because the level sets the length and check count of the first block, but
        // shared by all eight masks.
        if ((unmaskedSyndromesKnown_ & (1 << level)) == 0) {
            firstBlockSyndromes(st_.unmaskedCodewords, spec, unmaskedSyndromes_[level]);
            unmaskedSyndromesKnown_ |= 1 << level;
        }
        return unmaskedSyndromes_[level];
    }

    const int* patternSyndromes(const QrBlockSpec& spec, int mask, int level)
    {
        // Eight masks times four levels exactly fill the 32 bits; mask 7 with level 3 uses bit 31.
        const uint32_t bit = 1u << (4 * mask + level);
        if ((st_.maskPatternSyndromesKnown & bit) == 0) {
            firstBlockSyndromes(maskPatternCodewords(st_, size_, count_, mask), spec,
                                st_.maskPatternSyndromes[mask][level]);
            st_.maskPatternSyndromesKnown |= bit;
        }
        return st_.maskPatternSyndromes[mask][level];
    }

    // The mask patterns live in this state and outlast the object, while the unmasked flags below
    // live in the object, so a new grid starts with nothing known about its bits.
    QrSymbolState& st_;
    int size_, count_;
    bool transposed_ = false;
    bool unmaskedRead_ = false;
    int unmaskedSyndromes_[4][kQrMaxBlockChecks];
    uint32_t unmaskedSyndromesKnown_ = 0;
};

}  // namespace

// Applies no mask itself: a grid still masked by the symbol gives codewords that need the pattern
// XORed in, as MaskedCodewords::read does.
void ReadModel2Codewords(uint8_t* out, const uint8_t* grid, const uint8_t* map, int size, int count)
{
    readCodewords(out, map, size, count, [&](int r, int c) { return grid[r * size + c] & 1; });
}

// Returns 0 with text decoded, -1 when the blocks were sound but the bit stream was not, -2 for an
// uncorrectable block and -3 for a bad version or level. The codewords passed in are not changed,
// as each block is gathered into a local copy.
int CorrectModel2Blocks(QrSymbolState& st, int versionIndex, int level, uint8_t* codewords, uint8_t* text)
{
    if (versionIndex < 0 || versionIndex > 39) {
        st.errorStatus = kQrStatusVersionRange;
        return -3;
    }
    if (level < 0 || level > 3) {
        st.errorStatus = kQrStatusLevelRange;
        return -3;
    }
    SelectGaloisField(kRsFormQr, 285);
    const QrBlockSpec& spec = QrModel2Blocks(versionIndex, level);
    const int blockCount = spec.blocks1 + spec.blocks2;

    int streamLength = 0;
    for (int b = 0; b < blockCount; ++b) {
        const int data = b >= spec.blocks1 ? spec.data2 : spec.data1;
        uint8_t block[kMaxBlockLength];
        const int total = gatherBlock(codewords, spec, b, block);

        // Only the first block may not be all zeros: later blocks of a valid
        // symbol can hold nothing but zero data.
        const int r = correctBlock(block, total, data, b == 0);
        if (r != 0) {
            st.errorStatus = kQrStatusBlockUncorrectable;
            return -2;
        }
        // Data parts are laid end to end in block order, which restores the order before
        // interleaving; the checks are dropped.
        std::memcpy(st.dataStream + streamLength, block, size_t(data));
        streamLength += data;
    }
    if (DecodeBitStream(st, st.dataStream, streamLength, versionIndex, text) == 0)
        return 0;
    // A status of none together with -1 tells a bit stream failure apart from a Reed-Solomon one.
    st.errorStatus = kQrStatusNone;
    return -1;
}

// Expects bits in bitGrid and the function map in greyModules. On success the grid stays masked,
// and transposed if that orientation matched; on failure it is put back as it came.
int DecodeModel2Grid(QrSymbolState& st, int size)
{
    if (!validModel2Size(size)) {
        st.errorStatus = kQrStatusVersionRange;
        return -1;
    }
    const int versionIndex = versionOfSize(size) - 1;
    const int count = QrModel2TotalCodewords(versionIndex);
    if (count >= 7281) {
        st.errorStatus = kQrStatusTooManyCodewords;
        return -1;
    }
    int masks[8], levels[8];
    ReadFormatCandidates(st.bitGrid, size, masks, levels);

    // The four format readings often agree, and the full search would meet the same pairs again,
    // so each orientation, mask and level is checked once.
    bool tried[2][8][4] = {};
    int passMask = -1, passLevel = -1;
    MaskedCodewords masked(st, size, count);

    // Candidates of the format information, unturned then transposed.
    for (int orientation = 0; orientation < 2 && passMask < 0; ++orientation) {
        if (orientation == 1)
            masked.transpose();
        for (int k = 4 * orientation; k < 4 * orientation + 4 && passMask < 0; ++k) {
            if (masks[k] < 0 || levels[k] < 0 || tried[orientation][masks[k]][levels[k]])
                continue;
            tried[orientation][masks[k]][levels[k]] = true;
            masked.read(masks[k]);
            if (masked.checkLevel(versionIndex, masks[k], levels[k])) {
                passMask = masks[k];
                passLevel = levels[k];
            }
        }
    }
    // Every mask and level, unturned then transposed.
    for (int orientation = 0; orientation < 2 && passMask < 0; ++orientation) {
        // After a failed first stage the grid is still transposed, so it is turned back for
        // orientation 0 and turned again for orientation 1.
        if (masked.transposed() != (orientation == 1))
            masked.transpose();
        for (int mask = 0; mask < 8 && passMask < 0; ++mask) {
            // One read serves all four levels, since the level changes how codewords are split
            // into blocks, not where they lie.
            masked.read(mask);
            for (int level = 0; level < 4 && passMask < 0; ++level) {
                if (tried[orientation][mask][level])
                    continue;
                if (masked.checkLevel(versionIndex, mask, level)) {
                    passMask = mask;
                    passLevel = level;
                }
            }
        }
    }
    if (passMask < 0) {
        if (masked.transposed())
            masked.transpose();
        st.errorStatus = kQrStatusLevelRange;
        return -1;
    }
    // The grid as the search leaves it on a pass: masked.
    ApplyMask(st.bitGrid, st.greyModules, size, passMask);
    // Both searches stop at the first pass, so the state's codewords are still those read under
    // passMask. There is no return to the search if a later block or the bit stream fails.
    if (CorrectModel2Blocks(st, versionIndex, passLevel, st.codewords, st.text) == 0) {
        st.recordedLevel = passLevel;
        return 0;
    }
    // The mask comes off before the grid is turned back, because it was applied in the turned
    // orientation and not every mask is symmetric.
    ApplyMask(st.bitGrid, st.greyModules, size, passMask);
    if (masked.transposed())
        masked.transpose();
    return -1;
}

// Takes the level from bits 14 and 13 and the mask from bits 12 to 10. A word of 0x2800 becomes 0,
// which gives level 1 (M) and mask 0.
void Model1LevelAndMask(int formatWord, int* level, int* mask)
{
    const int f = formatWord ^ 0x2800;
    *level = levelFromBits((f >> 13) & 3);
    *mask = (f >> 10) & 7;
}

// Model 1 places whole codewords as small blocks instead of a zigzag of bits. Size 21 gives 1 + 2
// + 3 + 6 + 10 + 1 + 3 = 26 codewords, in the order of the loops below, and the block correction
// depends on that order.
int ReadModel1Codewords(const uint8_t* grid, int size, int mask, uint8_t* out)
{
    const int L = size;
    const int v = (size - 17) / 4;
    int n = 0;
    auto bit = [&](int x, int y) {
        // The lambdas take x before y, whereas the mask condition wants the row first. The mask is
        // undone while reading, so the grid stays as it was.
        const int b = grid[y * size + x] & 1;
        return QrMaskCondition(mask, y, x) ? b ^ 1 : b;
    };
    // A block two modules wide and four high, read from the bottom row up and right before left;
    // (x, y) is its top-left module.
    auto vertical = [&](int x, int y) {
        int w = 0;
        for (int dy = 3; dy >= 0; --dy)
            w = (w << 2) | (bit(x + 1, y + dy) << 1) | bit(x, y + dy);
        if (n < kQrMaxCodewords)
            out[n++] = uint8_t(w);
    };
    // The same codeword lying down, four wide and two high, read from the bottom right leftwards
    // and then the upper row.
    auto horizontal = [&](int x, int y) {
        int w = 0;
        for (int dy = 1; dy >= 0; --dy)
            for (int dx = 3; dx >= 0; --dx)
                w = (w << 1) | bit(x + dx, y + dy);
        if (n < kQrMaxCodewords)
            out[n++] = uint8_t(w);
    };

    // The first codeword has only four bits, kept in the low nibble with the high one zero.
    out[n++] =
        uint8_t((bit(L - 1, L - 3) << 3) | (bit(L - 2, L - 3) << 2) | (bit(L - 1, L - 4) << 1) | bit(L - 2, L - 4));
    // Steps of 8 leave four rows out between blocks, but from 13 the step is 4: size 29 visits 21,
    // 13 and 9, size 25 visits 17 and 9.
    for (int y = L - 8; y >= 8; y = (y == 13) ? 9 : y - 8)
        vertical(L - 2, y);
    for (int y = L - 4; y > 7; y -= 4)
        vertical(L - 4, y);
    for (int y = L - 2; y > 8; y -= 2)
        horizontal(L - 8, y);
    int turn = 0, oddTurnsStartedLow = 0;
    for (int x = L - 12; x > 8; x -= 4) {
        ++turn;
        int start = L - 2;
        // The first v / 2 odd turns start two rows higher and leave the bottom two rows out. At
        // size 25, x = 13 starts at row 21 and x = 9 at row 23.
        if (turn % 2 == 1 && oddTurnsStartedLow < v / 2) {
            start = L - 4;
            ++oddTurnsStartedLow;
        }
        for (int y = start; y >= 7; y -= 2)
            horizontal(x, y);
        // The column resumes above row 6, the timing row: the loop before ends with rows 7 and 8,
        // and this one covers rows 5 to 0.
        for (int y : {4, 2, 0})
            horizontal(x, y);
    }
    // Between the left finders the columns go 8 and 7, then from 5 down, leaving out timing column
    // 6.
    for (int y = L - 12; y > 8; y -= 4)
        vertical(7, y);
    for (int x : {4, 2, 0})
        for (int y = L - 12; y > 8; y -= 4)
            vertical(x, y);
    return n;
}

// Corrects the data in place and returns its length in codewords, or -1. Unlike Model 2, blocks
// are not interleaved: with 2 blocks of 40 data and 10 checks, block 1 has its data at 40 and its
// checks at 80 + 10 = 90.
int CorrectModel1Blocks(QrSymbolState& st, uint8_t* codewords)
{
    const int versionIndex = (st.size - 17) / 4 - 1;
    int level, mask;
    Model1LevelAndMask(st.model1FormatWord, &level, &mask);
    if (versionIndex < 0 || versionIndex >= 14) {
        st.errorStatus = kQrStatusVersionRange;
        return -1;
    }
    const QrModel1BlockSpec& spec = QrModel1Blocks(versionIndex, level);
    const int ec = spec.total - spec.data;
    SelectGaloisField(kRsFormQr, 285);
    for (int b = 0; b < spec.blocks; ++b) {
        uint8_t block[kMaxBlockLength];
        std::memcpy(block, codewords + b * spec.data, size_t(spec.data));
        std::memcpy(block + spec.data, codewords + spec.blocks * spec.data + b * ec, size_t(ec));
        if (correctBlock(block, spec.total, spec.data, b == 0) != 0) {
            st.errorStatus = kQrStatusBlockUncorrectable;
            return -1;
        }
        // Only the data part goes back, and it does not overlap the ranges that later blocks read.
        std::memcpy(codewords + b * spec.data, block, size_t(spec.data));
    }
    return spec.blocks * spec.data;
}

// The argument is 4 * symbol + mask reference, so 13 is symbol 3 with reference 1, condition 4.
// Returns 0, -1 when the bit stream fails, -2 when the block does and -3 for an argument out of
// range.
int DecodeMicroQrCodewords(QrSymbolState& st, int symbolAndMask)
{
    if (symbolAndMask < 0 || symbolAndMask > 31)
        return -3;
    // Micro QR uses four of the eight QR conditions, numbered anew from 0 to 3.
    static const int kMicroMasks[4] = {1, 4, 6, 7};
    const int symbol = symbolAndMask / 4;
    const int mask = kMicroMasks[symbolAndMask % 4];
    const MicroQrSpec& spec = MicroQrSymbol(symbol);
    const int size = spec.size;
    // With 20 data bits, for instance, the last data codeword has only 4, and the check codewords
    // start right after them.
    const bool halfLast = spec.dataBits % 8 != 0;

    // Placement: two-module columns from the right, skipping the finder with
    // its format area and the timing row and column.
    auto isFunction = [](int r, int c) { return (r <= 8 && c <= 8) || r == 0 || c == 0; };
    uint8_t codewords[32] = {};
    int cw = 0, bitsIn = 0;
    auto widthOf = [&](int k) { return (halfLast && k == spec.dataCodewords - 1) ? 4 : 8; };
    bool upward = true;
    // No column is skipped as in the larger symbols: the timing column is 0, and with an odd size
    // the last pair is columns 2 and 1.
    for (int right = size - 1; right >= 1 && cw < spec.totalCodewords; right -= 2) {
        for (int v = 0; v < size && cw < spec.totalCodewords; ++v) {
            const int row = upward ? size - 1 - v : v;
            for (int k = 0; k < 2 && cw < spec.totalCodewords; ++k) {
                const int col = right - k;
                if (isFunction(row, col))
                    continue;
                int b = st.bitGrid[row * size + col] & 1;
                if (QrMaskCondition(mask, row, col))
                    b ^= 1;
                codewords[cw] = uint8_t((codewords[cw] << 1) | b);
                // The width is looked up for the current codeword, so this must come before cw
                // advances.
                if (++bitsIn == widthOf(cw)) {
                    if (widthOf(cw) == 4)
                        codewords[cw] <<= 4;  // a 4-bit codeword counts as its high nibble
                    bitsIn = 0;
                    ++cw;
                }
            }
        }
        upward = !upward;
    }
    SelectGaloisField(kRsFormQr, 285);
    uint8_t asRead[32];
    // Copied before the correction, which rewrites the codewords in place; for M1 any difference
    // afterwards means an error was found and the symbol is rejected.
    std::memcpy(asRead, codewords, sizeof asRead);
    // M1's two check codewords only detect errors: correcting one of them
    // would turn one noisy grid in fifty into a wrong text.
    const bool detectOnly = symbol == 0;
    if (correctBlock(codewords, spec.totalCodewords, spec.dataCodewords, true) != 0 ||
        (detectOnly && std::memcmp(asRead, codewords, sizeof asRead) != 0)) {
        st.errorStatus = kQrStatusBlockUncorrectable;
        return -2;
    }
    // Set once the block has passed, so it stays set even if the bit stream then fails.
    st.modelCode = kQrMicro;
    return DecodeMicroQrBitStream(st, codewords, symbol, st.text) == 0 ? 0 : -1;
}

}  // namespace barvex
