/*
 * Cleans and escapes UTF-8 in two passes. The first walks the text sequence by sequence and copies
 * only those that decode and are allowed. The second walks the result byte by byte and replaces
 * markup characters; this cannot split a longer character, since bytes of multi-byte sequences are
 * 0x80 or above and the markup characters are all ASCII.
 */
#include "xmltext.h"

namespace xmltext {

namespace {

// Length of the valid UTF-8 sequence at text[i] and its code point; 0 when
// the bytes there are no valid UTF-8 (overlong forms and surrogates included).
size_t decode(const std::string& text, size_t i, char32_t& cp)
{
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t length;
    char32_t min;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        length = 2, min = 0x80, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3, min = 0x800, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4, min = 0x10000, cp = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    // The minimum for each length catches overlong forms: C0 80 decodes to 0, below 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

bool allowedInXml(char32_t cp)
{
    if (cp < 0x20)
        return cp == 0x09 || cp == 0x0A || cp == 0x0D;
    return cp != 0xFFFE && cp != 0xFFFF;
}

}  // namespace

std::string withoutForbiddenChars(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const size_t length = decode(utf8, i, cp);
        if (length == 0) {
            // Only one byte is skipped, so a good character behind a stray lead byte survives: E4
            // 41 loses E4 and keeps A.
            ++i;
            continue;
        }
        if (allowedInXml(cp))
            out.append(utf8, i, length);
        i += length;
    }
    return out;
}

std::string escaped(const std::string& utf8)
{
    const std::string clean = withoutForbiddenChars(utf8);
    std::string out;
    out.reserve(clean.size() + clean.size() / 8);
    for (const char c : clean) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace xmltext
