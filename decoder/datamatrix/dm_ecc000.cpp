// ECC 000-140: module placement and de-randomising, the header that names
// the error-correction level, sequential decoding of the level's
// convolutional code, the data formats and the CRC check.
#include <algorithm>
#include <cstring>

#include "dm_decode.h"
#include "dm_ecc000_tables.h"
#include "dm_state.h"

namespace barvex {
namespace {

constexpr int kHeaderBits = 19;
constexpr int kEcc000HeaderBits = 7;
// Marks a free slot. It lies far below the metrics of live paths, so a search for the smallest
// metric finds free slots first.
constexpr int32_t kEmptyPath = -(1 << 30);

// Bit 0 is the top bit of byte 0; SetBit() must keep the same order.
int Bit(const uint8_t* packed, int i)
{
    return (packed[i >> 3] >> (7 - (i & 7))) & 1;
}
void SetBit(uint8_t* packed, int i, int v)
{
    const uint8_t mask = static_cast<uint8_t>(1u << (7 - (i & 7)));
    packed[i >> 3] = static_cast<uint8_t>(v ? packed[i >> 3] | mask : packed[i >> 3] & ~mask);
}

int Parity(uint64_t v)
{
    return __builtin_parityll(v);
}

// The register of a path before its next step: its last memory bits, newest last.
uint64_t Register(const SequentialPath& p, int memory)
{
    uint64_t r = 0;
    // Positions before the start of the path count as zero bits. SequentialDecode() gives its
    // first path `memory` zero bits, so decoding begins with an all-zero register.
    for (int i = p.length - memory; i < p.length; ++i)
        r = (r << 1) | static_cast<uint64_t>(i >= 0 ? Bit(p.bits, i) : 0);
    return r;
}

// Metric gain of extending by `info` (infoBits bits, first bit highest).
int BranchGain(const ConvolutionalCode& code, uint64_t reg, uint64_t info, const uint8_t* received, int at)
{
    // The new bits enter at the low end, so one mask, taps[j], selects from old and new bits
    // together; the parity of the selected bits is the output bit this branch predicts.
    const uint64_t window = (reg << code.infoBits) | info;
    int gain = 0;
    for (int j = 0; j < code.outputBits; ++j) {
        const int expected = Parity(window & code.taps[j]);
        // The penalty is added, so it lowers the metric only if the table holds it as a negative
        // number. With four output bits and three matches the gain is 3 + mismatchPenalty.
        gain += expected == received[at + j] ? 1 : code.mismatchPenalty;
    }
    return gain;
}

void Extend(SequentialPath& p, uint64_t info, int infoBits, int metric)
{
    // The length grows even when the buffer is full and the bit is not stored; the size test at
    // the start of SequentialDecode() keeps its paths from getting that far.
    for (int b = infoBits - 1; b >= 0; --b) {
        if (p.length < kEcc000PathBytes * 8)
            SetBit(p.bits, p.length, static_cast<int>((info >> b) & 1));
        ++p.length;
    }
    p.metric = metric;
}

// On equal metrics the lowest slot wins.
int ExtremeSlot(const SequentialPath* paths, bool largest)
{
    int best = 0;
    for (int i = 1; i < kEcc000Paths; ++i)
        if (largest ? paths[i].metric > paths[best].metric : paths[i].metric < paths[best].metric)
            best = i;
    return best;
}

}  // namespace

uint8_t* Ecc000Bits()
{
    return DmState().ecc000Bits;
}

// Keeps a fixed set of partial paths and extends the one with the best metric at each step, so the
// search can return to an older path when the current one collects mismatches. The received bits
// are read throughout the search and overwritten only after it. Unusable input returns 0 and
// leaves them unchanged.
int SequentialDecode(const ConvolutionalCode& code, uint8_t* received, int count)
{
    SequentialPath* paths = DmState().paths;
    const int k = code.infoBits, n = code.outputBits, M = code.memory;
    // Only whole groups count: 203 bits with n = 4 and k = 3 give 50 * 3 = 150 information bits.
    const int info = count / n * k;
    if (code.taps == nullptr || info <= 0 || M + info > kEcc000PathBytes * 8)
        return 0;
    for (int i = 0; i < kEcc000Paths; ++i) {
        paths[i].metric = i == 0 ? 0 : kEmptyPath;
        paths[i].length = M;
        std::memset(paths[i].bits, 0, sizeof paths[i].bits);
    }
    int current = 0, replacement = 1;
    const int extensions = 1 << k;
    for (int step = 0; step < code.stepLimit && paths[current].length - M < info; ++step) {
        SequentialPath& p = paths[current];
        // Paths differ in length, so the read position comes from the path itself: 6 information
        // bits with k = 3 and n = 4 are two groups, so at = 8.
        const int at = (p.length - M) / k * n;
        if (at + n > count)
            break;
        const uint64_t reg = Register(p, M);
        // Every extension's metric, best first (ties: the lower value first).
        int order[8], metric[8];
        // The two arrays hold eight entries, so a code may have at most 3 information bits per
        // step.
        for (int e = 0; e < extensions; ++e) {
            order[e] = e;
            metric[e] = p.metric + BranchGain(code, reg, static_cast<uint64_t>(e), received, at);
        }
        std::stable_sort(order, order + extensions, [&](int a, int b) { return metric[a] > metric[b]; });
        // p is extended in place below, so the sibling branches need a copy of the path as it was
        // before.
        const SequentialPath base = p;
        if (k == 1) {
            // Both branches are kept only if neither is worse than the path in the replacement
            // slot; otherwise the better one stays alone, with 0 winning a tie.
            if (metric[0] < paths[replacement].metric || metric[1] < paths[replacement].metric) {
                Extend(p, static_cast<uint64_t>(order[0]), 1, metric[order[0]]);
            } else {
                paths[replacement] = base;
                Extend(p, 0, 1, metric[0]);
                Extend(paths[replacement], 1, 1, metric[1]);
            }
        } else {
            // The best extension stays in the current slot; the others take
            // free or worst slots that hold less.
            Extend(p, static_cast<uint64_t>(order[0]), k, metric[order[0]]);
            for (int e = 1; e < extensions; ++e) {
                const int slot = ExtremeSlot(paths, false);
                // Candidates come best first, so once one fails to beat the worst slot, the later
                // ones would fail too.
                if (slot == current || paths[slot].metric >= metric[order[e]])
                    break;
                paths[slot] = base;
                Extend(paths[slot], static_cast<uint64_t>(order[e]), k, metric[order[e]]);
            }
        }
        const int reached = paths[current].length;
        // Frees paths more than dropDistance bits behind the one just extended. This has to come
        // before the two searches below, which choose by the metrics it changes.
        for (int i = 0; i < kEcc000Paths; ++i)
            if (paths[i].metric != kEmptyPath && paths[i].length + code.dropDistance < reached) {
                paths[i].metric = kEmptyPath;
                paths[i].length = 0;
            }
        current = ExtremeSlot(paths, true);
        replacement = ExtremeSlot(paths, false);
    }
    const SequentialPath& best = paths[current];
    // Fewer than info bits come out when the step limit ends the search early.
    const int decoded = std::min(info, best.length - M);
    for (int i = 0; i < decoded; ++i)
        received[i] = static_cast<uint8_t>(Bit(best.bits, M + i));
    return decoded;
}

// The first bit meets the top of the register: a single 1 bit leaves 0x1021, so out[0], out[5] and
// out[12] are 1.
void ComputeCrc16Bits(const uint8_t* bits, int count, uint8_t out[16])
{
    uint32_t reg = 0;
    for (int i = 0; i < count; ++i) {
        const uint32_t feedback = ((reg >> 15) & 1) ^ (bits[i] & 1);
        reg = (reg << 1) & 0xFFFF;
        if (feedback)
            reg ^= 0x1021;
    }
    for (int i = 0; i < 16; ++i)
        out[i] = static_cast<uint8_t>((reg >> i) & 1);
}

int CollectEcc000Bits(const uint8_t* matrix, int rows, int columns)
{
    const int n = rows;
    if (n < 7 || n > 47 || (n & 1) == 0 || columns != n)
        return kDmNoSize;
    const int32_t* table = Ecc000Placement(n);
    const int bytes = (n * n + 7) / 8 + 1;
    if (table == nullptr || bytes > kEcc000MasterStreamKnown)
        return kDmNoSize;  // the placement or the random stream of this size is not known
    uint8_t packed[kEcc000MaxBits / 8 + 8] = {};
    for (int k = 0; k < n * n; ++k) {
        const int p = table[k];
        // Adding acts as an OR only while the table sends no two modules to the same bit; a second
        // hit would carry into the neighbouring bit.
        if (p >= 0 && p < n * n)
            packed[p / 8] = static_cast<uint8_t>(packed[p / 8] + ((matrix[k] & 1) << (7 - p % 8)));
    }
    // XOR with the same stream undoes the randomising, and it must happen before the bits are
    // spread out one per byte.
    for (int i = 0; i < bytes; ++i)
        packed[i] ^= kEcc000MasterStream[i];
    uint8_t* bits = Ecc000Bits();
    for (int i = n * n - 1; i >= 0; --i)
        bits[i] = static_cast<uint8_t>(Bit(packed, i));
    return 0;
}

int DecodeEcc000Header(int bitCount, int* dataStart)
{
    uint8_t* bits = Ecc000Bits();
    static const uint8_t kEcc000Pattern[kEcc000HeaderBits] = {0, 1, 1, 1, 1, 1, 1};
    // The 7-bit header is tried first. It means that no convolutional code was applied, so the
    // data bits are used as they stand.
    if (bitCount >= kEcc000HeaderBits && std::equal(kEcc000Pattern, kEcc000Pattern + kEcc000HeaderBits, bits)) {
        *dataStart = kEcc000HeaderBits;
        return 0;
    }
    if (bitCount < kHeaderBits)
        return kDmPartlyCorrected;
    uint32_t v = 0;
    for (int i = 0; i < kHeaderBits; ++i)
        v |= static_cast<uint32_t>(bits[i] & 1) << i;
    if (v == 0) {
        *dataStart = kEcc000HeaderBits;
        return 0;
    }
    int level = 0, fewest = 99;
    for (int l = 0; l < 4; ++l) {
        // Counts the differing bits and keeps the nearest header, the lower level on a tie. Up to
        // two wrong bits out of 19 are accepted; 99 is simply more than any possible count.
        const int d = __builtin_popcount(v ^ kEcc000Headers[l]);
        if (d < fewest) {
            fewest = d;
            level = l;
        }
    }
    if (fewest > 2)
        return kDmPartlyCorrected;
    *dataStart = kHeaderBits;
    // A level whose code is not known here cannot be corrected: refuse it.
    if (kEcc000Codes[level].taps == nullptr)
        return kDmPartlyCorrected;
    // The decoded bits replace the coded ones from bit 19 on, so the later steps read them at
    // dataStart just as they read uncoded data.
    SequentialDecode(kEcc000Codes[level], bits + kHeaderBits, bitCount - kHeaderBits);
    return 0;
}

namespace {

// The first bit is the lowest: 1, 0, 1, 1 reads as 1 + 4 + 8 = 13.
int ReadNumber(const uint8_t* bits, int from, int count)
{
    int v = 0;
    for (int i = 0; i < count; ++i)
        v |= (bits[from + i] & 1) << i;
    return v;
}

bool AppendText(uint8_t byte)
{
    DataMatrixText& text = DmState().text;
    if (text.length >= kDmTextCapacity)
        return false;
    text.bytes[text.length++] = byte;
    return true;
}

}  // namespace

// From dataStart the layout is 5 format bits, highest first, 16 CRC bits, 9 length bits, lowest
// first, then the characters at offset 30. The length is checked against the available bits before
// the text is touched.
int DecodeEcc000Data(int bitCount, int dataStart, int* formatId)
{
    const uint8_t* bits = Ecc000Bits();
    const int d = dataStart;
    if (bitCount < d + 30)
        return kDmPartlyCorrected;
    int format = 0;
    for (int i = 0; i < 5; ++i)
        format = (format << 1) | (bits[d + i] & 1);
    if (format > 5)
        return kDmPartlyCorrected;
    *formatId = format;
    const int N = ReadNumber(bits, d + 21, 9);
    int64_t needed;
    if (format <= 3) {
        const Ecc000Format& f = kEcc000Formats[format];
        // A shorter last group has its own width: with groups of 6 and N = 8 this is bitsFor[5]
        // once plus bitsFor[1] for the remaining two.
        needed = int64_t{N / f.group} * f.bitsFor[f.group - 1] + (N % f.group ? f.bitsFor[N % f.group - 1] : 0);
    } else {
        needed = int64_t{format == 4 ? 7 : 8} * N;
    }
    // 37 is the 7-bit header plus the 30 bits of fixed fields, and 49 is the 19-bit header plus
    // the same 30.
    const int available = bitCount - (d == kEcc000HeaderBits ? 37 : 49);
    if (available < needed)
        return kDmPartlyCorrected;
    DataMatrixText& text = DmState().text;
    // CheckEcc000Crc() covers the whole text, so it must hold nothing but this symbol's
    // characters.
    text.length = 0;
    int at = d + 30;
    if (format <= 3) {
        const Ecc000Format& f = kEcc000Formats[format];
        int left = N;
        while (left > 0) {
            const int chars = std::min(left, f.group);
            const int width = f.bitsFor[chars - 1];
            if (at + width > bitCount)
                return kDmPartlyCorrected;
            int value = ReadNumber(bits, at, width);
            at += width;
            for (int c = 0; c < chars; ++c) {
                // The first character is the lowest digit: with base 11, value 35 gives alphabet
                // entry 2 and then entry 3.
                if (!AppendText(static_cast<uint8_t>(f.alphabet[value % f.base])))
                    return kDmBadCodeword;
                value /= f.base;
            }
            left -= chars;
        }
    } else {
        const int width = format == 4 ? 7 : 8;
        for (int c = 0; c < N && at + width <= bitCount; ++c, at += width)
            if (!AppendText(static_cast<uint8_t>(ReadNumber(bits, at, width))))
                return kDmBadCodeword;
    }
    return 0;
}

// Rebuilds the bit sequence the CRC covers: formatId + 1 in eight bits, eight zero bits, then the
// text bytes, lowest bit first. Three characters make 16 + 24 = 40 bits. It reads the text, so
// DecodeEcc000Data() must have succeeded before.
int CheckEcc000Crc(int dataStart, int formatId)
{
    const uint8_t* bits = Ecc000Bits();
    DataMatrixState& st = DmState();
    const DataMatrixText& text = st.text;
    uint8_t* sequence = st.ecc000CrcBits;
    int n = 0;
    for (int i = 0; i < 8; ++i)
        sequence[n++] = static_cast<uint8_t>(((formatId + 1) >> i) & 1);
    for (int i = 0; i < 8; ++i)
        sequence[n++] = 0;
    for (int c = 0; c < text.length; ++c)
        for (int i = 0; i < 8; ++i)
            sequence[n++] = static_cast<uint8_t>((text.bytes[c] >> i) & 1);
    uint8_t crc[16];
    ComputeCrc16Bits(sequence, n, crc);
    // The symbol stores the CRC highest bit first, right after the 5 format bits, while crc[i] is
    // register bit i; hence 15 - i.
    for (int i = 0; i < 16; ++i)
        if ((bits[dataStart + 5 + i] & 1) != crc[15 - i])
            return kDmPartlyCorrected;
    return 0;
}

// The steps pass data through the shared bit buffer and text, so their order is fixed. After a CRC
// failure the decoded characters are still in the text, and only the returned code tells that they
// do not count.
int DecodeEcc000(const uint8_t* matrix, int rows, int columns)
{
    int code = CollectEcc000Bits(matrix, rows, columns);
    if (code != 0)
        return code;
    const int bitCount = rows * rows;
    int dataStart = 0, formatId = 0;
    code = DecodeEcc000Header(bitCount, &dataStart);
    if (code == 0)
        code = DecodeEcc000Data(bitCount, dataStart, &formatId);
    if (code == 0)
        code = CheckEcc000Crc(dataStart, formatId);
    return code;
}

}  // namespace barvex
