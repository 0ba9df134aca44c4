// QR codes from image to text through the exported interface, on pictures
// rendered from libqrencode symbols.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "barvex.h"
#include "corpus.h"
#include "render.h"
#include "symbols.h"

using namespace barvex_test;

namespace {

// The outcome of one decode, copied out for easy comparison. texts and types stay empty unless
// status is 0, while results keeps the raw record for tests that need more, such as the corners.
struct Read {
    int status;
    std::vector<std::string> texts;
    std::vector<int> types;
    DecodeResults results;
};

Read decode(const GreyImage& image)
{
    Read r{};
    decConnect(&r);
    setParameter(0, 1, 20, 0, 0);  // reader set 1: QR only
    r.status = decDecodeImage(image.width, image.height, image.pixels.data(), &r.results);
    for (int i = 0; r.status == 0 && i < r.results.count; ++i) {
        // Built from pointer and length, not as a C string, so a zero byte inside the payload does
        // not cut the text short.
        r.texts.emplace_back(reinterpret_cast<const char*>(r.results.text[i]), r.results.length[i]);
        r.types.push_back(r.results.type[i]);
    }
    return r;
}

ModuleMatrix qr(const std::string& payload)
{
    return Encode(Symbology::Qr, payload);
}

}  // namespace

TEST(QrReader, EveryVersionOfACleanRenderIsRead)
{
    std::set<int> versions;
    for (int version = 1; version <= 40; ++version) {
        const std::string payload = QrPayloadForVersion(version);
        const ModuleMatrix m = qr(payload);
        ASSERT_TRUE(m.ok());
        // A QR symbol of version v is 17 + 4v modules wide, so 21 columns give 1 and 177 give 40.
        // The set records the versions really encoded, because the payload alone does not force
        // one; the check at the end tolerates two absent sizes.
        versions.insert((m.columns - 17) / 4);
        Distortion d;
        d.moduleSize = version <= 20 ? 3.0 : 4.0;
        const Read r = decode(Render(m, d));
        ASSERT_EQ(r.status, 0) << "version " << version << " size " << m.columns;
        ASSERT_EQ(r.texts.size(), 1u) << "version " << version;
        // A text slot holds at most BARVEX_TEXT_SLOT bytes, so a longer payload is compared by its
        // beginning. substr leaves a shorter one whole.
        EXPECT_EQ(r.texts[0], payload.substr(0, BARVEX_TEXT_SLOT)) << "version " << version;
        EXPECT_EQ(r.types[0], BARVEX_TYPE_QR);
    }
    EXPECT_GE(versions.size(), 38u);
}

TEST(QrReader, CornersRunAroundTheSymbolInOutlineOrder)
{
    const ModuleMatrix m = qr("corners of a version 3 symbol, read through its alignment pattern");
    Distortion d;
    d.moduleSize = 5;
    const GreyImage image = Render(m, d);
    const Read r = decode(image);
    ASSERT_EQ(r.status, 0);
    // The reported corners p0, p1, p3, p2 run around the outline: each lies
    // near one of the rendered symbol corners, all four different.
    const int* c = r.results.corners[0];
    // With 5-pixel modules this is 12.5 pixels. Even the smallest QR symbol, 21 modules, has sides
    // of about 105 pixels, so one reported point cannot match two rendered corners.
    const double slack = 2.5 * d.moduleSize;
    std::set<int> matched;
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 4; ++j)
            if (std::hypot(c[2 * k] - image.corners[j][0], c[2 * k + 1] - image.corners[j][1]) <= slack)
                matched.insert(j);
    EXPECT_EQ(matched.size(), 4u);
    // Outline order: consecutive corners are neighbours, never diagonal.
    for (int k = 0; k < 4; ++k) {
        // Indices wrap around: for k = 3 the neighbour is 0 and the opposite corner is 1. On a
        // square of side 100 the diagonal is about 141, so corners listed row by row would fail
        // here, as one of their steps is a diagonal.
        const int n = (k + 1) % 4, o = (k + 2) % 4;
        const double side = std::hypot(c[2 * n] - c[2 * k], c[2 * n + 1] - c[2 * k + 1]);
        const double diagonal = std::hypot(c[2 * o] - c[2 * k], c[2 * o + 1] - c[2 * k + 1]);
        EXPECT_LT(side, diagonal);
    }
}

