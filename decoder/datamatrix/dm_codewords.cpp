// ECC 200 data codewords to text: ASCII, digit pairs, upper shift, C40, Text,
// X12, EDIFACT, Base 256, ECI, FNC1, macros and structured append. Every
// append is bounded by the text buffer; running out of room fails the symbol.
#include <cstdio>
#include <cstring>

#include "dm_decode.h"
#include "dm_state.h"
#include "dm_tables.h"

namespace barvex {
namespace {

// 799 pairs give 2397 values, which fit the 2400 entries that c40() fills before it interprets any
// of them.
constexpr int kC40MaxPairs = 799;
constexpr int kC40Values = 2400;
constexpr int kDumpLimit = 3096;

// Holds one read position, pos_, that the mode methods share. run() looks at the codeword there
// and picks a method, which consumes its own codewords and returns when its mode ends, so that
// run() can choose again. Characters go straight into the shared DmState(); neither the text
// length nor the structured append fields are cleared here, so a run adds to what is already
// there.
class CodewordReader {
public:
    CodewordReader(const int32_t* codewords, int dataCount)
        : cw_(codewords), D_(dataCount), st_(DmState()), text_(DmState().text)
    {}

    int run();

private:
    const int32_t* cw_;
    int D_;
    DataMatrixState& st_;
    DataMatrixText& text_;
    int pos_ = 0;
    bool overflow_ = false;
    int32_t c40Values_[kC40Values];

    // A full buffer drops the byte and sets overflow_, so the mode methods need no check of their
    // own; run() stops on the flag and returns kDmBadCodeword.
    void append(int byte)
    {
        if (text_.length < 0 || text_.length >= kDmTextCapacity) {
            overflow_ = true;
            return;
        }
        text_.bytes[text_.length++] = static_cast<uint8_t>(byte);
    }
    void appendText(const char* s)
    {
        while (*s)
            append(static_cast<uint8_t>(*s++));
    }
    // Outside the data this gives -1, which is no codeword, so looking ahead near the end needs no
    // separate bounds check.
    int at(int i) const { return i >= 0 && i < D_ ? cw_[i] : -1; }

