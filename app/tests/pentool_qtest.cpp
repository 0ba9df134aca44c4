// The pen tool in the main window: opening and closing, the seven shapes in
// the palette's colours and widths, the rubber, undo, redo and clear through
// the undo dialog, the colour pop-up, and the pen following a page switch.
// Strokes go in through the canvas operations the window's mouse handlers
// call, and are checked by the window's pixels on the white whiteboard.
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "chexiaodialog.h"
#include "huabidialog.h"
#include "toolwindow.h"
#include "yansedialog.h"
#include "toolmode.h"

namespace {

// Drives the pen tool in a real window and checks what ends up on screen. A test picks shape,
// width and colour by clicking the dialogs, draws with drag(), then compares grabbed pixels, the
// canvas's stroke list and the undo dialog's icons. One window serves all the tests: init() opens
// the tool on page 1, and cleanup() closes it and empties the canvases. The same call,
// func_toolBar_huabipizhu(), both opens and closes the tool, so a test has to know which state it
// is in.
constexpr int kWait = 60000;  // bound only: waits end as soon as their condition holds

const QColor kWhite(Qt::white);

// Expected colours come from the same table the swatches index, so test rows carry palette
// indices.
QColor palette(int index)
{
    return QColor(AppContext::instance()->colorNameAt(index));
}

}  // namespace

// Closing the tool destroys its dialogs and opening it makes new ones, so fetch them through
// window() at each use. Where a test has to outlive a dialog it holds a QPointer, which turns null
// on deletion.
class PenToolTest : public QObject {
    Q_OBJECT

    ToolWindow tw;

    Tavrenix* window() { return tw.window.get(); }
    Ui_Tavrenix* ui() { return tw.ui(); }

    // The palette's colour button, then a swatch of the pop-up it opens.
    void chooseColour(int index)
    {
        // The click creates the pop-up, so its pointer is checked before a swatch is reached
        // through it. The swatch number is the palette index.
        clickNamed(window()->huabiDialog, "btn_yanse");
        QVERIFY(window()->yanseDialog);
        QVERIFY(window()->yanseDialog->isVisible());
        QTest::mouseClick(window()->yanseDialog->swatches[index], Qt::LeftButton);
    }

    // What the window's mouse handlers do for a drag with the pen open.
    void drag(QPoint from, QPoint to)
    {
        // Strokes land on the canvas of the page now showing, so switch pages before drawing.
        PizhuWidget* canvas = tw.canvas(ui()->present_stacked->currentIndex());
        canvas->drawPress(from.x(), from.y());
        const QPoint mid = (from + to) / 2;
        canvas->drawMove(mid.x(), mid.y());
        canvas->drawRelease(to.x(), to.y());
        // Brings the undo dialog's icons up to date with the new stroke; verifyUndoDialog() reads
        // them afterwards.
        window()->func_toolBar_huabipizhu_setStateChexiaoDialog();
    }

    // Tells a button's state by its picture: file 2 is the lit one, file 1 the dimmed one. The
    // qingkong button's pictures are named clear, hence the exception. Wrapping the name in
    // QString makes the comparison one of text and not of pointers.
    bool shows(const char* button, int on)
    {
        auto* b = window()->chexiaoDialog->findChild<QPushButton*>(button);
        const QString file = QStringLiteral(":/static/chexiao/%1%2.png")
                                 .arg(button == QString("qingkong") ? "clear" : button)
                                 .arg(on ? 2 : 1);
        return b->icon().pixmap(24, 24).toImage() == QIcon(file).pixmap(24, 24).toImage();
    }

    // The arguments follow the order undo, redo, clear; true expects the lit picture.
    void verifyUndoDialog(bool undo, bool redo, bool clear)
    {
        QVERIFY(shows("chexiao", undo));
        QVERIFY(shows("huifu", redo));
        QVERIFY(shows("qingkong", clear));
    }

private slots:
    void initTestCase() { tw.build(); }

    // Runs before each test and each data row. The page is chosen before the tool opens, so that
    // the pen starts on the whiteboard's canvas, and the mode check proves that the call opened
    // the tool rather than closed it.
    void init()
    {
        ui()->present_stacked->setCurrentIndex(1);
        window()->func_toolBar_huabipizhu();
        QCOMPARE(annotation().toolMode(), int(ToolPen));
    }

    void cleanup()
    {
        // A test may have closed the tool itself; calling this then would open it again.
        if (window()->huabiDialog)
            window()->func_toolBar_huabipizhu();
        for (int page = 0; page < 3; ++page) {
            PizhuWidget* canvas = tw.canvas(page);
            // Emptied directly, because the clear button would leave a clear that can be undone,
            // and the next test expects all three icons dimmed.
            canvas->strokes.clear();
            canvas->strokeHistory.clear();
            canvas->strokesCleared = false;
        }
    }

