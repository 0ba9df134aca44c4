// The bars as a user meets them, offscreen with the demo camera: captions in
// both languages after a language change, the hover tips and the wheel kept
// from the bar buttons and scan sliders, what a relayout ends and keeps, and
// the mouse handed to the pen, the window drag and the hidden top bar.
#include <QMouseEvent>
#include <QScrollBar>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

#include "appcontext.h"
#include "myvideo.h"
#include "scanstate.h"
#include "settings_reset.h"
#include "tavrenix.h"
#include "tavrenix_form.h"
#include "toolmode.h"

namespace {
constexpr int kWait = 60000;  // bound only: waits end as soon as their condition holds
}

// The macro specialises a Qt template, so it has to stand at global scope, which is why the
// unnamed namespace closes before it and opens again after it. Without it std::function could not
// be a column type in hoverTips_data() or be read back by QFETCH.
Q_DECLARE_METATYPE(std::function<void(Tavrenix*)>)

namespace {

// Delivers the event straight to the window before returning, with no lookup of the child under
// the point. The same point serves as widget and window position, so pass a top-level window. held
// is the state after the event: a press includes its button, a release leaves it out, and a move
// has NoButton as button.
void sendMouse(QWidget* window, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, local, local, window->mapToGlobal(local), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
}

// Renders the icon at one fixed size so that two modes can be compared as images. QIcon makes a
// greyed picture for Disabled when none was supplied, and that would show up as a difference.
QImage iconPicture(const QIcon& icon, QIcon::Mode mode)
{
    return icon.pixmap(QSize(24, 24), mode).toImage();
}

}  // namespace

// All tests share one window, built in initTestCase(), and Qt Test runs them in the order they are
// declared. init() resets just the tool, the scan option page, the code mode and the automatic
// scan, so a test that changes settings, cameraOpen, liveFrozen, barsShown, maximised or the page
// in front has to put them back itself.
class BarsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Tavrenix> window;
    // Valid from initTestCase() until cleanupTestCase() destroys the window.
    Ui_Tavrenix* ui() { return window->ui; }

    // Runs the relayout through a real resize and waits until it has run.
    void relayout()
    {
        const AppContext* ctx = AppContext::instance();
        // Shrinks the bar first, so that the width awaited below can come only from a new layout.
        // Otherwise the bar would still have the screen's width from the last one and the wait
        // would end at once.
        ui()->top_bar->setGeometry(0, 0, 1, 1);
        // A resize to the present size sends no resize event, so the height alternates between the
        // screen's and one pixel less. On a screen 600 high, a window of 600 goes to 599, and the
        // next call takes it back to 600.
        const int h = window->height() == ctx->screenHeight ? ctx->screenHeight - 1 : ctx->screenHeight;
        window->resize(ctx->screenWidth, h);
        QTRY_COMPARE_WITH_TIMEOUT(ui()->top_bar->width(), ctx->screenWidth, kWait);
    }

    // Swaps the installed translator for the given one; null returns to the texts in the source.
    // When it returns the window has handled the change, so captions can be compared at once.
    void changeLanguage(QTranslator* translator)
    {
        // Remembered between calls but not owned. The tests pass translators that live on their
        // stack, so they call this with nullptr before those go out of scope.
        static QTranslator* installed = nullptr;
        if (installed)
            QCoreApplication::removeTranslator(installed);
        installed = translator;
        if (translator)
            QCoreApplication::installTranslator(translator);
        // Installing and removing post a language change; this one runs now.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(window.get(), &change);
    }

    // Sends the hover event directly to the button, so the test does not depend on where the real
    // cursor is. The old position (-1, -1) lies outside the button, as it does when a cursor comes
    // in.
    void hover(QWidget* button, QEvent::Type type)
    {
        QHoverEvent event(type, QPointF(10, 10), QPointF(-1, -1));
        QCoreApplication::sendEvent(button, &event);
    }

