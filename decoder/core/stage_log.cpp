#include "front_end.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace barvex {
namespace {

// Opens the day's file for appending. A planted symbolic link, a FIFO or a
// hard link to some other file is refused rather than written through.
int OpenLogFile(const char* name)
{
    const int fd = ::open(name, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

void WriteStageLogAt(const char* marker, std::time_t now)
{
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    std::strftime(name, sizeof name, "log%Y-%m-%d.txt", &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);

    const int fd = OpenLogFile(name);
    if (fd < 0) {
        std::fputs("Error opening log file\n", stderr);
        return;
    }
    // One write per line, so appends of two processes never interleave.
    char line[256];
    const int n = std::snprintf(line, sizeof line, "[%s] %s\r\n", stamp, marker);
    if (n > 0) {
        const size_t len = static_cast<size_t>(n) < sizeof line ? static_cast<size_t>(n) : sizeof line - 1;
        ssize_t written = ::write(fd, line, len);
        (void)written;  // a lost line never changes a decode
    }
    ::close(fd);
}

void WriteStageLog(const char* marker)
{
    if (Settings().logFlag == 0)
        return;
    WriteStageLogAt(marker, std::time(nullptr));
}

}  // namespace barvex
