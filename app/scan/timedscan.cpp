#include "timedscan.h"

#include "logger.h"

namespace {

constexpr int kTickMs = 1000;
// The captures start this long after the press, so a second press right
// after the first stops the run before anything is captured.
constexpr int kStartDelayMs = 500;
constexpr int kCapturingHintDelayMs = 500;

}  // namespace

QtTimedScanClock::QtTimedScanClock(QTimer* countdown, QTimer* captures, QObject* context)
    : countdown(countdown), captures(captures), context(context)
{}

void QtTimedScanClock::startCountdown(int intervalMs)
{
    if (countdown)
        countdown->start(intervalMs);
}

void QtTimedScanClock::stopCountdown()
{
    if (countdown)
        countdown->stop();
}

bool QtTimedScanClock::countdownActive() const
{
    return countdown && countdown->isActive();
}

void QtTimedScanClock::startCaptures(int intervalMs)
{
    if (captures)
        captures->start(intervalMs);
}

void QtTimedScanClock::stopCaptures()
{
    if (captures)
        captures->stop();
}

void QtTimedScanClock::singleShot(int delayMs, std::function<void()> action)
{
    if (context)
        QTimer::singleShot(delayMs, context, std::move(action));
}

TimedScanController::TimedScanController(std::unique_ptr<TimedScanClock> clock, Capture capture, QObject* parent)
    : QObject(parent), clock(std::move(clock)), capture(std::move(capture))
{}

TimedScanController::~TimedScanController() = default;

int TimedScanController::periodForChoice(int choice)
{
    switch (choice) {
        case 2:
            return 5000;
        case 3:
            return 10000;
        default:
            return 3000;
    }
}

void TimedScanController::start(int choice, int chosenFormat)
{
    if (running)
        return;
    // A capture of the previous run may still be saving: its notice is due now.
    if (finishPending) {
        finishPending = false;
        emit finished(count);
    }
    const int period = periodForChoice(choice);
    format = chosenFormat;
    running = true;
    count = 0;
    capturing = false;
    const unsigned thisRun = ++run;
    clock->singleShot(kStartDelayMs, [this, thisRun, period] {
        if (running && run == thisRun)
            clock->startCaptures(period);
    });
    emit runningChanged(true);
    periodMs = remainingMs = period + kTickMs;
    clock->startCountdown(kTickMs);
}

void TimedScanController::stop()
{
    if (!running)
        return;
    running = false;
    clock->stopCaptures();
    emit runningChanged(false);
    clock->stopCountdown();
    emit hintHidden();
    // The page being saved counts: the notice waits for it.
    if (capturing)
        finishPending = true;
    else
        emit finished(count);
}

void TimedScanController::countdownTick()
{
    remainingMs -= kTickMs;
    const int seconds = remainingMs / 1000;
    emit countdownShown(seconds);
    if (seconds != 1)
        return;
    clock->singleShot(kCapturingHintDelayMs, [this] {
        if (clock->countdownActive())
            emit capturingShown();
        else
            emit hintHidden();
    });
}

void TimedScanController::captureDue()
{
    if (!running)
        return;
    remainingMs = periodMs;
    // Still saving the last page: this beat is skipped, as a blocked timer
    // would skip it, rather than piling captures up.
    if (capturing) {
        LOGW("timed scan: previous page still being saved, capture skipped");
        return;
    }
    capturing = true;
    const unsigned thisRun = run;
    QPointer<TimedScanController> self(this);
    capture(format, [self, thisRun](bool saved) {
        if (self)
            self->captureEnded(thisRun, saved);
    });
}

void TimedScanController::captureEnded(unsigned endedRun, bool saved)
{
    if (endedRun != run)
        return;  // a run whose notice has been shown already
    capturing = false;
    if (saved)
        ++count;
    if (finishPending) {
        finishPending = false;
        emit finished(count);
    }
}
