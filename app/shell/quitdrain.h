// What quitting waits for besides a recording: questions still open on the
// screen and work still running in the background.
#pragma once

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