    void cleanupTestCase() { tw.teardown(); }

    void opensAboveTheToolBarAndClosesKeepingStrokes()
    {
        const AppContext* ctx = AppContext::instance();
        HuabiDialog* pen = window()->huabiDialog;
        ChexiaoDialog* undo = window()->chexiaoDialog;
        // The two dialogs are centred as one block, 600 + 20 + 236 = 856 wide. On a screen 1920
        // wide the pen dialog starts 532 from the window's left and the undo dialog at 532 + 620 =
        // 1152.
        const int x = window()->x() + (ctx->screenWidth - 600 - 236 - 20) / 2;
        const int y = window()->y() + ctx->screenHeight - ui()->tool_bar->height() - 56 - 32;
        QCOMPARE(pen->geometry(), QRect(x, y, 600, 56));
        QCOMPARE(undo->geometry(), QRect(x + 620, y, 236, 56));
        QVERIFY(pen->isVisible() && undo->isVisible());
        QCOMPARE(ui()->btn_pizhu_huabi->styleSheet(), QString(kToolButtonOpenStyle));
        QCOMPARE(ui()->present_page2->cursor().shape(), Qt::BitmapCursor);
        PizhuWidget* canvas = tw.canvas(1);
        QCOMPARE(canvas->drawType, DrawPen);
        // 13 is the width of button 3, and red is palette index 1.
        QCOMPARE(canvas->strokeWidth, 13);
        QCOMPARE(canvas->strokeColor, QColor("#FF0000"));
        verifyUndoDialog(false, false, false);

        drag(QPoint(300, 300), QPoint(500, 300));
        verifyUndoDialog(true, false, true);

        // The QPointer going null shows that the dialog was deleted, not just hidden.
        QPointer<HuabiDialog> closedPen = pen;
        window()->func_toolBar_huabipizhu();
        QVERIFY(!closedPen);
        QVERIFY(!window()->huabiDialog && !window()->chexiaoDialog);
        QCOMPARE(annotation().toolMode(), int(ToolNone));
        QCOMPARE(ui()->btn_pizhu_huabi->styleSheet(), QString(kToolButtonClosedStyle));
        QCOMPARE(ui()->present_page2->cursor().shape(), Qt::ArrowCursor);
        for (int page = 0; page < 3; ++page)
            QCOMPARE(tw.canvas(page)->drawType, DrawNone);
        // Closing resets the draw type on all three pages but leaves the stroke stored and
        // painted.
        QCOMPARE(canvas->strokes.size(), 1);
        QCOMPARE(pixelAt(tw.grab(), QPoint(400, 300)), QColor("#FF0000"));
    }

