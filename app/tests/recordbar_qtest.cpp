// The recording bar: its elapsed time, the Pause/Resume and Mute/Unmute
// toggles with the signals they send, and captions that fit their buttons.
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include "appcontext.h"
#include "recordstartdialog.h"

namespace {
constexpr int kWait = 60000;  // bound only: every wait ends as soon as its condition holds
}

class RecordBarTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordStartDialog> bar;

    QTimer* tick() { return bar->findChild<QTimer*>(); }
    QAbstractButton* button(const char* name) { return bar->findChild<QAbstractButton*>(name); }
    QString elapsedText() { return button("toolButton")->text(); }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(static);
        AppContext::instance()->loadFonts();
    }

    void init()
    {
        bar = std::make_unique<RecordStartDialog>(nullptr);
        bar->show();
    }

    void cleanup() { bar.reset(); }

    // The time counts in whole seconds from the bar's start; a pause stops
    // it where it stands and a resume goes on from there.
    void pauseStopsTheTimeAndResumeGoesOn()
    {
        QCOMPARE(elapsedText(), QString(" 0:00:00"));
        QTRY_COMPARE_WITH_TIMEOUT(elapsedText(), QString(" 0:00:01"), kWait);

        QSignalSpy paused(bar.get(), &RecordStartDialog::record_dialog_pause);
        QSignalSpy resumed(bar.get(), &RecordStartDialog::record_dialog_resume);
        QTest::mouseClick(button("btn_zanting"), Qt::LeftButton);
        QCOMPARE(paused.count(), 1);
        QCOMPARE(button("btn_zanting")->text(), QString(" Resume"));
        QVERIFY(!tick()->isActive());
        const QString stopped = elapsedText();

        QTest::mouseClick(button("btn_zanting"), Qt::LeftButton);
        QCOMPARE(resumed.count(), 1);
        QCOMPARE(paused.count(), 1);
        QCOMPARE(button("btn_zanting")->text(), QString(" Pause"));
        QVERIFY(tick()->isActive());
        QCOMPARE(elapsedText(), stopped);
        const QTime next = QTime::fromString(stopped.trimmed(), "h:mm:ss").addSecs(1);
        QTRY_COMPARE_WITH_TIMEOUT(elapsedText(), " " + next.toString("h:mm:ss"), kWait);
    }

    // Mute and Unmute change only the middle button and send one signal each.
    void muteTogglesTheMiddleButton()
    {
        QSignalSpy muted(bar.get(), &RecordStartDialog::record_dialog_mute);
        QSignalSpy unmuted(bar.get(), &RecordStartDialog::record_dialog_unmute);
        const QString pauseCaption = button("btn_zanting")->text();
        const QImage unmutedIcon = button("btn_mai")->icon().pixmap(24).toImage();

        QTest::mouseClick(button("btn_mai"), Qt::LeftButton);
        QCOMPARE(muted.count(), 1);
        QCOMPARE(button("btn_mai")->text(), QString(" Unmute"));
        QVERIFY(button("btn_mai")->icon().pixmap(24).toImage() != unmutedIcon);

        QTest::mouseClick(button("btn_mai"), Qt::LeftButton);
        QCOMPARE(unmuted.count(), 1);
        QCOMPARE(muted.count(), 1);
        QCOMPARE(button("btn_mai")->text(), QString(" Mute"));
        QCOMPARE(button("btn_mai")->icon().pixmap(24).toImage(), unmutedIcon);
        QCOMPARE(button("btn_zanting")->text(), pauseCaption);
        QVERIFY(tick()->isActive());
    }

    // A file that can no longer be written is reported well within the
    // second: it waited for the one-second tick. Timers that are due run in
    // the order they fall due, so the order holds on a busy machine too.
    void failedWriteIsReportedWithinHalfATick()
    {
        bar->setWriteFailedCheck([] { return true; });
        QSignalSpy reported(bar.get(), &RecordStartDialog::record_dialog_writeFailed);
        int reportsAtHalfATick = -1;
        QTimer::singleShot(500, [&] { reportsAtHalfATick = reported.count(); });
        QTRY_VERIFY_WITH_TIMEOUT(reportsAtHalfATick >= 0, kWait);
        QCOMPARE(reportsAtHalfATick, 1);
        QCOMPARE(elapsedText(), QString(" 0:00:00"));
        QVERIFY(!tick()->isActive());
    }

    void endRecordingSendsStop()
    {
        QSignalSpy stop(bar.get(), &RecordStartDialog::record_dialog_stop);
        QTest::mouseClick(button("btn_tingzhi"), Qt::LeftButton);
        QCOMPARE(stop.count(), 1);
    }

    // Every caption, in its longest state, fits its button uncut.
    void captionsFitTheirButtons()
    {
        QTest::mouseClick(button("btn_mai"), Qt::LeftButton);
        QTest::mouseClick(button("btn_zanting"), Qt::LeftButton);
        QCOMPARE(bar->size(), QSize(611, 56));
        for (const char* name : {"btn_mai", "btn_zanting", "btn_tingzhi"})
            QVERIFY2(button(name)->sizeHint().width() <= button(name)->width(), name);
    }
};

QTEST_MAIN(RecordBarTest)
#include "recordbar_qtest.moc"
