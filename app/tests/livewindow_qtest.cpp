// The window's live picture with the demo camera: the copies the frame path
// keeps per page, the outline overlay reaching the scan view, and the camera
// unplugged and plugged back through the presence file.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdlib>
#include <memory>

#include "appcontext.h"
#include "myvideo.h"
#include "scanstate.h"
#include "settings_reset.h"
#include "tavrenix.h"
#include "shownwindow.h"
#include "tavrenix_form.h"
#include "tishidialog.h"

namespace {

constexpr int kWait = 60000;  // bound only: waits end as soon as their condition holds

// Hot-plug checks run every 2 s: a change is seen within two of them.
constexpr int kPresenceTimeoutMs = 10000;

int countRed(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            n += (qRed(row[x]) > 200 && qGreen(row[x]) < 60 && qBlue(row[x]) < 60) ? 1 : 0;
    }
    return n;
}

}  // namespace

class LiveWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString presence;
    std::unique_ptr<Tavrenix> window;

    Ui_Tavrenix* ui() { return window->ui; }

    void plug(int cameras)
    {
        QFile file(presence + ".part");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::number(cameras));
        file.close();
        QVERIFY(::rename(QFile::encodeName(presence + ".part").constData(), QFile::encodeName(presence).constData()) ==
                0);
    }

    // Both copies under the frame lock, as every reader on the GUI thread takes them.
    std::pair<QImage, QImage> frames()
    {
        QMutexLocker lock(&window->frameMutex);
        return {window->displayFrame, window->rawFrame};
    }

