/*
 * Builds the linear symbols the benchmark reads, the same ones in every run. LinearCells lists the
 * distortions, and MakeLinearSamples makes a payload for each index, encodes it, renders it under
 * the cell's distortion and keeps the text expected from each reader. The payload depends on
 * symbology and index alone, so two cells differ in their distortion and not in their data.
 */
#include "linear_corpus.h"

#include <algorithm>
#include <cstdio>

#include "corpus.h"
#include "micro_qr.h"

namespace barvex_test {
namespace {

// Sets only the name, module size and quiet zone; the other distortion fields keep their defaults
// until the caller changes them.
LinearCell Cell(const std::string& name, double module, int quietZone = 10)
{
    LinearCell c;
    c.name = name;
    c.distortion.name = name;
    c.distortion.moduleSize = module;
    c.distortion.quietZone = quietZone;
    return c;
}

// Digits whose last one is no modulo 10 check of the others, so that the
// 2 of 5 readers count every digit as data.
std::string DigitsWithoutCheck(std::string digits)
{
    // The weights 3, 1 run leftwards from the digit before the last. For 123457 the sum over 12345
    // is 33, so the check digit would be 7; the last digit is 7 and becomes 8. A 9 wraps to 0,
    // which keeps the length. The input must not be empty.
    int sum = 0;
    for (size_t i = 0; i + 1 < digits.size(); ++i)
        sum += (digits[digits.size() - 2 - i] - '0') * (i % 2 == 0 ? 3 : 1);
    const char check = static_cast<char>('0' + (10 - sum % 10) % 10);
    if (digits.back() == check)
        digits.back() = digits.back() == '9' ? '0' : static_cast<char>(digits.back() + 1);
    return digits;
}

std::string Payload(Symbology s, int index)
{
    const bool longData = index % 2 == 1;
    // The remainder is below 9000000, so n stays between 1000000 and 9999999 and the substr calls
    // below can count on seven digits. Index 1 gives 1007932.
    const std::string n = std::to_string(1000000 + (index * 7919 + 13) % 9000000);  // seven digits
    switch (s) {
        case Symbology::Code128:
            return longData ? "Tavrenix camera " + n + " page-" + n.substr(0, 4) : "AB" + n.substr(0, 2);
        case Symbology::Code39:
            return longData ? "TAVRENIX-" + n + "-PAGE" + n.substr(0, 3) : "K" + n.substr(0, 5);
        case Symbology::Code93:
            return longData ? "CODE93 " + n + " BARVEX/" + n.substr(0, 4) : "C9" + n.substr(0, 2);
        case Symbology::Codabar:
            return longData ? "A" + n + n + n.substr(0, 4) + "B" : "C" + n.substr(0, 4) + "D";
        case Symbology::Interleaved25:
            // 20 or 6 digits: the count has to be even, because Interleaved 2 of 5 encodes digits
            // in pairs.
            return DigitsWithoutCheck(longData ? n + n + n.substr(0, 6) : n.substr(0, 6));
        case Symbology::Industrial25:
            return DigitsWithoutCheck(longData ? n + n.substr(0, 7) : n.substr(0, 5));
        default:
            return SamplePayload(s, index);
    }
}

}  // namespace

const std::vector<LinearCell>& LinearCells()
{
    // Built once, on the first call; later calls return the same list, so references and indices
    // into it stay good.
    static const std::vector<LinearCell> cells = [] {
        std::vector<LinearCell> v;
        for (double module : {1.5, 2.0, 3.0, 4.0}) {
            char name[32];
            std::snprintf(name, sizeof name, "clean %.1f px", module);
            v.push_back(Cell(name, module));
        }
        // From here on all cells but the camera frame use 3 pixel modules, so "clean 3.0 px" is
        // the row to compare them with.
        v.push_back(Cell("no quiet zone", 3.0, 0));
        for (double angle : {4.0, 10.0, 90.0, 180.0}) {
            LinearCell c = Cell("turned " + std::to_string(static_cast<int>(angle)), 3.0);
            c.distortion.rotation = angle;
            v.push_back(c);
        }
        LinearCell perspective = Cell("perspective", 3.0);
        perspective.distortion.perspective = 0.25;
        perspective.distortion.rotation = 3.0;
        v.push_back(perspective);
        LinearCell blur = Cell("blur 1.2", 3.0);
        blur.distortion.blur = 1.2;
        v.push_back(blur);
        LinearCell noise = Cell("noise 12", 3.0);
        noise.distortion.noise = 12.0;
        v.push_back(noise);
        LinearCell contrast = Cell("low contrast", 3.0);
        contrast.distortion.dark = 100;
        contrast.distortion.light = 160;
        v.push_back(contrast);
        // Combines a slight turn, blur and noise, each milder than in its own cell, with smaller
        // modules.
        LinearCell camera = Cell("camera frame", 2.5);
        camera.distortion.rotation = 2.0;
        camera.distortion.blur = 0.7;
        camera.distortion.noise = 4.0;
        camera.cameraFrame = true;
        v.push_back(camera);
        return v;
    }();
    return cells;
}

std::vector<LinearSample> MakeLinearSamples(Symbology s, const LinearCell& cell, int count)
{
    std::vector<LinearSample> samples;
    for (int i = 0; i < count; ++i) {
        Distortion d = cell.distortion;
        // The seed depends on cell and index, not on the symbology, and a given sample does not
        // change when count grows.
        d.seed = cell.distortion.seed + static_cast<unsigned>(i);
        const std::string payload = Payload(s, i);
        const ModuleMatrix matrix = Encode(s, payload);
        // A payload that cannot be encoded is left out, so the list may be shorter than count;
        // callers should count the samples they get.
        if (!matrix.ok())
            continue;
        GreyImage image = Render(matrix, d);
        if (cell.cameraFrame)
            image = OnCameraFrame(image, d.seed);
        samples.push_back(LinearSample{s, payload, BarvexText(s, payload), ExpectedText(s, payload), std::move(image)});
    }
    return samples;
}

}  // namespace barvex_test
