// Error correction of the QR and Micro QR format and version information (declared in qr_codewords.h).
#include "qr_codewords.h"

namespace barvex {

namespace {

constexpr int kFormatMask = 0x5412;
constexpr int kMicroFormatMask = 0x4445;
constexpr int kVersionGenerator = 0x1F25;

// GF(16) with x^4 + x + 1.
struct Gf16 {
    int exp[30];
    int log[16];
    Gf16()
    {
        int v = 1;
        for (int i = 0; i < 15; ++i) {
            // The table is stored twice so that mul can add two logarithms, at most 28, without
            // reducing modulo 15.
            exp[i] = exp[i + 15] = v;
            log[v] = i;
            v <<= 1;
            if (v & 16)
                v ^= 0x13;
        }
        log[0] = 0;
    }
    int mul(int a, int b) const { return (a && b) ? exp[log[a] + log[b]] : 0; }
    // The divisor must not be zero, since log[0] is only a filler.
    int div(int a, int b) const { return a ? exp[(log[a] - log[b] + 15) % 15] : 0; }
    int pow(int power) const { return exp[((power % 15) + 15) % 15]; }
};

const Gf16& gf16()
{
    static const Gf16 field;
    return field;
}

// Evaluates the word at the j-th power of the field's generator; a codeword gives zero for j = 1,
// 3 and 5.
int syndrome(const int* bits, int j)
{
    const Gf16& f = gf16();
    int s = 0;
    for (int i = 0; i < 15; ++i)
        if (bits[i])
            s ^= f.pow(i * j);
    return s;
}

int bitCount(int v)
{
    int n = 0;
    for (; v; v &= v - 1)
        ++n;
    return n;
}

int rotateRight23(int w)
{
    return ((w >> 1) | ((w & 1) << 22)) & 0x7FFFFF;
}
int rotateLeft23(int w)
{
    return ((w << 1) | (w >> 22)) & 0x7FFFFF;
}

// Removes the mask, corrects, and puts the mask back. Neither mask is itself a codeword, so a
// corrected word never comes out as 0 and 0 can stand for failure.
int decodeMaskedBch(int word, int mask)
{
    int bits[15];
    const int unmasked = (word & 0x7FFF) ^ mask;
    for (int i = 0; i < 15; ++i)
        bits[i] = (unmasked >> i) & 1;
    if (DecodeBch15(bits) != 0)
        return 0;
    int corrected = 0;
    for (int i = 0; i < 15; ++i)
        corrected |= bits[i] << i;
    return corrected ^ mask;
}

}  // namespace

int DecodeBch15(int* bits)
{
    const Gf16& f = gf16();
    const int s1 = syndrome(bits, 1), s3 = syndrome(bits, 3), s5 = syndrome(bits, 5);
    if (!s1 && !s3 && !s5)
        return 0;

    // Peterson's direct solution for the locator 1 + l1 x + l2 x^2 + l3 x^3.
    int locator[4] = {1, 0, 0, 0};
    int degree;
    const int s1cubed = f.mul(s1, f.mul(s1, s1));
    const int det = s1cubed ^ s3;
    // A single error makes s3 equal to s1 cubed, so det is zero and the locator has degree 1. Two
    // errors give a non-zero det but a zero cubic term.
    if (det) {
        const int l2 = f.div(f.mul(f.mul(s1, s1), s3) ^ s5, det);
        locator[1] = s1;
        locator[2] = l2;
        locator[3] = det ^ f.mul(s1, l2);
        degree = locator[3] ? 3 : (locator[2] ? 2 : 1);
    } else {
        if (!s1)
            return 1;
        locator[1] = s1;
        degree = 1;
    }

    int roots[4];
    int found = 0;
    for (int i = 0; i < 15; ++i) {
        // An error at bit i shows as a root at the inverse power: an error in bit 4 alone gives
        // the locator 1 + a^4 x, which vanishes at a^-4.
        const int x = f.pow(-i);
        int v = 0;
        for (int d = degree; d >= 0; --d)
            v = f.mul(v, x) ^ locator[d];
        if (v == 0) {
            if (found == degree)
                return 1;
            roots[found++] = i;
        }
    }
    if (found != degree)
        return 1;
    for (int r = 0; r < found; ++r)
        bits[roots[r]] ^= 1;
    // The single-error branch never looked at s5, so the result is checked again. On failure here
    // the bits stay flipped.
    return (syndrome(bits, 1) || syndrome(bits, 3) || syndrome(bits, 5)) ? 1 : 0;
}

int VersionRemainder(int word)
{
    for (int bit = 23; bit >= 12; --bit)
        if (word & (1 << bit))
            word ^= kVersionGenerator << (bit - 12);
    return word & 0xFFF;
}

// Relies on the code being cyclic over 23 bits: rotating the word keeps it a codeword while moving
// the errors into the low 12 bits, where the remainder shows them directly. For 0x07C95 the
// remainder is 1, no rotation is needed and the result is 0x07C94, version 7.
int DecodeQrVersionInfo(int word)
{
    int w = word & 0x3FFFF;
    int r = VersionRemainder(w);
    int n = 0;
    for (;;) {
        if (r != 0) {
            if (n > 23)
                return 0;
            ++n;
        }
        r = VersionRemainder(w);
        if (bitCount(r) <= 3)
            break;
        w = rotateRight23(w);
    }
    // Trap the error pattern: flip one low bit after another until the
    // remainder shows at most two more errors.
    int flipped = 0;
    w ^= 1;
    int e = VersionRemainder(w);
    while (bitCount(e) > 2 && flipped < 11) {
        w ^= 1 << flipped;
        ++flipped;
        w ^= 1 << flipped;
        e = VersionRemainder(w);
    }
    w ^= e;
    // For a damaged word n is one more than the number of right rotations, so n - 1 left rotations
    // restore the position.
    for (int i = 0; i < n - 1; ++i)
        w = rotateLeft23(w);
    // The five bits above bit 17 are not part of the version word and must come back as zero.
    return VersionRemainder(w) == 0 && (w & ~0x3FFFF) == 0 ? w : 0;
}

int DecodeQrFormatInfo(int word, int kind)
{
    if (kind == 15)
        return decodeMaskedBch(word, kFormatMask);
    if (kind == 18)
        return DecodeQrVersionInfo(word);
    return 0;
}

int DecodeMicroQrFormatInfo(int word)
{
    return decodeMaskedBch(word, kMicroFormatMask);
}

}  // namespace barvex
