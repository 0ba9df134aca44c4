/*
 * Scores two barcode libraries on a folder of labelled pictures and prints reads, wrong texts and
 * CPU times as a table. The index becomes a list of entries whose symbology is in the table below
 * and whose path lies inside the folder; each picture is then loaded as grey pixels, read by both
 * libraries and judged against its entry. Outcomes are summed per symbology and label, per
 * symbology, over the linear symbologies and in total. The two read functions look up the
 * symbology without a null check, so their entries must have passed the index loader's checks, and
 * Barvex must be connected before the first read.
 */
#include "corpus_folder.h"

#include <iconv.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <opencv2/imgcodecs.hpp>
#include <utility>

#include "barvex.h"
#include "decoder_bench.h"
#include "peer.h"

namespace fs = std::filesystem;
using barvex_test::GreyImage;

namespace barvex_bench {
namespace {

// Ties a corpus name to what either library reports for it. The name is also the key handed to
// LinearTextMatches and InEanUpcFamily, so a spelling changed here must change there too.
struct SymbologyInfo {
    const char* name;
    int barvexType;     // DecodeResults.type
    const char* zxing;  // zxing-cpp's format name; empty: it has no reader
};

// qr and microqr share one Barvex type, so a Barvex result cannot be told apart by kind, while the
// zxing-cpp format names do separate them.
const SymbologyInfo kSymbologies[] = {
    {"qr", BARVEX_TYPE_QR, "QRCode"},
    {"microqr", BARVEX_TYPE_QR, "MicroQRCode"},
    {"datamatrix", 11, "DataMatrix"},
    {"code128", 0, "Code128"},
    {"ean13", 2, "EAN-13"},
    {"ean8", 1, "EAN-8"},
    {"upca", 4, "UPC-A"},
    {"upce", 3, "UPC-E"},
    {"code39", 8, "Code39"},
    {"code93", 9, "Code93"},
    {"codabar", 5, "Codabar"},
    {"itf", 6, "ITF"},
    {"ind2of5", 7, ""},
};

// The match is exact, so "QR" finds nothing. The pointer leads into the static table and stays
// valid for the whole run.
const SymbologyInfo* Find(const std::string& name)
{
    for (const SymbologyInfo& s : kSymbologies)
        if (name == s.name)
            return &s;
    return nullptr;
}

// The expected text in another encoding; empty when it has no such form.
std::string Encoded(const std::string& utf8, const char* encoding)
{
    iconv_t cd = iconv_open(encoding, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    // iconv wants a writable source pointer, hence the copy. The output has room for four bytes
    // per input byte plus four, so it is not empty even for an empty text.
    std::string in = utf8, out(4 * utf8.size() + 4, '\0');
    char* src = &in[0];
    char* dst = &out[0];
    size_t srcLeft = in.size(), dstLeft = out.size();
    const size_t done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // iconv stops with -1 at a character the target encoding lacks; a partly converted text must
    // not be compared, so it is dropped whole.
    if (done == static_cast<size_t>(-1) || srcLeft != 0)
        return {};
    // dstLeft is the unused room: "é" is 2 bytes in UTF-8, so the buffer has 12; ISO-8859-1 writes
    // one, 11 are left and the result is cut to 1.
    out.resize(out.size() - dstLeft);
    return out;
}

bool SameOrCut(const std::string& got, const std::string& expected)
{
    if (got == expected)
        return true;
    // A shorter text passes only when it fills the slot exactly. With a 256-byte slot and 300
    // bytes expected, the first 256 bytes match, but a correct start of 255 bytes does not.
    return got.size() == BARVEX_TEXT_SLOT && expected.size() > got.size() && expected.compare(0, got.size(), got) == 0;
}

bool IsEanUpcType(int barvexType)
{
    // These are the upce, ean13 and upca numbers of kSymbologies and must stay in step with it;
    // ean8 (1) is left out because it is no member of the family.
    return barvexType == 2 || barvexType == 3 || barvexType == 4;
}

// A result of the entry's symbology; EAN-13, UPC-A and UPC-E stand in for one another.
bool BarvexTypeFits(const CorpusEntry& e, const SymbologyInfo& s, int type)
{
    return type == s.barvexType || (InEanUpcFamily(e.symbology) && IsEanUpcType(type));
}

bool ZxingFormatFits(const CorpusEntry& e, const SymbologyInfo& s, const std::string& format)
{
    // For ind2of5 the name is empty, so no named format fits and whatever zxing-cpp reports on
    // such a picture counts as wrong.
    return format == s.zxing ||
           (InEanUpcFamily(e.symbology) && (format == "EAN-13" || format == "UPC-A" || format == "UPC-E"));
}

// Sums for one line of the table. Both libraries' outcomes are added together, so the two time
// lists have one value per picture and share the picture count.
struct Row {
    int pictures = 0, barvexRead = 0, zxingRead = 0, barvexWrong = 0, zxingWrong = 0;
    // Set from the symbology for label and symbology rows. The linear and total rows keep the
    // default and print numbers even when they include ind2of5 pictures.
    bool zxingReads = true;
    std::vector<double> barvexMs, zxingMs;
    void add(const Outcome& b, const Outcome& z)
    {
        ++pictures;
        barvexRead += b.read;
        barvexWrong += b.wrong;
        zxingRead += z.read;
        zxingWrong += z.wrong;
        barvexMs.push_back(b.ms);
        zxingMs.push_back(z.ms);
    }
};

bool IsLinear(const SymbologyInfo& s)
{
    return s.barvexType != BARVEX_TYPE_QR && s.barvexType != 11;
}

// Takes its own copy because sorting reorders it. With an even count the upper middle value is
// returned: 1, 2, 3, 4 gives 3. An empty list gives 0.
double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void PrintRow(const std::string& symbology, const std::string& label, const Row& r)
{
    // The dash stays when zxing-cpp has no reader for the symbology, so that a missing reader is
    // not mistaken for zero reads.
    char zRead[16] = "-", zWrong[16] = "-";
    if (r.zxingReads) {
        std::snprintf(zRead, sizeof zRead, "%d", r.zxingRead);
        std::snprintf(zWrong, sizeof zWrong, "%d", r.zxingWrong);
    }
    std::printf("%-11s %-20s %8d  %7d %7s  %7d %7s  %9.2f %9.2f\n", symbology.c_str(), label.c_str(), r.pictures,
                r.barvexRead, zRead, r.barvexWrong, zWrong, Median(r.barvexMs), Median(r.zxingMs));
}

}  // namespace

// A picture as 8-bit grey: OpenCV first, then Qt for what OpenCV cannot read.
bool LoadGrey(const std::string& path, GreyImage& image)
{
    const cv::Mat mat = cv::imread(path, cv::IMREAD_GRAYSCALE);
    if (!mat.empty() && mat.type() == CV_8UC1) {
        image.width = mat.cols;
        image.height = mat.rows;
        image.pixels.resize(static_cast<size_t>(mat.cols) * mat.rows);
        // Copied row by row because a cv::Mat may pad its rows, while GreyImage holds them without
        // gaps.
        for (int y = 0; y < mat.rows; ++y)
            std::memcpy(&image.pixels[static_cast<size_t>(y) * mat.cols], mat.ptr(y), static_cast<size_t>(mat.cols));
        return true;
    }
    // A file Qt cannot load gives a null image, which stays null through the conversion, so one
    // test after it covers both steps.
    const QImage q = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_Grayscale8);
    if (q.isNull())
        return false;
    image.width = q.width();
    image.height = q.height();
    image.pixels.resize(static_cast<size_t>(q.width()) * q.height());
    for (int y = 0; y < q.height(); ++y)  // rows are bytesPerLine apart, not width
        std::memcpy(&image.pixels[static_cast<size_t>(y) * q.width()], q.constScanLine(y),
                    static_cast<size_t>(q.width()));
    return true;
}

Outcome ReadWithBarvex(const GreyImage& image, const CorpusEntry& e)
{
    // Dereferenced unchecked: the entry's symbology must be one of kSymbologies, as
    // LoadCorpusIndex makes sure.
    const SymbologyInfo& s = *Find(e.symbology);
    DecodeResults results;
    Outcome o;
    const double start = CpuSeconds();
    const int status = decDecodeImage(image.width, image.height, image.pixels.data(), &results);
    o.ms = 1000 * (CpuSeconds() - start);
    // The status is tested before the count, so results are looked at only after a successful
    // decode. A failed decode leaves read and wrong both false: nothing found is not a wrong text.
    for (int i = 0; status == 0 && i < results.count; ++i) {
        const std::string text(reinterpret_cast<const char*>(results.text[i]), results.length[i]);
        if (BarvexTypeFits(e, s, results.type[i]) &&
            (BarvexTextMatches(text, e.text) || LinearTextMatches(e.symbology, text, e.text)))
            o.read = true;
        else
            o.wrong = true;
    }
    // One fitting result outweighs stray ones on the same picture, so read and wrong are never
    // both true.
    o.wrong = o.wrong && !o.read;
    return o;
}

// Judges by the same rules as ReadWithBarvex, but by format name instead of type number and
// without allowing for cut or raw-byte texts. The time covers the whole ReadWithPeer call, not the
// judging.
Outcome ReadWithZxing(const GreyImage& image, const CorpusEntry& e)
{
    const SymbologyInfo& s = *Find(e.symbology);
    Outcome o;
    const double start = CpuSeconds();
    const std::vector<barvex_test::PeerResult> found = barvex_test::ReadWithPeer(image);
    o.ms = 1000 * (CpuSeconds() - start);
    for (const barvex_test::PeerResult& r : found) {
        if (ZxingFormatFits(e, s, r.format) &&
            (ZxingTextMatches(r.text, e.text) || LinearTextMatches(e.symbology, r.text, e.text)))
            o.read = true;
        else
            o.wrong = true;
    }
    o.wrong = o.wrong && !o.read;
    return o;
}

const std::vector<std::string>& CorpusSymbologies()
{
    // Built once on first use, in table order, so the returned reference stays valid for later
    // callers.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const SymbologyInfo& s : kSymbologies)
            v.push_back(s.name);
        return v;
    }();
    return names;
}

