// The linear reader on pictures from outside the generator: real scans and
// photographs cropped close around their symbol, and pictures on which the
// reader once returned a wrong text, in every scan mode with smoothing on and off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "barvex.h"
#include "stored_picture.h"

namespace {

using Picture = barvex_test::StoredPicture;

Picture Load(const std::string& name)
{
    return barvex_test::LoadStoredPicture(std::string(BARVEX_TEST_DATA) + "/linear/" + name);
}

struct Read {
    int type;
    std::string text;
};

// Every linear symbology on, every reader on, as the program connects.
std::vector<Read> Decode(const Picture& p, int mode, char smooth)
{
    static int block = 0;
    decConnect(&block);
    setParameter(mode, 6, 20, smooth, 0);
    setC1DDecType(0x3ff);
    DecodeResults r;
    std::vector<Read> out;
    if (decDecodeImage(p.width, p.height, p.grey.data(), &r) != BARVEX_DECODE_FOUND)
        return out;
    for (int i = 0; i < r.count; ++i)
        if (r.type[i] < BARVEX_TYPE_QR)
            out.push_back(Read{r.type[i], std::string(reinterpret_cast<const char*>(r.text[i]), r.length[i])});
    return out;
}

struct Case {
    const char* file;
    int type;
    const char* text;
};

// The symbol fills most of the picture, wider and taller than a third of it.
TEST(LinearPictures, RealPicturesCroppedCloseAreRead)
{
    const Case cases[] = {
        {"codabar-1_10.png", 5, "A123456A"}, {"code39-1_4.png", 8, "ABC123"},
        {"itf-1_8.png", 6, "0829220874"},  // its trailing quiet zone is cut by the picture's edge
        {"upce-1_2.png", 3, "0123457"},      {"ean13-1_15.png", 2, "4045787034318"},
        {"upca-1_2.png", 4, "036602301467"}, {"code128-1_2.png", 0, "Code 128"},
    };
    for (const Case& c : cases) {
        const Picture p = Load(c.file);
        ASSERT_GT(p.width, 0) << c.file;
        const std::vector<Read> reads = Decode(p, 2, 0);
        ASSERT_EQ(reads.size(), 1u) << c.file;
        EXPECT_EQ(reads[0].type, c.type) << c.file;
        EXPECT_EQ(reads[0].text, c.text) << c.file;
    }
}

// Photographs that read only on lines placed with care, in every mode: a
// small blurred one (modules under 2 px), whose bars' widths come only from a
// profile of about two points a pixel, and one on a crumpled bag, whose
// bars' torn ends tilt the region's top edge away from square to the bars.
TEST(LinearPictures, HardPhotographsAreReadInEveryMode)
{
    const Case cases[] = {{"upca-2_50.png", 4, "075720003259"}, {"upca-3_16.png", 4, "854818000116"}};
    for (const Case& c : cases) {
        const Picture p = Load(c.file);
        ASSERT_GT(p.width, 0) << c.file;
        for (int mode = 0; mode <= 2; ++mode)
            for (char smooth : {0, 1}) {
                const std::vector<Read> reads = Decode(p, mode, smooth);
                ASSERT_EQ(reads.size(), 1u) << c.file << " mode " << mode << " smoothing " << int(smooth);
                EXPECT_EQ(reads[0].type, c.type) << c.file;
                EXPECT_EQ(reads[0].text, c.text) << c.file;
            }
    }
}

// Doubtful elements (smoothing, blotches, a lost bar) must never become a
// wrong text: either the right text or nothing, in every mode.
TEST(LinearPictures, NoWrongTextInAnyModeOnPicturesThatOnceMisread)
{
    const Case cases[] = {
        {"misread_codabar_smooth.png", 5, "D4528D"},
        {"misread_itf14_mode0.png", 6, "12345678901231"},
        {"misread_ean13_mode0_smooth.png", 4, "123456789012"},  // EAN-13 with a leading 0 is UPC-A
        {"misread_itf14_truncated_mode0_smooth.png", 6, "12345678901231"},
        {"misread_itf_inverted_mode0_smooth.png", 6, "12345670"},
    };
    for (const Case& c : cases) {
        const Picture p = Load(c.file);
        ASSERT_GT(p.width, 0) << c.file;
        for (int mode = 0; mode <= 2; ++mode)
            for (char smooth : {0, 1})
                for (const Read& r : Decode(p, mode, smooth)) {
                    EXPECT_EQ(r.type, c.type) << c.file << " mode " << mode << " smoothing " << int(smooth);
                    EXPECT_EQ(r.text, c.text) << c.file << " mode " << mode << " smoothing " << int(smooth);
                }
    }
}

}  // namespace
