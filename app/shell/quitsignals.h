// A session's logout or shutdown (SIGTERM) and Ctrl+C (SIGINT) end the
// program the way the quit question's "Quit" does, so a running recording
// is completed, the camera closed and the temporary files removed.
#pragma once

#include <functional>

class QObject;

namespace quitsignals {

// From now on SIGTERM and SIGINT call onQuit on the GUI thread, once; the
// handler lives as long as context. False when the signals cannot be caught.
bool install(QObject* context, std::function<void()> onQuit);

}  // namespace quitsignals
