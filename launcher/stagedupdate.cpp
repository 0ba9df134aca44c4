/*
 * Installs staged files into the program folder as one all-or-nothing step. The staging folder is
 * listed and checked, the listing becomes a sorted plan, and the plan is carried out in two
 * passes: first the new copies, then the renames. A PendingMove records how far each file got, and
 * rollback relies on that record alone, so its fields must change only after the matching file
 * operation succeeded. Failure texts come from errno, which has to be read before another system
 * call can change it.
 */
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

// Two levels deep, so the parent that readStagingFolder also checks is the first of these folders,
// not the private temp folder itself.
constexpr const char* kStagingSubfolder = "pelmor_v3400/xx";

// A real folder (not a link) of ours that group and others cannot write to.
std::string folderProblem(const std::string& path)
{
    struct stat st {};
    // lstat looks at the link itself; stat would report its target and the link test below could
    // never match.
    if (::lstat(path.c_str(), &st) != 0)
        return path + ": " + std::strerror(errno);
    if (S_ISLNK(st.st_mode))
        return path + " is a link";
    if (!S_ISDIR(st.st_mode))
        return path + " is not a folder";
    if (st.st_uid != ::getuid())
        return path + " belongs to another user";
    // Mode 0755 passes; 0770 is refused for its group write bit.
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return path + " is writable by others";
    // Empty means no problem was found; readStagingFolder tests for that.
    return {};
}

