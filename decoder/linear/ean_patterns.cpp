/*
 * Constant lookup tables without logic: each digit pattern holds four element widths that add up
 * to 7 modules, and each parity string names the set, A or B, of every digit in turn.
 */
#include "ean_patterns.h"

namespace barvex {

const char* const kEanDigitPatterns[20] = {
    "3211", "2221", "2122", "1411", "1132", "1231", "1114", "1312", "1213", "3112",
    "1123", "1222", "2212", "1141", "2311", "1321", "4111", "2131", "3121", "2113",
};

const char* const kEan13FirstDigitParity[10] = {
    "AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB", "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA",
};

const char* const kUpcEParity[10] = {
    "BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA", "BAABBA", "BAAABB", "BABABA", "BABAAB", "BAABAB",
};

// Indexed by the two-digit value modulo 4: 53 gives 1, hence "AB".
const char* const kAddOn2Parity[4] = {"AA", "AB", "BA", "BB"};

const char* const kAddOn5Parity[10] = {
    "BBAAA", "BABAA", "BAABA", "BAAAB", "ABBAA", "AABBA", "AAABB", "ABABA", "ABAAB", "AABAB",
};

}  // namespace barvex
