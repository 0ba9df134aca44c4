// The Data Matrix reader on pictures from outside the test generator: real
// photographs cropped close around their symbol and print-like pictures of
// a page leaning far back from the camera, through the exported interface
// with every reader on, in every scan mode with smoothing on and off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "barvex.h"
#include "stored_picture.h"

namespace {

using Picture = barvex_test::StoredPicture;

Picture Load(const std::string& name)
{
    return barvex_test::LoadStoredPicture(std::string(BARVEX_TEST_DATA) + "/datamatrix/" + name);
}

// The Data Matrix texts read.
std::vector<std::string> Decode(const Picture& p, int mode, char smooth)
{
    static int block = 0;
    decConnect(&block);
    setParameter(mode, 6, 20, smooth, 0);
    DecodeResults r;
    std::vector<std::string> out;
    if (decDecodeImage(p.width, p.height, p.grey.data(), &r) != BARVEX_DECODE_FOUND)
        return out;
    for (int i = 0; i < r.count; ++i)
        if (r.type[i] == BARVEX_TYPE_DATAMATRIX)
            out.emplace_back(reinterpret_cast<const char*>(r.text[i]), r.length[i]);
    return out;
}

TEST(DataMatrixPictures, BlurredSmallModulesAndLeaningPagesAreRead)
{
    const struct {
        const char* file;
        const char* text;
        bool smoothedToo;  // also read after the 5x5 mean
    } cases[] = {
        // 48x48 modules of about 2.3 px, blurred, in a 240 px picture.
        {"datamatrix-2_17.png",
         "This is a test of our DataMatrix support using a longer piece of text, and therefore a more dense barcode.",
         true},
        // A phone's screen seen from low down: the finder's corner is near 60 degrees.
        {"datamatrix-3_dm-2.png", "http://datamatrixcode.net", true},
        {"leaning-1.png", "tJ1hB", true},
        // Not read after the 5x5 mean.
        {"leaning-9.png", "bsMUk", false},
        // Rectangles whose modules shrink along both legs: their far corner
        // and module counts come from their corners' perspective.
        {"leaning-wide-4.png", "7arOLT2FO-nshrof", true},
        {"leaning-wide-23.png", "7qOTLu-WDzLP6EUl", true},
        // Blurred small modules whose far corner is not located.
        {"blurred-2px-8.png", "m798T.zTjBPJA5UpE2MESt", true},
        {"blurred-3px-9.png", "7q2hU", true},
    };
    for (const auto& c : cases) {
        const Picture p = Load(c.file);
        ASSERT_GT(p.width, 0) << c.file;
        for (int mode = 0; mode < 3; ++mode)
            for (char smooth : {0, 1}) {
                if (smooth && !c.smoothedToo)
                    continue;
                EXPECT_EQ(Decode(p, mode, smooth), std::vector<std::string>{c.text})
                    << c.file << ", mode " << mode << ", smoothing " << int(smooth);
            }
    }
}

}  // namespace
