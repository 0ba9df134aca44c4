// The text tool in the main window: boxes opened, typed into and committed
// on each of the three present sub-pages, reopened and restyled through the
// style bar and the colour pop-up, undone, redone and cleared through the
// undo dialog; a box never writes into another page's lists. Presses go in
// through the press operations the window's mouse handler calls; typing and
// clicks are simulated key and mouse events.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "chexiaodialog.h"
#include "toolwindow.h"
#include "wenzidialog.h"
#include "yansedialog.h"
#include "toolmode.h"

namespace {

constexpr int kWait = 60000;  // bound only: waits end as soon as their condition holds

const QColor kBoxColour("#00FFE0");   // palette index 5
const QColor kTextColour("#231F20");  // palette index 14

// Counts the window's paints, to see a repaint arrive without a camera.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

int countColour(const QImage& image, const QRect& area, const QColor& colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += QColor(image.pixel(x, y)) == colour;
    return n;
}

}  // namespace

class TextToolTest : public QObject {
    Q_OBJECT

    ToolWindow tw;

    Tavrenix* window() { return tw.window.get(); }
    Ui_Tavrenix* ui() { return tw.ui(); }

    QList<WenziPizhuStruct>& shown(int page)
    {
        return page == 0 ? window()->liveTexts : page == 1 ? window()->whiteboardTexts : ui()->duibi_widget_draw->texts;
    }

    QList<WenziPizhuStruct>& history(int page)
    {
        return page == 0   ? window()->liveTextHistory
               : page == 1 ? window()->whiteboardTextHistory
                           : ui()->duibi_widget_draw->textHistory;
    }

    void showPage(int page) { ui()->present_stacked->setCurrentIndex(page); }

    // What the window's mouse handler does for a press with the text tool open.
    void press(QPoint at)
    {
        switch (ui()->present_stacked->currentIndex()) {
            case 0:
                window()->fn_drawText_press_live(at.x(), at.y());
                break;
            case 1:
                window()->fn_drawText_press_baiban(at.x(), at.y());
                break;
            default:
                window()->fn_drawText_press_duibi(at.x(), at.y());
        }
    }

    // A press opens a box, the keys fill it, the next press commits it.
    void place(QPoint at, const QString& text)
    {
        press(at);
        QVERIFY(window()->textEditBox);
        QTest::keyClicks(window()->textEditBox, text);
        press(QPoint(700, 40));
        QVERIFY(!window()->textEditBox);
    }

    void chooseColour(const char* button, int index)
    {
        clickNamed(window()->wenziDialog, button);
        QVERIFY(window()->yanseDialog && window()->yanseDialog->isVisible());
        QTest::mouseClick(window()->yanseDialog->swatches[index], Qt::LeftButton);
    }

    std::tuple<bool, bool, bool> state() { return window()->getDrawTextState(); }

private slots:
    void initTestCase() { tw.build(); }

    void init()
    {
        TextStyle& style = AppContext::instance()->textStyle;
        style = TextStyle();
        style.backgroundColorIndex = 5;
        showPage(0);
        window()->fn_drawText();
        QCOMPARE(annotation().toolMode(), int(ToolText));
    }

    void cleanup()
    {
        if (window()->wenziDialog)
            window()->fn_drawText();
        for (int page = 0; page < 3; ++page) {
            shown(page).clear();
            history(page).clear();
        }
        window()->liveTextsCleared = window()->whiteboardTextsCleared = false;
        ui()->duibi_widget_draw->textsCleared = false;
        AppContext::instance()->scaleX = AppContext::instance()->scaleY = 1.0f;
    }

    void cleanupTestCase() { tw.teardown(); }

    void opensAboveTheToolBarAndCloses()
    {
        const AppContext* ctx = AppContext::instance();
        const int x = window()->x() + (ctx->screenWidth - 552 - 236 - 20) / 2;
        const int y = window()->y() + ctx->screenHeight - ui()->tool_bar->height() - 56 - 32;
        QCOMPARE(window()->wenziDialog->geometry(), QRect(x, y, 552, 56));
        QCOMPARE(window()->chexiaoDialog->geometry(), QRect(x + 572, y, 236, 56));
        QCOMPARE(ui()->btn_pizhu_wenzi->styleSheet(), QString(kToolButtonOpenStyle));
        window()->fn_drawText();
        QVERIFY(!window()->wenziDialog && !window()->chexiaoDialog);
        QCOMPARE(annotation().toolMode(), int(ToolNone));
        QCOMPARE(ui()->btn_pizhu_wenzi->styleSheet(), QString(kToolButtonClosedStyle));
    }

