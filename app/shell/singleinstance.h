// The single-instance lock: "myapp.lock" in the private temp folder, taken
// once at start-up and kept until the process ends (or handed over by the
// self-restart).
#pragma once

#include <QString>

namespace singleinstance {

enum class LockResult {
    Acquired,        // this is the only instance
    AlreadyRunning,  // another process holds the lock, or the file is not ours
    Unavailable,     // the lock could not be tried at all; the program runs on without it
};

// The lock file's path, empty when the private temp folder is unusable.
QString lockPath();

// Tries to take the lock at path (stale time 0, waiting at most 100 ms).
// The lock is kept by this module until release() or process end.
LockResult acquire(const QString& path = lockPath());

// Gives the lock up and removes its file, so a new instance can take it.
void release();

// The second instance's only message: "程序已经在运行！" titled "警告", in
// the interface language installed, kept above other windows.
void showAlreadyRunningWarning();

}  // namespace singleinstance
