/*
 * Builds valid Reed-Solomon blocks with an independent encoder, damages a known number of
 * codewords and checks both the corrector's return code and the block it leaves behind. The
 * selected field is shared state: the encoder multiplies in it too, so a field must be selected
 * before encoding as well as before correcting. The zero-block switch also stays in force between
 * calls, so tests set it where it matters. The two forms are called differently: the QR form takes
 * the block lowest degree first with its total length, the Data Matrix form takes transmission
 * order with the number of data codewords.
 */
#include "reed_solomon.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace barvex;

namespace {

// Systematic encoder over the selected field: generator roots a^first .. a^(first+nEcc-1).
// Returns the block in transmission order (data first, highest coefficient first).
std::vector<int32_t> encode(const std::vector<int32_t>& data, int nEcc, int firstRoot)
{
    std::vector<int> gen{1};  // lowest degree first
    // Each round multiplies gen by (x - root). Subtraction is XOR in this field, so a coefficient
    // goes unchanged one degree up and, times the root, stays at its own degree. With polynomial
    // 285, firstRoot 0 and nEcc 2 the roots are 1 and 2: {1} becomes {1, 1}, then {2, 3, 1}, which
    // is x^2 + 3x + 2.
    for (int i = 0; i < nEcc; ++i) {
        const int root = GaloisExp(firstRoot + i);
        std::vector<int> next(gen.size() + 1, 0);
        for (size_t k = 0; k < gen.size(); ++k) {
            next[k + 1] ^= gen[k];
            next[k] ^= GaloisMultiply(gen[k], root);
        }
        gen = next;
    }
    // Remainder of data(x) * x^nEcc divided by gen (gen is monic).
    std::vector<int> rem(size_t(nEcc), 0);  // rem[j]: coefficient of x^(nEcc-1-j)
    // Long division one codeword at a time. The leading term cancels because gen is monic, so it
    // is shifted out and only the lower coefficients are updated. With gen {2, 3, 1} and the
    // single data codeword 1, feedback is 1 and rem becomes {3, 2}; the block 1, 3, 2 XORs to 0,
    // as the root 1 demands. nEcc must be at least 1, since rem[0] is read.
    for (int32_t d : data) {
        const int feedback = d ^ rem[0];
        rem.erase(rem.begin());
        rem.push_back(0);
        for (int j = 0; j < nEcc; ++j)
            rem[size_t(j)] ^= GaloisMultiply(feedback, gen[size_t(nEcc - 1 - j)]);
    }
    std::vector<int32_t> block(data);
    block.insert(block.end(), rem.begin(), rem.end());
    return block;
}

// Switches between transmission order and the lowest-degree-first order of the QR form. Applying
// it twice gives the block back, so it serves both before and after correction.
std::vector<int32_t> reversed(std::vector<int32_t> v)
{
    return {v.rbegin(), v.rend()};
}

// Damages exactly count different codewords. Shuffled positions cannot repeat, and XOR with 1 to
// 255 changes a value while keeping it within a byte. Drawing positions independently could hit
// one twice and leave fewer errors than the test claims. count must not exceed the block size.
void corrupt(std::vector<int32_t>& block, int count, std::mt19937& rng)
{
    std::vector<size_t> positions(block.size());
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i] = i;
    std::shuffle(positions.begin(), positions.end(), rng);
    for (int i = 0; i < count; ++i)
        block[positions[size_t(i)]] ^= 1 + int(rng() % 255);
}

}  // namespace

TEST(ReedSolomon, DataMatrixWorkedExampleWithTwoErrors)
{
    // "123456" in a 10x10 Data Matrix: 3 data and 5 check codewords.
    ASSERT_EQ(SelectGaloisField(kRsFormDataMatrix, 301), 1);
    // Each digit pair is stored as its value plus 130, so 12, 34 and 56 give 142, 164 and 186. The
    // other five are check codewords.
    std::vector<int32_t> block = {142, 164, 186, 114, 25, 5, 88, 102};
    EXPECT_EQ(encode({142, 164, 186}, 5, 1), block);
    const std::vector<int32_t> good = block;
    // One data and one check codeword are damaged, which uses the full capacity: five check
    // codewords correct (5 - 1) / 2 = 2 errors.
    block[1] = 0;
    block[6] = 7;
    SetReedSolomonZeroBlockTest(2);
    EXPECT_EQ(CorrectReedSolomonBlock(block.data(), 3, 5), kRsCorrected);
    EXPECT_EQ(block, good);
}

