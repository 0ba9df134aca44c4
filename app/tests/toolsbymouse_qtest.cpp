// The pen and text tools driven the way a user drives them: real mouse and
// key events delivered through the windows (the main window, the tool bar's
// buttons, the pop-ups), checked by the window's pixels and the lists.
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include "chexiaodialog.h"
#include "huabidialog.h"
#include "toolwindow.h"
#include "wenzidialog.h"
#include "yansedialog.h"
#include "toolmode.h"

namespace {

constexpr int kWait = 60000;  // bound only: waits end as soon as their condition holds

// A click through the window system at a widget's centre, hit-tested like a
// real pointer.
void clickOn(QWidget* widget)
{
    // The event goes to the top-level window in that window's coordinates, so whatever lies in
    // front at this point receives it. The window must have been shown, because it has no handle
    // before that.
    QWidget* top = widget->window();
    const QPoint at = widget->mapTo(top, widget->rect().center());
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

void clickNamedOn(QWidget* dialog, const char* name)
{
    // A missing control fails the test by name, but only this helper returns; the caller goes on.
    auto* button = dialog->findChild<QWidget*>(name);
    QVERIFY2(button, name);
    clickOn(button);
}

}  // namespace

// One window serves all tests and rows, so what a test leaves behind is still there for the next.
// Each test therefore clicks its tool off at the end, and the text test also empties the lists.
class ToolsByMouseTest : public QObject {
    Q_OBJECT

    ToolWindow tw;

    Tavrenix* window() { return tw.window.get(); }
    Ui_Tavrenix* ui() { return tw.ui(); }
    QWindow* handle() { return window()->windowHandle(); }

    void pressAt(QPoint at) { QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, at); }

    // Press, ten moves along the way, release: what a hand on the mouse sends.
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(handle(), Qt::LeftButton, Qt::NoModifier, from);
        // Multiplies before dividing to keep the steps even: from x 200 to 600 the moves land on
        // 240, 280 and so on up to 600.
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(handle(), from + (to - from) * i / 10);
        QTest::mouseRelease(handle(), Qt::LeftButton, Qt::NoModifier, to);
    }

    void type(const QString& text)
    {
        // The keys go to the window and from there to the widget with the focus, so a text box
        // must be open and focused. Only Latin-1 characters survive the conversion.
        for (const QChar c : text)
            QTest::keyClick(handle(), c.toLatin1());
    }

    void chooseColour(QWidget* bar, const char* button, int index)
    {
        // The bar's button opens the chooser and the swatch closes it again, so several colours
        // can be picked one after another.
        clickNamedOn(bar, button);
        QVERIFY(window()->yanseDialog && window()->yanseDialog->isVisible());
        clickOn(window()->yanseDialog->swatches[index]);
    }

    void showPage(int page)
    {
        ui()->present_stacked->setCurrentIndex(page);
        if (annotation().toolMode() == ToolPen) {  // what the present-mode switch does for the pen
            window()->func_toolBar_huabipizhu_setStateChexiaoDialog();
            window()->func_toolBar_huabipizhu_setPen();
        }
    }

