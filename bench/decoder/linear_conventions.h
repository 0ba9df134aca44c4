// Whether a linear read is the expected symbol up to the conventions under
// which libraries report the same symbol differently: check digit present or
// not, UPC-E as 6, 7 or 8 digits or expanded to UPC-A or EAN-13, a leading 0
// making an EAN-13 a UPC-A, Codabar with or without its start and stop letters,
// Code 39 with or without its asterisks and its full ASCII reading.
#pragma once
#include <string>

namespace barvex_bench {

// `symbology` is a corpus name (ean13, upca, upce, ean8, codabar, code39,
// itf, ...); `got` is what a reader returned for a result of the same family.
bool LinearTextMatches(const std::string& symbology, const std::string& got, const std::string& expected);

// EAN-13, UPC-A and UPC-E are one family: a reader may report one as another.
bool InEanUpcFamily(const std::string& symbology);

}  // namespace barvex_bench
