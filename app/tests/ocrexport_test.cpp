// The OCR export without a window: routing by the output name, rendered
// English and Chinese pages exported as text, Word and Excel files and read
// back with independent readers, empty pages, and places that cannot be
// written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

#include "appcontext.h"
#include "jobimage.h"
#include "ocrexport.h"
#include "ocrlanguages.h"
#include "ocrpages.h"
#include "ocrengine.h"
#include "officereaders.h"
#include "pexoocrex.h"
#include "readaloud.h"
#include "speechsynth.h"

namespace {

using ocrexport::Format;

QString readUtf8(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

ocrexport::Result exportPage(const QImage& page, const QString& path, Format chosen = Format::Excel)
{
    ocrexport::Job job;
    job.page = page;
    job.outputPath = path;
    job.chosen = chosen;
    return ocrexport::run(job);
}

// The text each reader finds in the three files, joined by line feeds.
struct ReadBack {
    QString text, word, excel;
    QStringList sheets;
};

ReadBack exportAllThree(const QImage& page, const QString& dir)
{
    ReadBack back;
    for (const char* suffix : {"txt", "docx", "xlsx"}) {
        const QString path = dir + "/page." + suffix;
        const ocrexport::Result result = exportPage(page, path);
        EXPECT_EQ(result.ret, 0) << suffix;
        EXPECT_EQ(result.outputPath, path);
    }
    back.text = readUtf8(dir + "/page.txt");
    back.word = officereaders::docxParagraphs(dir + "/page.docx").join('\n');
    QStringList sheetsAndColumn = officereaders::xlsxSheetsAndColumnA(dir + "/page.xlsx");
    const int bar = sheetsAndColumn.indexOf("|");
    back.sheets = sheetsAndColumn.mid(0, bar);
    back.excel = sheetsAndColumn.mid(bar + 1).replaceInStrings("<none>", "").join('\n');
    return back;
}

// At least 95% of the page's words (Chinese: characters) in order, and its
// lines, in each of the three files.
void expectEveryFormatReadsBack(const ocrpages::Page& page, const QString& dir)
{
    const QString expected = page.lines.join('\n');
    const ReadBack back = exportAllThree(page.image, dir);
    for (const QString& got : {back.text, back.word, back.excel}) {
        EXPECT_GE(ocrpages::shareRightInOrder(expected, got), 0.95) << got.toStdString();
        EXPECT_EQ(ocrpages::textLines(got).size(), page.lines.size()) << got.toStdString();
    }
    EXPECT_EQ(back.sheets, QStringList{"Sheet1"});
}

class OcrExport : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ocrpages::ensureGuiApp();
        ocrSetLanguages("chi_sim+eng");
        ASSERT_EQ(fnInitOCR(), 0);
    }
    QTemporaryDir dir;
};

}  // namespace

TEST(OcrExportFormat, FollowsTheFileNameThenTheChosenFormat)
{
    struct Case {
        const char* path;
        Format chosen;
        Format expected;
    };
    const Case cases[] = {
        {"/home/a.b/scan_00001.xlsx", Format::Text, Format::Excel},
        {"/home/a.b/scan_00001.txt", Format::Excel, Format::Text},
        {"/home/u/my.scan_00001.txt", Format::Word, Format::Text},
        {"/home/u/report.TXT", Format::Excel, Format::Text},
        {"/home/u/report.Docx", Format::Excel, Format::Word},
        {"/home/u/report.XLSX", Format::Word, Format::Excel},
        {"/home/u.docx/report", Format::Text, Format::Text},
        {"/home/u/report.pdf", Format::Word, Format::Word},
        {"/home/u/report.", Format::Excel, Format::Excel},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ocrexport::formatFor(QString::fromUtf8(c.path), c.chosen), c.expected) << c.path;
}

TEST_F(OcrExport, EnglishPageReadsBackFromEveryFormat)
{
    expectEveryFormatReadsBack(ocrpages::englishPage(), dir.path());
    // Plain UTF-8 with this platform's line ends, no byte-order mark.
    const QByteArray bytes = readBytes(dir.filePath("page.txt"));
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(bytes.contains('\r'));
}

TEST_F(OcrExport, ChinesePageReadsBackFromEveryFormat)
{
    expectEveryFormatReadsBack(ocrpages::chinesePage(), dir.path());
}

TEST_F(OcrExport, BlankPageGivesEmptyFiles)
{
    QImage blank(1200, 1600, QImage::Format_RGB888);
    blank.fill(Qt::white);
    const ReadBack back = exportAllThree(blank, dir.path());
    EXPECT_EQ(back.text, QString());
    EXPECT_EQ(back.word, QString());
    EXPECT_EQ(back.excel, QString());
    EXPECT_EQ(back.sheets, QStringList{"Sheet1"});
}

