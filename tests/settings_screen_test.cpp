// The settings window, the image adjustment pane, a resolution and a
// language change and the maximise button on a real 1920 x 1080 screen,
// with the window built in this process: what a user sees of each, and a
// start after a restart or from a damaged settings file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMutexLocker>
#include <QSettings>
#include <QSlider>
#include <QTest>

#include <memory>

#include "appcontext.h"
#include "attributedialog.h"
#include "../app/tests/dialog_support.h"
#include "settingsdialog.h"
#include "startup.h"
#include "tavrenix.h"
#include "tavrenix_form.h"
#include "screensuite.h"

static void loadPictures()
{
    Q_INIT_RESOURCE(static);
}

namespace {

const QRgb kTitleBar = qRgb(0x30, 0x9D, 0xBC);

bool near(QRgb a, QRgb b, int tolerance = 3)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

QString logPath()
{
    return dialogtest::cameraLogPath("settings_screen");
}

QStringList takeCameraCalls()
{
    return dialogtest::takeCameraCalls(logPath());
}

class SettingsScreen : public InProcessScreenSuite {
protected:
    static void SetUpTestSuite()
    {
        qputenv("TAVRENIX_CAMERA_LOG", logPath().toLocal8Bit());
        InProcessScreenSuite::SetUpTestSuite();
        if (HasFatalFailure())
            return;
        loadPictures();
        AppContext::instance()->loadFonts();
    }

    // A start: screen size, and the settings as given over the stored ones
    // (over English alone unless it is a restart).
    void start(const QMap<QString, QString>& settings, bool restart = false)
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, "pelmor", "tavrenix3400");
        if (!restart) {
            store.clear();
            store.setValue("root/language", "0");
        }
        for (auto it = settings.begin(); it != settings.end(); ++it)
            store.setValue(it.key(), it.value());
        store.sync();
        AppContext* ctx = AppContext::instance();
        ctx->loadScreenGeometry();
        ctx->scaleX = ctx->scaleY = 1.0f;
        startup::installLanguage(appTranslator);
        takeCameraCalls();
        window = std::make_unique<Tavrenix>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), xvfb::kDefaultTimeoutMs));
        ASSERT_TRUE(xvfb::waitWithEvents([&] { return frameSize().isValid(); }));
    }

    void TearDown() override { window.reset(); }

    QSize frameSize()
    {
        QMutexLocker lock(&window->frameMutex);
        return window->displayFrame.size();
    }

    // Waits until the screen point shows the colour, then keeps the screen.
    QImage grabWhen(QPoint at, QRgb colour, const QString& name)
    {
        QImage shot;
        const bool shown = xvfb::waitWithEvents([&] {
            shot = server->grab();
            return near(shot.pixel(at), colour);
        });
        EXPECT_TRUE(shown) << name.toStdString() << " shows " << std::hex << shot.pixel(at);
        server->grab(name);
        return shot;
    }

    // The adjustment pane where the left bar's button opens it: centred on
    // the button, 16 pixels above it.
    AttributeDialog* openAdjustments()
    {
        auto* pane = new AttributeDialog(window.get());
        window->attributeDialog = pane;
        pane->show();
        const QWidget* button = window->ui->btn_shuxing;
        const QPoint at = button->mapToGlobal(QPoint(0, 0));
        pane->move(at.x() - pane->width() / 2 + 24, at.y() - pane->height() - 16);
        return pane;
    }

    std::unique_ptr<Tavrenix> window;
};

}  // namespace

// The three pages over the dimmed window, a new mode and the other language.
TEST_F(SettingsScreen, SettingsWindowPagesResolutionAndLanguage)
{
    start({});
    QTest::mouseClick(window->ui->btn_settings, Qt::LeftButton);
    SettingsDialog* dialog = window->settingsDialog;
    ASSERT_TRUE(dialog);
    // The panel's title bar in the middle of the screen, the top bar dimmed.
    const QImage general = grabWhen(QPoint(600, 260), kTitleBar, "settings_general");
    EXPECT_TRUE(near(general.pixel(400, 20), qRgb(0x18, 0x4E, 0x5E), 4)) << std::hex << general.pixel(400, 20);
    EXPECT_TRUE(near(general.pixel(1200, 700), qRgb(0xF0, 0xF0, 0xF0))) << "General page";
    EXPECT_TRUE(near(general.pixel(570, 300), qRgb(0xF0, 0xF0, 0xF0))) << "General chosen";

    QTest::mouseClick(dialog->findChild<QToolButton*>("btn_file"), Qt::LeftButton);
    const QImage file = grabWhen(QPoint(570, 388), qRgb(0xF0, 0xF0, 0xF0), "settings_file");
    EXPECT_TRUE(near(file.pixel(570, 300), qRgb(0xE6, 0xE6, 0xE6))) << "General no longer chosen";
    QTest::mouseClick(dialog->findChild<QToolButton*>("btn_preferences"), Qt::LeftButton);
    grabWhen(QPoint(570, 476), qRgb(0xF0, 0xF0, 0xF0), "settings_preferences");

    // 1024 x 768 on the present page: the view goes 4:3.
    QTest::mouseClick(dialog->findChild<QToolButton*>("btn_general"), Qt::LeftButton);
    dialog->findChild<QComboBox*>("com_resolution")->setCurrentIndex(6);
    EXPECT_TRUE(takeCameraCalls().contains("eSetResolution 0 6"));
    EXPECT_EQ(window->ui->view_bar->geometry(), QRect(240, 0, 1440, 1080));
    EXPECT_TRUE(xvfb::waitWithEvents([&] { return frameSize() == QSize(1024, 768); }));

    dialog->findChild<QComboBox*>("comboBox")->setCurrentIndex(1);
    EXPECT_TRUE(xvfb::waitWithEvents(
        [&] { return dialog->findChild<QLabel*>("label_title")->text() == QString::fromUtf8("设置"); }));
    EXPECT_EQ(window->ui->btn_present->text(), QString::fromUtf8(" 演示"));
    // The window under the dimming is taken again in the new language.
    grabWhen(QPoint(600, 260), kTitleBar, "settings_chinese");

    dialog->findChild<QPushButton*>("btn_close")->click();
    // The picture between the bars at 4:3: the page's grey left of x 240.
    const QImage fourThree = grabWhen(QPoint(120, 500), qRgb(0xEF, 0xEF, 0xEF), "resolution_4x3_chinese");
    EXPECT_FALSE(near(fourThree.pixel(300, 500), qRgb(0xEF, 0xEF, 0xEF)));
}

