// The Data Matrix reader's entry points for the front end, and the single
// attempt on one finder candidate.
#pragma once
#include <cstdint>

#include "dm_types.h"
#include "front_end.h"

namespace barvex {

// Stage entry: 0 when at least one symbol was recorded in the area, else the best failure code.
int ReadDataMatrixSymbols(SymbolArea& area);

void MakeFinderAttempt(FinderAttempt& attempt, FinderCandidate& candidate);
int DecodeDataMatrixCandidate(FinderAttempt& attempt, DataMatrixGeometry& g);
void StripRegionBorders(const uint8_t* binary, DataMatrixGeometry& g);

}  // namespace barvex
