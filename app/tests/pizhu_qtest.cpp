// The pen canvas, checked by the pixels it paints: the seven shapes, the
// rubber, and undo, redo and clear over its strokes.
#include <QtTest>

#include "pizhuwidget.h"

namespace {

const QColor kRed(Qt::red);
const QColor kBlue(Qt::blue);

// What the canvas paints, over a transparent background.
QImage paint(PizhuWidget& canvas)
{
    QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    canvas.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QColor at(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

bool clear(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) == 0;
}

bool isColour(const QImage& image, int x, int y, const QColor& colour)
{
    const QColor c = at(image, x, y);
    return c.alpha() == 255 && c.rgb() == colour.rgb();
}

// A press, one move through the middle and a release.
void stroke(PizhuWidget& canvas, QPoint from, QPoint to)
{
    canvas.drawPress(from.x(), from.y());
    const QPoint mid = (from + to) / 2;
    canvas.drawMove(mid.x(), mid.y());
    canvas.drawRelease(to.x(), to.y());
}

// Between strokes the preview still draws the idle stroke, whose corners are
// both (0, 0): a shape tool leaves a dot the pen's size at the top-left
// corner, which lies under the top bar. Count pixels away from it.
int colouredPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (x > 8 || y > 8) && qAlpha(image.pixel(x, y)) != 0;
    return n;
}

}  // namespace

class PizhuTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PizhuWidget> canvas;

