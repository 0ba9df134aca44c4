// The present page's view operations on the window with the demo camera
// showing a four-quadrant picture in its 1024 x 768 mode: the exclusive
// panes, the zoom slider, the quarter turns, the mirrors, the freeze and the
// focus, checked by state, view_bar's geometry and the shown frame.
#include <QFile>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <memory>

#include "appcontext.h"
#include "cameralog.h"
#include "controlcenter.h"
#include "framestate.h"
#include "quadrants.h"
#include "settings_reset.h"
#include "tavrenix.h"
#include "shownwindow.h"
#include "tavrenix_form.h"

namespace {

constexpr int kWait = 60000;  // bound only: every wait ends as soon as its condition holds

}  // namespace

Q_DECLARE_METATYPE(Quarters)

class ViewOpsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString cameraLog;
    std::unique_ptr<Tavrenix> window;

    Ui_Tavrenix* ui() { return window->ui; }
    AppContext* ctx() { return AppContext::instance(); }

    // The corners of a frame that arrived after the change: one of the
    // expected size that shows them.
    bool frameShows(QSize size, const Quarters& corners)
    {
        const QImage frame = framesOf(*window).shown;
        return frame.size() == size && quartersOf(frame) == corners;
    }

    QRect fittedView() const
    {
        const AppContext* c = AppContext::instance();
        return QRect((c->screenWidth - c->viewBaseWidth) / 2, 0, c->viewBaseWidth, c->viewBaseHeight);
    }

