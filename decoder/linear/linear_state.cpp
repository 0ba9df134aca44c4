/*
 * Holds the linear reader's one state object, which starts, and after a reset returns to, all
 * zeros except validator id 255.
 */
#include "linear_state.h"

#include <cstring>

namespace barvex {
namespace {

LinearState g_linear = [] {
    LinearState s{};
    s.current.validatorId = 255;
    return s;
}();

}  // namespace

LinearState& LinearReaderState()
{
    return g_linear;
}

void ResetLinearState()
{
    std::memset(&g_linear, 0, sizeof g_linear);
    g_linear.current.validatorId = 255;
}

}  // namespace barvex
