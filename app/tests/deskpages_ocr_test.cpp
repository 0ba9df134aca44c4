// Pages photographed on a desk, turned and unevenly lit, through the scan
// page's pipeline (outline cut, orientation) into the Text, Word and Excel
// exports, and through read-aloud: each must keep the page's words in order,
// at least as well as the tesseract command line reads the straightened page.
#include <algorithm>
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

#include "deskpages.h"
#include "ocrexport.h"
#include "ocrlanguages.h"
#include "officereaders.h"
#include "pexoocrex.h"
#include "readaloud.h"
#include "salvune.h"
#include "scanpage.h"
#include "zentrope.h"

namespace {

using deskpages::Content;

struct DeskCase {
    const char* name;
    Content content;
    double degrees;    // clockwise on the desk
    double falloff;    // light lost across the page
    double light;      // direction the light falls off in, degrees
    bool orientation;  // automatic orientation on
    bool readAloud;    // also read aloud (read-aloud has no orientation step)
    double required;   // share of words (characters) kept in order
};

// Goal: 97 % of the words on every page, in every export and read aloud.
const DeskCase kCases[] = {
    {"english +5 deg, 10 %", Content::English, 5, 0.10, 0, false, true, 0.97},
    {"english -7 deg, 20 %", Content::English, -7, 0.20, 90, false, true, 0.97},
    {"english +10 deg, 30 % diagonal", Content::English, 10, 0.30, 45, false, true, 0.97},
    {"english -10 deg, 30 %", Content::English, -10, 0.30, 180, false, true, 0.97},
    {"chinese +4 deg, 20 %", Content::Chinese, 4, 0.20, 0, false, true, 0.97},
    {"chinese -9 deg, 30 %", Content::Chinese, -9, 0.30, 270, false, true, 0.97},
    {"table +3 deg, 20 %", Content::Table, 3, 0.20, 0, false, true, 0.97},
    {"english upside down, 20 %", Content::English, 183, 0.20, 30, true, false, 0.97},
    {"english quarter turn, 30 %", Content::English, 88, 0.30, 0, true, false, 0.97},
    {"english quarter turn back, 10 %", Content::English, -92, 0.10, 90, true, false, 0.97},
    {"chinese upside down, 20 %", Content::Chinese, 178, 0.20, 90, true, false, 0.97},
    {"table quarter turn, 20 %", Content::Table, 90, 0.20, 0, true, false, 0.97},
};

QString languagesFor(Content content)
{
    return content == Content::Chinese ? QStringLiteral("chi_sim+eng") : QStringLiteral("eng");
}

QString readUtf8(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The tesseract command line's text of a picture file.
QString commandLineText(const QString& image, const QString& languages, const QString& dir)
{
    QProcess tesseract;
    tesseract.start(QStringLiteral("tesseract"), {image, dir + "/cli", QStringLiteral("-l"), languages});
    if (!tesseract.waitForFinished(300000))
        return QString();
    return readUtf8(dir + "/cli.txt");
}

QString exportedText(const QImage& page, const QString& path)
{
    ocrexport::Job job;
    job.page = page;
    job.outputPath = path;
    const ocrexport::Result result = ocrexport::run(job);
    EXPECT_EQ(result.ret, 0) << path.toStdString();
    if (path.endsWith(".txt"))
        return readUtf8(path);
    if (path.endsWith(".docx"))
        return officereaders::docxParagraphs(path).join('\n');
    QStringList column = officereaders::xlsxSheetsAndColumnA(path);
    column = column.mid(column.indexOf("|") + 1);
    return column.replaceInStrings("<none>", "").join('\n');
}

class DeskPages : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ocrpages::ensureGuiApp();
        outline = U2NetP_Create(4);
    }
    static void* outline;
    QTemporaryDir dir;
};
void* DeskPages::outline = nullptr;

}  // namespace

TEST_F(DeskPages, ExportsAndReadAloudKeepEveryWord)
{
    std::printf("%-34s %6s %6s %6s %6s %6s  %s\n", "page", "cli", "text", "word", "excel", "aloud", "page size");
    for (const DeskCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const ocrpages::Page page = deskpages::renderPage(c.content);
        const QString expected = page.lines.join('\n');
        const QImage scene = deskpages::photograph(page.image, c.degrees, c.falloff, c.light);
        const QString languages = languagesFor(c.content);
        ocrSetLanguages(languages.toLatin1().constData());
        ASSERT_EQ(fnInitOCR(), 0);

        scanpage::PageRequest request;
        request.frame = scene;
        request.rectify = true;
        request.outlineHandle = outline;
        request.orientation = c.orientation;
        const QImage straight = scanpage::makePage(request);
        ASSERT_FALSE(straight.isNull());
        const QString picture = dir.filePath("straight.png");
        ASSERT_TRUE(straight.save(picture));
        const double cli = ocrpages::shareRightInOrder(expected, commandLineText(picture, languages, dir.path()));

        // The export runs its own engine on the levelled page, the command line on
        // the saved picture: one glyph may fall either way between the two.
        const double oneToken = 1.0 / std::max(1, int(ocrpages::tokens(expected).size()));
        double kept[4] = {};
        const char* const suffixes[] = {"txt", "docx", "xlsx"};
        for (int f = 0; f < 3; ++f) {
            const QString got = exportedText(straight, dir.filePath(QStringLiteral("page.") + suffixes[f]));
            kept[f] = ocrpages::shareRightInOrder(expected, got);
            EXPECT_GE(kept[f], c.required) << suffixes[f] << "\n" << got.toStdString();
            EXPECT_GE(kept[f] + oneToken, cli) << suffixes[f] << "\n" << got.toStdString();
        }
        if (c.readAloud) {
            void* handle = OcrInit("model/ch_OCR_det_infer.onnx", "model/ch_OCR_cls_infer.onnx",
                                   "model/ch_OCR_rec_infer.onnx", "model/ch_ocr_keys.txt", 1);
            const QString got = readAloudRecognise(scene, handle);
            kept[3] = ocrpages::shareRightInOrder(expected, got);
            EXPECT_GE(kept[3], c.required) << "read aloud\n" << got.toStdString();
        }
        const QString aloud = c.readAloud ? QString::asprintf("%5.1f%%", 100 * kept[3]) : QStringLiteral("     -");
        std::printf("%-34s %5.1f%% %5.1f%% %5.1f%% %5.1f%% %s  %dx%d\n", c.name, 100 * cli, 100 * kept[0],
                    100 * kept[1], 100 * kept[2], qPrintable(aloud), straight.width(), straight.height());
        std::fflush(stdout);
    }
}