private slots:
    void initTestCase()
    {
        resetSettings();
        AppContext::writeSetting("root/resolution_teaching", "6");  // 1024 x 768
        const QString picture = dir.filePath("quadrants.png");
        QVERIFY(quadrantPicture(QSize(1024, 768)).save(picture));
        qputenv("TAVRENIX_CAMERA_IMAGE", QFile::encodeName(picture));
        cameraLog = dir.filePath("camera.log");
        qputenv("TAVRENIX_CAMERA_LOG", QFile::encodeName(cameraLog));
        window = showMainWindow();
        // As the bars wire it; unique, so never doubled once they do.
        connect(ui()->horizontalSlider, &QSlider::valueChanged, window.get(),
                &Tavrenix::func_sideBarLeft_suofang_QSlider,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY_WITH_TIMEOUT(frameShows(QSize(1024, 768), kUpright), kWait);
    }

    void cleanupTestCase()
    {
        window.reset();
        qunsetenv("TAVRENIX_CAMERA_IMAGE");
        qunsetenv("TAVRENIX_CAMERA_LOG");
        resetSettings();
    }

    // The 4:3 mode fills the page's height, centred.
    void pageFitsTheCameraMode()
    {
        const int h = ctx()->screenHeight;
        QCOMPARE(ui()->view_bar->geometry(), QRect((ctx()->screenWidth - h / 3 * 4) / 2, 0, h / 3 * 4, h));
        QCOMPARE(QSize(ctx()->viewBaseWidth, ctx()->viewBaseHeight), ui()->view_bar->size());
    }

    void panesAreExclusive()
    {
        QWidget* bar = ui()->side_left_bar;
        auto openPanes = [&] {
            QStringList open;
            for (const char* name : {"h_zoom", "h_rotate", "h_mirror", "h_attribute"})
                if (bar->property(name).toBool())
                    open << name;
            return open;
        };
        window->fn_sideLeftStatusChange_mutex(0);
        QCOMPARE(openPanes(), QStringList{"h_zoom"});
        QVERIFY(ui()->side_left_bar_suofang->isVisible());
        QVERIFY(ui()->btn_suofang->styleSheet().contains("#0096D6"));

        window->fn_sideLeftStatusChange_mutex(0);  // the same button again closes it
        QVERIFY(openPanes().isEmpty());
        QVERIFY(!ui()->side_left_bar_suofang->isVisible());

        window->fn_sideLeftStatusChange_mutex(0);
        window->fn_sideLeftStatusChange_mutex(1);  // another button switches
        QCOMPARE(openPanes(), QStringList{"h_rotate"});
        QVERIFY(!ui()->side_left_bar_suofang->isVisible());
        QVERIFY(ui()->side_left_bar_xuanzhuan->isVisible());
        for (QToolButton* b : {ui()->btn_suofang, ui()->btn_jingxiang, ui()->btn_shuxing})
            QVERIFY2(!b->styleSheet().contains("#0096D6"), qPrintable(b->objectName()));
        QVERIFY(ui()->btn_xuanzhuan->styleSheet().contains("#0096D6"));

        window->fn_sideLeftStatusChange_mutex(-1);  // the relayout closes everything
        QVERIFY(openPanes().isEmpty());
        QVERIFY(!ui()->side_left_bar_xuanzhuan->isVisible());

        // Without a camera, and on the whiteboard, the pane buttons do nothing.
        ctx()->cameraOpen = false;
        window->fn_sideLeftStatusChange_mutex(2);
        ctx()->cameraOpen = true;
        QVERIFY(openPanes().isEmpty());
        ui()->present_stacked->setCurrentIndex(1);
        window->fn_sideLeftStatusChange_mutex(2);
        QVERIFY(openPanes().isEmpty());
        ui()->present_stacked->setCurrentIndex(0);
    }

    void focusAsksTheCameraOnceButNotOnTheWhiteboard()
    {
        takeCameraLog(cameraLog);
        window->func_sideBarLeft_duijiao();
        QCOMPARE(takeCameraLog(cameraLog), QByteArray("eSetCameraProp 0 1 7 0\neSetCameraProp 0 1 7 1\n"));
        ui()->present_stacked->setCurrentIndex(1);
        window->func_sideBarLeft_duijiao();
        ui()->present_stacked->setCurrentIndex(0);
        QCOMPARE(takeCameraLog(cameraLog), QByteArray());
    }

    // Each position of the slider moves one step; the widget grows around
    // the screen's centre, and position 1 is the fitted size again.
    void zoomFollowsTheSlider()
    {
        const QSize base(ctx()->viewBaseWidth, ctx()->viewBaseHeight);
        QSlider* slider = ui()->horizontalSlider;
        slider->setValue(2);
        QTRY_COMPARE_WITH_TIMEOUT(window->zoomPercent, 104, kWait);
        QCOMPARE(ui()->label_suofang->text(), QString("2.0X"));
        const QSize at104(int(base.width() * 1.04f), int(base.height() * 1.04f));
        QCOMPARE(ui()->view_bar->geometry(),
                 QRect((ctx()->screenWidth - at104.width()) / 2, (ctx()->screenHeight - at104.height()) / 2,
                       at104.width(), at104.height()));
        QCOMPARE(slider->styleSheet(), ctx()->sliderStyle);

        for (int v = 3; v <= 20; ++v)
            slider->setValue(v);
        QTRY_COMPARE_WITH_TIMEOUT(window->zoomStep, 70, kWait);
        QCOMPARE(window->zoomPercent, 265);
        QCOMPARE(ui()->label_suofang->text(), QString("20.0X"));
        QCOMPARE(ui()->view_bar->geometry().center(), QRect(0, 0, ctx()->screenWidth, ctx()->screenHeight).center());

        slider->setValue(1);
        QTRY_COMPARE_WITH_TIMEOUT(window->zoomPercent, 100, kWait);
        QCOMPARE(window->zoomStep, 50);
        QCOMPARE(ui()->view_bar->geometry(), fittedView());
        QCOMPARE(slider->styleSheet(), ctx()->sliderStyleAtMin);
    }

    // Turned while zoomed: the proportion comes from the unzoomed size. On a
    // 1080-pixel-high screen a 4:3 widget at 104 percent is 1497 x 1123,
    // which would pass for 16:9 and give a 603-pixel-wide picture.
    void turningWhileZoomedKeepsTheProportion()
    {
        const auto restore = qScopeGuard([this, w = ctx()->screenWidth, h = ctx()->screenHeight] {
            ctx()->screenWidth = w;
            ctx()->screenHeight = h;
            window->func_stacked_widget_change(0);
        });
        ctx()->screenWidth = 1920;
        ctx()->screenHeight = 1080;
        window->func_stacked_widget_change(0);  // fit for this screen
        QCOMPARE(ui()->view_bar->geometry(), QRect(240, 0, 1440, 1080));
        ui()->horizontalSlider->setValue(2);
        QTRY_COMPARE_WITH_TIMEOUT(ui()->view_bar->size(), QSize(1497, 1123), kWait);

        window->func_sideBarLeft_xuanzhuan_Right();
        QCOMPARE(ui()->view_bar->geometry(), QRect(555, 0, 810, 1080));
        QTRY_COMPARE_WITH_TIMEOUT(window->zoomPercent, 100, kWait);  // the slider went back to 1
        QCOMPARE(ui()->view_bar->geometry(), QRect(555, 0, 810, 1080));
    }

    // Each turn refits view_bar to the turned picture, blanks the old frame,
    // and the next frames arrive turned clockwise by the angle.
    void quarterTurnsTurnTheShownFrame_data()
    {
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("angle");
        QTest::addColumn<Quarters>("corners");
        QTest::newRow("right to 90") << true << 90 << Quarters{BottomLeft, TopLeft, BottomRight, TopRight};
        QTest::newRow("right to 180") << true << 180 << Quarters{BottomRight, BottomLeft, TopRight, TopLeft};
        QTest::newRow("right to 270") << true << 270 << Quarters{TopRight, BottomRight, TopLeft, BottomLeft};
        QTest::newRow("right to 0") << true << 0 << kUpright;
        QTest::newRow("left to 270") << false << 270 << Quarters{TopRight, BottomRight, TopLeft, BottomLeft};
        QTest::newRow("left to 180") << false << 180 << Quarters{BottomRight, BottomLeft, TopRight, TopLeft};
        QTest::newRow("left to 90") << false << 90 << Quarters{BottomLeft, TopLeft, BottomRight, TopRight};
        QTest::newRow("left to 0") << false << 0 << kUpright;
    }

    void quarterTurnsTurnTheShownFrame()
    {
        QFETCH(bool, right);
        QFETCH(int, angle);
        QFETCH(Quarters, corners);
        if (right)
            window->func_sideBarLeft_xuanzhuan_Right();
        else
            window->func_sideBarLeft_xuanzhuan_Left();
        QCOMPARE(liveView().rotateAngle(), angle);
        const bool lying = angle == 90 || angle == 270;
        const int h = ctx()->screenHeight;
        QCOMPARE(ui()->view_bar->size(), lying ? QSize(h / 4 * 3, h) : QSize(h / 3 * 4, h));
        QCOMPARE(ui()->view_bar->geometry(), fittedView());
        QTRY_VERIFY_WITH_TIMEOUT(frameShows(lying ? QSize(768, 1024) : QSize(1024, 768), corners), kWait);
    }

    void mirrorsFlipTheShownFrame_data()
    {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<Quarters>("corners");
        QTest::newRow("left to right") << true << Quarters{TopRight, TopLeft, BottomRight, BottomLeft};
        QTest::newRow("and top to bottom") << false << Quarters{BottomRight, BottomLeft, TopRight, TopLeft};
        QTest::newRow("back left to right") << true << Quarters{BottomLeft, BottomRight, TopLeft, TopRight};
        QTest::newRow("back upright") << false << kUpright;
    }

    void mirrorsFlipTheShownFrame()
    {
        QFETCH(bool, horizontal);
        QFETCH(Quarters, corners);
        const QRect view = ui()->view_bar->geometry();
        if (horizontal)
            window->func_sideBarLeft_jingxiang_Hor();
        else
            window->func_sideBarLeft_jingxiang_Ver();
        QTRY_VERIFY_WITH_TIMEOUT(frameShows(QSize(1024, 768), corners), kWait);
        QCOMPARE(ui()->view_bar->geometry(), view);  // nothing else changes
    }

    // The scan page's mirror buttons turn the same two flags.
    void scanMirrorsShareTheFlags()
    {
        window->scan_slots_mirror_hor();
        window->scan_slots_mirror_ver();
        QVERIFY(liveView().mirrorHor() && liveView().mirrorVer());
        window->func_sideBarLeft_jingxiang_Hor();
        window->func_sideBarLeft_jingxiang_Ver();
        QVERIFY(!liveView().mirrorHor() && !liveView().mirrorVer());
    }

    // The frozen picture stays on screen while the live frames change, even
    // when its file is gone; the file is written all the same.
    void freezeKeepsThePictureWhileFramesFlow()
    {
        const QString file = ctx()->frozenImagePath;
        QFile::remove(file);
        const auto unfreeze = qScopeGuard([this] {
            if (ctx()->liveFrozen)
                window->func_sideBarLeft_dongjie();
        });
        window->func_sideBarLeft_dongjie();
        QVERIFY(ctx()->liveFrozen);
        QCOMPARE(QImage(file).size(), QSize(1024, 768));
        for (QWidget* b :
             {ui()->btn_duijiao, ui()->btn_xuanzhuan, ui()->btn_suofang, ui()->btn_jingxiang, ui()->btn_shuxing})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(ui()->btn_dongjie->isEnabled());
        QVERIFY(ui()->btn_dongjie->styleSheet().contains("#0096D6"));

        QVERIFY(QFile::remove(file));
        window->func_sideBarLeft_jingxiang_Hor();
        QTRY_VERIFY_WITH_TIMEOUT(frameShows(QSize(1024, 768), (Quarters{TopRight, TopLeft, BottomRight, BottomLeft})),
                                 kWait);
        const QRect view = ui()->view_bar->geometry();
        QCOMPARE(quartersOf(window->grab().toImage().copy(view)), kUpright);

        window->func_sideBarLeft_dongjie();
        QVERIFY(!ctx()->liveFrozen);
        QVERIFY(window->liveFrozenFrame.isNull());
        QVERIFY(ui()->btn_duijiao->isEnabled() && ui()->btn_shuxing->isEnabled());
        QVERIFY(!ui()->btn_dongjie->styleSheet().contains("#0096D6"));
        QCOMPARE(quartersOf(window->grab().toImage().copy(view)),
                 (Quarters{TopRight, TopLeft, BottomRight, BottomLeft}));
        window->func_sideBarLeft_jingxiang_Hor();
    }

    // With no frame yet there is nothing to keep: no file, nothing painted.
    void freezeBeforeAnyFrameSavesNothing()
    {
        window->controlCenter->closeCamera();
        {
            QMutexLocker lock(&window->frameMutex);
            window->displayFrame = QImage();
        }
        QFile::remove(ctx()->frozenImagePath);
        window->func_sideBarLeft_dongjie();
        QVERIFY(ctx()->liveFrozen);
        QVERIFY(!QFile::exists(ctx()->frozenImagePath));
        QVERIFY(window->liveFrozenFrame.isNull());
        QCOMPARE(quartersOf(window->grab().toImage().copy(ui()->view_bar->geometry())), (Quarters{-1, -1, -1, -1}));
        window->func_sideBarLeft_dongjie();
        window->controlCenter->openCamera(6);
        QTRY_VERIFY_WITH_TIMEOUT(frameShows(QSize(1024, 768), kUpright), kWait);
    }
};

QTEST_MAIN(ViewOpsTest)
#include "viewops_qtest.moc"
