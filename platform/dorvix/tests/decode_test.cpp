// Stored camera frames (MJPEG from ffmpeg, YUYV 4:2:2) decoded into the frame
// callback's layout: BGR, rows of width * 3 bytes, the bottom row first. The
// picture has red, green, blue and white quadrants (top-left, top-right,
// bottom-left, bottom-right).
#include "frameconvert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

using namespace dorvix;

namespace {

// Looks in the current folder when the variable is unset. A missing file gives an empty vector
// rather than an error, so the tests check the size or contents themselves.
std::vector<uint8_t> readData(const std::string& name)
{
    const char* dir = std::getenv("DORVIX_TEST_DATA");
    std::ifstream in(std::string(dir ? dir : ".") + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct Bgr {
    int b, g, r;
};

// The pixel at (x, y) counted from the top of the upright picture.
Bgr uprightPixel(const BgrFrame& f, int x, int y)
{
    // Rows are stored from the bottom, so y is mirrored first: in a 64 x 48 frame, (8, 6) lies in
    // stored row 41, at byte (41 * 64 + 8) * 3 = 7896.
    const unsigned char* p = f.pixels.data() + (size_t(f.height - 1 - y) * f.width + x) * 3;
    return Bgr{p[0], p[1], p[2]};
}

// The colours pass through YUV and perhaps lossy JPEG, so they are not exact. The wanted channels
// are 0 or 255, so a tolerance of 40 still tells the quadrants apart and catches swapped red and
// blue.
void expectNear(Bgr got, Bgr want, const char* where)
{
    EXPECT_NEAR(got.b, want.b, 40) << where;
    EXPECT_NEAR(got.g, want.g, 40) << where;
    EXPECT_NEAR(got.r, want.r, 40) << where;
}

// The size is asserted before any pixel is read, because the offsets depend on it. The sample
// points lie well away from the borders at x = 32 and y = 24, where shared chroma and JPEG blocks
// can mix neighbouring colours.
void expectQuadrants(const BgrFrame& f)
{
    ASSERT_EQ(f.width, 64);
    ASSERT_EQ(f.height, 48);
    ASSERT_EQ(f.pixels.size(), size_t(64 * 48 * 3)) << "rows of exactly width * 3 bytes";
    expectNear(uprightPixel(f, 8, 6), {0, 0, 255}, "top-left red");
    expectNear(uprightPixel(f, 56, 6), {0, 255, 0}, "top-right green");
    expectNear(uprightPixel(f, 8, 42), {255, 0, 0}, "bottom-left blue");
    expectNear(uprightPixel(f, 56, 42), {255, 255, 255}, "bottom-right white");
}

// The same JPEG without its Huffman tables, as many UVC cameras send MJPEG.
std::vector<uint8_t> withoutHuffmanTables(const std::vector<uint8_t>& jpeg)
{
    // The two-byte start marker has no length field, so it is copied before the walk over the
    // segments.
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    size_t i = 2;
    while (i + 4 <= jpeg.size() && jpeg[i] == 0xFF) {
        const uint8_t marker = jpeg[i + 1];
        // The length is big-endian and counts its own two bytes but not the marker: 0x01 0xA2
        // gives 418, so the segment takes 420 bytes in all.
        const size_t length = size_t(jpeg[i + 2]) << 8 | jpeg[i + 3];
        // Compressed data follows the start-of-scan segment without further lengths to step by, so
        // the rest is copied as it stands.
        if (marker == 0xDA)
            break;
        if (marker != 0xC4)
            out.insert(out.end(), jpeg.begin() + i, jpeg.begin() + i + 2 + length);
        i += 2 + length;
    }
    out.insert(out.end(), jpeg.begin() + i, jpeg.end());
    return out;
}

}  // namespace

TEST(MjpegDecode, StoredFrameArrivesBottomUpBgr)
{
    const std::vector<uint8_t> jpeg = readData("quadrants.mjpeg");
    ASSERT_FALSE(jpeg.empty());
    MjpegDecoder decoder;
    BgrFrame frame;
    ASSERT_TRUE(decoder.decode(jpeg.data(), jpeg.size(), frame));
    expectQuadrants(frame);
}

TEST(MjpegDecode, FrameWithoutHuffmanTablesDecodes)
{
    const std::vector<uint8_t> stripped = withoutHuffmanTables(readData("quadrants.mjpeg"));
    // Guards the test's meaning: if nothing was removed, the decode below would prove nothing
    // about missing tables.
    ASSERT_LT(stripped.size(), readData("quadrants.mjpeg").size()) << "the fixture carries tables";
    MjpegDecoder decoder;
    BgrFrame frame;
    ASSERT_TRUE(decoder.decode(stripped.data(), stripped.size(), frame));
    expectQuadrants(frame);
}

TEST(MjpegDecode, BrokenFramesAreRefusedWithoutCrashing)
{
    const std::vector<uint8_t> jpeg = readData("quadrants.mjpeg");
    // No start marker appears anywhere in these bytes, so the header read has to fail.
    const std::vector<uint8_t> garbage(500, 0x5A);
    MjpegDecoder decoder;
    BgrFrame frame;
    EXPECT_FALSE(decoder.decode(garbage.data(), garbage.size(), frame));
    EXPECT_FALSE(decoder.decode(jpeg.data(), 100, frame));
    EXPECT_FALSE(decoder.decode(nullptr, 0, frame));
    // A frame cut short near its end still gives a picture of the right size.
    if (decoder.decode(jpeg.data(), jpeg.size() - 20, frame)) {
        EXPECT_EQ(frame.pixels.size(), size_t(64 * 48 * 3));
    }
}

TEST(YuyvDecode, StoredFrameArrivesBottomUpBgr)
{
    const std::vector<uint8_t> yuyv = readData("quadrants_64x48.yuyv");
    ASSERT_EQ(yuyv.size(), size_t(64 * 48 * 2));
    BgrFrame frame;
    ASSERT_TRUE(decodeYuyv(yuyv.data(), yuyv.size(), 64, 48, 128, frame));
    expectQuadrants(frame);
}

TEST(YuyvDecode, PaddedRowsAreHonoured)
{
    const std::vector<uint8_t> yuyv = readData("quadrants_64x48.yuyv");
    // Adds 32 zero bytes after each row. A decoder that ignored the stride would take them for
    // pixels and shift the following rows, spoiling the quadrants.
    const int stride = 128 + 32;
    std::vector<uint8_t> padded(size_t(stride) * 48, 0);
    for (int y = 0; y < 48; ++y)
        std::copy_n(yuyv.begin() + y * 128, 128, padded.begin() + y * stride);
    BgrFrame frame;
    ASSERT_TRUE(decodeYuyv(padded.data(), padded.size(), 64, 48, stride, frame));
    expectQuadrants(frame);
}

TEST(YuyvDecode, ShortOrMalformedBuffersAreRefused)
{
    const std::vector<uint8_t> yuyv = readData("quadrants_64x48.yuyv");
    BgrFrame frame;
    // One case for each rule: 6143 bytes is one short of the 6144 needed, 63 is odd although its
    // rows would fit, and a stride of 100 cannot hold 64 * 2 = 128 bytes.
    EXPECT_FALSE(decodeYuyv(yuyv.data(), yuyv.size() - 1, 64, 48, 128, frame));
    EXPECT_FALSE(decodeYuyv(yuyv.data(), yuyv.size(), 63, 48, 128, frame));
    EXPECT_FALSE(decodeYuyv(yuyv.data(), yuyv.size(), 64, 48, 100, frame));
}
