// A session's logout or shutdown (SIGTERM) and Ctrl+C (SIGINT) end the
// program the way the quit question's "Quit" does, so a running recording
// is completed, the camera closed and the temporary files removed.
#pragma once

#include <functional>

class QObject;
class QWidget;

namespace quitsignals {

// From now on SIGTERM and SIGINT call onQuit on the GUI thread, once; the
// handler lives as long as context. False when the signals cannot be caught.
bool install(QObject* context, std::function<void()> onQuit);

// From now on a close of window that it accepts ends the application's
// event loop. Qt's own rule, quitting when the last window closes, can be
// held off (a hover tip shown again under the pointer as the windows go), and
// the program would then run on unseen, holding its single-instance lock.
void quitWhenClosed(QWidget* window);

}  // namespace quitsignals

// What quitting waits for besides a recording: questions still open on the
// screen and work still running in the background.
namespace quitdrain {

// Answers every open modal dialog (a save-as dialog, a message) with
// "Cancel". True when one was open: each runs an event loop of its own,
// which ends only once the call that opened it has returned.
bool closeModalDialogs();

// True while the calling thread runs an event loop inside another one.
bool insideNestedLoop();

// Waits for the global pool's jobs and runs what they hand back to this
// thread, which may start further jobs (a scanned page goes on to its text
// export), until none is left. GUI thread.
void finishBackgroundJobs();

}  // namespace quitdrain
