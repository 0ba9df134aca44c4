// The frame path's repaint requests: made on the camera thread, delivered
// on the GUI thread, many requests before the GUI gets to them becoming one.
#include <QtTest>
#include <QWidget>

#include <atomic>
#include <memory>
#include <thread>

#include "liveframe.h"

namespace {

constexpr int kWait = 60000;  // bound only: waits end as soon as their condition holds

// Counts the queued calls a widget receives and where its paints run.
class CountingWidget : public QWidget {
public:
    int queuedCalls = 0;
    int paints = 0;
    bool paintedOffThread = false;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::MetaCall)
            ++queuedCalls;
        return QWidget::event(e);
    }
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        paintedOffThread |= QThread::currentThread() != thread();
    }
};

}  // namespace

class RepaintGateTest : public QObject {
    Q_OBJECT

    // A fresh widget on screen for each case, its queued calls counted from zero.
    std::unique_ptr<CountingWidget> shown;

private slots:
    void init()
    {
        shown = std::make_unique<CountingWidget>();
        shown->resize(64, 64);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        QCoreApplication::processEvents();
        shown->queuedCalls = 0;
    }

    void cleanup() { shown.reset(); }

    void manyRequestsFromAnotherThreadBecomeOneUpdate()
    {
        CountingWidget& widget = *shown;
        const int paintsBefore = widget.paints;

        liveframe::RepaintGate gate;
        std::thread camera([&] {
            for (int i = 0; i < 50; ++i)
                gate.request(&widget);
        });
        camera.join();
        QTRY_VERIFY_WITH_TIMEOUT(widget.paints > paintsBefore, kWait);
        QCOMPARE(widget.queuedCalls, 1);
        QVERIFY(!widget.paintedOffThread);

        // Once delivered, the next frame's request goes through again.
        std::thread next([&] { gate.request(&widget); });
        next.join();
        QTRY_COMPARE_WITH_TIMEOUT(widget.queuedCalls, 2, kWait);
    }

    // The work that follows a frame (the comparison page's live tiles) runs
    // on the GUI thread before the update, once per delivered request, and
    // never inside the paint.
    void workBeforeTheUpdateRunsOnTheGuiThreadOutsideThePaint()
    {
        CountingWidget& widget = *shown;
        const int paintsBefore = widget.paints;

        liveframe::RepaintGate gate;
        int runs = 0;
        bool offThread = false;
        int paintsSeen = -1;
        gate.setBeforeUpdate([&] {
            ++runs;
            offThread |= QThread::currentThread() != widget.thread();
            paintsSeen = widget.paints;
        });
        std::thread camera([&] {
            for (int i = 0; i < 20; ++i)
                gate.request(&widget);
        });
        camera.join();
        QTRY_VERIFY_WITH_TIMEOUT(widget.paints > paintsBefore, kWait);
        QCOMPARE(runs, 1);
        QVERIFY(!offThread);
        QCOMPARE(paintsSeen, paintsBefore);  // before the paint it asked for
    }

    // A page that does not show the live picture is not repainted for a
    // frame, while the work that follows the frame still runs.
    void aWidgetNotShowingTheFrameIsNotRepainted()
    {
        CountingWidget& widget = *shown;
        const int paintsBefore = widget.paints;

        liveframe::RepaintGate gate;
        bool shows = false;
        int runs = 0;
        gate.setBeforeUpdate([&] { ++runs; });
        gate.setShowsFrame([&] { return shows; });
        std::thread([&] { gate.request(&widget); }).join();
        QTRY_COMPARE_WITH_TIMEOUT(widget.queuedCalls, 1, kWait);
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1);
        QCOMPARE(widget.paints, paintsBefore);

        shows = true;
        std::thread([&] { gate.request(&widget); }).join();
        QTRY_VERIFY_WITH_TIMEOUT(widget.paints > paintsBefore, kWait);
    }
};

QTEST_MAIN(RepaintGateTest)
#include "repaintgate_qtest.moc"
