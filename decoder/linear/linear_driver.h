// One linear pass over the working image: candidate regions from the
// locator, each read by the scan-line reader, squared, trimmed to the symbol
// (split when a second symbol follows on the line), and stored without duplicates.
#pragma once
#include "front_end.h"

namespace barvex {

// The linear reader's entry for the front end: 1 when results were stored.
int ReadLinearSymbols(LinearArea& area);

}  // namespace barvex
