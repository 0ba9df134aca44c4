// The timed scan's rhythm on a test clock: when the captures fall, what the
// countdown hint shows, what a stop reports, and the presses that must not
// start anything.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "timedscan.h"

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Virtual time: timers fire in time order, ties in the order they were set.
class FakeClock : public TimedScanClock {
public:
    // Plain back-pointer that Rig fills in once the controller exists; it must be set before
    // advanceTo fires a repeating timer, since both kinds of tick are delivered through it.
    TimedScanController* controller = nullptr;
    int now = 0;

    void startCountdown(int intervalMs) override { countdown = arm(intervalMs); }
    void stopCountdown() override { countdown.active = false; }
    bool countdownActive() const override { return countdown.active; }
    void startCaptures(int intervalMs) override { captures = arm(intervalMs); }
    void stopCaptures() override { captures.active = false; }
    // Shots can't be cancelled here: one set before a stop still runs when its time comes, so the
    // controller itself has to tell that it is stale.
    void singleShot(int delayMs, std::function<void()> action) override
    {
        shots.push_back({now + delayMs, ++order, std::move(action)});
    }

    // Fires whatever is due up to and including `time`, one event per turn of the loop. It
    // searches afresh each turn because a callback may arm, stop or add timers. Repeating
    // intervals must be above zero, or the same timer would stay due and the loop would never end.
    void advanceTo(int time)
    {
        for (;;) {
            Repeating* repeating = nullptr;
            // One past the end, so an event at exactly `time` still qualifies. With seq 0, below
            // every number handed out, nothing due at time + 1 can win the tie.
            int due = time + 1;
            unsigned seq = 0;
            for (Repeating* r : {&countdown, &captures})
                if (r->active && (r->next < due || (r->next == due && r->seq < seq))) {
                    repeating = r;
                    due = r->next;
                    seq = r->seq;
                }
            auto shot = std::min_element(shots.begin(), shots.end(), [](const Shot& a, const Shot& b) {
                return a.due < b.due || (a.due == b.due && a.seq < b.seq);
            });
            // Compared against the repeating timer picked above, or against the time + 1 limit if
            // none is due, so a shot beyond `time` stays queued.
            const bool shotFirst = shot != shots.end() && (shot->due < due || (shot->due == due && shot->seq < seq));
            if (shotFirst) {
                now = shot->due;
                // Moved out and erased before the call: the action may set another shot, and
                // growing the vector would invalidate the iterator.
                auto action = std::move(shot->action);
                shots.erase(shot);
                action();
            } else if (repeating) {
                // Time moves to the event before its callback, so timers armed inside it and times
                // noted by Rig count from that moment, not from the end of the advance.
                now = due;
                // Rescheduled before the callback, so a stop or a new start made inside it has the
                // last word. The fresh number puts it behind timers already set for the same
                // moment.
                repeating->next += repeating->interval;
                repeating->seq = ++order;
                if (repeating == &countdown)
                    controller->countdownTick();
                else
                    controller->captureDue();
            } else {
                break;
            }
        }
        // Time reaches the target even if nothing fired, so a press after advanceTo(300) counts
        // its delays from 300.
        now = time;
    }

private:
    struct Repeating {
        bool active = false;
        int interval = 0;
        int next = 0;
        unsigned seq = 0;
    };
    struct Shot {
        int due;
        unsigned seq;
        std::function<void()> action;
    };

    // Replaces the whole timer, so starting one that already runs drops its old due time. Armed at
    // 500 with 3000, it first fires at 3500.
    Repeating arm(int intervalMs) { return {true, intervalMs, now + intervalMs, ++order}; }

    Repeating countdown;
    Repeating captures;
    std::vector<Shot> shots;
    // Shared by repeating timers and shots, so that ties between the two kinds can be settled as
    // well.
    unsigned order = 0;
};

// A controller on the fake clock whose captures are recorded and, unless
// held, end at once with the next planned result.
struct Rig {
    // Owned by the controller once handed over below; this pointer is valid only as long as the
    // controller lives.
    FakeClock* clock = new FakeClock;
    std::unique_ptr<TimedScanController> controller;
    std::vector<int> captureTimes;
    std::vector<int> captureFormats;
    std::vector<TimedScanController::CaptureDone> held;
    bool hold = false;
    std::vector<bool> results;  // cycled; saved when empty
    QStringList hints;          // "<ms> <text>"
    std::vector<int> finished;
    bool running = false;

    Rig()
    {
        controller = std::make_unique<TimedScanController>(
            std::unique_ptr<TimedScanClock>(clock), [this](int format, TimedScanController::CaptureDone done) {
                // Read before the push, so the first capture takes results[0]; with two results
                // the third capture takes results[0] again.
                const bool saved = results.empty() || results[captureTimes.size() % results.size()];
                captureTimes.push_back(clock->now);
                captureFormats.push_back(format);
                // A held capture counts as still saving until the test calls its entry with the
                // result; `results` plays no part then.
                if (hold)
                    held.push_back(std::move(done));
                else
                    done(saved);
            });
        clock->controller = controller.get();
        QObject::connect(controller.get(), &TimedScanController::countdownShown,
                         [this](int s) { hints << QString("%1 in %2").arg(clock->now).arg(s); });
        QObject::connect(controller.get(), &TimedScanController::capturingShown,
                         [this] { hints << QString("%1 capturing").arg(clock->now); });
        QObject::connect(controller.get(), &TimedScanController::hintHidden,
                         [this] { hints << QString("%1 hidden").arg(clock->now); });
        QObject::connect(controller.get(), &TimedScanController::finished, [this](int n) { finished.push_back(n); });
        QObject::connect(controller.get(), &TimedScanController::runningChanged, [this](bool r) { running = r; });
    }
};

