#include "stagedupdate.h"

#include "privatetemp.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace stagedupdate {

namespace {

constexpr const char* kStagingSubfolder = "pelmor_v3400/xx";

// A real folder (not a link) of ours that group and others cannot write to.
std::string folderProblem(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return path + ": " + std::strerror(errno);
    if (S_ISLNK(st.st_mode))
        return path + " is a link";
    if (!S_ISDIR(st.st_mode))
        return path + " is not a folder";
    if (st.st_uid != ::getuid())
        return path + " belongs to another user";
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return path + " is writable by others";
    return {};
}

std::string parentOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

struct FdGuard {
    int fd;
    ~FdGuard()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

std::string systemReason(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Copies the open source into a new hidden file beside destination; returns
// its path, or empty with reason set.
std::string writeNewCopy(int source, mode_t mode, const StagedMove& move, const WriteFn& write, const SyncFn& sync,
                         std::string& reason)
{
    std::string temp = parentOf(move.destination) + "/." + move.name + ".update-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        reason = systemReason("cannot create the new copy");
        return {};
    }
    FdGuard guard{fd};
    uint8_t buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(source, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            reason = systemReason("cannot read the staged file");
            break;
        }
        if (n == 0) {
            if (::fchmod(fd, mode & 0755) != 0 || !sync(fd)) {
                reason = systemReason("cannot finish the new copy");
                break;
            }
            return temp;
        }
        if (!write(fd, buffer, size_t(n))) {
            reason = systemReason("cannot write the new copy");
            break;
        }
    }
    ::unlink(temp.c_str());
    return {};
}

bool applyOne(const StagedMove& move, const WriteFn& write, const SyncFn& sync, std::string& reason)
{
    const int source = ::open(move.source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0) {
        reason = systemReason("cannot open the staged file");
        return false;
    }
    FdGuard guard{source};
    // Checked again on the open file: it may have changed since the listing.
    struct stat st {};
    if (::fstat(source, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        reason = "the staged file is not a regular file of ours";
        return false;
    }
    const std::string temp = writeNewCopy(source, st.st_mode, move, write, sync, reason);
    if (temp.empty())
        return false;
    if (::rename(temp.c_str(), move.destination.c_str()) != 0) {
        reason = systemReason("cannot replace the old file");
        ::unlink(temp.c_str());
        return false;
    }
    if (::unlink(move.source.c_str()) != 0)
        reason = systemReason("moved, but the staged file stays");
    return true;
}

}  // namespace

std::string stagingFolder()
{
    const std::string base = privatetemp::folder();
    return base.empty() ? std::string() : base + "/" + kStagingSubfolder;
}

StagingListing readStagingFolder(const std::string& staging)
{
    StagingListing listing;
    struct stat st {};
    if (staging.empty() || ::lstat(staging.c_str(), &st) != 0)
        return listing;
    listing.exists = true;
    listing.problem = folderProblem(parentOf(staging));
    if (listing.problem.empty())
        listing.problem = folderProblem(staging);
    if (!listing.problem.empty())
        return listing;
    DIR* dir = ::opendir(staging.c_str());
    if (!dir) {
        listing.problem = systemReason("cannot list the staging folder");
        return listing;
    }
    listing.trusted = true;
    while (const dirent* d = ::readdir(dir)) {
        const std::string name = d->d_name;
        if (name == "." || name == "..")
            continue;
        StagedEntry entry;
        entry.name = name;
        struct stat est {};
        if (::fstatat(::dirfd(dir), d->d_name, &est, AT_SYMLINK_NOFOLLOW) == 0) {
            entry.regularFile = S_ISREG(est.st_mode);
            entry.ownedByUs = est.st_uid == ::getuid();
        }
        listing.entries.push_back(entry);
    }
    ::closedir(dir);
    return listing;
}

std::vector<StagedMove> planStagedMoves(const StagingListing& listing, const std::string& staging,
                                        const std::string& programFolder)
{
    std::vector<StagedMove> moves;
    if (!listing.exists || !listing.trusted)
        return moves;
    for (const StagedEntry& e : listing.entries) {
        if (!e.regularFile || !e.ownedByUs)
            continue;
        if (e.name.empty() || e.name == "." || e.name == ".." || e.name.find('/') != std::string::npos)
            continue;
        moves.push_back({e.name, staging + "/" + e.name, programFolder + "/" + e.name});
    }
    std::sort(moves.begin(), moves.end(), [](const StagedMove& a, const StagedMove& b) { return a.name < b.name; });
    return moves;
}

bool writeAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool syncToDisk(int fd)
{
    return ::fsync(fd) == 0;
}

MoveReport applyStagedMoves(const std::vector<StagedMove>& moves, const WriteFn& write, const SyncFn& sync)
{
    MoveReport report;
    for (const StagedMove& move : moves) {
        std::string reason;
        (applyOne(move, write, sync, reason) ? report.moved : report.failed).push_back(move.name);
        if (!reason.empty())
            report.messages.push_back(move.name + ": " + reason);
    }
    return report;
}

}  // namespace stagedupdate