    // Each row lists points that must carry the chosen colour and points that must stay white.
    // They sit close to the edges of the ink, so a wrong width or a filled shape shows up.
    void drawsEachShapeInTheChosenColourAndWidth_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("width");   // width button 1..5: 5 to 21 px
        QTest::addColumn<int>("colour");  // palette index
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QList<QPoint>>("inked");
        QTest::addColumn<QList<QPoint>>("blank");
        // Thin and thick freehand lines: the ink reaches half the width each side.
        QTest::newRow("thin pen") << "btn_huabi" << 1 << 6 << QPoint(300, 300) << QPoint(500, 300)
                                  << QList<QPoint>{{400, 300}, {400, 302}} << QList<QPoint>{{400, 305}, {250, 300}};
        // 21 px reach 10 to each side of y = 300: 310 is inked and 313 is not.
        QTest::newRow("thick pen") << "btn_huabi" << 5 << 3 << QPoint(300, 300) << QPoint(500, 300)
                                   << QList<QPoint>{{400, 300}, {400, 310}} << QList<QPoint>{{400, 313}};
        // The circle has its centre at 400,300 and radius 100. The point 305,205 is inside the
        // bounding square but about 134 from the centre.
        QTest::newRow("solid circle") << "btn_shixinyuan" << 2 << 4 << QPoint(300, 200) << QPoint(500, 400)
                                      << QList<QPoint>{{400, 300}, {310, 300}} << QList<QPoint>{{305, 205}};
        // The 13 px outline straddles the circle's edge, 6 px each way, so 306 is inked and 310 is
        // already hollow.
        QTest::newRow("hollow circle") << "btn_kongxinyuan" << 3 << 7 << QPoint(300, 200) << QPoint(500, 400)
                                       << QList<QPoint>{{300, 300}, {306, 300}, {400, 200}}
                                       << QList<QPoint>{{400, 300}, {310, 300}};
        // A solid rectangle covers its two corners exactly and gains nothing from the pen width,
        // so one pixel outside is white.
        QTest::newRow("solid rectangle") << "btn_shixinjuxing" << 1 << 2 << QPoint(300, 200) << QPoint(500, 400)
                                         << QList<QPoint>{{400, 300}, {300, 200}, {500, 400}}
                                         << QList<QPoint>{{299, 300}, {400, 401}};
        // The 21 px outline covers 290 to 310 around the left edge at 300.
        QTest::newRow("hollow rectangle")
            << "btn_kongxinjuxing" << 5 << 13 << QPoint(300, 200) << QPoint(500, 400)
            << QList<QPoint>{{300, 300}, {310, 300}, {290, 300}, {400, 400}} << QList<QPoint>{{400, 300}, {312, 300}};
        // The point 400,320 is about 14 px from the diagonal, beyond half of the 17 px width.
        QTest::newRow("line") << "btn_zhixian" << 4 << 1 << QPoint(300, 200) << QPoint(500, 400)
                              << QList<QPoint>{{400, 300}, {300, 200}} << QList<QPoint>{{400, 320}};
    }

    void drawsEachShapeInTheChosenColourAndWidth()
    {
        QFETCH(QString, shape);
        QFETCH(int, width);
        QFETCH(int, colour);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QList<QPoint>, inked);
        QFETCH(QList<QPoint>, blank);
        clickNamed(window()->huabiDialog, qPrintable(shape));
        clickNamed(window()->huabiDialog, qPrintable(QStringLiteral("btn_bicu_%1").arg(width)));
        chooseColour(colour);
        // Picking a swatch hides the pop-up.
        QVERIFY(!window()->yanseDialog->isVisible());
        QCOMPARE(annotation().penColorIndex(), colour);

        drag(from, to);
        const QImage image = tw.grab();
        for (const QPoint& p : inked)
            QVERIFY2(pixelAt(image, p) == palette(colour),
                     qPrintable(QStringLiteral("ink at %1,%2").arg(p.x()).arg(p.y())));
        for (const QPoint& p : blank)
            QVERIFY2(pixelAt(image, p) == kWhite, qPrintable(QStringLiteral("blank at %1,%2").arg(p.x()).arg(p.y())));
        const HuabiPizhuStruct& stroke = tw.canvas(1)->strokes.last();
        QCOMPARE(stroke.width, width * 4 + 1);
        QCOMPARE(stroke.color, palette(colour));
    }

    void rubberErasesEarlierStrokesOnlyAndUndoBringsThemBack()
    {
        drag(QPoint(300, 300), QPoint(500, 300));  // red across
        // The rubber is 21 px wide here and runs down x = 400, so it cuts the red line there and
        // leaves 350,300 alone. The blue stroke crosses the same path later and must stay whole.
        clickNamed(window()->huabiDialog, "btn_xiangpicha");
        clickNamed(window()->huabiDialog, "btn_bicu_5");
        drag(QPoint(400, 200), QPoint(400, 400));  // rub down through it
        clickNamed(window()->huabiDialog, "btn_huabi");
        chooseColour(6);
        drag(QPoint(380, 350), QPoint(420, 350));  // blue after the rubber
        QImage image = tw.grab();
        QCOMPARE(pixelAt(image, QPoint(400, 300)), kWhite);
        QCOMPARE(pixelAt(image, QPoint(350, 300)), QColor("#FF0000"));
        QCOMPARE(pixelAt(image, QPoint(400, 350)), palette(6));

        // The rubber's pass is a stroke in the history like the others. The first undo takes off
        // the blue line and the second the rubber, which brings the red back.
        QTest::mouseClick(window()->chexiaoDialog->findChild<QPushButton*>("chexiao"), Qt::LeftButton);
        QTest::mouseClick(window()->chexiaoDialog->findChild<QPushButton*>("chexiao"), Qt::LeftButton);
        image = tw.grab();
        QCOMPARE(pixelAt(image, QPoint(400, 300)), QColor("#FF0000"));
        QCOMPARE(pixelAt(image, QPoint(400, 350)), kWhite);
    }

    void undoRedoAndClearThroughTheUndoDialog()
    {
        auto press = [&](const char* name) {
            QTest::mouseClick(window()->chexiaoDialog->findChild<QPushButton*>(name), Qt::LeftButton);
        };
        PizhuWidget* canvas = tw.canvas(1);
        for (int y : {250, 300, 350})
            drag(QPoint(300, y), QPoint(500, y));
        press("chexiao");
        QCOMPARE(canvas->strokes.size(), 2);
        verifyUndoDialog(true, true, true);
        QCOMPARE(pixelAt(tw.grab(), QPoint(400, 350)), kWhite);
        press("huifu");
        QCOMPARE(canvas->strokes.size(), 3);
        verifyUndoDialog(true, false, true);

        press("qingkong");
        QVERIFY(canvas->strokes.isEmpty());
        // Clearing counts as a step that can be undone, so undo stays lit although no stroke is
        // left.
        verifyUndoDialog(true, false, false);
        QCOMPARE(pixelAt(tw.grab(), QPoint(400, 250)), kWhite);
        press("huifu");  // nothing to redo after a clear
        QVERIFY(canvas->strokes.isEmpty());
        // One undo after a clear returns all three strokes at once, not just the last.
        press("chexiao");
        QCOMPARE(canvas->strokes.size(), 3);
        QCOMPARE(pixelAt(tw.grab(), QPoint(400, 350)), QColor("#FF0000"));

        // A stroke after an undo ends the redo branch.
        press("chexiao");
        // Two strokes remain after the undo and this one makes three. Redo must then add nothing:
        // the last stroke starts at y = 400, not at the undone 350.
        drag(QPoint(300, 400), QPoint(500, 400));
        verifyUndoDialog(true, false, true);
        press("huifu");
        QCOMPARE(canvas->strokes.size(), 3);
        QCOMPARE(canvas->strokes.last().points.first(), QPoint(300, 400));
    }

    void aPageSwitchCarriesThePenToThatPageCanvas()
    {
        clickNamed(window()->huabiDialog, "btn_kongxinjuxing");
        clickNamed(window()->huabiDialog, "btn_bicu_5");
        chooseColour(6);
        drag(QPoint(300, 200), QPoint(500, 400));

        // What the present-mode switch does with the pen open.
        ui()->present_stacked->setCurrentIndex(2);
        // A canvas holds its own pen settings and strokes. The first call shows the new page's
        // undo state, and the second hands it the chosen shape, width and colour.
        window()->func_toolBar_huabipizhu_setStateChexiaoDialog();
        window()->func_toolBar_huabipizhu_setPen();
        PizhuWidget* comparison = tw.canvas(2);
        QCOMPARE(comparison->drawType, DrawHollowRect);
        QCOMPARE(comparison->strokeWidth, 21);
        QCOMPARE(comparison->strokeColor, palette(6));
        // All dimmed, although page 1 still has a stroke: the dialog follows the page that is
        // showing.
        verifyUndoDialog(false, false, false);
        drag(QPoint(100, 100), QPoint(200, 200));
        QCOMPARE(comparison->strokes.size(), 1);
        QCOMPARE(tw.canvas(1)->strokes.size(), 1);
        QCOMPARE(pixelAt(tw.grab(), QPoint(100, 150)), palette(6));
    }

    void colourPopupFollowsTheWindowAndLastsWhileTheToolIsOpen()
    {
        window()->func_toolBar_huabipizhu();  // closed, to reopen with the window moved
        window()->move(40, 30);
        // The window system may apply a move late, and the dialogs are placed from the window's
        // position, so wait before reopening.
        QTRY_COMPARE_WITH_TIMEOUT(window()->pos(), QPoint(40, 30), kWait);
        window()->func_toolBar_huabipizhu();
        chooseColour(6);
        QPointer<YanseDialog> first = window()->yanseDialog;
        clickNamed(window()->huabiDialog, "btn_yanse");
        QVERIFY(!first);  // a fresh pop-up each time
        const AppContext* ctx = AppContext::instance();
        YanseDialog* popup = window()->yanseDialog;
        // The pop-up starts 600 - 156 - 28 = 416 px right of the pen dialog's left edge, which
        // puts its middle 28 px short of that dialog's right edge. The 30 is the y the window was
        // moved to.
        QCOMPARE(popup->pos(), QPoint(window()->huabiDialog->x() + 600 - 312 / 2 - 28,
                                      30 + ctx->screenHeight - ui()->tool_bar->height() - 56 - 116 - 48));
        QTest::mouseClick(popup->swatches[9], Qt::LeftButton);
        QCOMPARE(tw.canvas(1)->strokeColor, palette(9));
        QCOMPARE(window()->huabiDialog->findChild<QLabel*>("yanse")->styleSheet(), QString("background-color:#DEDEDE"));

        // Nothing stores the choice: the next opening starts from the setting.
        window()->func_toolBar_huabipizhu();
        QVERIFY(!window()->yanseDialog);
        window()->func_toolBar_huabipizhu();
        // Index 9 was the last choice, yet a new opening is back at index 1, red.
        QCOMPARE(annotation().penColorIndex(), 1);
        QCOMPARE(tw.canvas(1)->strokeColor, QColor("#FF0000"));
        window()->move(0, 0);
    }
};

// Supplies main() with a QApplication and runs the private slots as tests. The class is declared
// in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(PenToolTest)
#include "pentool_qtest.moc"
