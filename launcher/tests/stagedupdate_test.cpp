#include "stagedupdate.h"

#include "filesizelimit.h"
#include "ownnamespaces.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <cstdlib>
#include <functional>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

using namespace stagedupdate;

namespace {

class Folders : public testing::Test {
protected:
    void SetUp() override
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/launcher-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        staging = root + "/pelmor_v3400/xx";
        program = root + "/program";
        ASSERT_EQ(mkdir((root + "/pelmor_v3400").c_str(), 0700), 0);
        ASSERT_EQ(mkdir(staging.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(program.c_str(), 0755), 0);
    }
    void TearDown() override { std::system(("rm -rf '" + root + "'").c_str()); }

    static void put(const std::string& path, const std::string& text, mode_t mode = 0644)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        chmod(path.c_str(), mode);
    }
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("<missing>");
    }
    static std::set<std::string> names(const std::string& folder)
    {
        std::set<std::string> out;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                    out.insert(e->d_name);
            closedir(d);
        }
        return out;
    }

    // Stages a file bigger than the disk's room beside a small one; `apply`
    // installs them on that disk. Nothing is installed, and the failure
    // names the system's reason.
    void expectFullDiskInstallsNothing(int error, const std::function<MoveReport()>& apply);
    void expectStuckOldFileUndoesTheUpdate(const std::function<std::optional<MoveReport>()>& apply);

    std::string root, staging, program;
    std::map<std::string, std::string> programOnDisk;  // the program folder as apply left it
    std::string whyNotStuck;
};

// Sets or clears the immutable flag; false where that cannot be done.
bool setImmutable(const std::string& path, bool on)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
}

// A report as one text and back, to bring it out of a child process:
// "1" or "0" for applied, then each failed name on a line.
std::string reportText(const MoveReport& report)
{
    std::string text = report.applied ? "1" : "0";
    for (const std::string& name : report.failed)
        text += name + "\n";
    return text;
}

std::optional<MoveReport> reportOf(const std::optional<std::string>& text)
{
    if (!text || text->empty())
        return std::nullopt;
    MoveReport report;
    report.applied = (*text)[0] == '1';
    for (size_t start = 1, end; (end = text->find('\n', start)) != std::string::npos; start = end + 1)
        report.failed.push_back(text->substr(start, end - start));
    return report;
}

std::vector<std::string> moveNames(const std::vector<StagedMove>& moves)
{
    std::vector<std::string> out;
    for (const StagedMove& m : moves)
        out.push_back(m.name);
    return out;
}

}  // namespace

TEST(StagedUpdatePlan, OnlyOurRegularFilesOfATrustedFolder)
{
    StagingListing listing;
    listing.exists = true;
    listing.trusted = true;
    listing.entries = {
        {"zeta.dll", true, true, ""}, {"sub", false, true, "a folder"},         {"Tavrenix", true, true, ""},
        {"planted", true, false, ""}, {"link", false, true, "a symbolic link"}, {"..", false, true, "a folder"}};
    const auto moves = planStagedMoves(listing, "/s", "/p");
    EXPECT_EQ(moveNames(moves), (std::vector<std::string>{"Tavrenix", "zeta.dll"}));
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].source, "/s/Tavrenix");
    EXPECT_EQ(moves[0].destination, "/p/Tavrenix");

    for (auto [exists, trusted] : {std::pair{false, false}, std::pair{true, false}}) {
        listing.exists = exists;
        listing.trusted = trusted;
        EXPECT_TRUE(planStagedMoves(listing, "/s", "/p").empty());
    }
}