    void placesTextOnEachPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("live") << 0;
        QTest::newRow("whiteboard") << 1;
        QTest::newRow("comparison") << 2;
    }

    void placesTextOnEachPage()
    {
        QFETCH(int, page);
        showPage(page);
        press(QPoint(300, 200));
        QLineEdit* box = window()->textEditBox;
        QVERIFY(box);
        QCOMPARE(box->pos(), QPoint(300, 200));
        QCOMPARE(window()->focusWidget(), box);
        QCOMPARE(box->contextMenuPolicy(), Qt::NoContextMenu);
        QTest::keyClicks(box, "Hello");
        const QFontMetrics metrics(box->font());
        QCOMPARE(box->size(),
                 QSize(metrics.horizontalAdvance("Hello") + 2 * metrics.horizontalAdvance("n"), metrics.height()));
        press(QPoint(700, 40));
        QVERIFY(!window()->textEditBox);

        QCOMPARE(shown(page).size(), 1);
        const WenziPizhuStruct rec = shown(page).first();
        QCOMPARE(history(page), shown(page));
        QCOMPARE(rec.text, QString("Hello"));
        QCOMPARE(rec.rect, QRect(300, 200, metrics.horizontalAdvance("Hello"), metrics.height()));
        QCOMPARE(rec.textColor, QString("#231F20"));
        QCOMPARE(rec.backgroundColor, QString("#00FFE0"));
        QCOMPARE(rec.fontFamily, QString("Arial"));
        QCOMPARE(rec.fontSize, 24);
        for (int other = 0; other < 3; ++other)
            QCOMPARE(shown(other).size(), other == page ? 1 : 0);
        QCOMPARE(state(), std::make_tuple(true, false, true));

        const QImage image = tw.grab();
        QCOMPARE(pixelAt(image, QPoint(301, 201)), kBoxColour);
        QVERIFY(countColour(image, rec.rect, kTextColour) > 20);
    }

    // The dark start colour can hardly be read on the dark whiteboard: until
    // a colour is picked, a text there is white and elsewhere dark; a picked
    // colour is kept on every ground.
    void textOnTheDarkBoardIsWhiteUntilAColourIsPicked()
    {
        AppContext::writeSetting("root/baiban_type", "1");
        showPage(1);
        place(QPoint(300, 200), "Dark");
        QCOMPARE(shown(1).last().textColor, QString("#FFFFFF"));
        QCOMPARE(window()->wenziDialog->findChild<QLabel*>("color_wenzi")->styleSheet(),
                 QString("background-color:#FFFFFF"));
        showPage(0);
        place(QPoint(300, 200), "Live");
        QCOMPARE(shown(0).last().textColor, QString("#231F20"));

        showPage(1);
        chooseColour("yanse", 14);
        place(QPoint(300, 300), "Picked");
        QCOMPARE(shown(1).last().textColor, QString("#231F20"));
        AppContext::writeSetting("root/baiban_type", "0");
    }

    void reopensTheTopmostAndRestylesItInPlace()
    {
        place(QPoint(300, 200), "First");
        place(QPoint(280, 190), "Second");  // opened beside, reaching over the first
        press(QPoint(330, 215));            // inside both: the later one is on top
        QCOMPARE(window()->textEditIndex, 1);
        QLineEdit* box = window()->textEditBox;
        QCOMPARE(box->text(), QString("Second"));
        QCOMPARE(box->pos(), QPoint(280, 190));

        WenziDialog* bar = window()->wenziDialog;
        clickNamed(bar, "jiacu");
        clickNamed(bar, "xieti");
        clickNamed(bar, "xiahuaxian");
        clickNamed(bar, "jia");
        clickNamed(bar, "jia");
        auto* fonts = bar->findChild<QComboBox*>("ziti");
        const QString family = fonts->itemText(fonts->currentIndex() == 0 ? 1 : 0);
        fonts->setCurrentText(family);
        chooseColour("yanse", 1);
        const AppContext* ctx = AppContext::instance();
        QCOMPARE(window()->yanseDialog->pos(),
                 QPoint(bar->x() + 552 - 312 / 2 - 68,
                        window()->y() + ctx->screenHeight - ui()->tool_bar->height() - 56 - 116 - 48));
        chooseColour("beijingse", 0);
        QCOMPARE(window()->yanseDialog->width(), 368);
        QCOMPARE(bar->findChild<QLabel*>("color_wenzi")->styleSheet(), QString("background-color:#FF0000"));

        QFont font = box->font();
        QVERIFY(font.bold() && font.italic() && font.underline());
        QCOMPARE(font.pointSize(), 26);
        QCOMPARE(font.family(), family);
        QCOMPARE(box->styleSheet(), QString("background-color:TRANSPARENT;color:#FF0000;border:1px dashed #0096D6;"));
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, "!");
        const QFontMetrics metrics(box->font());
        press(QPoint(700, 40));

        QCOMPARE(shown(0).size(), 2);
        const WenziPizhuStruct rec = shown(0).at(1);
        QCOMPARE(history(0).at(1), rec);
        QCOMPARE(rec.text, QString("Second!"));
        QCOMPARE(QPoint(rec.x, rec.y), QPoint(280, 190));
        QVERIFY(rec.bold && rec.italic && rec.underline);
        QCOMPARE(rec.fontSize, 26);
        QCOMPARE(rec.fontFamily, family);
        QCOMPARE(rec.textColor, QString("#FF0000"));
        QCOMPARE(rec.backgroundColor, QString("TRANSPARENT"));
        // Italic adds the width of an "n", underline 5 px of height.
        QCOMPARE(rec.rect.size(),
                 QSize(metrics.horizontalAdvance("Second!") + metrics.horizontalAdvance("n"), metrics.height() + 5));
        QCOMPARE(shown(0).at(0).text, QString("First"));

        // Reopening copies the annotation's style back into the style bar.
        AppContext::instance()->textStyle = TextStyle();
        window()->wenziDialog->changeButtomState();
        press(QPoint(322, 212));
        const TextStyle& style = AppContext::instance()->textStyle;
        QVERIFY(style.bold && style.italic && style.underline);
        QCOMPARE(style.fontSize, 26);
        QCOMPARE(style.textColorIndex, 1);
        QCOMPARE(style.backgroundColorIndex, 0);
        QCOMPARE(bar->findChild<QToolButton*>("jiacu")->styleSheet(), bar->toggleOnStyle);
        QCOMPARE(bar->findChild<QLabel*>("zihao")->text(), QString("26"));
    }

    void emptyBoxesStoreNothingAndClosingDropsTheBox()
    {
        press(QPoint(300, 200));
        press(QPoint(700, 40));
        QVERIFY(shown(0).isEmpty() && history(0).isEmpty());
        QCOMPARE(state(), std::make_tuple(false, false, false));

        place(QPoint(300, 200), "Keep");
        press(QPoint(305, 205));
        QTest::keyClicks(window()->textEditBox, "Lost");
        QPointer<QLineEdit> box = window()->textEditBox;
        window()->fn_drawText();  // closed with the box open
        QCOMPARE(window()->textEditIndex, -1);
        QTRY_VERIFY_WITH_TIMEOUT(!box, kWait);
        QCOMPARE(shown(0).first().text, QString("Keep"));
        QCOMPARE(pixelAt(tw.grab(), QPoint(301, 201)), kBoxColour);  // painted again

        // Erasing a reopened annotation's text keeps it, empty, in both lists.
        window()->fn_drawText();
        press(QPoint(305, 205));
        window()->textEditBox->clear();
        press(QPoint(700, 40));
        QCOMPARE(shown(0).size(), 1);
        QCOMPARE(shown(0).first().text, QString());
        QCOMPARE(history(0).first().text, QString());
    }

    void undoRedoAndClearRepaintAtOnce()
    {
        showPage(1);
        place(QPoint(300, 200), "One");
        place(QPoint(300, 300), "Two");
        PaintCounter counter;
        window()->installEventFilter(&counter);
        auto pressButton = [&](const char* name) {
            const int before = counter.paints;
            QTest::mouseClick(window()->chexiaoDialog->findChild<QPushButton*>(name), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(counter.paints > before, kWait);
        };

        pressButton("chexiao");
        QCOMPARE(shown(1).size(), 1);
        QCOMPARE(state(), std::make_tuple(true, true, true));
        QCOMPARE(pixelAt(tw.grab(), QPoint(301, 301)), QColor(Qt::white));
        pressButton("huifu");
        QCOMPARE(shown(1).last().text, QString("Two"));

        pressButton("qingkong");
        QVERIFY(shown(1).isEmpty());
        QCOMPARE(state(), std::make_tuple(true, false, false));
        QCOMPARE(pixelAt(tw.grab(), QPoint(301, 201)), QColor(Qt::white));
        window()->fn_drawText_redo();  // nothing to redo after a clear
        QVERIFY(shown(1).isEmpty());
        pressButton("chexiao");
        QCOMPARE(shown(1).size(), 2);
        QCOMPARE(pixelAt(tw.grab(), QPoint(301, 301)), kBoxColour);

        // A new annotation after an undo ends the redo branch.
        window()->fn_drawText_undo();
        place(QPoint(300, 400), "Three");
        QCOMPARE(state(), std::make_tuple(true, false, true));
        QCOMPARE(history(1).size(), 2);
        QCOMPARE(history(1).last().text, QString("Three"));
        window()->removeEventFilter(&counter);
    }

    void aBoxStaysWithThePageItWasOpenedOn()
    {
        place(QPoint(300, 200), "Live");
        showPage(1);
        place(QPoint(300, 200), "Board");

        showPage(0);
        press(QPoint(305, 205));
        QCOMPARE(window()->textEditIndex, 0);
        QTest::keyClick(window()->textEditBox, Qt::Key_End);
        QTest::keyClicks(window()->textEditBox, "!");
        showPage(1);  // the box goes into the live page's lists
        QVERIFY(!window()->textEditBox);
        QCOMPARE(shown(0).first().text, QString("Live!"));
        QCOMPARE(history(0).first().text, QString("Live!"));
        QCOMPARE(shown(1).first().text, QString("Board"));
        QCOMPARE(state(), std::make_tuple(true, false, true));  // the whiteboard's history

        // A new box opened on the comparison page lands there, not on the live page.
        showPage(2);
        press(QPoint(100, 100));
        QTest::keyClicks(window()->textEditBox, "Tile");
        showPage(0);
        QCOMPARE(shown(2).size(), 1);
        QCOMPARE(shown(2).first().text, QString("Tile"));
        QCOMPARE(shown(0).size(), 1);

        // The overlay hides only the annotation whose box is open on its page.
        showPage(2);
        press(QPoint(102, 102));
        QCOMPARE(ui()->duibi_widget_draw->textEditIndex, 0);
        press(QPoint(700, 40));
        showPage(0);
        press(QPoint(305, 205));
        QCOMPARE(ui()->duibi_widget_draw->textEditIndex, -1);
    }

    void hitTestAndNewBoxesFollowTheScale()
    {
        AppContext* ctx = AppContext::instance();
        ctx->scaleX = ctx->scaleY = 1.5f;
        place(QPoint(100, 100), "Scaled");
        QCOMPARE(QPoint(shown(0).first().x, shown(0).first().y), QPoint(150, 150));
        // Inside the box as painted, though outside its base-coordinate rectangle.
        press(QPoint(102, 102));
        QCOMPARE(window()->textEditIndex, 0);
        QCOMPARE(window()->textEditBox->pos(), QPoint(100, 100));
        press(QPoint(700, 40));

        // A box moved with the window (maximise) is stored where it stands.
        press(QPoint(200, 300));
        QTest::keyClicks(window()->textEditBox, "Moved");
        window()->textEditBox->move(240, 330);
        press(QPoint(700, 40));
        QCOMPARE(QPoint(shown(0).last().x, shown(0).last().y), QPoint(360, 495));
    }
};

QTEST_MAIN(TextToolTest)
#include "texttool_qtest.moc"