private slots:
    void initTestCase()
    {
        // Resources linked in from a static library are not registered by themselves. This has to
        // come before anything loads a picture from a :/static path.
        Q_INIT_RESOURCE(static);
        // Values stored by an earlier run would otherwise decide what the new window shows.
        resetSettings();
        AppContext::instance()->loadFonts();
        AppContext::instance()->loadScreenGeometry();
        window = std::make_unique<Tavrenix>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Exposure alone does not mean the bars are laid out. Waiting for the screen's width keeps
        // the first test from measuring the form's own sizes.
        QTRY_COMPARE_WITH_TIMEOUT(ui()->top_bar->width(), AppContext::instance()->screenWidth, kWait);
    }

    void cleanupTestCase()
    {
        // The window goes first, so that a setting stored during its teardown would be wiped as
        // well.
        window.reset();
        resetSettings();
    }

    // Qt Test calls this before each test and also before each data row, so the rows of
    // captionsFollowTheLanguage() and hoverTips() start from the same state.
    void init()
    {
        annotation().setToolMode(ToolNone);
        // With -1 no option page counts as open. fn_scanRightBar_mode() toggles, so a test's first
        // call then opens its page instead of collapsing it.
        scanPage().setScanRightBarMode(-1);
        scanPage().setCodeScanMode(0);
        scanPage().setScanAutoRunning(false);
    }

    // Each row holds a widget's object name and its exact caption in both languages. The leading
    // spaces belong to the captions and are compared too. The Chinese column has to match what
    // cn.qm delivers.
    void captionsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("page tab") << "btn_present"
                                  << " Present" << QString::fromUtf8(" 演示");
        QTest::newRow("zoom pane title") << "label"
                                         << "Zoom" << QString::fromUtf8("缩放");
        QTest::newRow("rotate pane button") << "btn_xuanzhuan_left"
                                            << " Turn Left" << QString::fromUtf8(" 向左旋转");
        QTest::newRow("mirror pane button") << "btn_jingxiang_ver"
                                            << " Vertical" << QString::fromUtf8(" 垂直镜像");
        QTest::newRow("scan focus") << "focus_btn"
                                    << " Auto Focus" << QString::fromUtf8(" 自动对焦");
        QTest::newRow("scan exposure") << "baoguang_label"
                                       << "Exposure" << QString::fromUtf8("曝光");
        QTest::newRow("code header") << "scan_right_btn_2"
                                     << " QR / Barcode" << QString::fromUtf8(" 二维码 / 条形码");
        QTest::newRow("orientation") << "scan_page2_label_3"
                                     << "Auto Orientation" << QString::fromUtf8("自动方向");
        QTest::newRow("open folder") << "scan_tishi_openDir"
                                     << " Open Folder" << QString::fromUtf8(" 打开文件夹");
        // Captions that follow the state: barcode mode and a running automatic scan.
        QTest::newRow("code title") << "scan_page5_title"
                                    << "Barcode Info" << QString::fromUtf8("条码信息");
        QTest::newRow("code scan") << "scan_page5_btn_scan"
                                   << " Scan Barcode" << QString::fromUtf8(" 扫描条形码");
        QTest::newRow("doc scan") << "scan_page2_btn_scan"
                                  << " Stop Auto Scan" << QString::fromUtf8(" 停止自动扫描");
    }

    void captionsFollowTheLanguage()
    {
        QFETCH(QString, name);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        // Set before the language changes, because the last rows check captions chosen by state:
        // mode 1 gives " Scan Barcode" and a running scan gives " Stop Auto Scan".
        scanPage().setCodeScanMode(1);
        scanPage().setScanAutoRunning(true);
        // Reads the text property by name, so one helper serves both buttons and labels. A missing
        // widget yields a text such as "<focus_btn missing>", which fails the comparison with a
        // readable message instead of a null access.
        auto text = [&] {
            QObject* widget = window->findChild<QObject*>(name);
            return widget ? widget->property("text").toString() : QString("<%1 missing>").arg(name);
        };
        // The .qm files are read from a language folder beside the test program, so the build has
        // to put them there.
        const QString folder = QCoreApplication::applicationDirPath() + "/language";
        QTranslator cn, en;
        QVERIFY(cn.load("cn.qm", folder));
        QVERIFY(en.load("en.qm", folder));

        // Chinese comes first and English replaces it directly, so the English captions are proved
        // to overwrite translated ones and not just to be the form's initial texts.
        changeLanguage(&cn);
        QCOMPARE(text(), chinese);
        changeLanguage(&en);
        QCOMPARE(text(), english);
        // Takes the translator out before cn and en are destroyed, and shows the untranslated
        // captions for the last check.
        changeLanguage(nullptr);
        // No placeholder of the form is left behind.
        QVERIFY(text() != "PushButton" && text() != "TextLabel" && !text().isEmpty());
    }

    // What the form's texts wiped goes back for the current state: the arrow
    // of an open option page points up, the scan zoom and the exposure mode
    // show what they are, and without a camera both pages show the
    // translated notice.
    void languageChangeKeepsTheStateShown()
    {
        const QImage up = QPixmap(":/static/scan_right/shang.png").toImage();
        // Opens page 0, since init() left none open; its arrow should then be the upward picture
        // loaded above.
        window->fn_scanRightBar_mode(0);
        // The slider value is shown with one decimal, so 3 has to read "3.0X" after the change.
        ui()->zoom_slider->setValue(3);
        AppContext::writeSetting("sx/baoguang_auto", "1");
        AppContext::instance()->cameraOpen = false;
        QTranslator cn;
        QVERIFY(cn.load("cn.qm", QCoreApplication::applicationDirPath() + "/language"));
        changeLanguage(&cn);
        // Pixmaps have no equality operator, so both arrows are compared as images.
        QCOMPARE(ui()->scan_right_label_1->pixmap(Qt::ReturnByValue).toImage(), up);
        QCOMPARE(ui()->present_notDevice_title->text(), QString::fromUtf8("未连接设备。"));
        QCOMPARE(ui()->scan_notDevice_title->text(), QString::fromUtf8("未连接设备。"));
        QCOMPARE(ui()->zoom_num->text(), QString("3.0X"));
        QCOMPARE(ui()->btn_baoguang->text(), QString::fromUtf8("√ 自动"));

        changeLanguage(nullptr);
        AppContext::instance()->cameraOpen = true;
        window->fn_showNoDevice(false);
        // The second call for the same page collapses it, so the arrow must no longer be the
        // upward one.
        window->fn_scanRightBar_mode(0);
        QVERIFY(ui()->scan_right_label_1->pixmap(Qt::ReturnByValue).toImage() != up);
        ui()->zoom_slider->setValue(1);
        resetSettings();
    }

    void hoverTips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::function<void(Tavrenix*)>>("setUp");
        QTest::addColumn<QString>("tip");  // empty: no tip
        // For rows that need no preparation. Each row wraps its lambda in std::function
        // explicitly, because the type streamed into a row must be exactly the column's type.
        auto none = [](Tavrenix*) {};
        QTest::newRow("snapshot") << "btn_paizhao" << std::function<void(Tavrenix*)>(none) << "Snapshot";
        QTest::newRow("zoom, pane closed") << "btn_suofang" << std::function<void(Tavrenix*)>(none) << "Zoom";
        // An open pane silences its button's tip, so the same button has a row for each case.
        QTest::newRow("zoom, pane open") << "btn_suofang" << std::function<void(Tavrenix*)>([](Tavrenix* w) {
            w->ui->side_left_bar_suofang->show();
        }) << "";
        QTest::newRow("freeze while frozen") << "btn_dongjie" << std::function<void(Tavrenix*)>([](Tavrenix*) {
            AppContext::instance()->liveFrozen = true;
        }) << "Unfreeze Image";
        QTest::newRow("compare") << "side_right_btn_duibi" << std::function<void(Tavrenix*)>(none) << "compare";
        // The eye button's tip depends on barsShown, so this row changes the flag without hiding
        // any bar.
        QTest::newRow("eye, bars hidden")
            << "btn_yanjing" << std::function<void(Tavrenix*)>([](Tavrenix* w) { w->barsShown = false; })
            << "Show Menus";
        QTest::newRow("settings") << "btn_settings" << std::function<void(Tavrenix*)>(none) << "Settings";
        QTest::newRow("skin has none") << "btn_skin" << std::function<void(Tavrenix*)>(none) << "";
    }

    void hoverTips()
    {
        QFETCH(QString, name);
        QFETCH(std::function<void(Tavrenix*)>, setUp);
        QFETCH(QString, tip);
        auto* button = window->findChild<QWidget*>(name);
        QVERIFY(button);
        QLabel* label = window->hoverTip;
        // One label serves all the buttons, so a tip left from before must be gone before the
        // visibility check means anything.
        label->hide();
        setUp(window.get());

        hover(button, QEvent::HoverEnter);
        QCOMPARE(label->isVisible(), !tip.isEmpty());
        if (!tip.isEmpty()) {
            QCOMPARE(label->text(), tip);
            // The button's top left corner in screen coordinates, the same system as the position
            // of the tip.
            const QPoint anchor = button->parentWidget()->mapToGlobal(button->pos());
            if (button->parentWidget() == ui()->top_bar) {
                // Tips of top bar buttons hang below, 20 pixels under a button of btn_settings'
                // height, whichever button is hovered.
                QCOMPARE(label->y(), anchor.y() + ui()->btn_settings->height() + 20);
                if (name == "btn_settings")
                    QCOMPARE(label->x(), window->x());
            } else {
                // Elsewhere the tip's height and a gap of 20 put it above the button. Across, 24
                // is added to reach the button's middle: with the button at x 500 and a tip 80
                // wide, the tip starts at 500 + 24 - 40 = 484. At x 10 that would be -6, so a
                // window at x 0 holds the tip at 0.
                QCOMPARE(label->y(), anchor.y() - label->height() - 20);
                // Centred over the button, but never left of the window.
                QCOMPARE(label->x(), qMax(window->x(), anchor.x() + 24 - label->width() / 2));
            }
        }
        hover(button, QEvent::HoverLeave);
        QVERIFY(label->isHidden());

        // Undoes what any row's setUp may have changed, whichever row ran, since the next one uses
        // the same window.
        ui()->side_left_bar_suofang->hide();
        AppContext::instance()->liveFrozen = false;
        window->barsShown = true;
    }

    // The scan sliders and the bar buttons never take the wheel; the present
    // zoom slider, unwatched, shows what the wheel would otherwise do.
    void wheelIsKeptFromTheScanSliders()
    {
        // An angle delta of 120 is one notch of an ordinary wheel, turned away from the user. The
        // event goes straight to the target, so its event filters see it first.
        auto wheel = [](QWidget* target) {
            QWheelEvent event(QPointF(10, 10), QPointF(target->mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(target, &event);
        };
        ui()->zoom_slider->setValue(1);
        // Exposure is compared with the value found here, so the test needs no particular starting
        // level.
        const int exposure = ui()->baoguang_slider->value();
        wheel(ui()->zoom_slider);
        wheel(ui()->baoguang_slider);
        QCOMPARE(ui()->zoom_slider->value(), 1);
        QCOMPARE(ui()->baoguang_slider->value(), exposure);

        // Starting at 1 leaves the slider room to move. If this one stood still too, the two
        // checks above would prove nothing about the wheel being held back.
        ui()->horizontalSlider->setValue(1);
        wheel(ui()->horizontalSlider);
        QVERIFY(ui()->horizontalSlider->value() != 1);
        ui()->horizontalSlider->setValue(1);
    }

    void relayoutEndsToolsAndKeepsTheScanState()
    {
        // Shown texts, a pen stroke, a zoomed scan view, an open pen tool, the
        // code options open in barcode mode with a result shown.
        WenziPizhuStruct text;
        text.text = "note";
        window->liveTexts = {text};
        // The note is put in both lists because they should part ways: the relayout empties the
        // shown texts and leaves the history alone.
        window->liveTextHistory = {text};
        PizhuWidget* canvas = ui()->video_widget;
        canvas->setType(DrawPen);
        // Draws through the canvas directly, with no mouse events, so this test does not rest on
        // the window's mouse handling.
        canvas->drawPress(100, 100);
        canvas->drawMove(150, 120);
        canvas->drawRelease(150, 120);
        QCOMPARE(canvas->strokes.size(), 1);
        ui()->zoom_slider->setValue(5);
        annotation().setToolMode(ToolPen);
        scanPage().setCodeScanMode(1);
        scanPage().setScanAutoRunning(true);
        window->fn_scanRightBar_mode(1);
        ui()->scan_page5_widget_2->show();
        // QPointer turns null when the old frame is deleted. A plain pointer could equal the new
        // frame's address by chance if the memory were used again.
        QPointer<HCodeScan> oldFrame = window->codeScanFrame;

        relayout();

        QCOMPARE(annotation().toolMode(), int(ToolNone));
        QVERIFY(window->liveTexts.isEmpty());
        QCOMPARE(window->liveTextHistory.size(), 1);  // redo brings it back
        QVERIFY(canvas->strokes.isEmpty());
        // The stroke has left the canvas but can still be brought back by undo.
        QVERIFY(canvas->canUndo());
        QCOMPARE(ui()->zoom_slider->value(), 1);
        // The code options stay open, in barcode mode, with a new viewfinder.
        QVERIFY(ui()->scan_right_stackedWidget->isVisibleTo(ui()->scan_right_bar));
        // The page number given to fn_scanRightBar_mode() is also the index in the stack, so page
        // 1 must still be current.
        QCOMPARE(ui()->scan_right_stackedWidget->currentIndex(), 1);
        QVERIFY(ui()->scan_right_btn_1->isHidden());
        QVERIFY(window->codeScanFrame && window->codeScanFrame != oldFrame);
        QCOMPARE(window->codeScanFrame->geometry(), ui()->scan_view->geometry());
        QVERIFY(ui()->scan_page5_btn_bar->styleSheet().startsWith("background-color:#0096D6"));
        QCOMPARE(ui()->scan_page5_btn_scan->text(), QString(" Scan Barcode"));
        // The result panel is not part of what is kept: it was shown before the relayout and is
        // closed after it.
        QVERIFY(ui()->scan_page5_widget_2->isHidden());
        QCOMPARE(ui()->scan_page2_btn_scan->text(), QString(" Stop Auto Scan"));

        window->fn_scanRightBar_mode(1);  // collapse again
        scanPage().setScanAutoRunning(false);
        // Picks another entry than the first while no scan runs, so the caption must offer to
        // start one. The first entry is set back at the end.
        ui()->scan_page2_combobox_auto->setCurrentIndex(2);
        relayout();
        QCOMPARE(ui()->scan_page2_btn_scan->text(), QString(" Start Auto Scan"));
        ui()->scan_page2_combobox_auto->setCurrentIndex(0);
    }

    // The offscreen screen (600 high) cannot show the left pane's 710
    // pixels of sections: the wheel scrolls the lowest into view.
    void lowScreenLeavesTheScanPaneScrollable()
    {
        // The premise of the test: 710 pixels of content on a screen 600 high leave at least 110
        // out of sight.
        QCOMPARE(ui()->scrollAreaWidgetContents->height(), 710);
        // The scan page is brought to the front so that its scroll area is laid out and has a real
        // range.
        ui()->stackedWidget->setCurrentIndex(1);
        ui()->scrollArea->ensureWidgetVisible(ui()->btn_baoguang);
        // A value above 0 shows both that the pane has a range and that reaching the exposure
        // button needed scrolling.
        QVERIFY(ui()->scrollArea->verticalScrollBar()->value() > 0);
        ui()->scrollArea->verticalScrollBar()->setValue(0);
        ui()->stackedWidget->setCurrentIndex(0);
    }

    // Panes the relayout hides are not left marked open, even when no camera
    // lets the pane switching run.
    void relayoutLeavesNoPaneMarkedOpen()
    {
        ui()->side_left_bar_xuanzhuan->show();
        // Sets the four open marks by hand, though just the rotate pane is really shown, so that
        // each has to be cleared and not merely found unset.
        for (const char* name : {"h_zoom", "h_rotate", "h_mirror", "h_attribute"})
            ui()->side_left_bar->setProperty(name, true);
        // Without a camera the normal pane switching does not run, so the relayout has to clear
        // the marks itself.
        AppContext::instance()->cameraOpen = false;
        relayout();
        AppContext::instance()->cameraOpen = true;
        window->fn_showNoDevice(false);
        QVERIFY(ui()->side_left_bar_xuanzhuan->isHidden());
        // The marks must be stored as false. A property that was never set returns an invalid
        // QVariant, which would not equal QVariant(false).
        for (const char* name : {"h_zoom", "h_rotate", "h_mirror", "h_attribute"})
            QCOMPARE(ui()->side_left_bar->property(name), QVariant(false));
    }

    void relayoutShowsTheStoredChoices()
    {
        // Both stored values differ from the defaults checked further down: "1" selects the dark
        // whiteboard and "0" turns automatic exposure off.
        AppContext::writeSetting("root/baiban_type", "1");
        AppContext::writeSetting("sx/baoguang_auto", "0");
        // Goes through the button's own click handling, so the grid count and the highlight
        // checked later come from the path a user takes.
        ui()->duibi_btn_4->click();
        QCOMPARE(AppContext::instance()->tileGridCount, 4);
        relayout();
        // Style sheets are compared as whole strings, so a change of spacing or order in the
        // window's code has to be repeated here.
        const QString on = "background-color:#0096D6;border:none;border-radius:8px;";
        const QString off = "background-color:#FFFFFF;border:none;border-radius:8px;";
        QCOMPARE(ui()->baiban_btn_dark->styleSheet(), on);
        QCOMPARE(ui()->baiban_btn_light->styleSheet(), off);
        QCOMPARE(ui()->duibi_btn_4->styleSheet(), on);
        for (QWidget* other : {ui()->duibi_btn_1, ui()->duibi_btn_2, ui()->duibi_btn_6})
            QCOMPARE(other->styleSheet(), off);
        QCOMPARE(ui()->btn_baoguang->text(), QString("Auto"));
        // With the settings reset, the second relayout must return to the light whiteboard and
        // automatic exposure, which shows that the highlights are read again each time.
        resetSettings();
        relayout();
        QCOMPARE(ui()->baiban_btn_light->styleSheet(), on);
        QCOMPARE(ui()->btn_baoguang->text(), QString("1 Auto"));

        // Damaged values read as every other reader reads them: the light
        // whiteboard the page paints, automatic exposure as the adjustment
        // pane shows it.
        AppContext::writeSetting("root/baiban_type", "5");
        AppContext::writeSetting("sx/baoguang_auto", "x");
        relayout();
        QCOMPARE(ui()->baiban_btn_light->styleSheet(), on);
        QCOMPARE(ui()->baiban_btn_dark->styleSheet(), off);
        QCOMPARE(ui()->btn_baoguang->text(), QString("1 Auto"));
        resetSettings();
    }

    // Other tools disable the recording button; it keeps its picture.
    void recordingButtonKeepsItsPictureWhenDisabled()
    {
        const QIcon icon = ui()->btn_luxiang->icon();
        // Two null images compare equal, so the picture is first shown to exist.
        QVERIFY(!iconPicture(icon, QIcon::Normal).isNull());
        QCOMPARE(iconPicture(icon, QIcon::Disabled), iconPicture(icon, QIcon::Normal));
    }

    void penStrokeFollowsTheMouseOnThePresentPage()
    {
        PizhuWidget* canvas = ui()->video_widget;
        // Removes strokes left by earlier tests; the count of 1 below depends on an empty canvas.
        canvas->strokes.clear();
        canvas->setType(DrawPen);
        annotation().setToolMode(ToolPen);
        window->maximised = false;  // the pen still keeps the window in place
        const QPoint before = window->pos();
        sendMouse(window.get(), QEvent::MouseButtonPress, {200, 200}, Qt::LeftButton, Qt::LeftButton);
        sendMouse(window.get(), QEvent::MouseMove, {260, 230}, Qt::NoButton, Qt::LeftButton);
        sendMouse(window.get(), QEvent::MouseButtonRelease, {260, 230}, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(canvas->strokes.size(), 1);
        // The point sent to the window is found unchanged in the stroke, so canvas and window
        // coordinates agree here.
        QVERIFY(canvas->strokes.first().points.contains(QPoint(260, 230)));
        QCOMPARE(window->pos(), before);

        // The scan page sends nothing to the pen.
        ui()->stackedWidget->setCurrentIndex(1);
        // The pen tool is still chosen and just the page differs, so an unchanged count of 1 shows
        // that the page decides.
        sendMouse(window.get(), QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton, Qt::LeftButton);
        sendMouse(window.get(), QEvent::MouseButtonRelease, {300, 300}, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(canvas->strokes.size(), 1);
        ui()->stackedWidget->setCurrentIndex(0);
        window->maximised = true;
    }

    void windowDragsOnlyWhenNotMaximised()
    {
        const QPoint start = window->pos();
        sendMouse(window.get(), QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton, Qt::LeftButton);
        sendMouse(window.get(), QEvent::MouseMove, {350, 340}, Qt::NoButton, Qt::LeftButton);
        // The same press and move as a drag of 50 by 40 pixels, but a maximised window has to stay
        // where it was.
        QCOMPARE(window->pos(), start);
        sendMouse(window.get(), QEvent::MouseButtonRelease, {350, 340}, Qt::LeftButton, Qt::NoButton);

        window->maximised = false;
        // The press fixes the point by which the window is held, (300, 300) inside it.
        sendMouse(window.get(), QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton, Qt::LeftButton);
        // The window follows: the press point stays under the cursor.
        QMouseEvent drag(QEvent::MouseMove, QPointF(300, 300), QPointF(300, 300),
                         QPointF(window->mapToGlobal(QPoint(350, 340))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        // The cursor is at the screen place of (350, 340) while the local point stays (300, 300),
        // a pair sendMouse() cannot express because it derives one from the other. The window must
        // therefore move by (350 - 300, 340 - 300) = (50, 40).
        QCoreApplication::sendEvent(window.get(), &drag);
        QTRY_COMPARE_WITH_TIMEOUT(window->pos(), start + QPoint(50, 40), kWait);
        sendMouse(window.get(), QEvent::MouseButtonRelease, {300, 300}, Qt::LeftButton, Qt::NoButton);
        window->maximised = true;
        // Later tests and the next run of this check expect the window at its old place, so the
        // move is waited for as well.
        window->move(start);
        QTRY_COMPARE_WITH_TIMEOUT(window->pos(), start, kWait);
    }

    void hiddenTopBarComesBackUnderTheCursor()
    {
        window->barsShown = false;
        ui()->top_bar->hide();
        // A move with no button held, at y 20, falls within the bar's strip and brings it back.
        // The move to y 300 below leaves the strip and hides it again, because barsShown is still
        // false.
        sendMouse(window.get(), QEvent::MouseMove, {40, 20}, Qt::NoButton, Qt::NoButton);
        QVERIFY(ui()->top_bar->isVisible());
        sendMouse(window.get(), QEvent::MouseMove, {40, 300}, Qt::NoButton, Qt::NoButton);
        QVERIFY(ui()->top_bar->isHidden());
        window->barsShown = true;
        ui()->top_bar->show();
    }
};

// Creates the QApplication and runs the private slots. The moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(BarsTest)
#include "bars_qtest.moc"
