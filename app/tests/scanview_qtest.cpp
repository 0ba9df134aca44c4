// The scan page's view and camera controls on a 1920 x 1080 window with the
// demo camera showing a four-quadrant picture in its 1024 x 768 mode: turns
// refit the view and turn the picture, the zoom goes back to 1 after a turn,
// the freeze holds the picture while frames change, exposure and focus reach
// the camera only while it is open, and the viewfinder frames the view.
#include <QMutexLocker>
#include <QScopeGuard>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "appcontext.h"
#include "cameralog.h"
#include "framestate.h"
#include "myvideo.h"
#include "quadrants.h"
#include "scanstate.h"
#include "settings_reset.h"
#include "shownwindow.h"
#include "tavrenix.h"
#include "tavrenix_form.h"

namespace {

constexpr int kWait = 60000;  // bound only: every wait ends as soon as its condition holds
const Quarters kMirrored{TopRight, TopLeft, BottomRight, BottomLeft};

}  // namespace

Q_DECLARE_METATYPE(Quarters)

class ScanViewTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString cameraLog;
    std::unique_ptr<Tavrenix> window;

    Ui_Tavrenix* ui() { return window->ui; }
    AppContext* ctx() { return AppContext::instance(); }

    // What the scan view shows on screen now.
    Quarters viewShows() { return quartersOf(window->grab(ui()->scan_view->geometry()).toImage()); }

    // A halved frame of that size arrived and the view shows it.
    bool shows(QSize shownFrame, const Quarters& corners)
    {
        return framesOf(*window).shown.size() == shownFrame && viewShows() == corners;
    }

