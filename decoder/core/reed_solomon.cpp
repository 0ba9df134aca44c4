#include "reed_solomon.h"

#include "session.h"

#include <algorithm>
#include <cstring>
#include <memory>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace barvex {

namespace {

// Every field of the list: {size, polynomial or prime, prime field?, selectable}.
struct GaloisFieldSpec {
    int size;
    int polynomial;
    bool prime;
};

constexpr GaloisFieldSpec kGaloisFieldList[] = {
    {16, 19, false},     {64, 67, false},     {256, 285, false}, {256, 301, false}, {256, 355, false},
    {1024, 1033, false}, {4096, 4201, false}, {929, 3, true},    {128, 137, false},
};
constexpr int kLargestField = 4096;

struct GaloisTables {
    int32_t log[kLargestField];
    int32_t antilog[kLargestField];
};

// Full product tables of the two selectable fields: every failed candidate
// runs the syndromes and Berlekamp-Massey, so a product is one lookup.
constexpr int kProductFieldSize = 256;
using ProductTable = uint8_t[kProductFieldSize * kProductFieldSize];

void buildBinaryField(GaloisTables& t, int size, int polynomial)
{
    t.antilog[0] = 1;
    for (int j = 1; j < size; ++j) {
        int v = t.antilog[j - 1] * 2;
        if (v >= size)
            v ^= polynomial;
        t.antilog[j] = v;
    }
    t.log[0] = 1 - size;
    for (int j = 1; j < size; ++j)
        t.log[t.antilog[j]] = j;
}

void buildPrimeField(GaloisTables& t, int size, int generator)
{
    t.antilog[0] = 1;
    for (int j = 1; j < size; ++j)
        t.antilog[j] = (generator * t.antilog[j - 1]) % size;
    t.log[0] = 1 - size;
    for (int j = 1; j < size; ++j)
        t.log[t.antilog[j]] = j;
}

constexpr int kField285 = 2;
constexpr int kField301 = 3;

// A selectable field's tables, built on its first selection and only read
// afterwards: a program reading only one symbology builds one field.
struct SelectableField {
    GaloisTables tables;
    ProductTable products;

    explicit SelectableField(int index)
    {
        const GaloisFieldSpec& f = kGaloisFieldList[index];
        if (f.prime)
            buildPrimeField(tables, f.size, f.polynomial);
        else
            buildBinaryField(tables, f.size, f.polynomial);
        buildProducts();
    }

    // Products are linear in each factor over XOR: the row of a is the XOR
    // of the rows of its bits, so only the rows of 1, 2, 4, ... take logarithms.
    void buildProducts()
    {
        const int order = kProductFieldSize - 1;
        std::memset(products, 0, sizeof products);  // products with 0
        for (int bit = 1; bit < kProductFieldSize; bit <<= 1) {
            uint8_t* row = products + bit * kProductFieldSize;
            for (int b = 1; b < kProductFieldSize; ++b) {
                int e = tables.log[bit] + tables.log[b];
                if (e >= order)
                    e -= order;
                row[b] = static_cast<uint8_t>(tables.antilog[e]);
            }
        }
        // Eight products a word.
        constexpr int kWords = kProductFieldSize / 8;
        for (int a = 3; a < kProductFieldSize; ++a) {
            const int low = a & -a;
            if (low == a)
                continue;
            uint64_t x[kWords], y[kWords];
            std::memcpy(x, products + low * kProductFieldSize, sizeof x);
            std::memcpy(y, products + (a ^ low) * kProductFieldSize, sizeof y);
            for (int w = 0; w < kWords; ++w)
                x[w] ^= y[w];
            std::memcpy(products + a * kProductFieldSize, x, sizeof x);
        }
    }
};

const SelectableField& selectableField(int index)
{
    if (index == kField285) {
        static const SelectableField field285(kField285);
        return field285;
    }
    static const SelectableField field301(kField301);
    return field301;
}

ReedSolomonDecoder& decoder()
{
    return Session().reedSolomon.decoder;
}

}  // namespace