    int header(bool* trailer);
    void ascii();
    int c40();
    int text();
    void x12();
    void edifact();
    void base256();
    void eci();
    void fnc1();
    void dump();
};

// Unpacks two codewords into three base-40 values: 89, 233 gives v = 23016 and so 14, 15, 16. The
// first value can reach 40 (255, 255 gives v = 65534), which is why SetValue() checks the range.
void SplitBase40(int c1, int c2, int out[3])
{
    const int v = 256 * c1 + c2 - 1;
    out[0] = v / 1600;
    out[1] = (v / 40) % 40;
    out[2] = v % 40;
}

int SetValue(const uint8_t* set, int value)
{
    return value >= 0 && value < 40 ? set[value] : 255;
}

int CodewordReader::header(bool* trailer)
{
    const int c = at(pos_);
    if (c == 236 || c == 237 || c == 234) {
        // After an accepted leading pad pos_ is 1, so these codewords are refused there too.
        if (pos_ + 1 != 1)
            return kDmNoSize;
        ++pos_;
        if (c != 234) {
            appendText("[)>\x1e");
            appendText(c == 236 ? "05" : "06");
            append(29);
            *trailer = true;
        }
    } else if (c == 233) {
        const int b = at(pos_ + 1) < 0 ? 0 : at(pos_ + 1);
        st_.append.position = (b >> 4) & 15;
        // The low four bits count down from 17: b = 28 is 0001 1100, so position 1, counted from
        // zero, and total 17 - 12 = 5.
        st_.append.total = 17 - (b & 15);
        st_.append.fileId[0] = static_cast<uint8_t>(at(pos_ + 2) < 0 ? 0 : at(pos_ + 2));
        st_.append.fileId[1] = static_cast<uint8_t>(at(pos_ + 3) < 0 ? 0 : at(pos_ + 3));
        st_.append.present = 1;
        pos_ += 4;
    }
    return 0;
}

void CodewordReader::ascii()
{
    while (pos_ < D_) {
        const int c = cw_[pos_];
        if (c >= 1 && c <= 128) {
            append(c - 1);
            ++pos_;
        } else if (c >= 130 && c <= 229) {
            // 142 is 12 above 130 and gives '1', '2'; 130 gives "00", so leading zeros survive.
            append('0' + (c - 130) / 10);
            append('0' + (c - 130) % 10);
            ++pos_;
        } else if (c == 235) {
            // The shifted character is 128 above the plain one, codeword - 1, hence 127: 66 gives
            // 193. A shift as the last codeword adds nothing and leaves pos_ at D_ + 1, which the
            // loops also take as the end.
            if (pos_ + 1 < D_)
                append(cw_[pos_ + 1] + 127);
            pos_ += 2;
        } else {
            return;
        }
    }
}

int CodewordReader::c40()
{
    ++pos_;
    int n = 0, pairs = 0;
    // The largest pair, 39, 39, 39, packs to 64000 = 250 * 256, so 254 cannot begin a pair and
    // must be the return to ASCII. It stays in place for run() to skip, as does a single codeword
    // left over at the end.
    while (pos_ + 1 < D_ && cw_[pos_] != 254) {
        if (++pairs > kC40MaxPairs)
            return kDmBadCodeword;
        // The values are collected first because a shift may be the last value of one pair and
        // apply to the first of the next.
        SplitBase40(cw_[pos_], cw_[pos_ + 1], &c40Values_[n]);
        n += 3;
        pos_ += 2;
    }
    int upper = 0;
    for (int i = 0; i < n; ++i) {
        const int v = c40Values_[i];
        int ch;
        if (v >= 3) {
            ch = SetValue(kC40Basic, v);
        } else {
            if (i + 1 >= n)
                break;  // a shift as the last value is dropped
            const int next = c40Values_[++i];
            if (v == 0) {
                ch = next < 32 ? next : 255;
            } else if (v == 1) {
                if (next == 30) {
                    // The 128 outlasts a further shift value and is used up by the next character
                    // appended.
                    upper = 128;
                    continue;
                }
                ch = SetValue(kShift2Set, next);
            } else {
                ch = next < 32 ? next + 96 : 255;
            }
        }
        append((ch + upper) & 255);
        upper = 0;
    }
    return 0;
}

// Works like c40() but without a value buffer: shift and upper carry a pending shift over from one
// pair to the next.
int CodewordReader::text()
{
    ++pos_;
    int upper = 0, shift = 0;
    while (pos_ + 1 < D_ && cw_[pos_] != 254) {
        int digits[3];
        SplitBase40(cw_[pos_], cw_[pos_ + 1], digits);
        pos_ += 2;
        for (int v : digits) {
            if (shift == 2 && v == 30) {
                upper = 128;
                shift = 0;
                continue;
            }
            // Values 0 to 2 are shifts only while none is pending; right after a shift they are
            // data.
            if (shift == 0 && v <= 2) {
                shift = v + 1;
                continue;
            }
            int ch;
            switch (shift) {
                case 0:
                    ch = SetValue(kTextBasic, v);
                    break;
                case 1:
                    ch = v < 32 ? v : 255;
                    break;
                case 2:
                    ch = SetValue(kShift2Set, v);
                    break;
                default:
                    ch = SetValue(kTextShift3, v);
                    break;
            }
            append((ch + upper) & 255);
            upper = 0;
            shift = 0;
        }
    }
    return 0;
}

void CodewordReader::x12()
{
    ++pos_;
    while (pos_ + 1 < D_ && cw_[pos_] != 254) {
        int digits[3];
        SplitBase40(cw_[pos_], cw_[pos_ + 1], digits);
        pos_ += 2;
        for (int v : digits)
            append(SetValue(kX12Set, v));
    }
}

void CodewordReader::edifact()
{
    ++pos_;
    // Three codewords carry four 6-bit values; one or two left over are not unpacked but go back
    // to run().
    while (pos_ + 2 < D_) {
        const int bits = (cw_[pos_] << 16) | (cw_[pos_ + 1] << 8) | cw_[pos_ + 2];
        for (int j = 0; j < 4; ++j) {
            const int v = (bits >> (18 - 6 * j)) & 63;
            if (v == 31) {
                // Moves past the codeword holding the last bit of the 31: j = 0 moves 1, j = 1
                // moves 2, j = 2 and j = 3 move 3.
                pos_ += (6 * j + 5) / 8 + 1;
                return;
            }
            append(v <= 30 ? v + 64 : v);
        }
        pos_ += 3;
    }
}

// position counts from 1, so callers pass pos_ + 1. At position 2 the offset is 298 % 255 + 1 =
// 44: 47 gives 3, and 10 gives -34, which wraps to 222.
int Unrandomise255(int value, int position)
{
    const int r = value - ((149 * position) % 255 + 1);
    return r < 0 ? r + 256 : r;
}

void CodewordReader::base256()
{
    ++pos_;
    if (pos_ >= D_)
        return;
    const int d1 = Unrandomise255(cw_[pos_], pos_ + 1);
    ++pos_;
    int length;
    if (d1 == 0) {
        length = D_ - pos_;
    } else if (d1 <= 249) {
        length = d1;
    } else {
        const int d2 = pos_ < D_ ? Unrandomise255(cw_[pos_], pos_ + 1) : 0;
        ++pos_;
        // Lengths from 250 up take two codewords: 250 and 50 give 250 * 1 + 50 = 300.
        length = 250 * (d1 - 249) + d2;
    }
    for (int i = 0; i < length && pos_ < D_; ++i, ++pos_)
        append(Unrandomise255(cw_[pos_], pos_ + 1));
}

void CodewordReader::eci()
{
    ++pos_;
    const int c1 = at(pos_);
    long number = 0;
    if (c1 >= 0 && c1 < 128) {
        number = c1 - 1;
        pos_ += 1;
    } else if (c1 >= 128 && c1 < 192) {
        // Each form starts where the shorter one ends: 127 alone gives 126, 128, 1 gives 127, and
        // 192, 1, 1 in the next branch gives 16383.
        number = 254L * (c1 - 128) + (at(pos_ + 1) < 0 ? 0 : at(pos_ + 1)) + 126;
        pos_ += 2;
    } else if (c1 >= 192 && c1 < 208) {
        number = 64516L * c1 + 254L * (at(pos_ + 1) < 0 ? 0 : at(pos_ + 1)) + (at(pos_ + 2) < 0 ? 0 : at(pos_ + 2)) -
                 12370944L;
        pos_ += 3;
    }
    // The number's codewords are consumed before this test, so dropping it does not disturb the
    // data that follow.
    if (st_.options.eciDropped)
        return;
    char digits[24];
    std::snprintf(digits, sizeof digits, "\\%06ld", number);
    appendText(digits);
}

void CodewordReader::fnc1()
{
    const int was = pos_;
    ++pos_;
    // No separator is written at index 0 or, in the symbol with append position 0, at index 4 or
    // 5; index 4 is the first codeword after the structured append header.
    if (was != 0) {
        if (st_.append.present && st_.append.position == 0 && was == 4) {
            ++pos_;
        } else if (!(st_.append.present && st_.append.position == 0 && was == 5)) {
            append(29);
        }
    }
    if (at(pos_) == 233)
        ++pos_;
}

void CodewordReader::dump()
{
    for (int k = 0; k < D_ && text_.length < kDumpLimit; ++k) {
        char s[16];
        std::snprintf(s, sizeof s, " %d", cw_[k]);
        appendText(s);
    }
}

int CodewordReader::run()
{
    if (at(0) == 129) {
        if (!st_.options.acceptLeadingPad)
            return kDmBadCodeword;
        pos_ = 1;
    }
    bool trailer = false;
    const int h = header(&trailer);
    if (h != 0)
        return h;
    bool endedOnPad = false;
    while (pos_ < D_ && !overflow_) {
        const int c = cw_[pos_];
        int code = 0;
        if ((c >= 1 && c <= 128) || (c >= 130 && c <= 229) || c == 235) {
            ascii();
        } else if (c == 254) {
            ++pos_;
            ascii();
        } else if (c == 129) {
            endedOnPad = true;
            break;
        } else if (c == 230) {
            code = c40();
        } else if (c == 231) {
            base256();
        } else if (c == 238) {
            x12();
        } else if (c == 239) {
            code = text();
        } else if (c == 240) {
            edifact();
        } else if (c == 241) {
            eci();
        } else if (c == 232) {
            fnc1();
        } else {
            // Reached by 0, 242 to 253 and 255, and by header codewords met after the start.
            return kDmBadCodeword;
        }
        if (code != 0)
            return code;
    }
    if (trailer) {
        append(30);
        append(4);
    }
    // at() gives -1 when the pad is the last codeword, so that case dumps as well. The dump
    // follows the macro's closing characters.
    if (endedOnPad && st_.options.codewordDump && pos_ + 1 <= D_ && at(pos_ + 1) != 129 && D_ < 500)
        dump();
    return overflow_ ? kDmBadCodeword : kDmOk;
}

}  // namespace

int DecodeEcc200Codewords(const int32_t* codewords, int dataCount)
{
    CodewordReader r(codewords, dataCount);
    return r.run();
}

}  // namespace barvex