// "/p/a.txt" gives "/p"; "/a.txt" and a name without a slash both give "/".
std::string parentOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Closes the descriptor on each way out of a function. A copy of the guard would close the same
// number twice, so keep it a plain local.
struct FdGuard {
    int fd;
    ~FdGuard()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Call this right after the failing call. An injected WriteFn or SyncFn must also leave errno set
// when it returns false, or the message names the wrong reason.
std::string systemReason(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Copies the open source into a new hidden file beside destination; returns
// its path, or empty with reason set.
std::string writeNewCopy(int source, mode_t mode, const StagedMove& move, const WriteFn& write, const SyncFn& sync,
                         std::string& reason)
{
    // The copy sits in the destination's folder because rename cannot cross filesystems, and
    // staging may be on another one. mkostemp overwrites the X's, so temp then holds the real
    // path.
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
        // End of file is the one successful exit; each break leads to the unlink below, with the
        // reason already saved.
        if (n == 0) {
            // mkostemp creates the file as 0600, so the staged mode is applied here, cut to 0755:
            // 0775 becomes 0755, 0644 stays, and setuid bits are dropped.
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

// One move on its way through the update.
struct PendingMove {
    // Points into the caller's vector, which must stay unchanged until the update ends.
    const StagedMove* move;
    std::string copy;   // the finished new copy beside the destination, until it is renamed in
    std::string aside;  // where the old file was moved; empty when there was none
    bool installed = false;
};

// Writes the new copy of one staged file beside its destination.
bool prepareCopy(PendingMove& pending, const WriteFn& write, const SyncFn& sync, std::string& reason)
{
    const StagedMove& move = *pending.move;
    // O_NOFOLLOW makes the open fail if the name has become a link since the listing.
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
    pending.copy = writeNewCopy(source, st.st_mode, move, write, sync, reason);
    return !pending.copy.empty();
}

// Moves the old file aside, when there is one, and the new copy into its place.
bool installCopy(PendingMove& pending, std::string& reason)
{
    const StagedMove& move = *pending.move;
    struct stat st {};
    if (::lstat(move.destination.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            reason = "a folder of that name is in the way";
            return false;
        }
        // mkostemp reserves an unused name with an empty file, which the rename below then
        // replaces.
        std::string aside = parentOf(move.destination) + "/." + move.name + ".old-XXXXXX";
        const int fd = ::mkostemp(aside.data(), O_CLOEXEC);
        if (fd < 0) {
            reason = systemReason("cannot move the old file aside");
            return false;
        }
        ::close(fd);
        if (::rename(move.destination.c_str(), aside.c_str()) != 0) {
            reason = systemReason("cannot move the old file aside");
            ::unlink(aside.c_str());
            return false;
        }
        // Set only after the rename worked; otherwise restore would put the empty placeholder over
        // the old file.
        pending.aside = aside;
    } else if (errno != ENOENT) {
        // ENOENT just means the file is new. After any other error an old file may exist, and
        // going on could overwrite it with no way back.
        reason = systemReason("cannot look at the old file");
        return false;
    }
    if (::rename(pending.copy.c_str(), move.destination.c_str()) != 0) {
        reason = systemReason("cannot put the new file in place");
        return false;
    }
    // The copy now lives under the destination's name, so restore must not look for it here.
    pending.copy.clear();
    pending.installed = true;
    return true;
}

// Undoes whatever installCopy did and removes the new copy.
void restore(PendingMove& pending, std::vector<std::string>& messages)
{
    const StagedMove& move = *pending.move;
    // An old file set aside is renamed back, whether or not the new one arrived. With none aside,
    // an installed file was an addition and is deleted.
    if (!pending.aside.empty()) {
        // Replaces the new file in one step, or fills the gap it never reached.
        if (::rename(pending.aside.c_str(), move.destination.c_str()) != 0)
            messages.push_back(move.name + ": " + systemReason("cannot put the old file back") + " (it is " +
                               pending.aside + ")");
    } else if (pending.installed) {
        ::unlink(move.destination.c_str());
    }
    if (!pending.copy.empty())
        ::unlink(pending.copy.c_str());
}

// Undoes every move in reverse order; the program folder is as it was.
void rollBack(std::vector<PendingMove>& pending, std::vector<std::string>& messages)
{
    // Moves not yet reached lose just their copies. If a.txt was replaced, b.txt added and plugins
    // fails, plugins loses its copy, b.txt is deleted and a.txt gets its old content back.
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
        restore(*it, messages);
}

// The update is in: the old files and the staged ones can go.
void commit(const std::vector<PendingMove>& pending, MoveReport& report)
{
    // Past the point of undoing: a failed removal here adds a message but does not fail the
    // update. A staged file that stays would be planned again on the next run.
    for (const PendingMove& p : pending) {
        report.moved.push_back(p.move->name);
        if (!p.aside.empty() && ::unlink(p.aside.c_str()) != 0)
            report.messages.push_back(p.move->name + ": " + systemReason("cannot remove the old file") + " (" +
                                      p.aside + ")");
        if (::unlink(p.move->source.c_str()) != 0)
            report.messages.push_back(p.move->name + ": " + systemReason("installed, but the staged file stays"));
    }
}

// The wording includes its article because skippedEntries puts it after "it is".
const char* entryKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISLNK(mode))
        return "a symbolic link";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "not a regular file";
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
    // A path that cannot be examined counts as no staging folder, with no problem text.
    if (staging.empty() || ::lstat(staging.c_str(), &st) != 0)
        return listing;
    listing.exists = true;
    // The parent comes first: whoever can write to it could swap the staging folder itself.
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
    // Set only once the folder is open, so a failed opendir also leaves the plan empty.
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
            if (!entry.regularFile)
                entry.kind = entryKind(est.st_mode);
        } else {
            // regularFile stays false here, so the plan skips the entry and skippedEntries gives
            // this text as the reason.
            entry.kind = std::string("unreadable (") + std::strerror(errno) + ")";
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
        // A name is joined to both folders below, so one with a slash or ".." could point outside
        // them.
        if (e.name.empty() || e.name == "." || e.name == ".." || e.name.find('/') != std::string::npos)
            continue;
        moves.push_back({e.name, staging + "/" + e.name, programFolder + "/" + e.name});
    }
    // readdir promises no order. Sorting fixes which file is handled first and so which failure is
    // reported; the comparison is by bytes, so "Tavrenix" precedes "add.txt".
    std::sort(moves.begin(), moves.end(), [](const StagedMove& a, const StagedMove& b) { return a.name < b.name; });
    return moves;
}

// write may take part of the data: if 40000 of 65536 bytes go out, the loop continues with the
// remaining 25536.
bool writeAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, or the loop might never end.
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

// These tests mirror the ones in planStagedMoves; change both together, or a file could be left
// out without a word.
std::vector<std::string> skippedEntries(const StagingListing& listing)
{
    std::vector<std::string> lines;
    if (!listing.exists || !listing.trusted)
        return lines;
    for (const StagedEntry& e : listing.entries) {
        if (!e.regularFile)
            lines.push_back(e.name + " skipped: it is " + e.kind + ", and only regular files are installed");
        else if (!e.ownedByUs)
            lines.push_back(e.name + " skipped: it belongs to another user");
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

MoveReport applyStagedMoves(const std::vector<StagedMove>& moves, const WriteFn& write, const SyncFn& sync)
{
    MoveReport report;
    std::vector<PendingMove> pending;
    pending.reserve(moves.size());
    for (const StagedMove& move : moves)
        pending.push_back({&move, {}, {}, false});

    // The first failure ends the update, so failed holds one name. Its message goes in before the
    // rollback, which may append its own.
    auto fail = [&](const PendingMove& at, const std::string& reason) {
        report.failed.push_back(at.move->name);
        report.messages.push_back(at.move->name + ": " + reason);
        rollBack(pending, report.messages);
        return report;
    };
    // All the copies first: a full disk or an unreadable file stops the
    // update before any old file is touched.
    for (PendingMove& p : pending) {
        std::string reason;
        if (!prepareCopy(p, write, sync, reason))
            return fail(p, reason);
    }
    // Reached only with every copy complete, so what remains is renaming within the program
    // folder.
    for (PendingMove& p : pending) {
        std::string reason;
        if (!installCopy(p, reason))
            return fail(p, reason);
    }
    commit(pending, report);
    report.applied = true;
    return report;
}

}  // namespace stagedupdate