TEST_F(OcrExport, FailuresAreReportedNotSaved)
{
    const QImage page = ocrpages::englishPage().image;
    // A folder that is a file cannot be written to, whoever runs the test.
    const QString notAFolder = dir.filePath("plain");
    QFile f(notAFolder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    for (const char* name : {"/page.txt", "/page.docx", "/page.xlsx"})
        EXPECT_EQ(exportPage(page, notAFolder + name).ret, 2) << name;
    EXPECT_EQ(exportPage(QImage(), dir.filePath("page.txt")).ret, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("page.txt")));
}

TEST_F(OcrExport, ExistingFilesAreReplacedAndNoPageImageStays)
{
    const QString path = dir.filePath("page.txt");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
    old.close();
    QImage blank(800, 1000, QImage::Format_RGB888);
    blank.fill(Qt::white);
    ASSERT_EQ(exportPage(blank, path).ret, 0);
    EXPECT_EQ(readBytes(path), QByteArray());
    // Each job's page image goes with the job.
    const QDir temp(QFileInfo(AppContext::instance()->ocrTempImagePath).path());
    EXPECT_TRUE(temp.entryList({"a_ocr123*"}, QDir::Files).isEmpty());
}

// The engine judges text sizes by the resolution the page image carries.
TEST(OcrExportPageImage, KeepsThePagesResolution)
{
    QImage page(600, 800, QImage::Format_RGB888);
    page.fill(Qt::white);
    page.setDotsPerMeterX(7874);   // 200 dots per inch
    page.setDotsPerMeterY(11811);  // 300
    JobImage image;
    ASSERT_TRUE(image.saveStraightened(page));
    const QImage saved(image.path());
    EXPECT_NEAR(saved.dotsPerMeterX(), 7874, 20);
    EXPECT_NEAR(saved.dotsPerMeterY(), 11811, 20);
}

// The page reaches the engine as it was: a second lossy compression of a
// camera's picture blurs small print enough to cost words.
TEST(OcrExportPageImage, KeepsSmallPrintSharp)
{
    // A sheet as a 1080p camera sees it.
    const QImage page = ocrpages::chinesePage().image.scaled(680, 962, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    JobImage image;
    ASSERT_TRUE(image.saveStraightened(page));
    QImage straightened = page;
    const QImage grey = AppContext::deskewImage(straightened).convertToFormat(QImage::Format_Grayscale8);
    const QImage saved = QImage(image.path()).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_EQ(saved.size(), grey.size());
    int worst = 0;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            worst = std::max(worst, std::abs(int(saved.constScanLine(y)[x]) - int(grey.constScanLine(y)[x])));
    // The usual quality is off by dozens of levels at the strokes' edges.
    EXPECT_LE(worst, 4);
}

TEST(OcrExportWriters, WorkbookRowsFollowTheLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rows.xlsx");
    // Every line has its row; an empty line's row holds no cell.
    ASSERT_TRUE(ocrexport::writeWorkbook(path, QString::fromUtf8("a\n\nb <&> \x01\"q\"\n文字\n")));
    EXPECT_EQ(officereaders::xlsxSheetsAndColumnA(path),
              (QStringList{"Sheet1", "|", "a", "<none>", "b <&> \"q\"", QString::fromUtf8("文字")}));
}

TEST(OcrExportWriters, TextIsUtf8WithPlatformLineEnds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.txt");
    ASSERT_TRUE(ocrexport::writeText(path, QString::fromUtf8("第一行\nline two\n")));
#ifdef Q_OS_WIN
    EXPECT_EQ(readBytes(path), QByteArray("\xe7\xac\xac\xe4\xb8\x80\xe8\xa1\x8c\r\nline two\r\n"));
#else
    EXPECT_EQ(readBytes(path), QByteArray("\xe7\xac\xac\xe4\xb8\x80\xe8\xa1\x8c\nline two\n"));
#endif
}

// Recognition and speech follow the interface language as the translator
// reads it: only a stored 1 is Chinese.
TEST(RecognitionLanguage, FollowsTheInterfaceLanguageSetting)
{
    struct Case {
        const char* stored;
        const char* languages;
        const char* voice;
    };
    const Case cases[] = {
        {"1", "chi_sim+eng", "cmn"},
        {"0", "eng", "en"},
        {"2", "eng", "en"},
        {"x", "eng", "en"},
    };
    for (const Case& c : cases) {
        AppContext::writeSetting(QStringLiteral("root/language"), QString::fromLatin1(c.stored));
        applyRecognitionLanguages();
        EXPECT_EQ(ocrcore::currentLanguages(), std::string(c.languages)) << c.stored;
        EXPECT_EQ(speech::voiceForLanguage(interfaceLanguage()), QString::fromLatin1(c.voice)) << c.stored;
    }
    ocrSetLanguages("chi_sim+eng");
}
