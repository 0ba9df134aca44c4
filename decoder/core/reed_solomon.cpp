#include "reed_solomon.h"

#include <cstring>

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
constexpr int kFieldCount = sizeof(kGaloisFieldList) / sizeof(kGaloisFieldList[0]);
constexpr int kLargestField = 4096;

struct GaloisTables {
    int32_t log[kLargestField];
    int32_t antilog[kLargestField];
};

GaloisTables g_tables[kFieldCount];
bool g_tablesBuilt = false;

// The selection: tables, size, polynomial and form; null log means none.
struct Selection {
    const int32_t* log = nullptr;
    const int32_t* antilog = nullptr;
    int size = 0;
    int sizeMinus1 = 0;
    int polynomial = 0;
    int variant = -1;
} g_sel;

int g_zeroBlockTest = 0;

// Work arrays, bounded by the largest selectable field.
constexpr int kMaxBlock = 256;
int g_syndromes[kMaxBlock + 1];
int g_lambda[kMaxBlock + 1];
int g_evaluator[kMaxBlock + 2];
int g_errorPositions[kMaxBlock];
int g_errorLocators[kMaxBlock];
int g_errorMagnitudes[kMaxBlock];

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

void buildAllFields()
{
    for (int i = 0; i < kFieldCount; ++i) {
        const GaloisFieldSpec& f = kGaloisFieldList[i];
        if (f.prime)
            buildPrimeField(g_tables[i], f.size, f.polynomial);
        else
            buildBinaryField(g_tables[i], f.size, f.polynomial);
    }
    g_tablesBuilt = true;
}

int mul(int a, int b)
{
    if (a == 0 || b == 0)
        return 0;
    int e = g_sel.log[a] + g_sel.log[b];
    if (e >= g_sel.sizeMinus1)
        e -= g_sel.sizeMinus1;
    return g_sel.antilog[e];
}

int inverse(int a) { return g_sel.antilog[g_sel.sizeMinus1 - g_sel.log[a]]; }

// a^power for any integer power.
int alphaPow(int power)
{
    int e = power % g_sel.sizeMinus1;
    if (e < 0)
        e += g_sel.sizeMinus1;
    return g_sel.antilog[e];
}

// Coefficients are stored lowest degree first.
int evaluate(const int* poly, int degree, int x)
{
    int r = 0;
    for (int i = degree; i >= 0; --i)
        r = mul(r, x) ^ poly[i];
    return r;
}

// Berlekamp-Massey over s[0..n-1]; fills g_lambda, returns the degree L.
int berlekampMassey(const int* s, int n)
{
    int prev[kMaxBlock + 1] = {};
    int temp[kMaxBlock + 1];
    std::memset(g_lambda, 0, sizeof(g_lambda));
    g_lambda[0] = 1;
    prev[0] = 1;
    int L = 0, m = 1, b = 1;
    for (int r = 0; r < n; ++r) {
        int d = s[r];
        for (int i = 1; i <= L; ++i)
            d ^= mul(g_lambda[i], s[r - i]);
        if (d == 0) {
            ++m;
            continue;
        }
        const int coef = mul(d, inverse(b));
        if (2 * L <= r) {
            std::memcpy(temp, g_lambda, sizeof(temp));
            for (int i = 0; i + m <= n; ++i)
                g_lambda[i + m] ^= mul(coef, prev[i]);
            L = r + 1 - L;
            std::memcpy(prev, temp, sizeof(prev));
            b = d;
            m = 1;
        } else {
            for (int i = 0; i + m <= n; ++i)
                g_lambda[i + m] ^= mul(coef, prev[i]);
            ++m;
        }
    }
    return L;
}

bool allZero(const int32_t* values, int total)
{
    for (int i = 0; i < total; ++i)
        if (values[i] != 0)
            return false;
    return true;
}

}  // namespace

