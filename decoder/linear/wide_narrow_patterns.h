// Wide/narrow pattern tables ('1' wide) of Code 39, Codabar and the 2 of 5
// family, the edge-distance table of Code 93, and the alphabets.
#pragma once

namespace barvex {

constexpr int kCode39Values = 44;  // 43 characters and the start/stop "*" (43)
inline const char* const kCode39Patterns[kCode39Values] = {
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000", "000100101", "100100100",
    "001100100", "100001001", "001001001", "101001000", "000011001", "100011000", "001011000", "000001101", "100001100",
    "001001100", "000011100", "100000011", "001000011", "101000010", "000010011", "100010010", "001010010", "000000111",
    "100000110", "001000110", "000010110", "110000001", "011000001", "111000000", "010010001", "110010000", "011010000",
    "010000101", "110000100", "011000100", "010101000", "010100010", "010001010", "000101010", "010010100",
};
inline const char kCode39Alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";  // by value, "*" last

constexpr int kCode93Values = 47;  // 43 characters and four shifts
inline const char* const kCode93Patterns[kCode93Values] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211", "141111",
    "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212", "112311", "122112",
    "132111", "111123", "111222", "111321", "121122", "131121", "212112", "212211", "211122", "211221",
    "221121", "222111", "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211",
};
inline const char* const kCode93StartStop = "111141";                                 // six elements
inline const char kCode93Alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";  // values 0-42

constexpr int kCodabarValues = 20;  // "0"-"9", "-$:/.+", A-D as 16-19
inline const char* const kCodabarPatterns[kCodabarValues] = {
    "0000011", "0000110", "0001001", "1100000", "0010010", "1000010", "0100001", "0100100", "0110000", "1001000",
    "0001100", "0011000", "1000101", "1010001", "1010100", "0010101", "0011010", "0101001", "0001011", "0001110",
};
inline const char kCodabarAlphabet[] =
    "0123456789-$:/.+ABCDTN*Eabcdtn*e";  // 32 characters: values and the letter forms of start and stop

inline const char* const kTwoOfFivePatterns[10] = {
    "00110", "10001", "01001", "11000", "00101", "10100", "01100", "00011", "10010", "01010",
};

}  // namespace barvex
