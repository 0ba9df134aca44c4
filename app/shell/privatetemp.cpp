/*
 * Picks a per-user folder from the environment, creates or checks it, and builds file paths inside
 * it. Each call to folder or path repeats the check, and a failure comes back as an empty string.
 */
#include "privatetemp.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace privatetemp {

std::string location()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return std::string(runtime) + "/tavrenix";
    const char* tmp = std::getenv("TMPDIR");
    std::string base = (tmp && *tmp) ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/tavrenix-" + std::to_string(getuid());
}

bool ensurePrivateFolder(const std::string& dir, uid_t owner)
{
    if (dir.empty())
        return false;
    // An existing entry is no failure here; the checks below decide whether it can be used.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    // lstat examines a link itself, where stat would follow it and report the target's type and
    // owner.
    if (lstat(dir.c_str(), &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode) || st.st_uid != owner)
        return false;
    if ((st.st_mode & 0777) != 0700 && chmod(dir.c_str(), 0700) != 0)
        return false;
    return true;
}

bool ensurePrivateFolder(const std::string& dir)
{
    return ensurePrivateFolder(dir, getuid());
}

std::string folder()
{
    const std::string dir = location();
    return ensurePrivateFolder(dir) ? dir : std::string();
}

std::string path(const std::string& name)
{
    const std::string dir = folder();
    return dir.empty() ? std::string() : dir + "/" + name;
}

}  // namespace privatetemp