private slots:
    void initTestCase()
    {
        resetSettings();
        AppContext::writeSetting("root/resolution_scan", "6");  // 1024 x 768
        const QString picture = dir.filePath("quadrants.png");
        QVERIFY(quadrantPicture(QSize(1024, 768)).save(picture));
        qputenv("TAVRENIX_CAMERA_IMAGE", QFile::encodeName(picture));
        cameraLog = dir.filePath("camera.log");
        qputenv("TAVRENIX_CAMERA_LOG", QFile::encodeName(cameraLog));
        ctx()->loadFonts();
        ctx()->loadScreenGeometry();
        ctx()->screenWidth = 1920;
        ctx()->screenHeight = 1080;
        window = std::make_unique<Tavrenix>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        ui()->btn_scan->click();
        QCOMPARE(ui()->stackedWidget->currentIndex(), 1);
        QCOMPARE(window->fn_scanViewArea(), QRect(300, 64, 1320, 1016));
        QTRY_VERIFY_WITH_TIMEOUT(shows(QSize(512, 384), kUpright), kWait);
    }

    void cleanupTestCase()
    {
        window.reset();
        qunsetenv("TAVRENIX_CAMERA_IMAGE");
        qunsetenv("TAVRENIX_CAMERA_LOG");
        resetSettings();
    }

    // Each turn fits the view to the picture upright or lying within the
    // strip between the bars, sets the zoom back to 1, and the picture
    // arrives turned clockwise by the angle.
    void turnsRefitTheViewAndTurnThePicture_data()
    {
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("angle");
        QTest::addColumn<Quarters>("corners");
        QTest::newRow("right to 90") << true << 90 << Quarters{BottomLeft, TopLeft, BottomRight, TopRight};
        QTest::newRow("right to 180") << true << 180 << Quarters{BottomRight, BottomLeft, TopRight, TopLeft};
        QTest::newRow("left to 90") << false << 90 << Quarters{BottomLeft, TopLeft, BottomRight, TopRight};
        QTest::newRow("left to 0") << false << 0 << kUpright;
        QTest::newRow("left to 270") << false << 270 << Quarters{TopRight, BottomRight, TopLeft, BottomLeft};
        QTest::newRow("right to 0") << true << 0 << kUpright;
    }

    void turnsRefitTheViewAndTurnThePicture()
    {
        QFETCH(bool, right);
        QFETCH(int, angle);
        QFETCH(Quarters, corners);
        ui()->zoom_slider->setValue(20);
        QCOMPARE(window->scanZoomPercent, 265);
        (right ? ui()->rotate_btn_right : ui()->rotate_btn_left)->click();
        QCOMPARE(liveView().rotateAngle(), angle);
        const bool upright = angle == 90 || angle == 270;
        const QSize size = upright ? QSize(762, 1016) : QSize(1320, 990);
        QCOMPARE(ui()->scan_view->geometry(), QRect(QPoint(960 - size.width() / 2, 572 - size.height() / 2), size));
        QCOMPARE(ui()->zoom_slider->value(), 1);
        QCOMPARE(window->scanZoomPercent, 100);
        QCOMPARE(ui()->scan_video->geometry(), QRect(QPoint(0, 0), size));
        QTRY_VERIFY_WITH_TIMEOUT(shows(upright ? QSize(384, 512) : QSize(512, 384), corners), kWait);
    }

    // Zoomed in, the picture grows about the view's centre beyond its edges.
    void zoomGrowsThePictureAboutTheViewCentre()
    {
        const auto back = qScopeGuard([this] { ui()->zoom_slider->setValue(1); });
        for (int v = 2; v <= 5; ++v)
            ui()->zoom_slider->setValue(v);  // four steps: 121 %
        QCOMPARE(window->scanZoomPercent, 121);
        QCOMPARE(ui()->zoom_num->text(), QString("5.0X"));
        QCOMPARE(ui()->scan_video->geometry(), QRect(-138, -103, 1597, 1197));
        QCOMPARE(viewShows(), kUpright);
    }

    // The frozen picture stays while the live frames change (here mirrored),
    // and the controls that would change them are off until the thaw.
    void freezeHoldsThePictureWhileFramesChange()
    {
        const auto thaw = qScopeGuard([this] {
            if (ctx()->scanFrozen)
                ui()->freeze_image_btn->click();
            window->func_sideBarLeft_jingxiang_Hor();
        });
        ui()->freeze_image_btn->click();
        QVERIFY(ctx()->scanFrozen);
        QCOMPARE(QImage(ctx()->frozenImagePath).size(), QSize(512, 384));
        QVERIFY(!ui()->mirror_btn_left->isEnabled() && !ui()->zoom_slider->isEnabled());
        QVERIFY(ui()->freeze_image_btn->isEnabled());

        window->func_sideBarLeft_jingxiang_Hor();
        QTRY_VERIFY_WITH_TIMEOUT(quartersOf(framesOf(*window).shown) == kMirrored, kWait);
        QCoreApplication::processEvents();
        QCOMPARE(viewShows(), kUpright);

        ui()->freeze_image_btn->click();
        QVERIFY(!ctx()->scanFrozen && ui()->mirror_btn_left->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(viewShows(), kMirrored, kWait);
    }

    // Exposure and focus reach device 0 while a camera is open; without one
    // they change only the controls and the settings.
    void exposureAndFocusReachTheCameraOnlyWhenOpen()
    {
        takeCameraLog(cameraLog);
        ui()->baoguang_slider->setValue(-7);
        QCOMPARE(takeCameraLog(cameraLog), QByteArray("eSetCameraProp 0 -7 1 0\n"));
        QCOMPARE(ui()->baoguang_num->text(), QString("-7"));
        QCOMPARE(ui()->btn_baoguang->text(), QString("Auto"));
        QCOMPARE(AppContext::readSetting("sx/baoguang", ""), QString("-7"));
        QCOMPARE(AppContext::readSetting("sx/baoguang_auto", ""), QString("0"));

        ui()->btn_baoguang->click();
        QCOMPARE(takeCameraLog(cameraLog), QByteArray("eSetCameraProp 0 -5 1 1\n"));
        QCOMPARE(ui()->btn_baoguang->text(), QString("1 Auto"));
        QCOMPARE(AppContext::readSetting("sx/baoguang_auto", ""), QString("1"));
        QCOMPARE(ui()->baoguang_slider->value(), -7);  // left where it was

        ui()->focus_btn->click();
        QCOMPARE(takeCameraLog(cameraLog), QByteArray("eSetCameraProp 0 1 7 0\neSetCameraProp 0 1 7 1\n"));

        ctx()->cameraOpen = false;
        const auto reopen = qScopeGuard([this] { ctx()->cameraOpen = true; });
        ui()->baoguang_slider->setValue(-9);
        ui()->btn_baoguang->click();
        ui()->focus_btn->click();
        QCOMPARE(takeCameraLog(cameraLog), QByteArray());
        QCOMPARE(AppContext::readSetting("sx/baoguang", ""), QString("-9"));
        QCOMPARE(AppContext::readSetting("sx/baoguang_auto", ""), QString("0"));
        QCOMPARE(ui()->btn_baoguang->text(), QString("Auto"));
    }

    // The viewfinder lies over the view with its window in the middle, also
    // after a turn changed the view's shape.
    void viewfinderFramesTheView()
    {
        const auto collapse = qScopeGuard([this] {
            if (scanPage().scanRightBarMode() == 1)
                ui()->scan_right_btn_2->click();
            if (liveView().rotateAngle() != 0)
                ui()->rotate_btn_left->click();
        });
        ui()->scan_right_btn_2->click();
        for (int turn = 0; turn < 2; ++turn) {
            QVERIFY(window->codeScanFrame && window->codeScanFrame->isVisible());
            const QRect view = ui()->scan_view->geometry();
            QCOMPARE(window->codeScanFrame->geometry(), view);
            QCOMPARE(window->codeScanFrame->frame()->geometry().center(), QRect(QPoint(), view.size()).center());
            ui()->rotate_btn_right->click();
        }
    }
};

QTEST_MAIN(ScanViewTest)
#include "scanview_qtest.moc"