int SelectGaloisField(int variant, int polynomial)
{
    if (!g_sel.log && !g_tablesBuilt)
        buildAllFields();
    int index = -1;
    if (polynomial == 285)
        index = 2;
    else if (polynomial == 301)
        index = 3;
    if (index < 0) {
        g_sel.variant = -1;
        return 0;
    }
    g_sel.log = g_tables[index].log;
    g_sel.antilog = g_tables[index].antilog;
    g_sel.size = kGaloisFieldList[index].size;
    g_sel.sizeMinus1 = g_sel.size - 1;
    g_sel.polynomial = polynomial;
    g_sel.variant = variant;
    return 1;
}

void ClearGaloisField() { g_sel = Selection(); }

void SetReedSolomonZeroBlockTest(int value) { g_zeroBlockTest = value; }

int GaloisMultiply(int a, int b) { return g_sel.log ? mul(a, b) : 0; }

int GaloisExp(int power) { return g_sel.log ? alphaPow(power) : 0; }

int CorrectReedSolomonBlock(int32_t* values, int length, int nEcc)
{
    const int form = g_sel.variant;
    if (!g_sel.log || (form != kRsFormQr && form != kRsFormDataMatrix))
        return kRsNoForm;
    const int total = form == kRsFormQr ? length : length + nEcc;
    // A block longer than the field cannot be a Reed-Solomon block of it.
    if (nEcc <= 0 || nEcc > kMaxBlock - 1 || total <= nEcc || total > g_sel.sizeMinus1)
        return kRsUncorrectable;

    for (int i = 0; i < total; ++i)
        if (values[i] < 0 || values[i] >= g_sel.size)
            values[i] = 0;

    // Coefficient of x^k at index k, whatever the form's storage order.
    auto coefficient = [&](int k) { return form == kRsFormQr ? values[k] : values[total - 1 - k]; };
    const int firstRoot = form == kRsFormQr ? 0 : 1;

    bool clean = true;
    for (int i = 0; i < nEcc; ++i) {
        const int x = alphaPow(firstRoot + i);
        int r = 0;
        for (int k = total - 1; k >= 0; --k)
            r = mul(r, x) ^ coefficient(k);
        g_syndromes[i] = r;
        if (r)
            clean = false;
    }

    if (!clean) {
        const int L = berlekampMassey(g_syndromes, nEcc);
        // Beyond half the check codewords a "correction" would only pick a
        // wrong codeword; both forms refuse it.
        if (form == kRsFormDataMatrix ? 2 * L >= nEcc : 2 * L > nEcc)
            return kRsUncorrectable;

        int found = 0;
        for (int k = 0; k < total && found <= L; ++k) {
            if (evaluate(g_lambda, L, alphaPow(-k)) == 0) {
                g_errorPositions[found] = k;
                g_errorLocators[found] = alphaPow(k);
                ++found;
            }
        }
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
                    s = sIndex < nEcc ? g_syndromes[sIndex] : 0;
                else
                    s = sIndex == 0 ? 1 : (sIndex <= nEcc ? g_syndromes[sIndex - 1] : 0);
                w ^= mul(s, g_lambda[i]);
            }
            g_evaluator[d] = w;
        }

        for (int e = 0; e < found; ++e) {
            const int xInv = inverse(g_errorLocators[e]);
            int denominator = 1;
            for (int l = 0; l < found; ++l)
                if (l != e)
                    denominator = mul(denominator, 1 ^ mul(g_errorLocators[l], xInv));
            if (denominator == 0)
                return kRsUncorrectable;
            g_errorMagnitudes[e] = mul(evaluate(g_evaluator, wDegree, xInv), inverse(denominator));
        }
        // Applied only once every value is known, so a failure changes nothing.
        for (int e = 0; e < found; ++e) {
            const int k = g_errorPositions[e];
            if (form == kRsFormQr)
                values[k] ^= g_errorMagnitudes[e];
            else
                values[total - 1 - k] ^= g_errorMagnitudes[e];
        }
    }

    if (g_zeroBlockTest == 2 && allZero(values, total))
        return kRsZeroBlock;
    return kRsCorrected;
}

}  // namespace barvex