TEST(ReedSolomon, CorrectsUpToCapacityInBothForms)
{
    std::mt19937 rng(1234);
    // The rows with 8 data and 10 check codewords show how the forms differ: five errors are
    // corrected in the QR form, whose limit is 10 / 2 = 5, but refused in the Data Matrix form,
    // whose limit is (10 - 1) / 2 = 4.
    struct Case {
        int form, polynomial, firstRoot, data, nEcc, errors, expected;
    } cases[] = {
        {kRsFormQr, 285, 0, 19, 7, 3, kRsCorrected},          {kRsFormQr, 285, 0, 16, 10, 5, kRsCorrected},
        {kRsFormQr, 285, 0, 118, 30, 15, kRsCorrected},       {kRsFormQr, 285, 0, 9, 17, 8, kRsCorrected},
        {kRsFormQr, 285, 0, 19, 7, 0, kRsCorrected},          {kRsFormDataMatrix, 301, 1, 3, 5, 2, kRsCorrected},
        {kRsFormDataMatrix, 301, 1, 30, 20, 9, kRsCorrected}, {kRsFormDataMatrix, 301, 1, 8, 10, 5, kRsUncorrectable},
        {kRsFormQr, 285, 0, 8, 10, 5, kRsCorrected},          {kRsFormQr, 285, 0, 30, 13, 6, kRsCorrected},
        {kRsFormDataMatrix, 301, 1, 12, 7, 3, kRsCorrected},  {kRsFormDataMatrix, 301, 1, 30, 13, 6, kRsCorrected},
        {kRsFormDataMatrix, 301, 1, 22, 17, 8, kRsCorrected},
    };
    for (const Case& c : cases) {
        for (int trial = 0; trial < 40; ++trial) {
            ASSERT_EQ(SelectGaloisField(c.form, c.polynomial), 1);
            std::vector<int32_t> data(size_t(c.data));
            // Data values stay within 1 to 255, so an undamaged block is never all zeros and
            // cannot be reported as a zero block while that test is on.
            for (auto& d : data)
                d = 1 + int(rng() % 255);
            const std::vector<int32_t> good = encode(data, c.nEcc, c.firstRoot);
            std::vector<int32_t> block = good;
            corrupt(block, c.errors, rng);
            SetReedSolomonZeroBlockTest(2);
            if (c.form == kRsFormQr) {
                std::vector<int32_t> values = reversed(block);
                ASSERT_EQ(CorrectReedSolomonBlock(values.data(), int(values.size()), c.nEcc), c.expected)
                    << "data " << c.data << " ecc " << c.nEcc << " errors " << c.errors;
                if (c.expected == kRsCorrected) {
                    EXPECT_EQ(reversed(values), good);
                }
            } else {
                ASSERT_EQ(CorrectReedSolomonBlock(block.data(), c.data, c.nEcc), c.expected)
                    << "data " << c.data << " ecc " << c.nEcc << " errors " << c.errors;
                if (c.expected == kRsCorrected) {
                    EXPECT_EQ(block, good);
                }
            }
        }
    }
}

// Odd check-codeword counts matter: with only even ones, a limit one off
// (2L > n + 1 instead of 2L > n) would pass every row.
TEST(ReedSolomon, OneErrorBeyondCapacityNeverPassesAsCorrected)
{
    std::mt19937 rng(99);
    struct Case {
        int form, polynomial, firstRoot, data, nEcc;
    } cases[] = {
        {kRsFormQr, 285, 0, 40, 16},         {kRsFormQr, 285, 0, 19, 7},         {kRsFormQr, 285, 0, 30, 13},
        {kRsFormQr, 285, 0, 9, 17},          {kRsFormDataMatrix, 301, 1, 12, 7}, {kRsFormDataMatrix, 301, 1, 30, 13},
        {kRsFormDataMatrix, 301, 1, 22, 17},
    };
    for (const Case& c : cases) {
        // One more than either form corrects: 7 check codewords give 4 errors and 16 give 9. The
        // Data Matrix rows all have odd counts, where nEcc / 2 equals (nEcc - 1) / 2.
        const int errors = c.nEcc / 2 + 1;
        for (int trial = 0; trial < 100; ++trial) {
            ASSERT_EQ(SelectGaloisField(c.form, c.polynomial), 1);
            std::vector<int32_t> data(size_t(c.data));
            for (auto& d : data)
                d = int(rng() % 256);
            std::vector<int32_t> block = encode(data, c.nEcc, c.firstRoot);
            corrupt(block, errors, rng);
            if (c.form == kRsFormQr)
                block = reversed(block);
            // Taken after the possible reversal, because correction works in place and the
            // comparison needs the order the corrector was given.
            const std::vector<int32_t> before = block;
            SetReedSolomonZeroBlockTest(2);
            const int length = c.form == kRsFormQr ? int(block.size()) : c.data;
            ASSERT_EQ(CorrectReedSolomonBlock(block.data(), length, c.nEcc), kRsUncorrectable)
                << "form " << c.form << " ecc " << c.nEcc << " errors " << errors;
            EXPECT_EQ(block, before) << "a failed block must stay as it was";
        }
    }
}

