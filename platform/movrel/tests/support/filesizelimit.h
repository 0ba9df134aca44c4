// Test helper: a full disk for whoever runs the tests, root or not. While a
// FileSizeLimit lives, no file of this process (any thread) grows past the
// given size: the write that would gets EFBIG, which the writers take for a
// full disk. SIGXFSZ is ignored meanwhile, so the write fails instead of
// killing the process. Make the inputs before it and keep its scope tight.
#pragma once

#include <sys/resource.h>

#include <csignal>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, &previousAction_);
        if (::getrlimit(RLIMIT_FSIZE, &previous_) != 0)
            return;
        struct rlimit limited = previous_;
        limited.rlim_cur = bytes < previous_.rlim_max ? bytes : previous_.rlim_max;
        active_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        if (active_)
            ::setrlimit(RLIMIT_FSIZE, &previous_);
        ::sigaction(SIGXFSZ, &previousAction_, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const { return active_; }

private:
    struct rlimit previous_ {};
    struct sigaction previousAction_ {};
    bool active_ = false;
};