TEST_F(Folders, ListingSeesFilesWithoutFollowingLinks)
{
    put(staging + "/a.txt", "a");
    ASSERT_EQ(mkdir((staging + "/sub").c_str(), 0700), 0);
    put(staging + "/sub/deep.txt", "deep");
    ASSERT_EQ(symlink("/etc/passwd", (staging + "/link").c_str()), 0);
    ASSERT_EQ(mkfifo((staging + "/pipe").c_str(), 0600), 0);

    const StagingListing listing = readStagingFolder(staging);
    EXPECT_TRUE(listing.exists);
    EXPECT_TRUE(listing.trusted) << listing.problem;
    std::map<std::string, std::pair<bool, bool>> seen;
    for (const StagedEntry& e : listing.entries)
        seen[e.name] = {e.regularFile, e.ownedByUs};
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen["a.txt"], std::make_pair(true, true));
    EXPECT_FALSE(seen["sub"].first);
    EXPECT_FALSE(seen["link"].first);
    EXPECT_FALSE(seen["pipe"].first);
    EXPECT_EQ(moveNames(planStagedMoves(listing, staging, program)), std::vector<std::string>{"a.txt"});
    // Whatever the plan leaves alone is named, with the reason.
    EXPECT_EQ(skippedEntries(listing),
              (std::vector<std::string>{"link skipped: it is a symbolic link, and only regular files are installed",
                                        "pipe skipped: it is a FIFO, and only regular files are installed",
                                        "sub skipped: it is a folder, and only regular files are installed"}));

    EXPECT_FALSE(readStagingFolder(root + "/nothing/xx").exists);
    EXPECT_FALSE(readStagingFolder("").exists);
}

