// The linear reader under the twelve settings a caller can choose: wrong
// texts on newly drawn fault pictures, and the time taken on
// pictures without a symbol, each against zxing-cpp in the same run.
#pragma once
#include <string>
#include <vector>

namespace barvex_bench {

// perKind pictures of each fault kind (or of onlyKind, by its name) drawn
// from seed; 1 when Barvex gave a wrong text.
int RunLinearFaults(int perKind, unsigned seed, const std::string& onlyKind);
// Generated pictures without a symbol and the given picture files.
int RunSlowPictures(const std::vector<std::string>& files);

}  // namespace barvex_bench
