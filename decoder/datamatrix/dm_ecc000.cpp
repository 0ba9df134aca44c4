#include "dm_decode.h"
#include "dm_types.h"

namespace barvex {

int DecodeEcc000(const uint8_t*, int, int) { return kDmNoSize; }

}  // namespace barvex