// Operands are field elements (the block's values are clamped on entry).
int ReedSolomonDecoder::mul(int a, int b) const
{
    return products[a * kProductFieldSize + b];
}

int ReedSolomonDecoder::inverse(int a) const
{
    return antilog[sizeMinus1 - log[a]];
}

// a^power for any integer power.
int ReedSolomonDecoder::alphaPow(int power) const
{
    int e = power % sizeMinus1;
    if (e < 0)
        e += sizeMinus1;
    return antilog[e];
}

// Coefficients are stored lowest degree first.
int ReedSolomonDecoder::evaluate(const int* poly, int degree, int x) const
{
    int r = 0;
    for (int i = degree; i >= 0; --i)
        r = mul(r, x) ^ poly[i];
    return r;
}

// The block's values at four points by Horner's rule, walking the storage
// in the order of falling degree; one row of the product table serves each
// point. Four chains in one walk keep the lookups from waiting on each other.
void ReedSolomonDecoder::syndromes4(const int32_t* values, int total, bool highestFirst, const int* xs, int* out) const
{
    const uint8_t *t0 = products + xs[0] * kProductFieldSize, *t1 = products + xs[1] * kProductFieldSize;
    const uint8_t *t2 = products + xs[2] * kProductFieldSize, *t3 = products + xs[3] * kProductFieldSize;
    int r0 = 0, r1 = 0, r2 = 0, r3 = 0;
    const int first = highestFirst ? 0 : total - 1, step = highestFirst ? 1 : -1;
    for (int k = 0, i = first; k < total; ++k, i += step) {
        const int v = values[i];
        r0 = t0[r0] ^ v;
        r1 = t1[r1] ^ v;
        r2 = t2[r2] ^ v;
        r3 = t3[r3] ^ v;
    }
    out[0] = r0;
    out[1] = r1;
    out[2] = r2;
    out[3] = r3;
}

// S_i = block(a^(firstRoot + i)) for i < nEcc.
void ReedSolomonDecoder::computeSyndromes(const int32_t* values, int total, int nEcc, bool highestFirst, int firstRoot)
{
    int found[4];
    int points[4];
    for (int i = 0; i < nEcc; i += 4) {
        // A last group of fewer than four repeats its final point: its extra values are dropped.
        for (int j = 0; j < 4; ++j)
            points[j] = alphaPow(firstRoot + std::min(i + j, nEcc - 1));
        syndromes4(values, total, highestFirst, points, found);
        for (int j = 0; j < 4 && i + j < nEcc; ++j)
            syndromes[i + j] = found[j];
    }
}

#ifdef __SSE2__
namespace {

const uint8_t* generatorRows(const ReedSolomonDecoder& d, int nEcc, int firstRoot)
{
    GeneratorRows& entry = Session().reedSolomon.generators[d.polynomial == 301 ? 1 : 0][firstRoot == 0 ? 0 : 1][nEcc];
    if (entry.rows)
        return entry.rows.get();
    int g[kRsMaxRemainderChunks * 16 + 1] = {1};  // lowest degree first
    for (int i = 0; i < nEcc; ++i) {
        const int root = d.alphaPow(firstRoot + i);
        for (int k = i + 1; k > 0; --k)
            g[k] = g[k - 1] ^ d.mul(g[k], root);
        g[0] = d.mul(g[0], root);
    }
    entry.chunks = (nEcc + 15) / 16;
    const int rowBytes = 16 * entry.chunks;
    entry.rows.reset(new uint8_t[256 * rowBytes]());
    for (int f = 0; f < 256; ++f)
        for (int t = 0; t < nEcc; ++t)
            entry.rows[f * rowBytes + t] = static_cast<uint8_t>(d.mul(f, g[nEcc - 1 - t]));
    return entry.rows.get();
}

// block(x) x^E mod g, top coefficient first in out[0 .. 16 Chunks); true when it is zero.
template <int Chunks>
bool DivideByGenerator(const uint8_t* rows, const int32_t* values, int total, bool highestFirst, uint8_t* out)
{
    __m128i r[Chunks];
    for (__m128i& c : r)
        c = _mm_setzero_si128();
    const int first = highestFirst ? 0 : total - 1, step = highestFirst ? 1 : -1;
    for (int k = 0, i = first; k < total; ++k, i += step) {
        const int feedback = (values[i] ^ _mm_cvtsi128_si32(r[0])) & 0xFF;
        const __m128i* row = reinterpret_cast<const __m128i*>(rows + feedback * 16 * Chunks);
        for (int c = 0; c < Chunks; ++c) {
            __m128i shifted = _mm_srli_si128(r[c], 1);
            if (c + 1 < Chunks)
                shifted = _mm_or_si128(shifted, _mm_slli_si128(r[c + 1], 15));
            r[c] = _mm_xor_si128(shifted, _mm_loadu_si128(row + c));
        }
    }
    __m128i any = _mm_setzero_si128();
    for (int c = 0; c < Chunks; ++c) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * c), r[c]);
        any = _mm_or_si128(any, r[c]);
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF;
}

