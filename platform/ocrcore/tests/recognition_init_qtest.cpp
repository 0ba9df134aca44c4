// The recognition layers start on the system's Tesseract data, fail cleanly
// without it, find model files beside the program before the working folder,
// and tell a page's quarter turn.
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

#include "ocrengine.h"
#include "ocrpaths.h"
#include "pexoocrex.h"
#include "tilvorn.h"
#include "zentrope.h"

namespace {

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// A page of printed English, turned clockwise by quarter turns.
QString writePage(const QString& dir, int quarterTurns)
{
    QImage page(1400, 1000, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setPen(Qt::black);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(34);
    p.setFont(font);
    const char* lines[] = {
        "The quick brown fox jumps over the lazy dog near the river bank.",
        "Teachers show printed pages to the whole class with a camera.",
        "Every line of this page is plain text that reads from left to right.",
        "Orientation detection needs a few dozen characters to decide.",
        "Pack my box with five dozen liquor jugs before the lesson starts.",
        "A second paragraph follows, with numbers like 1234 and 5678.",
        "How vexingly quick daft zebras jump over the sleeping cat today.",
        "The end of the page is near; the last line is as long as others.",
    };
    int y = 80;
    for (const char* line : lines) {
        p.drawText(60, y, QString::fromLatin1(line));
        y += 110;
    }
    p.end();
    const QImage turned = page.transformed(QTransform().rotate(90 * quarterTurns));
    const QString path = dir + QString("/page_%1.png").arg(quarterTurns);
    turned.save(path);
    return path;
}

}  // namespace

class RecognitionInitTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: the layers keep an engine once one has loaded.
    void missingDataFailsCleanly()
    {
        QTemporaryDir empty;
        qputenv("TESSDATA_PREFIX", empty.path().toUtf8());
        QVERIFY(!ocrcore::languageAvailable("eng"));
        QCOMPARE(ocrcore::defaultLanguages(), std::string());
        ocrcore::Engine engine;
        QVERIFY(!engine.init("eng"));
        QVERIFY(!engine.ready());
        QCOMPARE(fnInitOCR(), -1);
        QCOMPARE(initModel_orientation(), -1);
        QVERIFY(OcrInit("model/a.onnx", "model/b.onnx", "model/c.onnx", "model/k.txt", 1) == nullptr);
        QCOMPARE(detect_orientation("/nonexistent.png"), -1);
        qunsetenv("TESSDATA_PREFIX");
    }

    void systemDataStartsEveryLayer()
    {
        QVERIFY(ocrcore::languageAvailable("eng"));
        QCOMPARE(fnInitOCR(), 0);
        QCOMPARE(initModel_orientation(), 0);
        QVERIFY(OcrInit("model/a.onnx", "model/b.onnx", "model/c.onnx", "model/k.txt", 1) != nullptr);
    }

    void modelFilesBesideTheProgramComeFirst()
    {
        QTemporaryDir work;
        const QString relative = "i6-model-lookup/det.onnx";
        const QString inProgramDir = QString::fromStdString(ocrcore::programDir()) + "/" + relative;
        const QString inWorkDir = work.path() + "/" + relative;
        const QString saved = QDir::currentPath();
        QDir::setCurrent(work.path());

        QCOMPARE(ocrcore::resolveModelPath(relative.toStdString()), std::string());
        touch(inWorkDir);
        QCOMPARE(QString::fromStdString(ocrcore::resolveModelPath(relative.toStdString())), inWorkDir);
        touch(inProgramDir);
        QCOMPARE(QString::fromStdString(ocrcore::resolveModelPath(relative.toStdString())), inProgramDir);

        QFile::remove(inProgramDir);
        QDir().rmdir(QFileInfo(inProgramDir).path());
        QDir::setCurrent(saved);
    }

    void orientationOfATurnedPage_data()
    {
        QTest::addColumn<int>("turns");
        QTest::newRow("upright") << 0;
        QTest::newRow("quarter clockwise") << 1;
        QTest::newRow("upside down") << 2;
        QTest::newRow("quarter anticlockwise") << 3;
    }

    void orientationOfATurnedPage()
    {
        QFETCH(int, turns);
        QTemporaryDir dir;
        QCOMPARE(detect_orientation(writePage(dir.path(), turns).toStdString()), turns);
    }
};

QTEST_MAIN(RecognitionInitTest)
#include "recognition_init_qtest.moc"
