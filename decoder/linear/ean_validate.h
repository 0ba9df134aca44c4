// Text of the EAN/UPC family from decoded digits (values 0-9, add-on digits
// after the main ones): the symbology by its digits and option words, the
// add-on rules, check digit, padding and expansion.
#pragma once
#include "symbology_table.h"

namespace barvex {

// record.text holds the digits, record.addOnKind the add-on's digit count.
int ValidateEan13Row(LineDecodeRecord& record);
int ValidateEan8(LineDecodeRecord& record);
int ValidateUpcE(LineDecodeRecord& record);

}  // namespace barvex
