// Writes a small picture folder for the --corpus smoke test: a few symbols
// made by the test support (QR, a long QR, a Kanji QR, Micro QR, EAN-13),
// and an index.json that also holds entries the bench must refuse.
// Usage: make_sample_corpus DIR (DIR is made; its parent gets outside.png).
#include <iconv.h>
#include <qrencode.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <string>

#include "micro_qr.h"
#include "qrencode_matrix.h"
#include "render.h"
#include "symbols.h"

using namespace barvex_test;
namespace fs = std::filesystem;

namespace {

// Wraps the image's own pixels in a cv::Mat header without copying them. The constructor takes a
// non-const pointer, hence the const_cast, while imwrite only reads through it. No row step is
// passed, so the rows must lie in the buffer without padding.
bool WritePng(const GreyImage& image, const fs::path& path)
{
    // Callers name subfolders such as "qr" that do not exist yet, and imwrite does not make
    // folders.
    fs::create_directories(path.parent_path());
    const cv::Mat mat(image.height, image.width, CV_8UC1, const_cast<uint8_t*>(image.pixels.data()));
    return cv::imwrite(path.string(), mat);
}

std::string ToShiftJis(const std::string& utf8)
{
    iconv_t cd = iconv_open("SHIFT_JIS", "UTF-8");
    // iconv wants a writable source pointer, so the input is copied. The output gets four bytes
    // per input byte, ample for Shift JIS: the 15 UTF-8 bytes of five Japanese characters get 60
    // bytes and fill 10.
    std::string in = utf8, out(4 * utf8.size(), '\0');
    char *src = &in[0], *dst = &out[0];
    size_t srcLeft = in.size(), dstLeft = out.size();
    iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // iconv has lowered dstLeft by the bytes it wrote, so 60 - 50 leaves the 10 real bytes and
    // drops the zero padding.
    out.resize(out.size() - dstLeft);
    return out;
}

ModuleMatrix KanjiQr(const std::string& sjis)
{
    // The text must already be Shift JIS, since libqrencode's Kanji mode packs Shift JIS byte
    // pairs. Version 0 lets the library pick the smallest symbol that fits.
    return FromQrCode(QRcode_encodeString(sjis.c_str(), 0, QR_ECLEVEL_M, QR_MODE_KANJI, 1));
}

const MicroQrKind& Kind(int version, char level)
{
    for (const MicroQrKind& k : MicroQrKinds())
        if (k.version == version && k.level == level)
            return k;
    // A version and level that the table does not hold yield its first kind, not an error, so
    // callers must ask for a listed pair.
    return MicroQrKinds().front();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_corpus DIR\n");
        return 2;
    }
    const fs::path dir = argv[1];
    // Wipes whatever DIR held before. A rerun depends on it, because create_symlink below throws
    // when link.png already exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    Distortion clean;
    Distortion turned;
    turned.rotation = 30;
    turned.quietZone = 2;
    const std::string url = "https://example.org/tavrenix/corpus";
    std::string longText;
    for (int i = 0; i < 300; ++i)
        longText += char('a' + i % 26);
    const std::string kanji = "漢字テスト";
    const std::string ean = SamplePayload(Symbology::Ean13, 3);
    // The chain stops at the first picture that fails. The last one goes beside DIR on purpose:
    // the index entries that point out of the folder then lead to a real picture.
    bool ok = WritePng(Render(Encode(Symbology::Qr, url), clean), dir / "qr" / "clean.png") &&
              WritePng(Render(Encode(Symbology::Qr, longText), clean), dir / "qr" / "long.png") &&
              WritePng(Render(KanjiQr(ToShiftJis(kanji)), clean), dir / "qr" / "kanji.png") &&
              WritePng(Render(EncodeMicroQr(Kind(2, 'L'), "12345"), clean), dir / "micro qr" / "m2.png") &&
              WritePng(Render(EncodeMicroQr(Kind(4, 'L'), "MICRO QR M4"), turned), dir / "micro qr" / "m4.png") &&
              WritePng(Render(Encode(Symbology::Ean13, ean), clean), dir / "ean13.png") &&
              WritePng(Render(Encode(Symbology::Qr, "outside"), clean), dir.parent_path() / "outside.png");
    if (!ok) {
        std::fprintf(stderr, "make_sample_corpus: could not write the pictures\n");
        return 1;
    }
    // The target is made absolute because a relative one would be resolved from the link's own
    // folder, not from the working directory.
    fs::create_symlink(fs::absolute(dir.parent_path() / "outside.png"), dir / "link.png");
    std::ofstream index(dir / "index.json");
    // The first six entries describe the pictures above, with "./" and a space in one path. The
    // other eight are to be refused: two climb out with "..", one is absolute, one goes through
    // the link, and the rest have a missing file, another symbology, a number as file name and a
    // bare string. Inserted texts are not escaped, so they must hold no quotes or backslashes.
    index << R"([
  {"file": "qr/clean.png", "symbology": "qr", "text": ")"
          << url << R"(", "distortion": "clean"},
  {"file": "qr/long.png", "symbology": "qr", "text": ")"
          << longText << R"(", "distortion": "long text"},
  {"file": "qr/kanji.png", "symbology": "qr", "text": ")"
          << kanji << R"(", "distortion": "kanji"},
  {"file": "micro qr/m2.png", "symbology": "microqr", "text": "12345", "distortion": "clean"},
  {"file": "./micro qr/m4.png", "symbology": "microqr", "text": "MICRO QR M4", "distortion": "turned 30"},
  {"file": "ean13.png", "symbology": "ean13", "text": ")"
          << ExpectedText(Symbology::Ean13, ean) << R"(", "distortion": "clean"},
  {"file": "../outside.png", "symbology": "qr", "text": "outside", "distortion": "refused"},
  {"file": "qr/../../outside.png", "symbology": "qr", "text": "outside", "distortion": "refused"},
  {"file": ")"
          << fs::absolute(dir.parent_path() / "outside.png").string()
          << R"(", "symbology": "qr", "text": "outside", "distortion": "refused"},
  {"file": "link.png", "symbology": "qr", "text": "outside", "distortion": "refused"},
  {"file": "missing.png", "symbology": "qr", "text": "x", "distortion": "refused"},
  {"file": "qr/clean.png", "symbology": "pdf417", "text": "x", "distortion": "refused"},
  {"file": 5, "symbology": "qr", "text": "x", "distortion": "refused"},
  "not an object"
]
)";
    return index ? 0 : 1;
}