private slots:
    void init()
    {
        canvas = std::make_unique<PizhuWidget>();
        canvas->resize(100, 80);
        canvas->show();
        QVERIFY(QTest::qWaitForWindowExposed(canvas.get()));
    }

    void cleanup() { canvas.reset(); }

    void startsEmptyAndTransparentForMouse()
    {
        QVERIFY(canvas->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(canvas->drawType, DrawNone);
        QCOMPARE(canvas->strokeWidth, 9);
        QCOMPARE(canvas->strokeColor, kRed);
        QCOMPARE(colouredPixels(paint(*canvas)), 0);
    }

    void shapes_data()
    {
        // Each shape drawn from (20, 20) to (60, 50) with the default 9 px red pen;
        // the points that must be red and those that must stay clear.
        QTest::addColumn<int>("type");
        QTest::addColumn<QVector<QPoint>>("red");
        QTest::addColumn<QVector<QPoint>>("empty");
        QTest::newRow("freehand") << int(DrawPen) << QVector<QPoint>{{20, 20}, {40, 35}, {60, 50}}
                                  << QVector<QPoint>{{60, 20}, {20, 50}};
        QTest::newRow("solid circle, no outline")
            << int(DrawSolidCircle) << QVector<QPoint>{{40, 35}, {40, 22}, {22, 35}}
            << QVector<QPoint>{{40, 17}, {20, 20}, {63, 35}};
        QTest::newRow("hollow circle") << int(DrawHollowCircle) << QVector<QPoint>{{40, 20}, {20, 35}, {40, 16}}
                                       << QVector<QPoint>{{40, 35}, {2, 2}};
        QTest::newRow("solid rect, exactly its corners")
            << int(DrawSolidRect) << QVector<QPoint>{{20, 20}, {60, 50}, {40, 35}}
            << QVector<QPoint>{{19, 35}, {61, 35}, {40, 51}, {40, 19}};
        QTest::newRow("hollow rect") << int(DrawHollowRect) << QVector<QPoint>{{40, 20}, {40, 16}, {20, 35}, {60, 35}}
                                     << QVector<QPoint>{{40, 35}, {40, 10}};
        QTest::newRow("line") << int(DrawLine) << QVector<QPoint>{{20, 20}, {40, 35}, {60, 50}}
                              << QVector<QPoint>{{60, 20}, {20, 50}};
    }

    void shapes()
    {
        QFETCH(int, type);
        QFETCH(QVector<QPoint>, red);
        QFETCH(QVector<QPoint>, empty);
        canvas->setType(PmDrawType(type));
        stroke(*canvas, {20, 20}, {60, 50});
        QCOMPARE(canvas->strokes.size(), 1);
        const QImage image = paint(*canvas);
        for (const QPoint& p : red)
            QVERIFY2(isColour(image, p.x(), p.y(), kRed), qPrintable(QString("red at %1,%2").arg(p.x()).arg(p.y())));
        for (const QPoint& p : empty)
            QVERIFY2(clear(image, p.x(), p.y()), qPrintable(QString("clear at %1,%2").arg(p.x()).arg(p.y())));
    }

    void shapeInProgressIsPreviewedNotStored()
    {
        canvas->setType(DrawSolidRect);
        canvas->drawPress(10, 10);
        canvas->drawMove(30, 30);
        QVERIFY(canvas->strokes.isEmpty());
        QVERIFY(isColour(paint(*canvas), 20, 20, kRed));
    }

    void noShapeDrawsNothing()
    {
        stroke(*canvas, {20, 20}, {60, 50});
        QVERIFY(canvas->strokes.isEmpty());
        QVERIFY(canvas->strokeHistory.isEmpty());
        QCOMPARE(colouredPixels(paint(*canvas)), 0);
    }

    void singleClickStrokeHoldsTwoEqualPoints()
    {
        canvas->setType(DrawPen);
        canvas->drawPress(30, 30);
        canvas->drawRelease(30, 30);
        QCOMPARE(canvas->strokes.size(), 1);
        QCOMPARE(canvas->strokes.first().points, (QList<QPoint>{{30, 30}, {30, 30}}));
        QVERIFY(canvas->currentStroke.points.isEmpty());
    }

    void rubberErasesEarlierStrokesOnlyAndUndoBringsThemBack()
    {
        canvas->setType(DrawSolidRect);
        stroke(*canvas, {10, 10}, {90, 70});
        canvas->setType(DrawRubber);
        stroke(*canvas, {0, 40}, {99, 40});
        canvas->setType(DrawLine);
        canvas->setColor(kBlue);
        stroke(*canvas, {50, 0}, {50, 79});

        QImage image = paint(*canvas);
        QVERIFY(clear(image, 30, 40));            // erased along the rubber's path
        QVERIFY(isColour(image, 30, 20, kRed));   // rectangle away from the path
        QVERIFY(isColour(image, 50, 40, kBlue));  // the later line is whole
        QVERIFY(clear(image, 95, 40));            // the rubber leaves nothing of its own

        canvas->chexiao();  // the line
        canvas->chexiao();  // the rubber
        image = paint(*canvas);
        QVERIFY(isColour(image, 30, 40, kRed));
        QVERIFY(clear(image, 50, 5));
    }

    // Only the area that holds ink is painted again: an undone stroke inside
    // a remaining one's area, or a rubbed-out part, must not linger there.
    void undoneInkInsideAnotherStrokesAreaIsGone()
    {
        canvas->setType(DrawHollowRect);
        stroke(*canvas, {10, 10}, {90, 70});
        canvas->setType(DrawLine);
        canvas->setColor(kBlue);
        stroke(*canvas, {30, 40}, {70, 40});
        QVERIFY(isColour(paint(*canvas), 50, 40, kBlue));
        canvas->chexiao();
        QImage image = paint(*canvas);
        QVERIFY(clear(image, 50, 40));
        QVERIFY(isColour(image, 50, 10, kRed));
        canvas->huifu();
        canvas->setType(DrawRubber);
        stroke(*canvas, {50, 20}, {50, 60});
        image = paint(*canvas);
        QVERIFY(clear(image, 50, 40));
        QVERIFY(isColour(image, 35, 40, kBlue));
    }

    void widthAndColourApplyToLaterStrokesOnly()
    {
        canvas->setType(DrawLine);
        stroke(*canvas, {10, 10}, {90, 10});
        canvas->setWidth(21);
        canvas->setColor(kBlue);
        stroke(*canvas, {10, 50}, {90, 50});
        const QImage image = paint(*canvas);
        QVERIFY(isColour(image, 50, 10, kRed));
        QVERIFY(clear(image, 50, 17));            // 9 px: no further than 4 px out
        QVERIFY(isColour(image, 50, 58, kBlue));  // 21 px: 10 px out
    }

    void undoRedoClearFollowTheHistory()
    {
        canvas->setType(DrawSolidRect);
        QVERIFY(!canvas->canUndo() && !canvas->canRedo() && !canvas->canClear());
        stroke(*canvas, {5, 5}, {20, 20});
        stroke(*canvas, {60, 5}, {80, 20});
        QVERIFY(canvas->canUndo() && !canvas->canRedo() && canvas->canClear());

        canvas->qingkong();
        QCOMPARE(colouredPixels(paint(*canvas)), 0);
        QVERIFY(canvas->canUndo() && !canvas->canRedo() && !canvas->canClear());
        canvas->huifu();  // nothing to redo while cleared
        QVERIFY(canvas->isEmpty());

        canvas->chexiao();  // brings both back
        QImage image = paint(*canvas);
        QVERIFY(isColour(image, 10, 10, kRed) && isColour(image, 70, 10, kRed));

        canvas->chexiao();
        image = paint(*canvas);
        QVERIFY(isColour(image, 10, 10, kRed) && clear(image, 70, 10));
        QVERIFY(canvas->canRedo());

        canvas->huifu();
        image = paint(*canvas);
        QVERIFY(isColour(image, 70, 10, kRed));
        QVERIFY(!canvas->canRedo());
    }

    void clearingAnEmptyCanvasChangesNothing()
    {
        canvas->qingkong();
        QVERIFY(!canvas->strokesCleared);
        QVERIFY(!canvas->canUndo());
    }

    void resizingTheCanvasKeepsItsStrokes()
    {
        canvas->setType(DrawSolidRect);
        stroke(*canvas, {5, 5}, {20, 20});
        canvas->resize(200, 160);
        QApplication::processEvents();
        QCOMPARE(canvas->canvasPixmap.size(), QSize(200, 160));
        QVERIFY(isColour(paint(*canvas), 10, 10, kRed));
    }
};

QTEST_MAIN(PizhuTest)
#include "pizhu_qtest.moc"
