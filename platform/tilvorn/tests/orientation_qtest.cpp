// Pages of printed text turned by quarter turns come back as the turn that
// was applied, whatever the size of their print; pages without text, or
// without enough of it, are left as they are.
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include "tilvorn.h"

namespace {

const char* const kLines[] = {
    "The quick brown fox jumps over the lazy dog near the river bank.",
    "Teachers show printed pages to the whole class with a camera.",
    "Pack my box with five dozen liquor jugs before the lesson starts.",
    "How vexingly quick daft zebras jump over the sleeping cat today.",
};

// A portrait sheet filled with lines of print of the given pixel size.
QImage printedPage(int pixelSize)
{
    QImage page(850, 1100, QImage::Format_RGB888);
    page.fill(QColor(250, 250, 247));
    QPainter p(&page);
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(pixelSize);
    p.setFont(font);
    p.setPen(QColor(20, 20, 20));
    const int step = pixelSize * 3 / 2;
    for (int y = 60 + pixelSize, n = 0; y < page.height() - 60; y += step, ++n)
        p.drawText(60, y, QString::fromLatin1(kLines[n % 4]));
    return page;
}

QString saveTurned(const QTemporaryDir& dir, const QImage& page, int quarterTurns)
{
    const QString path = dir.filePath(QStringLiteral("page_%1.jpg").arg(quarterTurns));
    page.transformed(QTransform().rotate(90 * quarterTurns)).save(path);
    return path;
}

}  // namespace

class OrientationTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(initModel_orientation(), 0); }

    // 14 px print is what a page filling a 1080-line camera picture carries;
    // read as it comes it is taken for upside down.
    void turnedPagesAreRecognised_data()
    {
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<int>("turns");
        for (int size : {14, 22, 70})
            for (int turns = 0; turns < 4; ++turns)
                QTest::addRow("%d px, %d quarter turns", size, turns) << size << turns;
    }

    void turnedPagesAreRecognised()
    {
        QFETCH(int, pixelSize);
        QFETCH(int, turns);
        QTemporaryDir dir;
        QCOMPARE(detect_orientation(saveTurned(dir, printedPage(pixelSize), turns).toStdString()), turns);
    }

    // No text to go by: the page is not turned (0 or a negative answer).
    void pagesWithoutTextAreNotTurned_data()
    {
        QTest::addColumn<QImage>("page");
        QImage blank(850, 1100, QImage::Format_RGB888);
        blank.fill(QColor(250, 250, 247));
        QImage picture(850, 1100, QImage::Format_RGB888);
        QPainter p(&picture);
        QLinearGradient g(0, 0, 850, 1100);
        g.setColorAt(0, QColor(30, 90, 160));
        g.setColorAt(1, QColor(240, 200, 60));
        p.fillRect(picture.rect(), g);
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QPoint(425, 550), 200, 260);
        p.end();
        QTest::newRow("blank sheet") << blank;
        QTest::newRow("picture") << picture;
    }

    void pagesWithoutTextAreNotTurned()
    {
        QFETCH(QImage, page);
        QTemporaryDir dir;
        QVERIFY(detect_orientation(saveTurned(dir, page, 1).toStdString()) <= 0);
    }

    void unreadableFileHasNoAnswer()
    {
        QTemporaryDir dir;
        QFile junk(dir.filePath("junk.jpg"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a picture");
        junk.close();
        QVERIFY(detect_orientation(junk.fileName().toStdString()) < 0);
        QVERIFY(detect_orientation(dir.filePath("missing.jpg").toStdString()) < 0);
    }
};

QTEST_MAIN(OrientationTest)
#include "orientation_qtest.moc"