TEST(ReedSolomon, ZeroBlockOnlyWhileTheTestIsOn)
{
    ASSERT_EQ(SelectGaloisField(kRsFormQr, 285), 1);
    // All zeros is a valid codeword: every syndrome is 0. Only the switch tells it apart, so the
    // same block is a zero block with the test on and an ordinary correct block with it off.
    std::vector<int32_t> zeros(26, 0);
    SetReedSolomonZeroBlockTest(2);
    EXPECT_EQ(CorrectReedSolomonBlock(zeros.data(), 26, 7), kRsZeroBlock);
    SetReedSolomonZeroBlockTest(0);
    EXPECT_EQ(CorrectReedSolomonBlock(zeros.data(), 26, 7), kRsCorrected);
}

TEST(ReedSolomon, UnselectableFieldGivesNoForm)
{
    // A refused selection must also not leave a field from an earlier test in force, so correcting
    // afterwards reports that there is no form. Clearing the field explicitly ends in the same
    // state.
    EXPECT_EQ(SelectGaloisField(2, 355), 0);
    std::vector<int32_t> block(26, 1);
    EXPECT_EQ(CorrectReedSolomonBlock(block.data(), 26, 7), kRsNoForm);
    ClearGaloisField();
    EXPECT_EQ(CorrectReedSolomonBlock(block.data(), 26, 7), kRsNoForm);
}

TEST(ReedSolomon, OutOfRangeCodewordCountsAsZero)
{
    ASSERT_EQ(SelectGaloisField(kRsFormQr, 285), 1);
    std::vector<int32_t> data(19);
    for (int i = 0; i < 19; ++i)
        data[size_t(i)] = i * 7;  // data[0] is 0
    const std::vector<int32_t> good = encode(data, 7, 0);
    for (size_t position : {size_t(0), size_t(3)}) {  // was 0: no error; was not: one error
        std::vector<int32_t> block = good;
        // 300 does not fit in a byte and is treated as 0. At position 0 that is already the true
        // value, so there is nothing to correct, yet the 300 must still be replaced in the block.
        // At position 3 the true value is 21, which makes one ordinary error, within the three
        // that 7 check codewords allow.
        block[position] = 300;
        std::vector<int32_t> values = reversed(block);
        SetReedSolomonZeroBlockTest(2);
        EXPECT_EQ(CorrectReedSolomonBlock(values.data(), 26, 7), kRsCorrected);
        EXPECT_EQ(reversed(values), good);
    }
}

TEST(ReedSolomon, EveryProductMatchesShiftAndAddInBothFields)
{
    for (const int polynomial : {285, 301}) {
        ASSERT_EQ(SelectGaloisField(kRsFormDataMatrix, polynomial), 1);
        int mismatches = 0;
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b) {
                int product = 0;
                // Multiplies bit by bit without tables, reducing x whenever it reaches 256. For
                // 128 times 2 with polynomial 285, x becomes 256 and then 256 ^ 285 = 29, which is
                // the product; with 301 it is 45.
                for (int x = a, y = b; y != 0; y >>= 1) {
                    if (y & 1)
                        product ^= x;
                    x <<= 1;
                    if (x & 256)
                        x ^= polynomial;
                }
                mismatches += GaloisMultiply(a, b) != product;
            }
        EXPECT_EQ(mismatches, 0) << "polynomial " << polynomial;
    }
}

