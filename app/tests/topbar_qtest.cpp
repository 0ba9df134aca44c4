// The top bar's buttons on the real window with the demo camera: the
// settings window and its resolution and language requests, the language
// in force over every widget of the window and its dialogs, maximise and
// restore, hiding the bars and the update page.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <memory>

#include "appcontext.h"
#include "attributedialog.h"
#include "closedialog.h"
#include "dialog_support.h"
#include "fakexdgopen.h"
#include "framestate.h"
#include "settings_reset.h"
#include "settingsdialog.h"
#include "startup.h"
#include "tavrenix.h"
#include "tavrenix_form.h"
#include "tishidialog.h"
#include "viewfit.h"
#include "windowplace.h"

namespace {

constexpr int kWait = 60000;  // bound only: waits end as soon as their condition holds

QString logPath()
{
    return dialogtest::cameraLogPath("topbar");
}

QStringList takeCameraCalls()
{
    return dialogtest::takeCameraCalls(logPath());
}

bool hasChinese(const QString& text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

// What a widget shows as text: captions, labels and list entries.
QStringList shownTexts(QWidget* widget)
{
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
    if (qobject_cast<QLineEdit*>(widget))
        return {static_cast<QLineEdit*>(widget)->placeholderText()};
    const QVariant text = widget->property("text");
    return text.canConvert<QString>() ? QStringList{text.toString()} : QStringList();
}

// Every widget of the top-level widget, itself included.
QList<QWidget*> allWidgets(QWidget* top)
{
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);
    return widgets;
}

const char* const kContexts[] = {"Tavrenix",        "SettingsDialog",       "SettingsDialogClass",
                                 "AttributeDialog", "AttributeDialogClass", "CloseDialog",
                                 "CloseDialogClass"};

}  // namespace

class TopBarTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Tavrenix> window;
    Ui_Tavrenix* ui() { return window->ui; }

    QSize frameSize()
    {
        QMutexLocker lock(&window->frameMutex);
        return window->displayFrame.size();
    }

    SettingsDialog* openSettings()
    {
        ui()->btn_settings->click();
        return window->settingsDialog;
    }

    void chooseLanguage(int language)
    {
        openSettings()->findChild<QComboBox*>("comboBox")->setCurrentIndex(language);
        const QString present = language == 0 ? " Present" : QString::fromUtf8(" 演示");
        QTRY_COMPARE_WITH_TIMEOUT(ui()->btn_present->text(), present, kWait);
    }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(static);
        resetSettings();
        qputenv("TAVRENIX_CAMERA_LOG", logPath().toLocal8Bit());
        qputenv("TAVRENIX_AUDIO", "tone");
        AppContext::writeSetting("root/language", "0");
        startup::installLanguage(appTranslator);  // as the program starts
        AppContext::instance()->loadFonts();
        AppContext::instance()->loadScreenGeometry();
        window = std::make_unique<Tavrenix>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_COMPARE_WITH_TIMEOUT(ui()->top_bar->width(), AppContext::instance()->screenWidth, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(frameSize(), QSize(1280, 720), kWait);
    }

    void cleanupTestCase()
    {
        window.reset();
        resetSettings();
    }

    // Each opening replaces the last window; none sends anything to the
    // camera; it lists the camera's modes.
    void settingsWindowIsNewAtEachOpening()
    {
        takeCameraCalls();
        QPointer<SettingsDialog> first = openSettings();
        QVERIFY(first && first->isVisible());
        QPointer<SettingsDialog> second = openSettings();
        QVERIFY(!first);
        QVERIFY(second->isVisible());
        QCOMPARE(second->findChild<QComboBox*>("com_resolution")->count(), 8);
        QCOMPARE(takeCameraCalls(), QStringList());
        second->close();
    }

    // A new mode reopens the camera at it and the view takes its shape,
    // unturned, unmirrored and unzoomed, on either page.
    void resolutionChangeReopensTheCameraAndRefits()
    {
        AppContext* ctx = AppContext::instance();
        {
            QMutexLocker lock(&window->frameMutex);
            liveView().setRotateAngle(90);
            liveView().setMirrorHor(true);
            liveView().setMirrorVer(true);
        }
        ui()->horizontalSlider->setValue(5);
        takeCameraCalls();
        openSettings()->findChild<QComboBox*>("com_resolution")->setCurrentIndex(6);  // 1024 x 768
        QVERIFY(takeCameraCalls().contains("eSetResolution 0 6"));
        QCOMPARE(liveView().rotateAngle(), 0);
        QVERIFY(!liveView().mirrorHor() && !liveView().mirrorVer());
        QCOMPARE(ui()->horizontalSlider->value(), 1);
        const QRect fourThree = viewfit::liveViewRect(ctx->screenWidth, ctx->screenHeight, true);
        QCOMPARE(ui()->view_bar->geometry(), fourThree);
        QCOMPARE(ctx->viewBaseWidth, fourThree.width());
        QCOMPARE(AppContext::readSetting("root/resolution_teaching", ""), QString("6"));
        QCOMPARE(AppContext::readSetting("root/resolution_teaching_ratio", ""), QString("0"));
        QTRY_COMPARE_WITH_TIMEOUT(frameSize(), QSize(1024, 768), kWait);
        QCOMPARE(ui()->view_bar->geometry(), fourThree);

        // The scan page fits its own view; the teaching mode stays.
        ctx->pageMode = 1;
        ui()->zoom_slider->setValue(4);
        openSettings()->findChild<QComboBox*>("com_resolution")->setCurrentIndex(3);  // 1920 x 1080
        const QRect wide = Tavrenix::fn_ratioRect(window->fn_scanViewArea(), 16, 9);
        QCOMPARE(ui()->scan_view->geometry(), wide);
        QCOMPARE(ui()->scan_video->geometry(), QRect(0, 0, wide.width(), wide.height()));
        QCOMPARE(ui()->zoom_slider->value(), 1);
        QCOMPARE(AppContext::readSetting("root/resolution_scan", ""), QString("3"));
        QCOMPARE(AppContext::readSetting("root/resolution_teaching", ""), QString("6"));
        ctx->pageMode = 0;

        // An index the camera no longer has fits the last mode it clamps to.
        window->func_topBar_settings_changeResolution(42);
        QCOMPARE(ui()->view_bar->geometry(), fourThree);  // 640 x 480
        QTRY_COMPARE_WITH_TIMEOUT(frameSize(), QSize(640, 480), kWait);
        window->func_topBar_settings_changeResolution(5);
        QTRY_COMPARE_WITH_TIMEOUT(frameSize(), QSize(1280, 720), kWait);
        window->settingsDialog->close();
    }

    // One language is in force at a time: after a switch to English no
    // widget of the window or its dialogs shows Chinese; after a switch back
    // none shows English where a Chinese text exists.
    void languageSwitchRetextsEveryWidget()
    {
        auto* adjustments = new AttributeDialog(window.get());
        window->attributeDialog = adjustments;
        adjustments->show();
        window->func_topBar_guanbi();
        QTranslator cn;
        QVERIFY(cn.load("cn.qm", QCoreApplication::applicationDirPath() + "/language"));

        for (int language : {1, 0, 1, 0}) {
            chooseLanguage(language);
            QCoreApplication::processEvents();
            QStringList wrong;
            for (QWidget* top : QList<QWidget*>{window.get(), window->settingsDialog, adjustments, window->closeDialog,
                                                window->hoverTip}) {
                for (QWidget* widget : allWidgets(top)) {
                    for (const QString& text : shownTexts(widget)) {
                        const QString plain = text.trimmed();
                        if (language == 0 && hasChinese(plain))
                            wrong << widget->objectName() + ": " + plain;
                        if (language == 1 && !plain.isEmpty() && !hasChinese(plain)) {
                            for (const char* context : kContexts) {
                                const QString chinese = cn.translate(context, plain.toUtf8());
                                if (!chinese.isEmpty() && chinese != plain)
                                    wrong << widget->objectName() + ": " + plain + " -> " + chinese;
                            }
                        }
                    }
                }
            }
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("\n")));
        }
        window->func_topBar_guanbi_receive(false);
        window->settingsDialog->close();
        window->attributeDialog = nullptr;
        delete adjustments;
    }

    void screenForTheWindow()
    {
        const QList<QRect> screens = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
        const struct {
            QPoint point;
            int screen;
        } cases[] = {
            {{100, 100}, 0},   {{2000, 10}, 1},
            {{1919, 1039}, 0}, {{1000, 1060}, 0},  // over the first screen's task bar
            {{3300, 500}, 1},                      // beyond the right edge
            {{2500, 1100}, 1},                     // under the second, nearer to it
        };
        for (const auto& c : cases)
            QCOMPARE(windowplace::screenAreaFor(c.point, screens), screens.at(c.screen));
        QVERIFY(windowplace::screenAreaFor({0, 0}, {}).isEmpty());
        QCOMPARE(windowplace::windowedPlace(screens.at(0)), QRect(320, 160, 1280, 720));
    }

    // Window and full screen in turn, an open text box staying on its place
    // of the picture; a window whose centre lies on no screen fills the
    // nearest one.
    void maximiseAndRestore()
    {
        AppContext* ctx = AppContext::instance();
        const QSize screen(ctx->screenWidthInitial, ctx->screenHeightInitial);
        // The box moves before the resize; the relayout that follows may end the tool.
        const auto openTextBox = [this](QPoint at) {
            auto* box = new QLineEdit(window.get());
            box->move(at);
            window->textEditBox = box;
            return QPointer<QLineEdit>(box);
        };
        const auto closeTextBox = [this](QPointer<QLineEdit> box) {
            if (window->textEditBox == box)
                window->textEditBox = nullptr;
            delete box.data();
        };

        QPointer<QLineEdit> box = openTextBox({300, 150});
        window->func_topBar_zuidahua();
        QVERIFY(!window->maximised);
        QCOMPARE(ctx->scaleX, screen.width() / 1280.0f);
        QCOMPARE(ctx->scaleY, screen.height() / 720.0f);
        QCOMPARE(box->pos(), QPoint(int(300 / ctx->scaleX), int(150 / ctx->scaleY)));
        closeTextBox(box);
        QTRY_COMPARE_WITH_TIMEOUT(window->size(), QSize(1280, 720), kWait);
        QCOMPARE(window->pos(), QPoint((screen.width() - 1280) / 2, (screen.height() - 720) / 2));
        QTRY_COMPARE_WITH_TIMEOUT(ui()->top_bar->width(), 1280, kWait);

        box = openTextBox({480, 180});
        window->func_topBar_zuidahua();
        QVERIFY(window->maximised);
        QCOMPARE(ctx->scaleX, 1.0f);
        QCOMPARE(box->pos(), QPoint(480 * screen.width() / 1280, 180 * screen.height() / 720));
        closeTextBox(box);
        QTRY_COMPARE_WITH_TIMEOUT(window->size(), screen, kWait);
        QCOMPARE(window->pos(), QPoint(0, 0));
        QTRY_COMPARE_WITH_TIMEOUT(ui()->top_bar->width(), screen.width(), kWait);

        window->func_topBar_zuidahua();
        QTRY_COMPARE_WITH_TIMEOUT(window->size(), QSize(1280, 720), kWait);
        window->move(5000, 5000);
        window->func_topBar_zuidahua();
        QTRY_COMPARE_WITH_TIMEOUT(window->size(), screen, kWait);
        QCOMPARE(window->pos(), QPoint(0, 0));
        QCOMPARE(ctx->screenWidth, screen.width());
        QCOMPARE(ctx->scaleY, 1.0f);
    }

    // The eye hides the bars and closes the adjustment pane, and brings the
    // bars back.
    void eyeHidesAndShowsTheBars()
    {
        auto* adjustments = new AttributeDialog(window.get());
        window->attributeDialog = adjustments;
        adjustments->show();
        ui()->btn_yanjing->click();
        QVERIFY(!window->barsShown);
        QVERIFY(ui()->top_bar->isHidden() && ui()->tool_bar->isHidden());
        QVERIFY(adjustments->isHidden());
        QCOMPARE(window->attributeDialog, adjustments);
        window->func_topBar_hideAndShowBar();
        QVERIFY(window->barsShown);
        QVERIFY(ui()->top_bar->isVisible() && ui()->side_left_bar->isVisible());
        window->attributeDialog = nullptr;
        delete adjustments;
    }

    // The page goes to xdg-open as its one argument; a browser taking it
    // leaves nothing to tell.
    void updateOpensTheDownloadPage()
    {
        delete window->savedTip;
        window->savedTip = nullptr;
        FakeXdgOpen xdgOpen(0);
        ui()->btn_update->click();
        QTRY_VERIFY_WITH_TIMEOUT(window->findChildren<QProcess*>().isEmpty(), kWait);
        QCOMPARE(xdgOpen.calls(), QStringList{"https://www.pelmor.com/download-list"});
        QVERIFY(!window->savedTip);
    }

    // With no browser to open it (xdg-open starts, finds none and fails)
    // the press is answered: the notice names the page instead.
    void updateWithoutABrowserSaysWhere()
    {
        FakeXdgOpen xdgOpen(3);
        ui()->btn_update->click();
        QTRY_VERIFY_WITH_TIMEOUT(window->savedTip && window->savedTip->isVisible(), kWait);
        const QString text = window->savedTip->findChild<QLabel*>("label2")->text();
        QCOMPARE(text, QString("No web browser could be opened. Updates are at https://www.pelmor.com/download-list"));
    }
};

QTEST_MAIN(TopBarTest)
#include "topbar_qtest.moc"
