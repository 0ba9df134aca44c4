// Image to PDF, read back with pdfinfo and pdfimages.
#include "mediaprobe.h"
#include "movrel.h"
#include "fullfolder.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class MovrelPdfTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString writeImage(const QString& name, int width, int height, int dotsPerMeter = 5906)
    {
        QImage image(width, height, QImage::Format_RGB888);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        image.fill(Qt::white);
        for (int y = 0; y < height; y += 8)
            for (int x = 0; x < width; ++x)
                image.setPixelColor(x, y, Qt::black);
        const QString path = dir_.filePath(name);
        return image.save(path) ? path : QString();
    }

private slots:
    void onePageHoldingTheImage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("dotsPerMeter");
        QTest::newRow("landscape jpeg, 150 dpi") << "page.jpg" << 600 << 300 << 5906;
        QTest::newRow("portrait png, odd size, 300 dpi") << "page.png" << 301 << 401 << 11811;
        QTest::newRow("non-ASCII names") << QString::fromUtf8("扫描.jpg") << 240 << 240 << 5906;
        QTest::newRow("A4 png, 95 dots a centimetre") << "a4.png" << 1995 << 2822 << 9500;
    }

    void onePageHoldingTheImage()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, dotsPerMeter);
        const QString image = writeImage(name, width, height, dotsPerMeter);
        QVERIFY(!image.isEmpty());
        const QString pdf = dir_.filePath(name + ".pdf");
        QVERIFY(Movrel_PDF(QFile::encodeName(image).constData(), QFile::encodeName(pdf).constData()));

        const QString info = QString::fromUtf8(runTool("pdfinfo", {pdf}));
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
        const QRegularExpressionMatch size = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+) pts").match(info);
        QVERIFY2(size.hasMatch(), qPrintable(info));
        // The page is the image at its own resolution: 72 points an inch.
        const double pointsPerDot = 72.0 / (dotsPerMeter * 0.0254);
        QVERIFY2(qAbs(size.captured(1).toDouble() - width * pointsPerDot) < 1.0, qPrintable(info));
        QVERIFY2(qAbs(size.captured(2).toDouble() - height * pointsPerDot) < 1.0, qPrintable(info));

        const QStringList images =
            QString::fromUtf8(runTool("pdfimages", {"-list", pdf})).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(images.size(), 3);  // two header lines and one image
        const QStringList columns = images.at(2).simplified().split(' ');
        QCOMPARE(columns.at(3).toInt(), width);
        QCOMPARE(columns.at(4).toInt(), height);
    }

    void failuresReportFalseAndWriteNothing_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("pdf");
        QTest::newRow("folder missing") << "good.png"
                                        << "missing/out.pdf";
        QTest::newRow("image missing") << "absent.png"
                                       << "absent.pdf";
        QTest::newRow("not an image") << "notimage.png"
                                      << "notimage.pdf";
    }

    void failuresReportFalseAndWriteNothing()
    {
        QFETCH(QString, image);
        QFETCH(QString, pdf);
        QVERIFY(!writeImage("good.png", 50, 50).isEmpty());
        QFile junk(dir_.filePath("notimage.png"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("plain text");
        junk.close();
        const QString out = dir_.filePath(pdf);
        QVERIFY(!Movrel_PDF(QFile::encodeName(dir_.filePath(image)).constData(), QFile::encodeName(out).constData()));
        QVERIFY(!QFileInfo::exists(out));
    }

    void fullDiskLeavesNoFile_data()
    {
        QTest::addColumn<FullDiskWay>("way");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("room");
        for (FullDiskWay way : {FullDiskWay::FileSizeLimit, FullDiskWay::SmallDisk})
            QTest::newRow(qPrintable(QString("large page, ") + fullDiskWayName(way))) << way << 600 << 32 * 1024;
        // A page small enough to wait in the writer's buffer: the write
        // seems to succeed, and only writing the buffer out fails.
        QTest::newRow("small page, file-size limit") << FullDiskWay::FileSizeLimit << 40 << 512;
    }

    // A disk with a few kilobytes left: the PDF does not fit, and no cut-off
    // file is left under its name or any other.
    void fullDiskLeavesNoFile()
    {
        QFETCH(FullDiskWay, way);
        QFETCH(int, side);
        QFETCH(int, room);
        QImage noise(side, side, QImage::Format_RGB888);
        quint32 seed = 3;
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                noise.setPixel(x, y, seed >> 8);
            }
        const QString image = dir_.filePath("noise.png");
        QVERIFY(noise.save(image));
        FullFolder full(way, room);
        if (full.path().isEmpty())
            QSKIP(qPrintable(full.whyNot()));
        const QString pdf = full.path() + "/noise.pdf";
        QVERIFY(!Movrel_PDF(QFile::encodeName(image).constData(), QFile::encodeName(pdf).constData()));
        QCOMPARE(full.files(), QStringList());
    }

    void missingArgumentsReportFalse()
    {
        QVERIFY(!Movrel_PDF(nullptr, "x.pdf"));
        QVERIFY(!Movrel_PDF("x.png", nullptr));
        QVERIFY(!Movrel_PDF("x.png", ""));
    }
};

QTEST_MAIN(MovrelPdfTest)
#include "movrel_pdf_qtest.moc"
