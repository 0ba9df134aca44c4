// The comparison page's text layer: it paints its annotations except the one
// whose text box is open, paints nothing else, and lets the mouse through.
#include <QtTest>

#include "pizhuwidget.h"

namespace {

WenziPizhuStruct note(int x, int y, const QString& background)
{
    WenziPizhuStruct n;
    n.x = x;
    n.y = y;
    n.rect = QRect(x, y, 80, 40);
    n.text = "ab";
    n.textColor = "#231F20";
    n.backgroundColor = background;
    n.fontFamily = "DejaVu Sans";
    n.fontSize = 14;
    return n;
}

QImage paint(QWidget& w)
{
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

}  // namespace

class OverlayTest : public QObject {
    Q_OBJECT

private slots:
    void emptyOverlayLeavesTheTilesVisible()
    {
        MyDrawDuibiPizhu overlay;
        overlay.resize(200, 150);
        QVERIFY(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));
        const QImage image = paint(overlay);
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);
    }

    void theAnnotationBeingEditedIsLeftToItsTextBox()
    {
        MyDrawDuibiPizhu overlay;
        overlay.resize(200, 150);
        overlay.texts = {note(10, 10, "#0094FF"), note(100, 90, "#FF0000"), note(10, 90, "TRANSPARENT")};
        overlay.textEditIndex = 0;
        QImage image = paint(overlay);
        QCOMPARE(qAlpha(image.pixel(12, 12)), 0);                // being edited
        QCOMPARE(image.pixelColor(102, 92), QColor("#FF0000"));  // shown with its box
        QCOMPARE(qAlpha(image.pixel(12, 92)), 0);                // no box colour

        overlay.textEditIndex = -1;
        image = paint(overlay);
        QCOMPARE(image.pixelColor(12, 12), QColor("#0094FF"));
    }
};

QTEST_MAIN(OverlayTest)
#include "pizhu_overlay_qtest.moc"