std::string ResolveInsideFolder(const std::string& folder, const std::string& file, std::string* why)
{
    const fs::path relative(file);
    if (file.empty()) {
        *why = "empty file name";
        return {};
    }
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) {
        *why = "absolute path refused";
        return {};
    }
    // Any ".." part is refused, even in "a/../b.png", which would stay inside the folder.
    for (const fs::path& part : relative)
        if (part == "..") {
            *why = "path with \"..\" refused";
            return {};
        }
    std::error_code ec;
    const fs::path root = fs::canonical(folder, ec);
    if (ec) {
        *why = "folder: " + ec.message();
        return {};
    }
    // canonical follows links and needs the file to exist, so a missing picture ends here with the
    // system's message. The root was resolved the same way, so a folder that is itself a link
    // still compares equal.
    const fs::path full = fs::canonical(root / relative, ec);
    if (ec) {
        *why = ec.message();
        return {};
    }
    // A link inside the folder may still point out of it.
    const auto mismatch = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    // The comparison goes by path parts, not characters: with root /data/pics, the path
    // /data/pics2/a.png differs at the second part and is refused, though its string starts with
    // the root. A file name of "." resolves to the root itself and is refused too.
    if (mismatch.first != root.end() || full == root) {
        *why = "resolves outside the folder (link) and is refused";
        return {};
    }
    if (!fs::is_regular_file(full, ec)) {
        *why = "not a regular file";
        return {};
    }
    return full.string();
}