bool DivideBlock(const uint8_t* rows, int chunks, const int32_t* values, int total, bool highestFirst, uint8_t* out)
{
    switch (chunks) {
        case 1:
            return DivideByGenerator<1>(rows, values, total, highestFirst, out);
        case 2:
            return DivideByGenerator<2>(rows, values, total, highestFirst, out);
        case 3:
            return DivideByGenerator<3>(rows, values, total, highestFirst, out);
        case 4:
            return DivideByGenerator<4>(rows, values, total, highestFirst, out);
        default:
            return DivideByGenerator<5>(rows, values, total, highestFirst, out);
    }
}

}  // namespace
#endif

// The syndromes; true when all are zero. The block is divided by the
// generator first: most blocks read are whole, and a zero remainder says so
// at a fraction of the syndromes' cost. Otherwise the syndromes come from
// the remainder R = block x^E mod g, shorter than the block: at a root a^j
// of g, block(a^j) = R(a^j) a^(-jE).
bool ReedSolomonDecoder::findSyndromes(const int32_t* values, int total, int nEcc, bool highestFirst, int firstRoot)
{
#ifdef __SSE2__
    if (nEcc <= kRsMaxRemainderChunks * 16) {
        const int chunks = (nEcc + 15) / 16;
        alignas(16) uint8_t remainder[kRsMaxRemainderChunks * 16];
        if (DivideBlock(generatorRows(*this, nEcc, firstRoot), chunks, values, total, highestFirst, remainder)) {
            std::fill(syndromes, syndromes + nEcc, 0);
            return true;
        }
        int32_t coefficients[kRsMaxRemainderChunks * 16] = {};
        std::copy(remainder, remainder + nEcc, coefficients);
        computeSyndromes(coefficients, nEcc, nEcc, true, firstRoot);
        for (int i = 0; i < nEcc; ++i)
            syndromes[i] = mul(syndromes[i], alphaPow(-(firstRoot + i) * nEcc));
        return false;
    }
#endif
    computeSyndromes(values, total, nEcc, highestFirst, firstRoot);
    return std::all_of(syndromes, syndromes + nEcc, [](int s) { return s == 0; });
}

namespace {

// One past the highest non-zero coefficient of poly[0..n].
int termsUpTo(const int* poly, int n)
{
    int terms = n + 1;
    while (terms > 0 && poly[terms - 1] == 0)
        --terms;
    return terms;
}

}  // namespace

