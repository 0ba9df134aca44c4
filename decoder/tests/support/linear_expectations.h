// What Barvex reports for a linear symbol under its default options, where
// that differs from the text zxing-cpp reports (start and stop characters,
// UPC-E's number system digit).
#pragma once
#include <string>
#include <vector>

#include "symbols.h"

namespace barvex_test {

const std::vector<Symbology>& LinearSymbologies();
std::string BarvexText(Symbology s, const std::string& payload);

}  // namespace barvex_test
