/*
 * Ties both capture stops to the application's aboutToQuit signal.
 */
#include "quitguard.h"

#include "movrel.h"

#include <QCoreApplication>

#include <atomic>

namespace movrel {

void finishRecordingsAtQuit()
{
    static std::atomic<QCoreApplication*> guarded{nullptr};
    QCoreApplication* app = QCoreApplication::instance();
    // The exchange checks and claims in one step, so of two simultaneous starts only one connects.
    if (!app || guarded.exchange(app) == app)
        return;
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] {
        Movrel_VideoCap_stop();
        Movrel_ScreenCap_stop();
    });
}

}  // namespace movrel