// Berlekamp-Massey over s[0..n-1]; fills lambda, returns the degree L.
int ReedSolomonDecoder::berlekampMassey(const int* s, int n)
{
    // Only lambda[0..n] and prev[0..n] are ever read: clear and copy no more.
    const size_t used = sizeof(int) * static_cast<size_t>(n + 1);
    int prev[kRsMaxBlock + 1];
    int temp[kRsMaxBlock + 1];
    std::memset(prev, 0, used);
    std::memset(lambda, 0, used);
    lambda[0] = 1;
    prev[0] = 1;
    int L = 0, m = 1, b = 1;
    // prev is zero from prevTerms on: the products with those add nothing.
    int prevTerms = 1;
    for (int r = 0; r < n; ++r) {
        int d = s[r];
        for (int i = 1; i <= L; ++i)
            d ^= mul(lambda[i], s[r - i]);
        if (d == 0) {
            ++m;
            continue;
        }
        const int coef = mul(d, inverse(b));
        const int updated = std::min(prevTerms, n + 1 - m);
        if (2 * L <= r) {
            std::memcpy(temp, lambda, used);
            for (int i = 0; i < updated; ++i)
                lambda[i + m] ^= mul(coef, prev[i]);
            L = r + 1 - L;
            std::memcpy(prev, temp, used);
            prevTerms = termsUpTo(prev, n);
            b = d;
            m = 1;
        } else {
            for (int i = 0; i < updated; ++i)
                lambda[i + m] ^= mul(coef, prev[i]);
            ++m;
        }
    }
    return L;
}

// The positions k whose root a^-k zeroes lambda (degree L), lowest first,
// into errorPositions and errorLocators; their count, or less than L as
// soon as the positions left cannot make up L. Term i of lambda(a^-k) is
// stepped by a^-i from one position to the next: the terms' products do not
// wait on each other as Horner's chain does.
int ReedSolomonDecoder::findErrorPositions(int total, int L)
{
    int terms[kRsMaxBlock + 1], steps[kRsMaxBlock + 1];
    for (int i = 0; i <= L; ++i) {
        terms[i] = lambda[i];
        steps[i] = alphaPow(-i);
    }
    int found = 0;
    for (int k = 0; k < total && found <= L && found + (total - k) >= L; ++k) {
        int sum = 0;
        for (int i = 0; i <= L; ++i) {
            sum ^= terms[i];
            terms[i] = mul(terms[i], steps[i]);
        }
        if (sum == 0) {
            errorPositions[found] = k;
            errorLocators[found] = alphaPow(k);
            ++found;
        }
    }
    return found;
}

namespace {

bool allZero(const int32_t* values, int total)
{
    for (int i = 0; i < total; ++i)
        if (values[i] != 0)
            return false;
    return true;
}

}  // namespace

int ReedSolomonDecoder::correct(int32_t* values, int length, int nEcc)
{
    const int form = variant;
    if (!log || (form != kRsFormQr && form != kRsFormDataMatrix))
        return kRsNoForm;
    const int total = form == kRsFormQr ? length : length + nEcc;
    // A block longer than the field cannot be a Reed-Solomon block of it.
    if (nEcc <= 0 || nEcc > kRsMaxBlock - 1 || total <= nEcc || total > sizeMinus1)
        return kRsUncorrectable;

    for (int i = 0; i < total; ++i)
        if (values[i] < 0 || values[i] >= size)
            values[i] = 0;

    const int firstRoot = form == kRsFormQr ? 0 : 1;
    const bool whole = findSyndromes(values, total, nEcc, form == kRsFormDataMatrix, firstRoot);
    return correctBySyndromes(values, total, nEcc, whole);
}