TEST(TimedScan, ThreeSecondsCountsDownAndCapturesOncePerPeriod)
{
    Rig rig;
    rig.controller->start(1, 3);
    EXPECT_TRUE(rig.running);
    rig.clock->advanceTo(10000);
    EXPECT_EQ(rig.captureTimes, (std::vector<int>{3500, 6500, 9500}));
    EXPECT_EQ(rig.captureFormats, (std::vector<int>{3, 3, 3}));
    // The ticks run from the press at 0, the captures from half a second later, so each capture
    // falls midway between "in 1" and the next "in 3".
    const QStringList expected = {"1000 in 3", "2000 in 2",      "3000 in 1",      "3500 capturing", "4000 in 3",
                                  "5000 in 2", "6000 in 1",      "6500 capturing", "7000 in 3",      "8000 in 2",
                                  "9000 in 1", "9500 capturing", "10000 in 3"};
    EXPECT_EQ(rig.hints, expected);
    EXPECT_TRUE(rig.finished.empty());

    rig.controller->stop();
    EXPECT_FALSE(rig.running);
    EXPECT_EQ(rig.finished, std::vector<int>{3});
    EXPECT_EQ(rig.hints.last(), "10000 hidden");
    EXPECT_FALSE(rig.clock->countdownActive());
    rig.clock->advanceTo(30000);
    EXPECT_EQ(rig.captureTimes.size(), 3u);
    EXPECT_EQ(rig.controller->savedCount(), 3);  // kept after the stop
}

TEST(TimedScan, EachChoiceHasItsPeriod)
{
    const struct {
        int choice;
        // An unknown choice such as 7 gets the period of choice 1.
        int period;
    } cases[] = {{1, 3000}, {2, 5000}, {3, 10000}, {7, 3000}};
    for (const auto& c : cases) {
        Rig rig;
        rig.controller->start(c.choice, 0);
        rig.clock->advanceTo(500 + 2 * c.period);
        EXPECT_EQ(rig.captureTimes, (std::vector<int>{500 + c.period, 500 + 2 * c.period})) << "choice " << c.choice;
    }
}

TEST(TimedScan, SecondPressWithinHalfASecondCapturesNothing)
{
    Rig rig;
    rig.controller->start(1, 0);
    rig.clock->advanceTo(200);
    rig.controller->stop();
    EXPECT_EQ(rig.finished, std::vector<int>{0});
    // Runs well past 500, where the delayed start would have fallen.
    rig.clock->advanceTo(20000);
    EXPECT_TRUE(rig.captureTimes.empty());
    EXPECT_EQ(rig.hints, QStringList{"200 hidden"});
}

// The first run's delayed start must not start the second run early.
TEST(TimedScan, RestartWithinHalfASecondKeepsItsOwnStartDelay)
{
    Rig rig;
    rig.controller->start(1, 0);
    rig.clock->advanceTo(100);
    rig.controller->stop();
    rig.clock->advanceTo(300);
    rig.controller->start(2, 1);
    // The second press at 300, its own 500 delay and the 5000 period give 5800.
    rig.clock->advanceTo(300 + 500 + 5000);
    EXPECT_EQ(rig.captureTimes, std::vector<int>{5800});
    EXPECT_EQ(rig.captureFormats, std::vector<int>{1});
}

TEST(TimedScan, OnlySavedPagesAreCounted)
{
    Rig rig;
    rig.results = {true, false};
    rig.controller->start(1, 0);
    // Captures at 3500, 6500, 9500 and 12500 alternate saved and failed, so two count.
    rig.clock->advanceTo(500 + 4 * 3000);
    rig.controller->stop();
    EXPECT_EQ(rig.captureTimes.size(), 4u);
    EXPECT_EQ(rig.finished, std::vector<int>{2});
}

TEST(TimedScan, StopWaitsForThePageBeingSavedAndSlowSavesSkipABeat)
{
    Rig rig;
    rig.hold = true;
    rig.controller->start(1, 0);
    rig.clock->advanceTo(6600);  // the second beat finds the first page still saving
    // The beat at 6500 is dropped, not made up for when the save ends at 6600: the next capture
    // waits for 9500.
    EXPECT_EQ(rig.captureTimes, std::vector<int>{3500});
    rig.held[0](true);
    rig.clock->advanceTo(9600);
    EXPECT_EQ(rig.captureTimes, (std::vector<int>{3500, 9500}));

    rig.controller->stop();
    // The page from 9500 is still held, so the total is reported only when it ends, and includes
    // it.
    EXPECT_TRUE(rig.finished.empty());
    rig.held[1](true);
    EXPECT_EQ(rig.finished, std::vector<int>{2});
}

// A new run started while the last one still saves shows the old notice at
// once and is not counted into by the old page.
TEST(TimedScan, RestartWhileSavingReportsTheOldRunFirst)
{
    Rig rig;
    rig.hold = true;
    rig.controller->start(1, 0);
    rig.clock->advanceTo(3600);
    rig.controller->stop();
    rig.controller->start(1, 0);
    // The old run reports 0 because its only page had not been saved yet.
    EXPECT_EQ(rig.finished, std::vector<int>{0});
    rig.held[0](true);
    EXPECT_EQ(rig.controller->savedCount(), 0);
}

}  // namespace
