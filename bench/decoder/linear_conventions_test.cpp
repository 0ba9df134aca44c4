// The benchmark's matching of linear texts up to each symbology's conventions:
// the same symbol as two libraries report it matches, a different one never.
#include <gtest/gtest.h>

#include "decoder_bench.h"

using barvex_bench::LinearTextMatches;

namespace {

struct Case {
    const char* symbology;
    const char* got;
    const char* expected;
    bool match;
};

TEST(LinearConventions, SameSymbolMatchesOtherSymbolDoesNot)
{
    const Case cases[] = {
        // UPC-A in its 13-digit EAN-13 form, with and without the check digit.
        {"upca", "036602301467", "0036602301467", true},
        {"upca", "03660230146", "0036602301467", true},
        {"upca", "036602301468", "0036602301467", false},
        // UPC-E: 6, 7 (with number system or with check) and 8 digits, against its expansion.
        {"upce", "012345", "0001234000057", true},
        {"upce", "0012345", "0001234000057", true},
        {"upce", "0123457", "0001234000057", true},
        {"upce", "00123457", "0001234000057", true},
        {"upce", "00123458", "0001234000057", false},
        {"upce", "4963406", "0049000006346", true},
        {"upce", "123457", "0001234000057", false},
        // EAN-13 with a leading 0 reported as UPC-A.
        {"ean13", "123456789012", "0123456789012", true},
        {"ean13", "123456189072", "0123456789012", false},
        {"ean8", "5512345", "55123457", true},
        {"itf", "1234567", "12345670", true},
        {"itf", "1234567", "12345678", false},
        {"codabar", "1234", "A1234B", true},
        {"codabar", "A1234B", "A1234B", true},
        {"codabar", "1235", "A1234B", false},
        {"code39", "*ABC*", "ABC", true},
        {"code39", "12+A+B", "12ab", true},
        {"code39", "12+A+C", "12ab", false},
        {"code128", "Code 128", "Code 128", true},
        {"code128", "Code 12", "Code 128", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinearTextMatches(c.symbology, c.got, c.expected), c.match)
            << c.symbology << " " << c.got << " / " << c.expected;
}

}  // namespace