const char* IndexNameOf(const std::string& folder)
{
    // manifest.json is also the answer when neither file exists; the missing index then shows up
    // when LoadCorpusIndex tries to open it.
    return std::filesystem::exists(std::filesystem::path(folder) / "index.json") ? "index.json" : "manifest.json";
}

// Appends to both lists without clearing them. A bad entry costs one problem line and is skipped,
// so true means that the list was parsed, not that it gave any entries.
bool LoadCorpusIndex(const std::string& folder, std::vector<CorpusEntry>& entries, std::vector<std::string>& problems,
                     const char* indexName)
{
    const std::string indexPath = (fs::path(folder) / indexName).string();
    QFile file(QString::fromStdString(indexPath));
    if (!file.open(QIODevice::ReadOnly)) {
        problems.push_back(indexPath + ": cannot be read: " + file.errorString().toStdString());
        return false;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        problems.push_back(indexPath + ": not valid JSON at byte " + std::to_string(error.offset) + ": " +
                           error.errorString().toStdString());
        return false;
    }
    if (!doc.isArray()) {
        problems.push_back(indexPath + ": expected a list of objects");
        return false;
    }
    const QJsonArray list = doc.array();
    for (int i = 0; i < list.size(); ++i) {
        const std::string where = "index.json entry " + std::to_string(i + 1) + ": ";
        if (!list[i].isObject()) {
            problems.push_back(where + "not an object, skipped");
            continue;
        }
        const QJsonObject o = list[i].toObject();
        std::string missing;
        // A fault folder's manifest.json labels nothing: its pictures share one row.
        const bool labelled = std::strcmp(indexName, "manifest.json") != 0;
        // Collects the faulty fields for a single message: an entry with just file and symbology
        // in index.json gives "text, distortion". An empty string passes this test; an empty file
        // name is caught later by ResolveInsideFolder.
        for (const char* key : {"file", "symbology", "text", "distortion"})
            if (!o.value(key).isString() && (labelled || std::strcmp(key, "distortion") != 0))
                missing += std::string(missing.empty() ? "" : ", ") + key;
        if (!missing.empty()) {
            problems.push_back(where + "missing or non-text field(s) " + missing + ", skipped");
            continue;
        }
        CorpusEntry e;
        e.file = o.value("file").toString().toStdString();
        e.symbology = o.value("symbology").toString().toStdString();
        e.text = o.value("text").toString().toStdString();
        e.distortion = o.value("distortion").toString().toStdString();
        // This check is what lets the read functions dereference Find's result.
        if (Find(e.symbology) == nullptr) {
            problems.push_back(where + "unknown symbology \"" + e.symbology + "\", skipped");
            continue;
        }
        std::string why;
        e.path = ResolveInsideFolder(folder, e.file, &why);
        if (e.path.empty()) {
            problems.push_back(where + "\"" + e.file + "\": " + why + ", skipped");
            continue;
        }
        entries.push_back(e);
    }
    return true;
}

