/*
 * Generates the Data Matrix test pictures: a payload is drawn from a seeded generator, encoded at
 * a given symbol size and rendered under a distortion. The size index ties the parts together, as
 * it selects the codeword capacity, belongs to a size class and enters the seed. Seeds depend on
 * size and position but not on the distortion, so the same symbols return under each distortion
 * and their rows can be compared.
 */
#include "dm_corpus.h"

#include <algorithm>
#include <random>

#include "dm_symbols.h"
#include "symbols.h"

namespace barvex_bench {
namespace {

using barvex_test::Distortion;
using barvex_test::GreyImage;
using barvex_test::ModuleMatrix;

// The alphabet is what Payload draws from, chosen to go with the scheme: capitals, digits and
// space for c40, lower case instead of capitals for text.
struct Scheme {
    barvex_test::DmScheme id;
    const char* name;
    const char* alphabet;
};

const Scheme kSchemes[] = {
    {barvex_test::DmScheme::Ascii, "ascii", "Barvex 2024-07-01 #%&()*+,-./0123456789:;<=>?@ abc xyz"},
    {barvex_test::DmScheme::C40, "c40", "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789"},
    {barvex_test::DmScheme::Text, "text", "abcdefghijklmnopqrstuvwxyz 0123456789"},
    {barvex_test::DmScheme::X12, "x12", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 *>"},
    {barvex_test::DmScheme::Edifact, "edifact", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 :;<=>?@[]^_"},
    {barvex_test::DmScheme::Base256, "base256", "Base256 payload: !\"#$%&'()*+,-./ 0123456789 abcdef"},
};

// Data codewords per libdmtx size index (squares 10x10..144x144, then the rectangles).
const int kDataCodewords[30] = {3,   5,   8,   12,  18,  22,  30,   36,   44,   62, 86, 114, 144, 174, 204,
                                280, 368, 456, 576, 696, 816, 1050, 1304, 1558, 5,  10, 16,  22,  32,  49};

// The generator's sequence is fixed by the C++ standard, and taking the remainder avoids
// library-specific distributions, so a seed gives the same text everywhere. A shorter length gives
// a prefix of the longer text. The alphabet must not be empty.
std::string Payload(const char* alphabet, size_t length, unsigned seed)
{
    const std::string a(alphabet);
    std::mt19937 rng(seed);
    std::string s;
    for (size_t i = 0; i < length; ++i)
        s += a[rng() % a.size()];
    return s;
}

// The longest payload (up to the size's data codewords) that the encoder fits into the size.
ModuleMatrix EncodeFilling(int size, int variant, unsigned seed, std::string* payload, std::string* encoder)
{
    const int schemes = static_cast<int>(sizeof kSchemes / sizeof kSchemes[0]);
    // The variants cycle through seven encoders: remainders 0 to 5 pick a libdmtx scheme and 6
    // picks zint.
    const bool zint = variant % (schemes + 1) == schemes;
    // The second remainder keeps the index in range for zint, where 6 becomes 0; that scheme's
    // name and id then go unused.
    const Scheme& scheme = kSchemes[variant % (schemes + 1) % schemes];
    *encoder = zint ? "zint" : std::string("dmtx ") + scheme.name;
    // C40 packs three characters into two codewords, so libdmtx starts from one and a half times
    // the capacity: 44 codewords give 67 characters. Zint starts from half, here 23.
    size_t length = static_cast<size_t>(kDataCodewords[size]) * (zint ? 1 : 3) / 2 + 1;
    for (int tries = 0; tries < 60 && length > 0; ++tries) {
        *payload = Payload(zint ? kSchemes[0].alphabet : scheme.alphabet, length, seed);
        const ModuleMatrix m = zint ? barvex_test::EncodeZintDataMatrix(*payload, size)
                                    : barvex_test::EncodeDmtx(*payload, size, scheme.id);
        if (m.ok())
            return m;
        // Shrinks by a tenth, rounded down: 67, 60, 54 and so on. A length of 1 becomes 0 and ends
        // the loop, and the caller gets a matrix that is not ok.
        length = length * 9 / 10;
    }
    return ModuleMatrix{};
}

}  // namespace

// The numbers are indices into kDataCodewords; the five classes together cover its 30 sizes once
// each.
const std::vector<DmSizeClass>& DmSizeClasses()
{
    static const std::vector<DmSizeClass> classes = {
        {"square 10-26", {0, 1, 2, 3, 4, 5, 6, 7, 8}}, {"square 32-52", {9, 10, 11, 12, 13, 14}},
        {"square 64-104", {15, 16, 17, 18, 19, 20}},   {"square 120-144", {21, 22, 23}},
        {"rectangle", {24, 25, 26, 27, 28, 29}},
    };
    return classes;
}

const std::vector<DmDistortion>& DmDistortions()
{
    static const std::vector<DmDistortion> set = [] {
        std::vector<DmDistortion> v;
        // The other distortions start as copies of this one and so share its quiet zone. Seed and
        // module size are left for MakeDmSamples to fill in.
        Distortion clean;
        clean.quietZone = 2;
        v.push_back({"clean", clean, false, false, {3, 4, 5, 6, 7, 8}});
        v.push_back({"2 px modules", clean, false, false, {2}});
        v.push_back({"any angle", clean, false, true, {3, 4, 5, 6}});
        Distortion perspective = clean;
        perspective.perspective = 0.25;
        perspective.rotation = 5;
        v.push_back({"perspective", perspective, false, false, {4, 5, 6}});
        Distortion blur = clean;
        blur.blur = 1.2;
        v.push_back({"blur 1.2", blur, false, false, {4, 5, 6}});
        Distortion noise = clean;
        noise.noise = 12;
        v.push_back({"noise 12", noise, false, false, {4, 5, 6}});
        Distortion contrast = clean;
        contrast.dark = 100;
        contrast.light = 160;
        v.push_back({"low contrast", contrast, false, false, {4, 5, 6}});
        Distortion camera = clean;
        camera.rotation = 8;
        camera.blur = 0.6;
        camera.noise = 4;
        v.push_back({"1920x1080 frame", camera, true, false, {3, 4, 5}});
        return v;
    }();
    return set;
}

std::vector<DmSample> MakeDmSamples(const DmSizeClass& sizeClass, const DmDistortion& distortion, int count)
{
    std::vector<DmSample> samples;
    for (int i = 0; i < count; ++i) {
        // Sizes are taken in turn, so a count below the number of sizes leaves the last ones of
        // the class out.
        const int size = sizeClass.sizes[static_cast<size_t>(i) % sizeClass.sizes.size()];
        // Size 3 and i = 4 give 3004. Seeds of different sizes stay distinct as long as count is
        // at most 1000.
        const unsigned seed = 1000u * static_cast<unsigned>(size) + static_cast<unsigned>(i);
        DmSample sample;
        const ModuleMatrix m = EncodeFilling(size, i + size, seed, &sample.expected, &sample.encoder);
        // A symbol that could not be encoded is left out, so fewer than count samples may come
        // back.
        if (!m.ok())
            continue;
        Distortion d = distortion.base;
        d.seed = seed;
        d.moduleSize = distortion.moduleSizes[static_cast<size_t>(i) % distortion.moduleSizes.size()];
        // Replaces the base rotation with a repeatable angle from the seed: 3004 gives 236
        // degrees.
        if (distortion.anyAngle)
            d.rotation = static_cast<double>((seed * 7919u) % 360u);
        sample.image = barvex_test::Render(m, d);
        if (distortion.cameraFrame)
            sample.image = barvex_test::OnCameraFrame(sample.image, seed);
        samples.push_back(std::move(sample));
    }
    return samples;
}

}  // namespace barvex_bench