// A staging folder that someone else could have filled is not used at all.
TEST_F(Folders, UntrustedStagingFolderIsRefused)
{
    put(staging + "/a.txt", "a");
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    const std::string parent = root + "/pelmor_v3400";
    const Case cases[] = {
        {"group-writable folder", [&] { chmod(staging.c_str(), 0770); }},
        {"world-writable parent", [&] { chmod(parent.c_str(), 0777); }},
        {"folder is a link",
         [&] {
             rename(staging.c_str(), (root + "/elsewhere").c_str());
             symlink((root + "/elsewhere").c_str(), staging.c_str());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        const StagingListing listing = readStagingFolder(staging);
        EXPECT_TRUE(listing.exists);
        EXPECT_FALSE(listing.trusted);
        EXPECT_FALSE(listing.problem.empty());
        EXPECT_TRUE(planStagedMoves(listing, staging, program).empty());
        // Undo for the next case.
        chmod(parent.c_str(), 0700);
        if (unlink(staging.c_str()) == 0)
            rename((root + "/elsewhere").c_str(), staging.c_str());
        chmod(staging.c_str(), 0700);
    }
}

// A staging folder of another user is refused; in ours, a file of another
// user stays where it is.
TEST_F(Folders, StagingOfAnotherUserIsRefused)
{
    if (getuid() != 0)
        GTEST_SKIP() << "only root can hand a folder or a file to another user";
    put(staging + "/a.txt", "a");
    ASSERT_EQ(chown(staging.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(readStagingFolder(staging).trusted);
    ASSERT_EQ(chown((staging + "/a.txt").c_str(), 65534, 65534) + chown(staging.c_str(), 0, 0), 0);
    const StagingListing listing = readStagingFolder(staging);
    EXPECT_TRUE(listing.trusted);
    EXPECT_TRUE(planStagedMoves(listing, staging, program).empty()) << "a file of another user stays";
}

// The program folder is either wholly the old one or wholly the new one:
// these turn a snapshot of it (names and contents) into one comparable value.
std::map<std::string, std::string> snapshot(const std::string& folder)
{
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::map<std::string, std::string> out;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            struct stat st {};
            lstat((folder + "/" + name).c_str(), &st);
            if (!S_ISREG(st.st_mode)) {
                out[name] = "<not a file>";
                continue;
            }
            // Big files by size and hash, so a failure prints a line, not the file.
            const std::string content = read(folder + "/" + name);
            out[name] = content.size() <= 64 ? content
                                             : std::to_string(content.size()) + " bytes, hash " +
                                                   std::to_string(std::hash<std::string>{}(content));
        }
        closedir(d);
    }
    return out;
}

void Folders::expectFullDiskInstallsNothing(int error, const std::function<MoveReport()>& apply)
{
    put(program + "/a.txt", "old a");
    put(program + "/big.bin", "old big");
    put(staging + "/a.txt", "new a");
    put(staging + "/big.bin", std::string(200 * 1024, 'b'));  // more than the disk holds
    const auto programBefore = snapshot(program);
    const auto stagingBefore = snapshot(staging);

    programOnDisk = {};
    const MoveReport report = apply();
    if (programOnDisk.empty())
        programOnDisk = snapshot(program);
    EXPECT_FALSE(report.applied);
    EXPECT_EQ(report.failed, std::vector<std::string>{"big.bin"});
    ASSERT_EQ(report.messages.size(), 1u);
    EXPECT_NE(report.messages[0].find(std::strerror(error)), std::string::npos) << report.messages[0];
    EXPECT_EQ(programOnDisk, programBefore);
    EXPECT_EQ(snapshot(staging), stagingBefore);
}

// Staged files replace and add, and one cannot be copied (the disk gives out
// halfway through it): nothing is installed, nothing staged is lost, no copy
// is left behind, and the next run installs the lot.
TEST_F(Folders, FullDiskInstallsNothing)
{
    put(program + "/replace.txt", "old version");
    put(program + "/broken.dat", "old broken.dat");
    put(program + "/keep.txt", "untouched");
    put(staging + "/replace.txt", "new version");
    put(staging + "/add.txt", "brand new");
    put(staging + "/Tavrenix", "#!/bin/sh\n", 0755);
    const std::string big(200 * 1024, 'x');  // several copy blocks
    put(staging + "/broken.dat", big);
    ASSERT_EQ(mkdir((staging + "/sub").c_str(), 0700), 0);
    put(staging + "/sub/inner.txt", "stays");
    const auto programBefore = snapshot(program);
    const auto stagingBefore = snapshot(staging);

    int blocksOfBig = 0;
    const WriteFn write = [&](int fd, const uint8_t* data, size_t size) {
        if (size == 64 * 1024 && ++blocksOfBig == 2) {
            errno = ENOSPC;
            return false;
        }
        return writeAll(fd, data, size);
    };
    const auto moves = planStagedMoves(readStagingFolder(staging), staging, program);
    const MoveReport report = applyStagedMoves(moves, write);

    EXPECT_FALSE(report.applied);
    EXPECT_TRUE(report.moved.empty());
    EXPECT_EQ(report.failed, std::vector<std::string>{"broken.dat"});
    ASSERT_EQ(report.messages.size(), 1u);
    EXPECT_NE(report.messages[0].find("broken.dat"), std::string::npos);
    EXPECT_NE(report.messages[0].find(std::strerror(ENOSPC)), std::string::npos) << report.messages[0];
    EXPECT_EQ(snapshot(program), programBefore);
    EXPECT_EQ(snapshot(staging), stagingBefore);
    EXPECT_EQ(read(staging + "/sub/inner.txt"), "stays");

    const MoveReport retry = applyStagedMoves(planStagedMoves(readStagingFolder(staging), staging, program));
    EXPECT_TRUE(retry.applied);
    EXPECT_EQ(retry.moved, (std::vector<std::string>{"Tavrenix", "add.txt", "broken.dat", "replace.txt"}));
    EXPECT_EQ(read(program + "/replace.txt"), "new version");
    EXPECT_EQ(read(program + "/add.txt"), "brand new");
    EXPECT_EQ(read(program + "/broken.dat"), big);
    EXPECT_EQ(read(program + "/keep.txt"), "untouched");
    struct stat st {};
    ASSERT_EQ(stat((program + "/Tavrenix").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR) << "the program stays executable";
    EXPECT_EQ(names(program), (std::set<std::string>{"Tavrenix", "add.txt", "broken.dat", "keep.txt", "replace.txt"}));
    EXPECT_EQ(names(staging), std::set<std::string>{"sub"});
}

// The same on a real full disk, for whoever runs the tests: no file may grow
// past 64 kB, so the big file's copy fails as on a full disk (EFBIG).
TEST_F(Folders, FileSizeLimitInstallsNothing)
{
    expectFullDiskInstallsNothing(EFBIG, [&] {
        FileSizeLimit limit(64 * 1024);
        EXPECT_TRUE(limit.active());
        return applyStagedMoves(planStagedMoves(readStagingFolder(staging), staging, program));
    });
}

// And on a small disk: the program folder is a small tmpfs, mounted in a
// mount namespace of this test's own so it goes away with the process.
TEST_F(Folders, SmallDiskInstallsNothing)
{
    if (getuid() != 0 || unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", program.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    expectFullDiskInstallsNothing(ENOSPC, [&] {
        const MoveReport report = applyStagedMoves(planStagedMoves(readStagingFolder(staging), staging, program));
        programOnDisk = snapshot(program);
        umount(program.c_str());
        return report;
    });
}

// A destination that cannot be replaced after others already were: those go
// back to their old files, and the added ones leave again.
TEST_F(Folders, FolderInTheWayUndoesTheFilesBeforeIt)
{
    put(program + "/a.txt", "old a");
    ASSERT_EQ(mkdir((program + "/plugins").c_str(), 0755), 0);
    put(program + "/plugins/p.so", "plugin");
    put(staging + "/a.txt", "new a");
    put(staging + "/b.txt", "added b");
    put(staging + "/plugins", "a file where a folder is");
    put(staging + "/z.txt", "added z");
    const auto programBefore = snapshot(program);
    const auto stagingBefore = snapshot(staging);

    const MoveReport report = applyStagedMoves(planStagedMoves(readStagingFolder(staging), staging, program));
    EXPECT_FALSE(report.applied);
    EXPECT_EQ(report.failed, std::vector<std::string>{"plugins"});
    ASSERT_EQ(report.messages.size(), 1u);
    EXPECT_NE(report.messages[0].find("folder"), std::string::npos) << report.messages[0];
    EXPECT_EQ(snapshot(program), programBefore);
    EXPECT_EQ(read(program + "/plugins/p.so"), "plugin");
    EXPECT_EQ(snapshot(staging), stagingBefore);
}

// An old file that cannot be moved stops the update the same way. `apply`
// installs the update while m.bin is stuck in place and reports what failed.
void Folders::expectStuckOldFileUndoesTheUpdate(const std::function<std::optional<MoveReport>()>& apply)
{
    put(program + "/a.txt", "old a");
    put(program + "/m.bin", "old m");
    put(program + "/z.txt", "old z");
    for (const char* name : {"a.txt", "m.bin", "n.txt", "z.txt"})
        put(staging + "/" + name, std::string("new ") + name);
    const auto programBefore = snapshot(program);
    const auto stagingBefore = snapshot(staging);

    const std::optional<MoveReport> report = apply();
    if (!report)
        GTEST_SKIP() << whyNotStuck;
    EXPECT_FALSE(report->applied);
    EXPECT_EQ(report->failed, std::vector<std::string>{"m.bin"});
    EXPECT_EQ(snapshot(program), programBefore);
    EXPECT_EQ(snapshot(staging), stagingBefore);
}

// Immutable: only root can set the flag.
TEST_F(Folders, ImmutableOldFileUndoesTheUpdate)
{
    expectStuckOldFileUndoesTheUpdate([&]() -> std::optional<MoveReport> {
        if (!setImmutable(program + "/m.bin", true)) {
            whyNotStuck = "cannot make a file immutable here (needs root and a filesystem that has the flag)";
            return std::nullopt;
        }
        const MoveReport report = applyStagedMoves(planStagedMoves(readStagingFolder(staging), staging, program));
        setImmutable(program + "/m.bin", false);
        return report;
    });
}

// A mount point cannot be moved either (EBUSY): a child process, in mount
// and user namespaces of its own, mounts the old file over itself and
// installs the update, so an ordinary user has the case too.
TEST_F(Folders, MountedOldFileUndoesTheUpdate)
{
    expectStuckOldFileUndoesTheUpdate([&]() -> std::optional<MoveReport> {
        const std::string pinned = program + "/m.bin";
        const std::optional<MoveReport> report = reportOf(ownnamespaces::run([&]() -> std::optional<std::string> {
            if (mount(pinned.c_str(), pinned.c_str(), nullptr, MS_BIND, nullptr) != 0)
                return std::nullopt;
            return reportText(applyStagedMoves(planStagedMoves(readStagingFolder(staging), staging, program)));
        }));
        if (!report)
            whyNotStuck = "this system lets no ordinary process have a mount namespace of its own";
        return report;
    });
}

// Each new copy reaches the disk before any old file is touched; a copy that
// cannot be synced stops the update.
TEST_F(Folders, CopiesAreSyncedBeforeAnyOldFileIsReplaced)
{
    put(program + "/a.txt", "old a");
    put(program + "/b.txt", "old b");
    put(staging + "/a.txt", "new a");
    put(staging + "/b.txt", "new b");
    std::vector<std::string> seenAtSync;
    bool syncFails = true;
    const SyncFn sync = [&](int fd) {
        std::string copy(16, '\0');
        copy.resize(size_t(std::max<ssize_t>(0, pread(fd, copy.data(), copy.size(), 0))));
        seenAtSync.push_back(copy + "|" + read(program + "/a.txt") + "|" + read(program + "/b.txt"));
        return !(syncFails && copy == "new b") && syncToDisk(fd);
    };
    const auto moves = planStagedMoves(readStagingFolder(staging), staging, program);
    MoveReport report = applyStagedMoves(moves, writeAll, sync);
    EXPECT_EQ(seenAtSync, (std::vector<std::string>{"new a|old a|old b", "new b|old a|old b"}));
    EXPECT_FALSE(report.applied);
    EXPECT_EQ(report.failed, std::vector<std::string>{"b.txt"});
    EXPECT_EQ(names(program), (std::set<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(read(program + "/a.txt"), "old a");
    EXPECT_EQ(names(staging), (std::set<std::string>{"a.txt", "b.txt"}));

    syncFails = false;
    seenAtSync.clear();
    report = applyStagedMoves(moves, writeAll, sync);
    EXPECT_EQ(seenAtSync, (std::vector<std::string>{"new a|old a|old b", "new b|old a|old b"}));
    EXPECT_TRUE(report.applied);
    EXPECT_EQ(read(program + "/a.txt"), "new a");
    EXPECT_EQ(read(program + "/b.txt"), "new b");
    EXPECT_EQ(names(program), (std::set<std::string>{"a.txt", "b.txt"}));
    EXPECT_TRUE(names(staging).empty());
}

// A folder of ours right inside a folder of another user, met on the way up
// from `start`; empty when there is none (for root, every folder is its own).
std::string ourFolderInAnothers(std::string path)
{
    while (path.size() > 1) {
        const std::string parent = path.substr(0, std::max<size_t>(1, path.find_last_of('/')));
        struct stat own {
        }, above{};
        if (lstat(path.c_str(), &own) != 0 || lstat(parent.c_str(), &above) != 0)
            return {};
        if (own.st_uid == getuid() && above.st_uid != getuid())
            return path;
        path = parent;
    }
    return {};
}

// The staging folder's parent must be ours too: someone else's folder could
// have its contents swapped under us. Root hands the parent to another user;
// anyone else finds a folder of theirs inside another user's, such as their
// home folder, and looks at it (nothing is written there).
TEST_F(Folders, ParentOfAnotherUserIsRefused)
{
    const std::string parent = root + "/pelmor_v3400";
    std::string folder = staging;
    if (getuid() == 0) {
        put(staging + "/a.txt", "a");
        ASSERT_EQ(chown(parent.c_str(), 65534, 65534), 0);
    } else {
        folder = ourFolderInAnothers(root);
        if (folder.empty())
            GTEST_SKIP() << "no folder of another user above " << root;
    }
    const StagingListing listing = readStagingFolder(folder);
    if (getuid() == 0) {
        ASSERT_EQ(chown(parent.c_str(), 0, 0), 0);
    }
    EXPECT_TRUE(listing.exists);
    EXPECT_FALSE(listing.trusted);
    EXPECT_NE(listing.problem.find("another user"), std::string::npos) << listing.problem;
    EXPECT_TRUE(planStagedMoves(listing, folder, program).empty());
}
