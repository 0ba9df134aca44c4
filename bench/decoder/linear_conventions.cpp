#include "decoder_bench.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace barvex_bench {
namespace {

bool AllDigits(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The modulo 10 check digit of EAN, UPC and ITF (weights 3, 1 from the right).
char CheckDigit(const std::string& digits)
{
    int sum = 0;
    for (size_t i = 0; i < digits.size(); ++i)
        sum += (digits[digits.size() - 1 - i] - '0') * (i % 2 == 0 ? 3 : 1);
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// UPC-E's number system digit and six data digits as the 11 digits of UPC-A.
std::string ExpandUpcE(char numberSystem, const std::string& six)
{
    const std::string d = six;
    const std::string ns(1, numberSystem);
    switch (d[5]) {
        case '0':
        case '1':
        case '2':
            return ns + d.substr(0, 2) + d[5] + "0000" + d.substr(2, 3);
        case '3':
            return ns + d.substr(0, 3) + "00000" + d.substr(3, 2);
        case '4':
            return ns + d.substr(0, 4) + "00000" + d[4];
        default:
            return ns + d.substr(0, 5) + "0000" + d[5];
    }
}

// Every 13-digit EAN-13 form (with its check digit) that a read of the EAN-13,
// UPC-A and UPC-E family may stand for.
std::vector<std::string> Ean13Forms(const std::string& s)
{
    std::vector<std::string> forms;
    if (!AllDigits(s))
        return forms;
    const auto withCheck = [](const std::string& twelve) { return twelve + CheckDigit(twelve); };
    const auto upcE = [&](char ns, const std::string& six) { return withCheck("0" + ExpandUpcE(ns, six)); };
    switch (s.size()) {
        case 13:
            forms.push_back(s);
            break;
        case 12:  // UPC-A, or EAN-13 without its check digit
            forms.push_back("0" + s);
            forms.push_back(withCheck(s));
            break;
        case 11:  // UPC-A without its check digit
            forms.push_back(withCheck("0" + s));
            break;
        case 8:  // number system, six digits, check
            if (upcE(s[0], s.substr(1, 6)).back() == s[7])
                forms.push_back(upcE(s[0], s.substr(1, 6)));
            break;
        case 7:  // number system and six digits, or six digits and check
            forms.push_back(upcE(s[0], s.substr(1, 6)));
            if (upcE('0', s.substr(0, 6)).back() == s[6])
                forms.push_back(upcE('0', s.substr(0, 6)));
            break;
        case 6:
            forms.push_back(upcE('0', s));
            break;
        default:
            break;
    }
    return forms;
}

bool SameEanUpc(const std::string& got, const std::string& expected)
{
    const std::vector<std::string> a = Ean13Forms(got), b = Ean13Forms(expected);
    for (const std::string& x : a)
        for (const std::string& y : b)
            if (x == y && x.back() == CheckDigit(x.substr(0, 12)))
                return true;
    return false;
}

// Equal, or one is the other followed by its modulo 10 check digit.
bool SameUpToCheckDigit(const std::string& got, const std::string& expected)
{
    if (got == expected)
        return true;
    const std::string& longer = got.size() > expected.size() ? got : expected;
    const std::string& shorter = got.size() > expected.size() ? expected : got;
    return AllDigits(longer) && longer.size() == shorter.size() + 1 &&
           longer.compare(0, shorter.size(), shorter) == 0 && longer.back() == CheckDigit(shorter);
}

std::string Strip(const std::string& s, const std::string& ends)
{
    if (s.size() >= 2 && ends.find(s.front()) != std::string::npos && ends.find(s.back()) != std::string::npos)
        return s.substr(1, s.size() - 2);
    return s;
}

// Code 39 full ASCII: "+A" is "a", "$A" a control character, "%A" to "%Z"
// and "/A" to "/Z" punctuation; readers may or may not apply it.
std::string FullAscii(const std::string& s)
{
    static const char kPercent[] = "\x1b\x1c\x1d\x1e\x1f;<=>?[\\]^_{|}~\x7f\0@`\x7f\x7f\x7f";
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i], next = i + 1 < s.size() ? s[i + 1] : '\0';
        if (next >= 'A' && next <= 'Z' && (c == '+' || c == '$' || c == '/' || c == '%')) {
            const int k = next - 'A';
            if (c == '+')
                out += static_cast<char>('a' + k);
            else if (c == '$')
                out += static_cast<char>(1 + k);
            else if (c == '/')
                out += k <= 11 ? static_cast<char>('!' + k) : (next == 'Z' ? ':' : '?');
            else
                out += kPercent[k];
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace

bool InEanUpcFamily(const std::string& symbology)
{
    return symbology == "ean13" || symbology == "upca" || symbology == "upce";
}

bool LinearTextMatches(const std::string& symbology, const std::string& got, const std::string& expected)
{
    if (got == expected)
        return true;
    if (InEanUpcFamily(symbology))
        return SameEanUpc(got, expected);
    if (symbology == "ean8" || symbology == "itf")
        return SameUpToCheckDigit(got, expected);
    if (symbology == "codabar")
        return Strip(got, "ABCDabcdTNtnE*e") == Strip(expected, "ABCDabcdTNtnE*e");
    if (symbology == "code39")
        return Strip(got, "*") == Strip(expected, "*") || FullAscii(Strip(got, "*")) == Strip(expected, "*");
    return false;
}

}  // namespace barvex_bench