bool BarvexTextMatches(const std::string& got, const std::string& expected)
{
    if (SameOrCut(got, expected))
        return true;
    // Barvex may return a symbol's bytes unconverted, so the expected text is turned into each
    // candidate encoding. CP932 is tried besides SHIFT_JIS because it has vendor characters, such
    // as circled digits, that the plain set lacks.
    for (const char* encoding : {"SHIFT_JIS", "CP932", "GB2312", "ISO-8859-1"}) {
        const std::string raw = Encoded(expected, encoding);
        // An empty conversion means failure and must be skipped, or an empty result would match a
        // text that cannot be encoded.
        if (!raw.empty() && SameOrCut(got, raw))
            return true;
    }
    return false;
}

// Judges one result on its own, where ReadWithBarvex sums up a whole picture. An unknown symbology
// gives false here instead of breaking a precondition.
bool BarvexResultMatches(const CorpusEntry& e, int type, const std::string& text)
{
    const SymbologyInfo* s = Find(e.symbology);
    return s != nullptr && BarvexTypeFits(e, *s, type) &&
           (BarvexTextMatches(text, e.text) || LinearTextMatches(e.symbology, text, e.text));
}

bool ZxingTextMatches(const std::string& got, const std::string& expected)
{
    return got == expected;
}

int RunCorpusFolder(const std::string& folder)
{
    std::vector<CorpusEntry> entries;
    std::vector<std::string> problems;
    const bool indexRead = LoadCorpusIndex(folder, entries, problems);
    for (const std::string& p : problems)
        std::fprintf(stderr, "%s\n", p.c_str());
    if (!indexRead)
        return 2;
    ConnectEveryReader();
    // Ordered maps, so the rows come out sorted by symbology name and then by label, not in index
    // order.
    std::map<std::pair<std::string, std::string>, Row> rows;
    std::map<std::string, Row> groups;
    Row total, linear;
    int unreadable = 0;
    for (const CorpusEntry& e : entries) {
        GreyImage image;
        if (!LoadGrey(e.path, image) || image.width <= 0 || image.height <= 0) {
            std::fprintf(stderr, "%s: not a picture that OpenCV or Qt can read, skipped\n", e.file.c_str());
            ++unreadable;
            continue;
        }
        const SymbologyInfo& s = *Find(e.symbology);
        Outcome b = ReadWithBarvex(image, e), z = ReadWithZxing(image, e);
        // The first read decides read and wrong; the further rounds can only lower the time. With
        // three rounds that is two more reads per library, taken in turn so that a busy spell on
        // the machine hits both.
        for (int round = 1; round < kTimingRounds; ++round) {
            b.ms = std::min(b.ms, ReadWithBarvex(image, e).ms);
            z.ms = std::min(z.ms, ReadWithZxing(image, e).ms);
        }
        // The row is created with zero counts when its symbology and label first occur.
        Row& row = rows[{e.symbology, e.distortion}];
        row.zxingReads = *s.zxing != '\0';
        row.add(b, z);
        Row& group = groups[e.symbology];
        group.zxingReads = row.zxingReads;
        group.add(b, z);
        if (IsLinear(s))
            linear.add(b, z);
        total.add(b, z);
    }
    std::printf("%-11s %-20s %8s  %7s %7s  %7s %7s  %9s %9s\n", "symbology", "distortion", "pictures", "B read",
                "Z read", "B wrong", "Z wrong", "B ms", "Z ms");
    for (const auto& [key, row] : rows)
        PrintRow(key.first, key.second, row);
    for (const auto& [symbology, row] : groups)
        PrintRow(symbology, "(all)", row);
    if (linear.pictures > 0)
        PrintRow("linear", "(all)", linear);
    PrintRow("total", "", total);
    // Skipped entries are the index problems plus the pictures that would not load; neither kind
    // is in the table's counts.
    std::printf(
        "B: Barvex, Z: zxing-cpp; ms: median CPU milliseconds per picture (the least of %d reads each). "
        "%zu entries skipped.\n",
        kTimingRounds, problems.size() + static_cast<size_t>(unreadable));
    return 0;
}

