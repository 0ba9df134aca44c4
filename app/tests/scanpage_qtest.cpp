// The scan page's pipeline without the window: the user's rectangle, the
// outline rectification, the orientation turn, the four saved formats read
// back by independent readers, and the jobs' temporary files.
#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include "appcontext.h"
#include "pdf_reader.h"
#include "salvune.h"
#include "scan_scenes.h"
#include "scanjob.h"
#include "scanpage.h"
#include "scansave.h"
#include "tilvorn.h"

namespace {

// Every pixel tells its own position, so a cut shows where it came from.
QImage coordinateImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    // Red and green hold the low eight bits of x and y, blue their high bits, x's in the upper
    // four and y's in the lower. Pixel (1200, 600) becomes (176, 88, 66), since 66 = (4 << 4) | 2.
    // Colours stay unique up to 4096 x 4096; beyond that x >> 8 no longer fits its four bits and
    // positions repeat.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x & 255, y & 255, ((x >> 8) << 4) | (y >> 8)));
    return image;
}

// The name "x" only serves to learn the folder that privateTempPath uses; no such file is needed.
// The list is empty once no scan_page_* file is left there.
QStringList jobTempFiles()
{
    return QDir(QFileInfo(privateTempPath("x")).path()).entryList({"scan_page_*"}, QDir::Files);
}

}  // namespace

// Qt Test runs the private slots in order and calls a slot once for each row of its _data partner.
// The rectification tests share the outline handle made in initTestCase, and saved files go to one
// folder, so a test that reuses a file name there overwrites the earlier file.
class ScanPageTest : public QObject {
    Q_OBJECT

    void* outline = nullptr;
    QTemporaryDir out;

private slots:
    void initTestCase()
    {
        // A failed check here makes Qt Test skip all the test slots, so none of them runs with a
        // null outline handle.
        outline = U2NetP_Create(4);
        QVERIFY(outline);
        QCOMPARE(initModel_orientation(), 0);
    }