int ReedSolomonDecoder::correctBySyndromes(int32_t* values, int total, int nEcc, bool whole)
{
    const int form = variant;
    if (!whole) {
        const int L = berlekampMassey(syndromes, nEcc);
        // Beyond half the check codewords a "correction" would only pick a
        // wrong codeword; both forms refuse it.
        if (form == kRsFormDataMatrix ? 2 * L >= nEcc : 2 * L > nEcc)
            return kRsUncorrectable;

        const int found = findErrorPositions(total, L);
        if (found != L)
            return kRsUncorrectable;

        // Error evaluator W, lowest degree first.
        const int wDegree = form == kRsFormQr ? L - 1 : L;
        for (int d = 0; d <= wDegree; ++d) {
            int w = 0;
            for (int i = 0; i <= d && i <= L; ++i) {
                const int sIndex = d - i;  // coefficient of x^(d-i) in S (or 1 + S)
                int s;
                if (form == kRsFormQr)
                    s = sIndex < nEcc ? syndromes[sIndex] : 0;
                else
                    s = sIndex == 0 ? 1 : (sIndex <= nEcc ? syndromes[sIndex - 1] : 0);
                w ^= mul(s, lambda[i]);
            }
            evaluator[d] = w;
        }

        for (int e = 0; e < found; ++e) {
            const int xInv = inverse(errorLocators[e]);
            int denominator = 1;
            for (int l = 0; l < found; ++l)
                if (l != e)
                    denominator = mul(denominator, 1 ^ mul(errorLocators[l], xInv));
            if (denominator == 0)
                return kRsUncorrectable;
            errorMagnitudes[e] = mul(evaluate(evaluator, wDegree, xInv), inverse(denominator));
        }
        // Applied only once every value is known, so a failure changes nothing.
        for (int e = 0; e < found; ++e) {
            const int k = errorPositions[e];
            if (form == kRsFormQr)
                values[k] ^= errorMagnitudes[e];
            else
                values[total - 1 - k] ^= errorMagnitudes[e];
        }
    }

    if (zeroBlockTest == 2 && allZero(values, total))
        return kRsZeroBlock;
    return kRsCorrected;
}

int SelectGaloisField(int variant, int polynomial)
{
    ReedSolomonDecoder& d = decoder();
    // The readers select their field before every block: the same selection is kept as it is.
    if (d.log && d.variant == variant && d.polynomial == polynomial)
        return 1;
    int index = -1;
    if (polynomial == 285)
        index = kField285;
    else if (polynomial == 301)
        index = kField301;
    if (index < 0) {
        d.variant = -1;
        return 0;
    }
    const SelectableField& field = selectableField(index);
    d.log = field.tables.log;
    d.antilog = field.tables.antilog;
    d.products = field.products;
    d.size = kGaloisFieldList[index].size;
    d.sizeMinus1 = d.size - 1;
    d.polynomial = polynomial;
    d.variant = variant;
    return 1;
}

void ClearGaloisField()
{
    decoder().clearSelection();
}

void SetReedSolomonZeroBlockTest(int value)
{
    decoder().zeroBlockTest = value;
}

int GaloisMultiply(int a, int b)
{
    const ReedSolomonDecoder& d = decoder();
    const bool inField = a >= 0 && b >= 0 && a < d.size && b < d.size;
    return d.log && inField ? d.mul(a, b) : 0;
}

int GaloisExp(int power)
{
    return decoder().log ? decoder().alphaPow(power) : 0;
}

int CorrectReedSolomonBlock(int32_t* values, int length, int nEcc)
{
    return decoder().correct(values, length, nEcc);
}

void QrBlockSyndromes(const int32_t* values, int length, int nEcc, int* syndromes)
{
    ReedSolomonDecoder& d = decoder();
    d.findSyndromes(values, length, nEcc, false, 0);
    std::copy(d.syndromes, d.syndromes + nEcc, syndromes);
}

int CorrectQrBlockBySyndromes(int32_t* values, int length, int nEcc, const int* syndromes)
{
    ReedSolomonDecoder& d = decoder();
    if (!d.log || d.variant != kRsFormQr)
        return kRsNoForm;
    if (nEcc <= 0 || nEcc > kRsMaxBlock - 1 || length <= nEcc || length > d.sizeMinus1)
        return kRsUncorrectable;
    std::copy(syndromes, syndromes + nEcc, d.syndromes);
    const bool whole = std::all_of(syndromes, syndromes + nEcc, [](int s) { return s == 0; });
    return d.correctBySyndromes(values, length, nEcc, whole);
}

}  // namespace barvex
