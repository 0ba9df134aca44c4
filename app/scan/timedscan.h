// Timed automatic scanning: after a press of the scan button a page is
// captured again and again at the chosen period while a hint counts the
// seconds down, until the next press stops it and a notice tells how many
// pages were saved. The controller keeps the run's state; the timers and the
// capture itself are handed in, so the rhythm can be driven by a test clock.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

// The timers a timed scan runs on. The repeating ones end up in the
// controller's countdownTick and captureDue.
class TimedScanClock {
public:
    virtual ~TimedScanClock() = default;
    virtual void startCountdown(int intervalMs) = 0;
    virtual void stopCountdown() = 0;
    virtual bool countdownActive() const = 0;
    virtual void startCaptures(int intervalMs) = 0;
    virtual void stopCaptures() = 0;
    virtual void singleShot(int delayMs, std::function<void()> action) = 0;
};

// The clock on two repeating Qt timers whose timeouts are connected to the
// controller by their owner; single shots are bound to context.
class QtTimedScanClock : public TimedScanClock {
public:
    QtTimedScanClock(QTimer* countdown, QTimer* captures, QObject* context);
    void startCountdown(int intervalMs) override;
    void stopCountdown() override;
    bool countdownActive() const override;
    void startCaptures(int intervalMs) override;
    void stopCaptures() override;
    void singleShot(int delayMs, std::function<void()> action) override;

private:
    QPointer<QTimer> countdown;
    QPointer<QTimer> captures;
    QPointer<QObject> context;
};

class TimedScanController : public QObject {
    Q_OBJECT

public:
    // The capture makes and saves one page in the format and calls done once,
    // with whether the page was saved, now or later.
    using CaptureDone = std::function<void(bool saved)>;
    using Capture = std::function<void(int format, CaptureDone done)>;

    TimedScanController(std::unique_ptr<TimedScanClock> clock, Capture capture, QObject* parent = nullptr);
    ~TimedScanController() override;

    // The period of the auto-scan choices "3s", "5s", "10s" (1, 2, 3); 3 s for
    // any other choice.
    static int periodForChoice(int choice);

    bool isRunning() const { return running; }
    int savedCount() const { return count; }
    int msLeft() const { return remainingMs; }

    // The scan button: starts a run with a non-zero choice, or stops the one
    // running.
    void start(int choice, int format);
    void stop();

    // The timers' ticks.
    void countdownTick();
    void captureDue();

signals:
    void runningChanged(bool running);
    // The hint: seconds to the next capture, then "capturing", then hidden.
    void countdownShown(int seconds);
    void capturingShown();
    void hintHidden();
    // The run has stopped and its last capture has ended: the pages it saved.
    void finished(int savedCount);

private:
    void captureEnded(unsigned run, bool saved);

    std::unique_ptr<TimedScanClock> clock;
    Capture capture;
    bool running = false;
    int format = 0;
    int count = 0;
    int periodMs = 4000;     // the chosen period plus one countdown tick
    int remainingMs = 4000;  // left on the countdown
    unsigned run = 0;        // each start begins a new run
    bool capturing = false;  // a capture of the current run has not ended yet
    bool finishPending = false;
};
