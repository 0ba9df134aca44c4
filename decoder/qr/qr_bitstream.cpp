// The bit stream of QR, Model 1 and Micro QR symbols (declared in qr_codewords.h).
#include "qr_codewords.h"

#include "qr_state.h"
#include "qr_tables.h"

namespace barvex {

namespace {

// The order is fixed twice over: each value is the row of kCountBits for its mode, and
// DecodeMicroQrBitStream casts the indicator values 0 to 3 straight to the first four.
enum Mode { kNumeric, kAlphanumeric, kByte, kKanji, kHanzi };

// Character count indicator lengths: versions 1-9, 10-26, 27-40, M1..M4 (0: no such mode).
constexpr int kCountBits[5][7] = {
    {10, 12, 14, 3, 4, 5, 6}, {9, 11, 13, 0, 3, 4, 5}, {8, 16, 16, 0, 0, 4, 5},
    {8, 10, 12, 0, 0, 3, 4},  {8, 10, 12, 0, 0, 0, 0},
};

// The position of a character is its value in the stream, 0 for '0' up to 44 for ':', so
// reordering the string changes decoded texts.
constexpr char kAlphanumericSet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
constexpr uint8_t kGroupSeparator = 0x1D;

// Bits are taken from the top of each byte down: pos 10 is byte 1, shifted right by 5. totalBits
// need not be a multiple of 8.
struct BitStream {
    const uint8_t* data;
    int totalBits;
    int pos;
    int left() const { return totalBits - pos; }
    // The next n bits (n <= 24), or -1 when fewer remain.
    int read(int n)
    {
        // Tested before anything moves, so a failed read leaves pos where it was.
        if (n > left())
            return -1;
        int v = 0;
        for (int i = 0; i < n; ++i, ++pos)
            v = (v << 1) | ((data[pos >> 3] >> (7 - (pos & 7))) & 1);
        return v;
    }
    int peek(int n)
    {
        const int saved = pos;
        const int v = read(n);
        pos = saved;
        return v;
    }
};

// Appends to a caller's buffer of kQrTextCapacity bytes and writes no terminating zero; len is the
// only record of the end.
struct TextSink {
    uint8_t* buf;
    int len;
    bool put(int c)
    {
        if (len >= kQrTextCapacity)
            return false;
        buf[len++] = uint8_t(c);
        return true;
    }
    // Keeps leading zeros, so value 7 with 3 digits gives "007". When the buffer fills midway the
    // digits already put remain.
    bool putDigits(int value, int digits)
    {
        for (int d = digits - 1; d >= 0; --d) {
            int div = 1;
            for (int i = 0; i < d; ++i)
                div *= 10;
            if (!put('0' + (value / div) % 10))
                return false;
        }
        return true;
    }
};

// Picks the column of kCountBits. Index 8 (version 9) gives 0, 9 and 25 give 1, 26 gives 2; M4,
// passed as -4, gives 6.
int countColumn(int versionIndex)
{
    if (versionIndex < 0)
        return 2 - versionIndex;  // M1 (-1) is column 3
    return versionIndex < 9 ? 0 : (versionIndex < 26 ? 1 : 2);
}

// Ends of a segment: the bits left, 0 when the data end inside it, -1 on failure.
constexpr int kFailed = -1;
// Equals a left() of 0 on purpose or not, so a segment that uses the very last bit reports the
// same as one cut short, and the callers stop in both cases.
constexpr int kEnded = 0;

// In FNC1 mode "%%" stands for '%' and a lone '%' for the group separator;
// rewrites text[from..len) in place.
void applyFnc1Percent(TextSink& out, int from)
{
    // The write position never passes the read position, as each step writes one byte and reads
    // one or two. "A%%B%C" becomes "A%B", the separator, then "C".
    int w = from;
    for (int r = from; r < out.len; ++r) {
        if (out.buf[r] == '%') {
            if (r + 1 < out.len && out.buf[r + 1] == '%') {
                out.buf[w++] = '%';
                ++r;
            } else {
                out.buf[w++] = kGroupSeparator;
            }
        } else {
            out.buf[w++] = out.buf[r];
        }
    }
    out.len = w;
}

// Three digits take 10 bits, a remaining pair 7 and a single digit 4, so n = 8 reads 10 + 10 + 7 =
// 27 bits. Digits put before the data ran out stay in the text.
int decodeNumeric(BitStream& s, int n, TextSink& out)
{
    for (; n >= 3; n -= 3) {
        const int v = s.read(10);
        if (v < 0)
            return kEnded;
        // Ten bits reach 1023, so values from 1000 up are not three digits and fail the segment.
        if (v > 999 || !out.putDigits(v, 3))
            return kFailed;
    }
    if (n == 2) {
        const int v = s.read(7);
        if (v < 0)
            return kEnded;
        if (v > 99 || !out.putDigits(v, 2))
            return kFailed;
    } else if (n == 1) {
        const int v = s.read(4);
        if (v < 0)
            return kEnded;
        if (v > 9 || !out.putDigits(v, 1))
            return kFailed;
    }
    return s.left();
}

// Eleven bits reach 2047, and 2047 / 45 is 45, one past the table; six bits reach 63. The test
// keeps such values from indexing beyond the set.
int alphanumericChar(int v)
{
    return v > 44 ? '-' : kAlphanumericSet[v];
}

// A pair is packed as 45 * first + second. The result -2 means still running, distinct from both
// end codes and from a bit count; the loops leave through it instead of returning, so that the
// FNC1 rewrite also covers a segment cut short.
int decodeAlphanumeric(BitStream& s, int n, TextSink& out, int fnc1Mode)
{
    const int from = out.len;
    int result = -2;
    for (; n >= 2 && result == -2; n -= 2) {
        const int v = s.read(11);
        if (v < 0)
            result = kEnded;
        else if (!out.put(alphanumericChar(v / 45)) || !out.put(alphanumericChar(v % 45)))
            result = kFailed;
    }
    if (result == -2 && n == 1) {
        const int v = s.read(6);
        if (v < 0)
            result = kEnded;
        else if (!out.put(alphanumericChar(v)))
            result = kFailed;
    }
    if (fnc1Mode)
        applyFnc1Percent(out, from);
    return result == -2 ? s.left() : result;
}

int decodeByte(BitStream& s, int n, TextSink& out, int fnc1Mode)
{
    const int from = out.len;
    int result = -2;
    for (int i = 0; i < n && result == -2; ++i) {
        const int v = s.read(8);
        if (v < 0)
            result = kEnded;
        else if (!out.put(v))
            result = kFailed;
    }
    // Starts at this segment's first byte, so '%' characters written by earlier segments are not
    // rewritten a second time.
    if (fnc1Mode)
        applyFnc1Percent(out, from);
    return result == -2 ? s.left() : result;
}

int decodeKanji(BitStream& s, int n, TextSink& out)
{
    for (int i = 0; i < n; ++i) {
        const int v = s.read(13);
        if (v < 0)
            return kEnded;
        // Undoes the packing 0xC0 * high + low: v = 0xD9F gives 0x12 and 0x1F, so w = 0x121F and
        // the character is 0x935F.
        const int w = ((v / 0xC0) << 8) | (v % 0xC0);
        // The two offsets serve the two Shift JIS ranges: 0x1EBC is the last value of the lower
        // one, at 0x9FFC, and 0x1F00 lands on 0xE040 in the upper.
        const int c = w <= 0x1EBC ? w + 0x8140 : w + 0xC140;
        if (!out.put(c >> 8) || !out.put(c & 0xFF))
            return kFailed;
    }
    return s.left();
}

int decodeHanzi(BitStream& s, int n, TextSink& out)
{
    for (int i = 0; i < n; ++i) {
        const int v = s.read(13);
        if (v < 0)
            return kEnded;
        const int h = v / 96, l = v % 96;
        if (h > 84 || l > 93)
            return kFailed;
        // First bytes skip a gap: h = 9 gives 0xAA, while h = 10 gives 0xB0.
        const int first = h <= 9 ? h + 0xA1 : h + 0xA6;
        if (!out.put(first) || !out.put(l + 0xA1))
            return kFailed;
    }
    return s.left();
}

// ECI designators are consumed; the text keeps the bytes as they are.
int decodeEci(BitStream& s, QrSymbolState& st)
{
    // The leading bits tell the designator's length: 0 means this byte alone, 10 one more byte,
    // 110 two more. Its value is dropped, and only eciSeen records that one was there.
    const int first = s.read(8);
    if (first < 0)
        return kEnded;
    int extra = 0;
    if ((first & 0x80) == 0)
        extra = 0;
    else if ((first & 0xC0) == 0x80)
        extra = 8;
    else if ((first & 0xE0) == 0xC0)
        extra = 16;
    else
        return kFailed;
    if (extra && s.read(extra) < 0)
        return kEnded;
    st.eciSeen = 1;
    return s.left();
}

// One counted segment of the given mode: count, then data.
int decodeSegment(BitStream& s, Mode mode, int versionIndex, TextSink& out, int fnc1Mode)
{
    // A width of 0 marks a mode that the symbol lacks, such as Kanji in M1 or Hanzi in any Micro
    // QR symbol, and fails before a bit is consumed.
    const int countBits = kCountBits[mode][countColumn(versionIndex)];
    if (countBits == 0)
        return kFailed;
    // The Hanzi subset indicator stands before the count; only GB 2312 exists.
    if (mode == kHanzi) {
        const int subset = s.read(4);
        if (subset < 0)
            return kEnded;
        if (subset != 1)
            return kFailed;
    }
    const int n = s.read(countBits);
    if (n < 0)
        return kEnded;
    switch (mode) {
        case kNumeric:
            return decodeNumeric(s, n, out);
        case kAlphanumeric:
            return decodeAlphanumeric(s, n, out, fnc1Mode);
        case kByte:
            return decodeByte(s, n, out, fnc1Mode);
        case kKanji:
            return decodeKanji(s, n, out);
        case kHanzi:
            return decodeHanzi(s, n, out);
    }
    return kFailed;
}

// Returns true without consuming anything when the header is absent; false only when its 20 bits
// are cut short, in which case the state's append fields are not written.
bool readStructuredAppend(BitStream& s, QrSymbolState& st)
{
    if (s.peek(4) != 0x3)
        return true;
    s.read(4);
    const int index = s.read(4), total = s.read(4), parity = s.read(8);
    if (index < 0 || total < 0 || parity < 0)
        return false;
    st.appendIndex = index;
    // The stream holds the number of symbols less one, so 15 stands for 16.
    st.appendTotal = total + 1;
    st.appendParity = parity;
    st.appendPresent = 1;
    return true;
}

// FNC1 in second position: the application indicator as two digits or a letter.
bool writeApplicationIndicator(int ai, TextSink& out)
{
    // 5 is written as "05", 165 as 'A' and 197 as 'a'; values between these ranges are refused.
    if (ai >= 0 && ai <= 99)
        return out.putDigits(ai, 2);
    if ((ai >= 165 && ai <= 190) || (ai >= 197 && ai <= 222))
        return out.put(ai - 100);
    return false;
}

}  // namespace

// Runs segment after segment until the bits end, a terminator or padding appears, or one fails. A
// segment cut short keeps its text and still counts as success, but a failed one discards all by
// leaving textLength at 0.
int DecodeBitStream(QrSymbolState& st, const uint8_t* codewords, int count, int versionIndex, uint8_t* text,
                    bool model1)
{
    st.textLength = 0;
    if (count < 0 || count > kQrMaxCodewords)
        return -1;
    // Model 1 starts at bit 4 because ReadModel1Codewords puts its four-bit first codeword in the
    // low nibble.
    BitStream s{codewords, 8 * count, model1 ? 4 : 0};
    TextSink out{text, 0};

    if (!readStructuredAppend(s, st))
        return -1;

    while (s.left() >= 4) {
        // Taken before the mode is consumed, since the default case needs the whole byte; with
        // fewer than 8 bits left it is -1 and matches no pad byte.
        const int indicatorPeek = s.peek(8);
        const int mode = s.read(4);
        int result;
        switch (mode) {
            case 0x1:
                result = decodeSegment(s, kNumeric, versionIndex, out, st.fnc1Mode);
                break;
            case 0x2:
                result = decodeSegment(s, kAlphanumeric, versionIndex, out, st.fnc1Mode);
                break;
            case 0x4:
                result = decodeSegment(s, kByte, versionIndex, out, st.fnc1Mode);
                break;
            case 0x8:
                result = decodeSegment(s, kKanji, versionIndex, out, st.fnc1Mode);
                break;
            case 0xD:
                result = decodeSegment(s, kHanzi, versionIndex, out, st.fnc1Mode);
                break;
            case 0x7:
                result = decodeEci(s, st);
                break;
            case 0x5:
                // FNC1 is accepted only ahead of all text, because segments already written did
                // not get the '%' rewrite.
                if (out.len != 0)
                    return -1;
                st.fnc1Mode = 1;
                result = s.left();
                break;
            case 0x9: {
                if (out.len != 0)
                    return -1;
                const int ai = s.read(8);
                if (ai < 0 || !writeApplicationIndicator(ai, out))
                    return -1;
                st.fnc1Mode = 2;
                result = s.left();
                break;
            }
            case 0x0:
                result = kEnded;
                s.pos = s.totalBits;
                break;
            default:
                // The mode's 4 bits are already gone from left(), hence the + 4: an unknown mode
                // within the last 16 bits, or the pad byte 0xEC, ends the text instead of failing
                // it.
                if (s.left() + 4 < 17 || indicatorPeek == 0xEC) {
                    result = kEnded;
                    s.pos = s.totalBits;
                    break;
                }
                return -1;
        }
        if (result == kFailed)
            return -1;
        if (result == kEnded)
            break;
    }
    if (out.len == 0)
        return -1;
    st.textLength = out.len;
    return 0;
}

// Stops at the terminator, whose length is 3, 5, 7 or 9 bits for M1 to M4. After a failed segment
// textLength still covers the segments before it, although the result is -1.
int DecodeMicroQrBitStream(QrSymbolState& st, const uint8_t* codewords, int symbolNumber, uint8_t* text)
{
    st.textLength = 0;
    if (symbolNumber < 0 || symbolNumber >= kMicroQrSymbolCount)
        return -1;
    const MicroQrSpec& spec = MicroQrSymbol(symbolNumber);
    const int m = -spec.versionCode;  // 1..4
    const int terminatorBits = 1 + 2 * m;
    BitStream s{codewords, spec.dataBits, 0};
    TextSink out{text, 0};

    while (s.left() >= terminatorBits && s.peek(terminatorBits) != 0) {
        // Reading zero mode bits yields 0, which is kNumeric, so a symbol without mode indicators
        // needs no case of its own.
        const int mode = s.read(spec.modeBits);
        if (mode < 0 || mode > 3)
            return -1;
        const int result = decodeSegment(s, Mode(mode), spec.versionCode, out, 0);
        if (result == kFailed)
            return -1;
        st.textLength = out.len;
        if (result == kEnded)
            break;
        if (m == 1 && mode == kNumeric && out.len > 0)
            break;
    }
    st.textLength = out.len;
    return 0;
}

}  // namespace barvex