// The pane over its button, values moved by hand, and what a restart shows.
TEST_F(SettingsScreen, AdjustmentPaneAndRestart)
{
    start({});
    AttributeDialog* pane = openAdjustments();
    const QRect place = pane->geometry();
    EXPECT_EQ(place.size(), QSize(392, 417));
    EXPECT_EQ(place.bottom() + 1, 1008 - 16);
    pane->findChild<QLineEdit*>("label_baoguang_num")->clear();
    QTest::keyClicks(pane->findChild<QLineEdit*>("label_baoguang_num"), "-9");
    pane->findChild<QSlider*>("sider_baohe")->setValue(100);
    pane->findChild<QSlider*>("sider_liangdu")->setValue(-20);
    // The saturation field's white inside the pane.
    grabWhen(place.topLeft() + QPoint(242, 291), qRgb(0xFF, 0xFF, 0xFF), "adjustments");
    const QStringList calls = takeCameraCalls();
    EXPECT_TRUE(calls.contains("eSetCameraProp 0 -9 1 0"));
    EXPECT_TRUE(calls.contains("eSetVideoProcAmp 0 3 164 0"));
    EXPECT_TRUE(calls.contains("eSetVideoProcAmp 0 1 -20 0"));

    // A restart: the pane shows what was set and sends nothing on opening.
    window.reset();
    start({}, true);
    pane = openAdjustments();
    EXPECT_EQ(pane->findChild<QSlider*>("sider_baoguang")->value(), -9);
    EXPECT_EQ(pane->findChild<QLineEdit*>("label_baohe")->text(), QString("100"));
    EXPECT_EQ(pane->findChild<QSlider*>("sider_liangdu")->value(), -20);
    EXPECT_EQ(pane->findChild<QPushButton*>("btn_baoguang")->text(), QString("Auto"));
    for (const QString& call : takeCameraCalls())
        EXPECT_FALSE(call.startsWith("eSetVideoProcAmp")) << call.toStdString();
}

// Damaged values: a teaching position past the list opens the list's last
// mode with the view in its shape; the exposure and the language come up at
// their defaults.
TEST_F(SettingsScreen, DamagedSettingsStartWithTheDefaults)
{
    start({{"root/resolution_teaching", "99"}, {"sx/baoguang", "abc"}, {"root/language", "x"}});
    EXPECT_TRUE(takeCameraCalls().contains("eSetResolution 0 7"));
    EXPECT_TRUE(xvfb::waitWithEvents([&] { return frameSize() == QSize(640, 480); }));
    EXPECT_EQ(window->ui->view_bar->geometry(), QRect(240, 0, 1440, 1080));
    EXPECT_EQ(window->ui->baoguang_slider->value(), -5);
    AttributeDialog* pane = openAdjustments();
    EXPECT_EQ(pane->findChild<QSlider*>("sider_baoguang")->value(), -5);
    EXPECT_EQ(window->ui->btn_present->text(), QString::fromUtf8(" 演示"));  // the default language
    grabWhen(pane->geometry().topLeft() + QPoint(242, 291), qRgb(0xFF, 0xFF, 0xFF), "damaged_settings");
}

// Full screen, a 1280 x 720 window centred with scale 1.5, and back.
TEST_F(SettingsScreen, MaximiseAndRestore)
{
    start({});
    window->func_topBar_zuidahua();
    ASSERT_TRUE(xvfb::waitWithEvents([&] { return window->ui->top_bar->width() == 1280; }));
    EXPECT_EQ(window->geometry(), QRect(320, 180, 1280, 720));
    EXPECT_FLOAT_EQ(AppContext::instance()->scaleX, 1.5f);
    EXPECT_FLOAT_EQ(AppContext::instance()->scaleY, 1.5f);
    // Outside the window the empty screen is black; the window's top bar starts at 320.
    grabWhen(QPoint(330, 190), qRgb(0x30, 0x9D, 0xBC), "window_1280x720");
    EXPECT_TRUE(near(server->grab().pixel(100, 100), qRgb(0, 0, 0)));

    window->func_topBar_zuidahua();
    ASSERT_TRUE(xvfb::waitWithEvents([&] { return window->ui->top_bar->width() == 1920; }));
    EXPECT_EQ(window->geometry(), QRect(0, 0, 1920, 1080));
    grabWhen(QPoint(300, 20), qRgb(0x30, 0x9D, 0xBC), "full_screen_again");
}
