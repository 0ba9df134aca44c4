#include "corpus.h"

#include <algorithm>

namespace barvex_test {

std::vector<Sample> MakeSamples(Symbology s, const Distortion& base, int count)
{
    std::vector<Sample> samples;
    for (int i = 0; i < count; ++i) {
        Distortion d = base;
        d.seed = base.seed + static_cast<unsigned>(i);
        if (IsLinear(s))
            d.quietZone = std::max(d.quietZone, 10);  // linear symbols need their wider quiet zone
        const std::string payload = SamplePayload(s, i);
        const ModuleMatrix matrix = Encode(s, payload);
        if (!matrix.ok())
            continue;
        samples.push_back(Sample{s, d.name, payload, ExpectedText(s, payload), Render(matrix, d)});
    }
    return samples;
}

}  // namespace barvex_test