    void cutToSelection_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("selection");
        QTest::addColumn<int>("viewWidth");
        QTest::addColumn<QRect>("expected");  // null: the page unchanged
        // One factor for both axes, whatever the view's height.
        QTest::newRow("view half the frame")
            << QSize(1280, 720) << QRect(10, 20, 100, 50) << 640 << QRect(20, 40, 200, 100);
        // The factor is 1280 / 600 = 2.133, so 3 becomes 6.4 and 10 becomes 21.3; both lose their
        // fraction. Rounding up would give 7 and 22.
        QTest::newRow("products truncated") << QSize(1280, 720) << QRect(3, 3, 10, 10) << 600 << QRect(6, 6, 21, 21);
        QTest::newRow("no rectangle") << QSize(1280, 720) << QRect() << 640 << QRect();
        // Doubled, the rectangle is 200 x 200 at (1200, 600), but only 1280 - 1200 = 80 columns
        // and 720 - 600 = 120 rows are left in the frame.
        QTest::newRow("past the picture")
            << QSize(1280, 720) << QRect(600, 300, 100, 100) << 640 << QRect(1200, 600, 80, 120);
        // A QRect 50 wide and 0 high is empty but not null, so a check for null alone would let it
        // through.
        QTest::newRow("a line, no area") << QSize(1280, 720) << QRect(10, 10, 50, 0) << 640 << QRect();
        // The left edge lands at 700 * 2 = 1400, right of the 1280 columns, so nothing overlaps
        // and the whole frame is kept.
        QTest::newRow("wholly outside") << QSize(1280, 720) << QRect(700, 10, 50, 50) << 640 << QRect();
    }

    void cutToSelection()
    {
        QFETCH(QSize, frame);
        QFETCH(QRect, selection);
        QFETCH(int, viewWidth);
        QFETCH(QRect, expected);
        const QImage image = coordinateImage(frame.width(), frame.height());
        const QImage cut = scanpage::cutToSelection(image, selection, viewWidth);
        // The comparison covers size and every pixel, and neighbouring pixels of the coordinate
        // image differ, so a cut shifted by a single pixel fails.
        QCOMPARE(cut, expected.isNull() ? image : image.copy(expected));
    }

    void uprightTurnForAnswers()
    {
        // Answers 1 to 3 give 360 - 90 * answer, so 1 gives 270 and 3 gives 90. Any other number,
        // negative ones included, must leave the page unturned.
        const int cases[][2] = {{0, 0}, {1, 270}, {2, 180}, {3, 90}, {5, 0}, {-1, 0}, {4, 0}};
        for (const auto& c : cases)
            QCOMPARE(scanpage::uprightTurnFor(c[0]), c[1]);
    }

    void rectificationFindsTheSheet_data()
    {
        QTest::addColumn<QSize>("canvas");
        QTest::newRow("1920 x 1080") << QSize(1920, 1080);
        // Rows padded past width * 3: the layer must be told the real row length.
        QTest::newRow("odd width 1283 x 722") << QSize(1283, 722);
    }

    void rectificationFindsTheSheet()
    {
        QFETCH(QSize, canvas);
        const QImage frame = scantest::deskPicture(scantest::printedSheet(), 0, true, canvas);
        // QImage aligns rows to four bytes: at three bytes a pixel, 1283 pixels take 3849 bytes
        // and the row 3852, while 1920 pixels take 5760 and need no padding.
        QVERIFY(frame.bytesPerLine() >= frame.width() * 3);
        // The second field asks for the outline cut, the third lends the model handle for it, and
        // the fourth asks for the orientation turn. With the turn off, the upright result below
        // has to come from the cut alone.
        scanpage::PageRequest request{frame, true, outline, false, {}};
        const QImage page = scanpage::makePage(request);
        QVERIFY(scantest::isSheetAlone(page));
        QVERIFY(scantest::looksUpright(page));
    }

    void withoutASheetTheWholeFrameIsKept()
    {
        QImage desk(1280, 720, QImage::Format_RGB888);
        desk.fill(QColor(96, 74, 56));
        QCOMPARE(scanpage::makePage({desk, true, outline, false, {}}), desk);
        // Both steps are asked for here, so a null frame has to pass through the whole pipeline
        // and come out null.
        QVERIFY(scanpage::makePage({QImage(), true, outline, true, {}}).isNull());
    }

    void orientationTurnsTheSheetUpright_data()
    {
        QTest::addColumn<int>("turns");
        for (int t = 0; t < 4; ++t)
            QTest::addRow("%d quarter turns", t) << t;
    }

    void orientationTurnsTheSheetUpright()
    {
        QFETCH(int, turns);
        const QImage frame = scantest::deskPicture(scantest::printedSheet(), turns, true);
        const QImage page = scanpage::makePage({frame, true, outline, true, {}});
        QVERIFY(scantest::isSheetAlone(page));
        QVERIFY(scantest::looksUpright(page));
        // This looks at the folder and not at one job, so a scan_page_* file left by an earlier
        // test fails it too.
        QVERIFY(jobTempFiles().isEmpty());
    }

    void picturesAreRealFilesOfTheirFormat_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("readAs");
        QTest::newRow("JPEG") << 0 << "page.jpg" << QByteArray("jpeg");
        QTest::newRow("PNG") << 1 << "page.png" << QByteArray("png");
        QTest::newRow("TIFF") << 2 << "page.tiff" << QByteArray("tiff");
    }

    void picturesAreRealFilesOfTheirFormat()
    {
        QFETCH(int, format);
        QFETCH(QString, name);
        QFETCH(QByteArray, readAs);
        const QImage page = scantest::printedSheet();
        const QString path = out.filePath(name);
        QVERIFY(scanpage::savePage(page, path, format));
        QImageReader reader(path);
        // The reader then goes by the bytes and ignores the suffix: JPEG data saved as page.png
        // would be reported as jpeg.
        reader.setDecideFormatFromContent(true);
        QCOMPARE(reader.format(), readAs);
        // Only the size is compared, because JPEG does not keep exact pixels.
        QCOMPARE(reader.read().size(), page.size());
    }

    // One page of the page's proportions that shows the page.
    void pdfHoldsOnePageOfThePage()
    {
        const QImage page = scantest::printedSheet().copy(0, 0, 850, 600);  // not a paper size
        const QString path = out.filePath("page.pdf");
        QVERIFY(scanpage::savePage(page, path, scanpage::Pdf));
        const pdftest::PdfInfo info = pdftest::pdfInfo(path);
        QCOMPARE(info.pages, 1);
        // Only the ratio counts here, 850 / 600 = 1.417; pdfPrintsThePageOnItsPaper checks the
        // size in points.
        QVERIFY(qAbs(info.pagePoints.width() / info.pagePoints.height() - 850.0 / 600.0) < 0.01);
        const QImage render = pdftest::renderFirstPage(path, out.filePath("render"));
        QVERIFY(qAbs(double(render.width()) / render.height() - 850.0 / 600.0) < 0.01);
        // The heading bar, in fractions of the cut page.
        const double top = scantest::kHeadingBar.y() * scantest::kSheetSize.height() / 600.0;
        // kHeadingBar is in fractions of the full sheet, so it is taken to pixels and divided by
        // the cut's 600 rows. On a sheet 1200 high, 0.1 would be 120 pixels, or 0.2 of the cut.
        const double height = scantest::kHeadingBar.height() * scantest::kSheetSize.height() / 600.0;
        const QRectF bar(scantest::kHeadingBar.x(), top, scantest::kHeadingBar.width(), height);
        // The bar is shrunk on each side so that its soft or slightly shifted edges stay out of
        // the mean. The light patch checked next keeps an all-dark page from passing.
        QVERIFY(scantest::meanGrey(render, bar.adjusted(0.04, 0.02, -0.04, -0.02)) < 110);
        QVERIFY(scantest::meanGrey(render, QRectF(0.6, 0.0, 0.3, 0.05)) > 200);
        QVERIFY(jobTempFiles().isEmpty());
    }

    // A sheet cut out along its outline prints on its paper; a picture
    // without an outline at the scale of an A4 sheet across the camera's field.
    void pdfPrintsThePageOnItsPaper_data()
    {
        QTest::addColumn<QSize>("sheet");
        QTest::addColumn<int>("quarterTurns");
        QTest::addColumn<bool>("rectify");
        QTest::addColumn<QSizeF>("points");
        QTest::addColumn<double>("tolerance");  // points; a measured side varies with the outline
        const double mm = 72 / 25.4;
        QTest::newRow("A4") << QSize(850, 1202) << 0 << true << QSizeF(595, 842) << 2.0;
        QTest::newRow("A4 landscape") << QSize(850, 1202) << 1 << true << QSizeF(842, 595) << 2.0;
        QTest::newRow("Letter in perspective") << QSize(850, 1100) << 0 << true << QSizeF(612, 792) << 2.0;
        // The width is taken as A4's 210 mm, and the height follows from the sheet's shape: 210 *
        // 1000 / 850 = 247 mm.
        QTest::newRow("no standard sheet") << QSize(850, 1000) << 0 << true << QSizeF(210 * mm, 247 * mm) << 20.0;
        // The 297 mm long side of A4 spans the frame's width, and a 16:9 frame is then 297 * 9 /
        // 16 = 167.06 mm high.
        QTest::newRow("no outline looked for")
            << QSize(850, 1202) << 0 << false << QSizeF(297 * mm, 167.06 * mm) << 2.0;
    }

    void pdfPrintsThePageOnItsPaper()
    {
        QFETCH(QSize, sheet);
        QFETCH(int, quarterTurns);
        QFETCH(bool, rectify);
        QFETCH(QSizeF, points);
        QFETCH(double, tolerance);
        const QImage paper = scantest::printedSheet().scaled(sheet);
        // The row's name switches the perspective on, so renaming "Letter in perspective" can
        // change what is tested.
        const bool perspective = QByteArray(QTest::currentDataTag()).contains("perspective");
        const QImage frame = scantest::deskPicture(paper, quarterTurns, perspective);
        const QImage page = scanpage::makePage({frame, rectify, outline, false, {}});
        // The page differs in size from the frame exactly when the outline cut was asked for.
        // Without this check, a sheet that was not found would only show up as a wrong paper size.
        QVERIFY(rectify == (page.size() != frame.size()));
        const QString path = out.filePath("paper.pdf");
        // savePage is not given the request, so it gets the very image that makePage returned.
        QVERIFY(scanpage::savePage(page, path, scanpage::Pdf));
        const QSizeF got = pdftest::pdfInfo(path).pagePoints;
        QVERIFY2(qAbs(got.width() - points.width()) < tolerance && qAbs(got.height() - points.height()) < tolerance,
                 qPrintable(QStringLiteral("%1 x %2 pt").arg(got.width()).arg(got.height())));
    }

    void failedSavesAreReported()
    {
        const QImage page = scantest::printedSheet();
        QVERIFY(!scanpage::savePage(page, out.filePath("page.xyz"), scanpage::Jpeg));
        QVERIFY(!QFile::exists(out.filePath("page.xyz")));
        const QString missing = out.filePath("no/such/folder/page");
        // A missing folder must make all four formats report failure, the PDF as well as the
        // pictures.
        for (int format = 0; format < 4; ++format)
            QVERIFY2(!scanpage::savePage(page, missing + ".jpg", format), qPrintable(QString::number(format)));
        QVERIFY(!scanpage::savePage(QImage(), out.filePath("empty.png"), scanpage::Png));
        QVERIFY(!QFile::exists(out.filePath("empty.png")));
    }

    // OCR formats save nothing here: the page goes on to the OCR export.
    void jobsSaveOrHandThePageOn()
    {
        const QImage frame = scantest::deskPicture(scantest::printedSheet(), 0, false);
        const scanpage::JobOutcome saved =
            scanpage::runJob({{frame, true, outline, false, {}}, out.filePath("j.png"), 1});
        QVERIFY(saved.ok && QFile::exists(out.filePath("j.png")));
        // For an OCR format, ok means that the page was made, although no file is written; the
        // caller takes the page from the outcome.
        const scanpage::JobOutcome ocr =
            scanpage::runJob({{frame, true, outline, false, {}}, out.filePath("j.xlsx"), 5});
        QVERIFY(ocr.ok && scantest::isSheetAlone(ocr.page));
        QVERIFY(!QFile::exists(out.filePath("j.xlsx")));
        QVERIFY(!scanpage::runJob({{QImage(), true, outline, false, {}}, out.filePath("k.png"), 1}).ok);
        QVERIFY(!QFile::exists(out.filePath("k.png")));
    }
};

// The .moc include has to follow the class, because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same file.
QTEST_MAIN(ScanPageTest)
#include "scanpage_qtest.moc"
