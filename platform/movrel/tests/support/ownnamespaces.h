// Test helper: runs a piece of a test in a child process with a mount
// namespace of its own, so what it mounts (a small disk, a file over
// itself) goes with it. An ordinary user gets a user namespace of its own
// as well, with its user and group ids kept, where the system allows that:
// then no root is needed to mount. The work hands back a text for the
// parent to check; nothing comes back when the namespaces or the work
// could not be had.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace ownnamespaces {

inline bool writeText(const char* path, const std::string& text)
{
    std::ofstream out(path);
    return bool(out << text << std::flush);
}

// In the calling (single-threaded) process; false where the system refuses.
inline bool enter()
{
    if (::getuid() == 0)
        return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    const std::string uid = std::to_string(::getuid()), gid = std::to_string(::getgid());
    return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && writeText("/proc/self/setgroups", "deny") &&
           writeText("/proc/self/uid_map", uid + " " + uid + " 1") &&
           writeText("/proc/self/gid_map", gid + " " + gid + " 1") &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

inline std::optional<std::string> run(const std::function<std::optional<std::string>()>& work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::optional<std::string> text;
        if (enter())
            text = work();
        // A leading '+' tells an answer, even an empty one, from none.
        const std::string answer = text ? "+" + *text : std::string();
        const bool told = ::write(channel[1], answer.data(), answer.size()) == ssize_t(answer.size());
        ::_exit(told ? 0 : 1);
    }
    ::close(channel[1]);
    std::string answer;
    char buffer[4096];
    for (ssize_t n; child > 0 && (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, size_t(n));
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        answer.empty())
        return std::nullopt;
    return answer.substr(1);
}

}  // namespace ownnamespaces