private slots:
    void initTestCase()
    {
        tw.build();
        window()->activateWindow();
        // Key events reach a text box only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(window()));
    }

    void cleanupTestCase() { tw.teardown(); }

    void penDrawsAndAResizeClearsUntilOneUndo()
    {
        showPage(1);
        // This button is a toggle: the first click opens the pen with its palette, the click at
        // the end of the test closes both.
        clickOn(ui()->btn_pizhu_huabi);
        QVERIFY(window()->huabiDialog);
        QCOMPARE(annotation().toolMode(), int(ToolPen));
        PizhuWidget* canvas = tw.canvas(1);

        drag(QPoint(200, 150), QPoint(600, 150));
        QCOMPARE(canvas->strokes.size(), 1);
        // The press gives one point and the ten moves one each.
        QVERIFY(canvas->strokes.first().points.size() >= 11);
        QCOMPARE(pixelAt(tw.grab(), QPoint(400, 150)), QColor("#FF0000"));

        clickNamedOn(window()->huabiDialog, "btn_shixinjuxing");
        chooseColour(window()->huabiDialog, "btn_yanse", 6);
        drag(QPoint(250, 250), QPoint(450, 400));
        clickNamedOn(window()->huabiDialog, "btn_xiangpicha");
        clickNamedOn(window()->huabiDialog, "btn_bicu_5");
        // The eraser runs down x = 350, through the red line at y = 150 and the blue rectangle
        // from x 250 to 450. The pixels at x = 350 turn white, while (300, 300) beside its path
        // stays blue.
        drag(QPoint(350, 100), QPoint(350, 450));
        QImage image = tw.grab();
        QCOMPARE(pixelAt(image, QPoint(300, 300)), QColor("#0094FF"));
        QCOMPARE(pixelAt(image, QPoint(350, 300)), QColor(Qt::white));  // rubbed out
        QCOMPARE(pixelAt(image, QPoint(350, 150)), QColor(Qt::white));
        // The eraser's path is a stroke like the others, which makes three.
        QCOMPARE(canvas->strokes.size(), 3);

        // A resize of the window clears the drawings; one undo brings all back.
        const QSize size = window()->size();
        window()->resize(size - QSize(40, 40));
        // The resize event arrives later through the event loop, so the test waits for its effect.
        QTRY_VERIFY_WITH_TIMEOUT(canvas->strokes.isEmpty(), kWait);
        window()->resize(size);
        QTRY_COMPARE_WITH_TIMEOUT(window()->size(), size, kWait);
        QCOMPARE(pixelAt(tw.grab(), QPoint(300, 300)), QColor(Qt::white));
        tw.layOut();
        // Clicked only if the palette is gone, because a click with it open would switch the pen
        // off.
        if (!window()->huabiDialog)
            clickOn(ui()->btn_pizhu_huabi);
        QVERIFY(canvas->canUndo());
        clickNamedOn(window()->chexiaoDialog, "chexiao");
        // A single undo restores all three strokes, the eraser's included, so the pixels match
        // those from before the resize.
        QCOMPARE(canvas->strokes.size(), 3);
        image = tw.grab();
        QCOMPARE(pixelAt(image, QPoint(300, 300)), QColor("#0094FF"));
        QCOMPARE(pixelAt(image, QPoint(250, 150)), QColor("#FF0000"));

        clickOn(ui()->btn_pizhu_huabi);
        QVERIFY(!window()->huabiDialog);
        QCOMPARE(canvas->drawType, DrawNone);
    }

    void textIsPlacedTypedAndRestyledOnEachPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("live") << 0;
        QTest::newRow("whiteboard") << 1;
        QTest::newRow("comparison") << 2;
    }

    void textIsPlacedTypedAndRestyledOnEachPage()
    {
        QFETCH(int, page);
        // Every row starts from the default style, whose size 24 becomes the 25 checked below
        // after one click on "jia".
        AppContext::instance()->textStyle = TextStyle();
        showPage(page);
        clickOn(ui()->btn_pizhu_wenzi);
        QVERIFY(window()->wenziDialog);
        chooseColour(window()->wenziDialog, "beijingse", 4);
        chooseColour(window()->wenziDialog, "yanse", 1);

        pressAt(QPoint(300, 200));
        QLineEdit* box = window()->textEditBox;
        QVERIFY(box);
        QCOMPARE(box->pos(), QPoint(300, 200));
        type("Note");
        QCOMPARE(box->text(), QString("Note"));
        // Clicks on the style bar restyle the open box without committing it.
        clickNamedOn(window()->wenziDialog, "jiacu");
        clickNamedOn(window()->wenziDialog, "jia");
        QVERIFY(box->font().bold());
        // A click away from the box commits the text and closes the box; it does not open a new
        // one there.
        pressAt(QPoint(600, 420));
        QVERIFY(!window()->textEditBox);

        // The rows are in page order, so the page number picks the lists that should hold the
        // text.
        const HistoryLists<WenziPizhuStruct> lists[] = {
            {&window()->liveTexts, &window()->liveTextHistory, &window()->liveTextsCleared},
            {&window()->whiteboardTexts, &window()->whiteboardTextHistory, &window()->whiteboardTextsCleared},
            {&ui()->duibi_widget_draw->texts, &ui()->duibi_widget_draw->textHistory,
             &ui()->duibi_widget_draw->textsCleared}};
        QCOMPARE(lists[page].shown->size(), 1);
        const WenziPizhuStruct rec = lists[page].shown->first();
        QCOMPARE(rec.text, QString("Note"));
        QVERIFY(rec.bold);
        QCOMPARE(rec.fontSize, 25);
        QCOMPARE(rec.textColor, QString("#FF0000"));
        QCOMPARE(rec.backgroundColor, QString("#70FF00"));
        QImage image = tw.grab();
        // One pixel inside the box's corner, where the background shows and no letter reaches.
        QCOMPARE(pixelAt(image, QPoint(301, 201)), QColor("#70FF00"));

        // Reopened by a click on it, edited, committed in place.
        pressAt(QPoint(305, 205));
        QVERIFY(window()->textEditBox);
        QCOMPARE(window()->textEditIndex, 0);
        // Moves the cursor behind the last letter, wherever the click had put it, so that "s"
        // gives "Notes".
        QTest::keyClick(handle(), Qt::Key_End);
        type("s");
        pressAt(QPoint(600, 420));
        QCOMPARE(lists[page].shown->first().text, QString("Notes"));
        // An edit has to reach the history's copy as well as the shown text.
        QCOMPARE(lists[page].history->first().text, QString("Notes"));

        // Clearing counts as one step: the first undo brings the text back, the second takes away
        // the text itself, and redo returns it.
        clickNamedOn(window()->chexiaoDialog, "qingkong");
        QVERIFY(lists[page].shown->isEmpty());
        QVERIFY(pixelAt(tw.grab(), QPoint(301, 201)) != QColor("#70FF00"));
        clickNamedOn(window()->chexiaoDialog, "chexiao");
        QCOMPARE(lists[page].shown->size(), 1);
        QCOMPARE(pixelAt(tw.grab(), QPoint(301, 201)), QColor("#70FF00"));
        clickNamedOn(window()->chexiaoDialog, "chexiao");
        QVERIFY(lists[page].shown->isEmpty());
        clickNamedOn(window()->chexiaoDialog, "huifu");
        QCOMPARE(lists[page].shown->size(), 1);

        clickOn(ui()->btn_pizhu_wenzi);
        QVERIFY(!window()->wenziDialog);
        // Empties all three pages, because the window and its lists outlive this row.
        for (const auto& l : lists) {
            l.shown->clear();
            l.history->clear();
            *l.cleared = false;
        }
    }
};

QTEST_MAIN(ToolsByMouseTest)
#include "toolsbymouse_qtest.moc"
