// The page as the engine gets it: lines turned a few degrees are turned
// level, small print is enlarged until the engine reads it well, and the
// frame around it is in its paper's shade.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <leptonica/allheaders.h>

#include <string>

#include "ocrengine.h"
#include "ocrpage.h"
#include "ocrrecognize.h"

namespace {

const QStringList kLines = {
    QStringLiteral("The quick brown fox jumps over the lazy dog near the river bank."),
    QStringLiteral("Teachers show printed pages to the whole class with a camera."),
    QStringLiteral("Every line of this page is plain text that reads from left to right."),
    QStringLiteral("Pack my box with five dozen liquor jugs before the lesson starts."),
    QStringLiteral("A second paragraph follows, with numbers like 1234 and 5678."),
    QStringLiteral("How vexingly quick daft zebras jump over the sleeping cat today."),
};

QGuiApplication& guiApp()
{
    static int argc = 1;
    static char name[] = "pageforengine_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return *app;
}

// A page of kLines in print of pixelSize, turned clockwise by degrees on white.
QImage printedPage(int pixelSize, double degrees = 0)
{
    guiApp();
    QImage page(1400, 1000, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        p.setPen(Qt::black);
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPixelSize(pixelSize);
        p.setFont(font);
        int y = 80;
        for (const QString& line : kLines) {
            p.drawText(60, y, line);
            y += 2 * pixelSize;
        }
    }
    QImage turned(page.size(), QImage::Format_RGB32);
    turned.fill(Qt::white);
    QPainter p(&turned);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(page.width() / 2.0, page.height() / 2.0);
    p.rotate(degrees);
    p.drawImage(QPointF(-page.width() / 2.0, -page.height() / 2.0), page);
    return turned;
}

QStringList words(const QString& text)
{
    return text.split(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), Qt::SkipEmptyParts);
}

// How many of the expected words the recognised text holds.
int wordsFound(const QStringList& expected, QString recognised)
{
    QStringList found = words(recognised);
    int n = 0;
    for (const QString& w : expected)
        if (found.removeOne(w))
            ++n;
    return n;
}

}  // namespace

// The engine reads lines turned three or more degrees clockwise, or six
// anticlockwise, as no text at all: a page the outline cut could not turn
// (a paper running past the picture's edge) came back empty.
TEST(PageForEngine, LinesTurnedAFewDegreesAreRead)
{
    QTemporaryDir dir;
    const QStringList expected = words(kLines.join(' '));
    for (const double degrees : {3.0, 4.0, -6.0}) {
        SCOPED_TRACE(degrees);
        const QString path = dir.path() + "/turned.png";
        ASSERT_TRUE(printedPage(30, degrees).save(path));
        ocrcore::RecognizeOptions options;
        options.border = 50;
        options.minLongSide = 1024;
        std::string text;
        ASSERT_TRUE(ocrcore::recognizeFile(ocrcore::sharedEngine("eng"), path.toStdString(), options, text));
        EXPECT_GE(wordsFound(expected, QString::fromStdString(text)), expected.size() * 95 / 100) << text;
    }
}

// Print of a whole sheet seen by a 1080p camera (marks of about 7 pixels)
// comes out at a size the engine reads well, with its resolution scaled
// alike; print that size or larger, and pages whose print size cannot be
// told, stay as they are.
TEST(PageForEngine, SmallPrintIsEnlarged)
{
    struct Case {
        int pixelSize;
        bool enlarged;
    };
    for (const Case c : {Case{15, true}, Case{30, false}}) {
        SCOPED_TRACE(c.pixelSize);
        const QImage page = printedPage(c.pixelSize);
        Pix* source = pixCreate(page.width(), page.height(), 8);
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                pixSetPixel(source, x, y, l_uint32(qGray(page.pixel(x, y))));
        pixSetResolution(source, 82, 82);
        Pix* prepared = ocrcore::pageForEngine(source, 0, 0);
        ASSERT_NE(prepared, nullptr);
        const float factor = float(pixGetWidth(prepared)) / float(page.width());
        if (c.enlarged) {
            EXPECT_GE(ocrcore::medianGlyphSize(prepared), 11);
            EXPECT_NEAR(pixGetXRes(prepared), 82 * factor, 2);
        } else {
            EXPECT_FLOAT_EQ(factor, 1.0f);
        }
        pixDestroy(&prepared);
        pixDestroy(&source);
    }
    EXPECT_EQ(ocrcore::enlargementForPrint(0, 1400, 1000), 1.0f);
    // Specks as small as print allows: enlarged, within bounds of size and time.
    EXPECT_EQ(ocrcore::enlargementForPrint(3, 1400, 1000), 3.0f);
    const float bounded = ocrcore::enlargementForPrint(3, 4000, 3000);
    EXPECT_GT(bounded, 1.0f);
    EXPECT_LE(4000.0 * 3000.0 * bounded * bounded, 24e6 * 1.001);
}

// Paper darkened by uneven light, read unlevelled: a white frame around it
// would push the engine's one threshold until the paper itself read as ink.
TEST(PageForEngine, FramedInItsPapersShade)
{
    const QImage page = printedPage(30);
    Pix* source = pixCreate(page.width(), page.height(), 8);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            pixSetPixel(source, x, y, l_uint32(qGray(page.pixel(x, y)) * 140 / 255));
    pixSetResolution(source, 150, 150);
    Pix* prepared = ocrcore::pageForEngine(source, 50, 0, /*level=*/false);
    ASSERT_NE(prepared, nullptr);
    l_uint32 corner = 0, edgeMiddle = 0;
    pixGetPixel(prepared, 2, 2, &corner);
    pixGetPixel(prepared, pixGetWidth(prepared) / 2, pixGetHeight(prepared) - 3, &edgeMiddle);
    EXPECT_NEAR(int(corner), 140, 8);
    EXPECT_NEAR(int(edgeMiddle), 140, 8);
    pixDestroy(&prepared);
    pixDestroy(&source);
}
