#pragma once
// Reads a camera picture of a page every way the program does and measures
// each against the tesseract command line: the scan page's pipeline (outline
// cut, orientation) into the Text, Word and Excel exports, and read-aloud of
// the whole picture. Each figure is the share of the page's words (Chinese
// characters) recognised in order.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include "deskpages.h"
#include "ocrexport.h"
#include "ocrlanguages.h"
#include "officereaders.h"
#include "pexoocrex.h"
#include "readaloud.h"
#include "salvune.h"
#include "scanpage.h"
#include "zentrope.h"

namespace deskreading {

using deskpages::Content;

inline QString languagesFor(Content content)
{
    return content == Content::Chinese ? QStringLiteral("chi_sim+eng") : QStringLiteral("eng");
}

inline QString readUtf8(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The tesseract command line's text of a picture file.
inline QString commandLineText(const QString& image, const QString& languages, const QString& dir)
{
    QProcess tesseract;
    tesseract.start(QStringLiteral("tesseract"), {image, dir + "/cli", QStringLiteral("-l"), languages});
    if (!tesseract.waitForFinished(300000))
        return QString();
    return readUtf8(dir + "/cli.txt");
}

// The text an export wrote, read back with the file's own reader.
inline QString exportedText(const QImage& page, const QString& path)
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

enum Way { CommandLine, TextFile, WordFile, ExcelFile, ReadAloud, kWays };

struct Reading {
    double kept[kWays] = {-1, -1, -1, -1, -1};  // -1: not read that way
    QString text[kWays];
    QSize page;  // the scanned page's size
};

// The scene read every way; read-aloud only when asked (it has no orientation
// step, so it reads upright pages only). outline: a U2NetP_Create handle.
inline Reading readEveryWay(const QImage& scene, const QString& expected, Content content, bool orientation,
                            bool readAloud, void* outline, const QString& dir)
{
    Reading r;
    const QString languages = languagesFor(content);
    ocrSetLanguages(languages.toLatin1().constData());
    EXPECT_EQ(fnInitOCR(), 0);

    scanpage::PageRequest request;
    request.frame = scene;
    request.rectify = true;
    request.outlineHandle = outline;
    request.orientation = orientation;
    const QImage straight = scanpage::makePage(request);
    EXPECT_FALSE(straight.isNull());
    r.page = straight.size();
    const QString picture = dir + "/straight.png";
    EXPECT_TRUE(straight.save(picture));
    r.text[CommandLine] = commandLineText(picture, languages, dir);

    const char* const suffixes[] = {"txt", "docx", "xlsx"};
    for (int f = 0; f < 3; ++f)
        r.text[TextFile + f] = exportedText(straight, dir + QStringLiteral("/page.") + suffixes[f]);
    if (readAloud) {
        void* handle = OcrInit("model/ch_OCR_det_infer.onnx", "model/ch_OCR_cls_infer.onnx",
                               "model/ch_OCR_rec_infer.onnx", "model/ch_ocr_keys.txt", 1);
        r.text[ReadAloud] = readAloudRecognise(scene, handle, outline);
    }
    for (int w = 0; w < kWays; ++w)
        if (w != ReadAloud || readAloud)
            r.kept[w] = ocrpages::shareRightInOrder(expected, r.text[w]);
    return r;
}

inline void printHeader()
{
    std::printf("%-38s %6s %6s %6s %6s %6s  %s\n", "page", "cli", "text", "word", "excel", "aloud", "page size");
}

inline void printRow(const char* name, const Reading& r)
{
    std::printf("%-38s", name);
    for (double k : r.kept)
        std::printf(k < 0 ? "      -" : " %5.1f%%", 100 * k);
    std::printf("  %dx%d\n", r.page.width(), r.page.height());
    std::fflush(stdout);
}

// The goal: every export keeps at least share of the words and at least what
// the command line keeps on the saved picture, and so does read-aloud when it
// read. The export runs its own engine on the levelled page, the command line
// on the saved picture: one glyph may fall either way between the two.
inline void expectEveryWayKeeps(const Reading& r, const QString& expected, double share)
{
    const double oneToken = 1.0 / std::max(1, int(ocrpages::tokens(expected).size()));
    const char* const names[] = {"cli", "text", "word", "excel", "read aloud"};
    for (int w = TextFile; w < kWays; ++w) {
        if (r.kept[w] < 0)
            continue;
        EXPECT_GE(r.kept[w], share) << names[w] << "\n" << r.text[w].toStdString();
        if (w != ReadAloud) {
            // A page exactly one word behind passes whatever the rounding of its shares.
            EXPECT_GE(r.kept[w] + oneToken + 1e-9, r.kept[CommandLine]) << names[w] << "\n" << r.text[w].toStdString();
        }
    }
}

// The suites that read desk pages: one outline model for all their cases,
// and a folder of each case's own for the files the exports write.
class Suite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ocrpages::ensureGuiApp();
        outline = U2NetP_Create(4);
    }
    inline static void* outline = nullptr;
    QTemporaryDir dir;
};

}  // namespace deskreading