// Every field with every form, at check counts on both sides of each 16
// codewords and past the longest real block: whole blocks pass, blocks with
// as many errors as the form corrects come back whole, one error more is
// refused and leaves the block as it was.
TEST(ReedSolomon, CheckCountsOfEveryWidthInBothFieldsAndForms)
{
    std::mt19937 rng(2024);
    const int checkCounts[] = {5, 15, 16, 17, 32, 33, 62, 68, 80, 81, 120};
    for (const int form : {kRsFormQr, kRsFormDataMatrix})
        for (const int polynomial : {285, 301})
            for (const int nEcc : checkCounts) {
                const int firstRoot = form == kRsFormQr ? 0 : 1;
                // The forms differ only at even counts: 16 check codewords correct 8 errors in the
                // QR form and 7 in the Data Matrix form, while 15 correct 7 in both.
                const int capacity = form == kRsFormQr ? nEcc / 2 : (nEcc - 1) / 2;
                for (int trial = 0; trial < 12; ++trial) {
                    ASSERT_EQ(SelectGaloisField(form, polynomial), 1);
                    // Between 1 and 255 - nEcc data codewords, so the whole block never exceeds
                    // 255, the longest a code over 256 values can be. With 120 check codewords
                    // that leaves at most 135 for data.
                    std::vector<int32_t> data(size_t(1 + rng() % (255 - nEcc)));
                    for (auto& d : data)
                        d = int(rng() % 256);
                    const std::vector<int32_t> good = encode(data, nEcc, firstRoot);
                    // Twelve trials give four each of undamaged, damaged up to capacity and
                    // damaged one beyond it.
                    const int errors = trial % 3 == 0 ? 0 : (trial % 3 == 1 ? capacity : capacity + 1);
                    std::vector<int32_t> block = good;
                    corrupt(block, std::min(errors, int(block.size())), rng);
                    if (form == kRsFormQr)
                        block = reversed(block);
                    const std::vector<int32_t> before = block;
                    const int length = form == kRsFormQr ? int(block.size()) : int(data.size());
                    // Off, because random data may be all zeros, most easily when there is just
                    // one data codeword, and such a block must count as corrected here.
                    SetReedSolomonZeroBlockTest(0);
                    const int code = CorrectReedSolomonBlock(block.data(), length, nEcc);
                    if (form == kRsFormQr)
                        block = reversed(block);
                    const bool correctable = errors <= capacity;
                    EXPECT_EQ(code, correctable ? kRsCorrected : kRsUncorrectable)
                        << "form " << form << " field " << polynomial << " ecc " << nEcc << " errors " << errors;
                    if (correctable)
                        EXPECT_EQ(block, good) << "form " << form << " field " << polynomial << " ecc " << nEcc;
                    else if (form == kRsFormQr)
                        EXPECT_EQ(reversed(block), before);
                    else
                        EXPECT_EQ(block, before);
                }
            }
}

// A block known only as the XOR of two others, through their syndromes,
// corrects exactly as the block itself does: whole, within and beyond the
// capacity, and all zeros.
TEST(ReedSolomon, QrBlockFromTheSyndromesOfTwoItIsTheXorOf)
{
    ASSERT_EQ(SelectGaloisField(kRsFormQr, 285), 1);
    std::mt19937 rng(41);
    const int nEcc = 10, nData = 20, total = nData + nEcc;
    // Ten check codewords correct five errors, so 5 and 6 lie on either side of the limit. -1 is
    // no error count but selects the all-zero block.
    for (int errors : {0, 1, 5, 6, 9, -1}) {
        for (int trial = 0; trial < 20; ++trial) {
            std::vector<int32_t> data(nData);
            for (int32_t& d : data)
                d = int32_t(rng() % 256);
            std::vector<int32_t> block = reversed(encode(data, nEcc, 0));
            if (errors > 0)
                corrupt(block, errors, rng);
            std::vector<int32_t> other(total);
            for (int32_t& v : other)
                v = int32_t(rng() % 256);
            std::vector<int32_t> first(total);
            // Chosen so that first XOR other gives the block: for 12 and 10, first is 6, and 6 ^
            // 10 is 12 again. In the zero case both are equal and cancel out.
            for (int i = 0; i < total; ++i)
                first[size_t(i)] = errors < 0 ? other[size_t(i)] : block[size_t(i)] ^ other[size_t(i)];
            if (errors < 0)
                block.assign(size_t(total), 0);
            std::vector<int> s1(nEcc), s2(nEcc), sum(nEcc);
            QrBlockSyndromes(first.data(), total, nEcc, s1.data());
            QrBlockSyndromes(other.data(), total, nEcc, s2.data());
            // Syndromes are linear over XOR, so the sum of the two sets is the set of the block
            // itself, even though neither first nor other needs to be a valid block.
            for (int i = 0; i < nEcc; ++i)
                sum[size_t(i)] = s1[size_t(i)] ^ s2[size_t(i)];
            std::vector<int32_t> direct = block, bySyndromes = block;
            SetReedSolomonZeroBlockTest(2);
            const int expected = CorrectReedSolomonBlock(direct.data(), total, nEcc);
            // Set again so that both corrections start from the same setting. The direct result is
            // the reference, so an all-zero block must give the same code by either way.
            SetReedSolomonZeroBlockTest(2);
            EXPECT_EQ(CorrectQrBlockBySyndromes(bySyndromes.data(), total, nEcc, sum.data()), expected)
                << errors << " errors, trial " << trial;
            EXPECT_EQ(bySyndromes, direct) << errors << " errors, trial " << trial;
        }
    }
}