TEST(QrReader, SeveralSymbolsInOnePicture)
{
    const std::vector<std::string> payloads = {"first symbol", "second one here", "third, a longer text to read"};
    std::vector<GreyImage> parts;
    int width = 0, height = 0;
    for (const auto& p : payloads) {
        Distortion d;
        d.moduleSize = 4;
        parts.push_back(Render(qr(p), d));
        width += parts.back().width;
        height = std::max(height, parts.back().height);
    }
    GreyImage all;
    all.width = width;
    all.height = height;
    // The light fill also covers the area below symbols shorter than the tallest one. Rows are
    // then copied one by one, because a part and the joined picture have different row lengths.
    all.pixels.assign(size_t(width) * height, 235);
    int x0 = 0;
    for (const auto& part : parts) {
        for (int y = 0; y < part.height; ++y)
            std::memcpy(&all.pixels[size_t(y) * width + x0], &part.pixels[size_t(y) * part.width], size_t(part.width));
        x0 += part.width;
    }
    const Read r = decode(all);
    ASSERT_EQ(r.status, 0);
    // Multisets ignore the order in which symbols are found but keep counts, so reading one symbol
    // twice fails just as missing one does.
    EXPECT_EQ(std::multiset<std::string>(r.texts.begin(), r.texts.end()),
              std::multiset<std::string>(payloads.begin(), payloads.end()));
}

TEST(QrReader, NothingOnBlankOrOversizedPicturesAndNeverAWrongText)
{
    Distortion d;
    EXPECT_EQ(decode(BlankPage(800, 600, d)).status, -1);
    // Wider than the finder detector's 16-bit coordinates allow: a clean "nothing".
    GreyImage wide = BlankPage(5000, 64, d);
    EXPECT_EQ(decode(wide).status, -1);

    int misreads = 0, reads = 0, total = 0;
    for (const Distortion& base : StandardDistortions()) {
        for (const Sample& s : MakeSamples(Symbology::Qr, base, 4)) {
            // A sample that is not read adds to total alone. Each returned text is judged
            // separately, so a wrong text beside the right one still counts as a misread.
            const Read r = decode(s.image);
            ++total;
            for (const auto& t : r.texts)
                (t == s.expected ? reads : misreads)++;
        }
    }
    EXPECT_EQ(misreads, 0);
    EXPECT_GT(reads, total / 2) << reads << " of " << total;
}

TEST(QrReader, StageLogMarksTheQrStage)
{
    // The process id keeps runs at the same time out of each other's folder. The test works from
    // inside it, because the log goes to the current directory.
    const auto folder = std::filesystem::temp_directory_path() / ("qrlog" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    DecodeResults results;
    decConnect(&results);
    setParameter(0, 1, 20, 0, 1);
    Distortion d;
    // Both a blank page and a readable symbol are decoded under the same log setting, since the
    // markers expected below include one for failure and one for success.
    const GreyImage blank = BlankPage(200, 200, d);
    decDecodeImage(blank.width, blank.height, blank.pixels.data(), &results);
    const GreyImage image = Render(qr("logged"), d);
    decDecodeImage(image.width, image.height, image.pixels.data(), &results);
    setParameter(0, 1, 20, 0, 0);
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        log += ss.str();
    }
    // Go back before deleting, or the process would be left in a directory that no longer exists
    // and later relative paths would fail.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
    for (const char* marker :
         {"QR_dectbefore", "QR_dectAfter", "QR_dealBefore", "QR_dealAfter", "QR_decFail", "QR_decSuc"})
        EXPECT_NE(log.find(marker), std::string::npos) << marker;
}