const char* CorpusHelp()
{
    // The symbology names are typed out by hand here, so a new row in kSymbologies needs its name
    // added to this text as well.
    return R"(--corpus DIR reads DIR/index.json, a JSON list of objects
  {"file": "sub/pic.png", "symbology": "qr", "text": "expected", "distortion": "blur"}
  file        a picture inside DIR (any format OpenCV or Qt reads); absolute paths, ".."
              and links that resolve outside DIR are refused
  symbology   qr, microqr, datamatrix, code128, ean13, ean8, upca, upce, code39, code93,
              codabar, itf, ind2of5
  text        the expected text (UTF-8)
  distortion  a free label; the table has one row per symbology and label
Every picture is read as 8-bit grey by Barvex (its exported interface, every reader,
Micro QR switched on) and by zxing-cpp 1.4 (try harder, try rotate, no downscaling).
A read: a result of the entry's symbology whose text matches. Barvex texts also match
when cut at the 256-byte result slot and the start of the expected text, and when they
are the expected text's raw Shift JIS, GB 2312 or ISO 8859-1 bytes (Barvex passes Kanji,
Hanzi and Code 128's extended characters through as bytes; zxing-cpp converts them to
UTF-8). A wrong text: a picture not read on
which the library reported some text. Linear texts match up to each symbology's
conventions, for both libraries alike:
  ean13, upca, upce  one family: a result of any of the three counts when both texts
           stand for the same 13-digit EAN-13 (a UPC-A is EAN-13 with a leading 0, a
           UPC-E of 6, 7 or 8 digits is expanded; the check digit may be left out)
  ean8, itf  with or without the check digit
  codabar  with or without the start and stop letters
  code39   with or without the asterisks, read as full ASCII or not
  ind2of5  zxing-cpp has no reader (its columns show -)
After the rows per symbology and label: one row per symbology labelled (all), one for
all linear symbologies, and the total.
Malformed entries and unreadable pictures are reported on stderr and skipped.
)";
}

}  // namespace barvex_bench