private slots:
    void initTestCase()
    {
        resetSettings();
        AppContext::writeSetting("sx/baoguang", "-9");
        AppContext::writeSetting("sx/baoguang_auto", "1");
        presence = dir.filePath("presence");
        plug(1);
        setenv("TAVRENIX_CAMERA_PRESENCE", QFile::encodeName(presence).constData(), 1);
        window = showMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanupTestCase()
    {
        // Destroyed while frames flow: the camera must be stopped first.
        window.reset();
        unsetenv("TAVRENIX_CAMERA_PRESENCE");
        resetSettings();
    }

    void presentPageKeepsTheWholeFrame()
    {
        ui()->stackedWidget->setCurrentIndex(0);
        QTRY_VERIFY_WITH_TIMEOUT(!frames().first.isNull(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(frames().first.size(), frames().second.size(), kWait);
        QCOMPARE(frames().second.format(), QImage::Format_RGB888);
    }

    void scanPageHalvesTheShownCopyAndDrawsTheOutline()
    {
        ui()->stackedWidget->setCurrentIndex(1);
        QTRY_COMPARE_WITH_TIMEOUT(frames().first.size(), frames().second.size() / 2, kWait);
        const int markersOnly = countRed(frames().first);

        scanPage().setScanOutlineShown(1);
        // The page's outline adds far more red than the corner marker has.
        QTRY_VERIFY_WITH_TIMEOUT(countRed(frames().first) > markersOnly + 500, kWait);
        // The scan view is handed the shown copy, outline and all.
        QTRY_COMPARE_WITH_TIMEOUT(ui()->scan_video->image.size(), frames().second.size() / 2, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(countRed(ui()->scan_video->image) > markersOnly + 500, kWait);
        scanPage().setScanOutlineShown(0);
        ui()->stackedWidget->setCurrentIndex(0);
        QTRY_COMPARE_WITH_TIMEOUT(frames().first.size(), frames().second.size(), kWait);
    }

    void unpluggedShowsTheNoticeAndPluggedRestores()
    {
        QList<QLabel*> notice = {ui()->present_notDevice_title, ui()->present_notDevice_content,
                                 ui()->scan_notDevice_title, ui()->scan_notDevice_content};
        QList<QWidget*> controls = {ui()->btn_settings, ui()->side_left_bar, ui()->scan_view, ui()->scan_left_bar,
                                    ui()->scan_right_bar};
        plug(0);
        QTRY_COMPARE_WITH_TIMEOUT(notice[0]->text(), QString("No Device Connected."), kPresenceTimeoutMs);
        for (QLabel* label : notice)
            QVERIFY2(label->isVisibleTo(label->parentWidget()), qPrintable(label->objectName()));
        QCOMPARE(notice[1]->text(), QString("Please connect a <b>Quarn Device</b> to use the camera input."));
        QCOMPARE(notice[2]->text(), notice[0]->text());
        QCOMPARE(notice[2]->width(), ui()->scan_view->width());
        QCOMPARE(notice[0]->width(), AppContext::instance()->screenWidth);
        for (QWidget* control : controls)
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        QVERIFY(ui()->scan_video->isHidden());
        QVERIFY(frames().first.isNull());
        QCOMPARE(window->lastCameraCount, 0);

        plug(1);
        QTRY_VERIFY_WITH_TIMEOUT(notice[0]->isHidden(), kPresenceTimeoutMs);
        for (QLabel* label : notice)
            QVERIFY2(label->isHidden(), qPrintable(label->objectName()));
        for (QWidget* control : controls)
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        QVERIFY(!ui()->scan_video->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(!frames().first.isNull(), kWait);
        QCOMPARE(window->lastCameraCount, 1);
        // The exposure controls come back from the settings, which stay as stored.
        QCOMPARE(ui()->baoguang_slider->value(), -9);
        QCOMPARE(ui()->baoguang_num->text(), QString("-9"));
        QCOMPARE(ui()->btn_baoguang->text(), QString("1 Auto"));
        QCOMPARE(AppContext::readSetting("sx/baoguang", ""), QString("-9"));
        QCOMPARE(AppContext::readSetting("sx/baoguang_auto", ""), QString("1"));
    }

    // A dropout the count never sees (the check is held off meanwhile): the
    // stream's own end brings the no-device state with no frame left for a
    // snapshot, and the next check opens the camera again.
    void dropoutShorterThanTheCheckRecovers()
    {
        auto* check = window->findChild<QTimer*>("hotplugTimer");
        QVERIFY(check);
        QTRY_VERIFY_WITH_TIMEOUT(!frames().first.isNull(), kWait);
        check->stop();
        plug(0);
        QTRY_VERIFY_WITH_TIMEOUT(ui()->present_notDevice_title->isVisibleTo(window.get()), kPresenceTimeoutMs);
        QVERIFY(!AppContext::instance()->cameraOpen);
        QVERIFY(!ui()->side_left_bar->isEnabled());
        QVERIFY(frames().first.isNull());
        QVERIFY(frames().second.isNull());
        window->func_toolBar_paizhao();
        QVERIFY(window->savedTip);
        QCOMPARE(window->savedTip->findChild<QLabel*>("label2")->text(),
                 QString("The camera has not delivered a picture yet."));

        plug(1);
        check->start();
        QTRY_VERIFY_WITH_TIMEOUT(ui()->present_notDevice_title->isHidden(), kPresenceTimeoutMs);
        QVERIFY(ui()->side_left_bar->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!frames().second.isNull(), kPresenceTimeoutMs);
    }

    // Twenty quick toggles with the check running: the picture flows again
    // afterwards, a fresh frame and not the one shown before.
    void quickTogglesLeaveALivePicture()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!frames().first.isNull(), kPresenceTimeoutMs);
        for (int i = 0; i < 20; ++i) {
            plug(0);
            QTest::qWait(100);  // the unplugged moment, not an assertion
            plug(1);
            QTest::qWait(100);
        }
        QTRY_VERIFY_WITH_TIMEOUT(ui()->present_notDevice_title->isHidden() && AppContext::instance()->cameraOpen,
                                 kPresenceTimeoutMs);
        {
            QMutexLocker lock(&window->frameMutex);
            window->displayFrame = QImage();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!frames().first.isNull(), kPresenceTimeoutMs);
    }

    void barsHideAndShowWithTheirPanes()
    {
        QList<QWidget*> bars = {ui()->top_bar, ui()->side_left_bar, ui()->side_right_bar_new, ui()->tool_bar};
        ui()->present_stacked->setCurrentIndex(1);  // the whiteboard brings its own pane
        ui()->side_left_bar_suofang->show();
        window->setBarsVisible(false);
        QVERIFY(!window->barsShown);
        QCOMPARE(ui()->btn_yanjing->styleSheet(), QString("background-color:#FF3900;"));
        for (QWidget* w : bars + QList<QWidget*>{ui()->side_left_bar_suofang, ui()->side_baiban_widget})
            QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
        QVERIFY(ui()->btn_suofang->styleSheet().contains("border-radius:24px"));

        window->setBarsVisible(true);
        QVERIFY(window->barsShown);
        QCOMPARE(ui()->btn_yanjing->styleSheet(), QString("background-color:#309DBC;"));
        for (QWidget* w : bars + QList<QWidget*>{ui()->side_baiban_widget})
            QVERIFY2(!w->isHidden(), qPrintable(w->objectName()));
        QVERIFY(ui()->side_duibi_widget->isHidden());
        QVERIFY(ui()->side_left_bar_suofang->isHidden());  // panes stay closed
        ui()->present_stacked->setCurrentIndex(0);
    }

    void hoverTipsSitNextToTheirBars()
    {
        QLabel* tip = new QLabel(window.get());
        std::swap(tip, window->hoverTip);
        const int half = ui()->btn_paizhao->width() / 2;

        window->fn_showHoverTipAbove(400, 900, "Snapshot");
        QLabel* shown = window->hoverTip;
        QVERIFY(shown->isVisibleTo(window.get()));
        QCOMPARE(shown->pos(), QPoint(half - shown->width() / 2 + 400, 900 - shown->height() - 20));
        // Near the left edge the tip never starts left of the window.
        window->fn_showHoverTipAbove(window->x() - 300, 900, "Snapshot");
        QCOMPARE(shown->x(), window->x());

        window->fn_showHoverTipBelow(600, 10, "Settings", true);
        QCOMPARE(shown->pos(), QPoint(ui()->btn_settings->width() / 2 - shown->width() / 2 + 600,
                                      10 + 20 + ui()->btn_settings->height()));
        window->fn_showHoverTipBelow(600, 10, "Settings", false);
        QCOMPARE(shown->x(), window->x());

        std::swap(tip, window->hoverTip);
        delete tip;
    }
};

QTEST_MAIN(LiveWindowTest)
#include "livewindow_qtest.moc"
