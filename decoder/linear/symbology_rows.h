// The rows of the symbology table, one per reader file.
#pragma once
#include "symbology_table.h"

namespace barvex {

extern const SymbologyRow kCode93Row;
extern const SymbologyRow kCode39Row;
extern const SymbologyRow kCodabarRow;
extern const SymbologyRow kInterleaved25Row;
extern const SymbologyRow kIndustrial25Row;
extern const SymbologyRow kCode128Row;
extern const SymbologyRow kEan13Row;
extern const SymbologyRow kEan8Row;
extern const SymbologyRow kUpcERow;

}  // namespace barvex
