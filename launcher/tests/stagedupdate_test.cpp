#include "stagedupdate.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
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

    std::string root, staging, program;
};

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
    listing.entries = {{"zeta.dll", true, true}, {"sub", false, true},  {"Tavrenix", true, true},
                       {"planted", true, false}, {"link", false, true}, {"..", false, true}};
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

    const StagingListing listing = readStagingFolder(staging);
    EXPECT_TRUE(listing.exists);
    EXPECT_TRUE(listing.trusted) << listing.problem;
    std::map<std::string, std::pair<bool, bool>> seen;
    for (const StagedEntry& e : listing.entries)
        seen[e.name] = {e.regularFile, e.ownedByUs};
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen["a.txt"], std::make_pair(true, true));
    EXPECT_FALSE(seen["sub"].first);
    EXPECT_FALSE(seen["link"].first);
    EXPECT_EQ(moveNames(planStagedMoves(listing, staging, program)), std::vector<std::string>{"a.txt"});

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
    if (getuid() == 0) {
        // Only root can hand the folder to someone else.
        ASSERT_EQ(chown(staging.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(readStagingFolder(staging).trusted);
        ASSERT_EQ(chown((staging + "/a.txt").c_str(), 65534, 65534) + chown(staging.c_str(), 0, 0), 0);
        const StagingListing listing = readStagingFolder(staging);
        EXPECT_TRUE(listing.trusted);
        EXPECT_TRUE(planStagedMoves(listing, staging, program).empty()) << "a file of another user stays";
    }
}

// Staged files replace, add, and one fails halfway through its copy: the
// failed one loses nothing, the others are installed, and no temporary file
// is left in the program folder.
TEST_F(Folders, ReplaceAddAndFailHalfway)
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

    // The disk gives out after the first block of broken.dat.
    int blocksOfBig = 0;
    const WriteFn write = [&](int fd, const uint8_t* data, size_t size) {
        if (size == 64 * 1024 && ++blocksOfBig == 2)
            return false;
        return writeAll(fd, data, size);
    };
    const auto moves = planStagedMoves(readStagingFolder(staging), staging, program);
    const MoveReport report = applyStagedMoves(moves, write);

    EXPECT_EQ(report.moved, (std::vector<std::string>{"Tavrenix", "add.txt", "replace.txt"}));
    EXPECT_EQ(report.failed, std::vector<std::string>{"broken.dat"});
    ASSERT_EQ(report.messages.size(), 1u);
    EXPECT_NE(report.messages[0].find("broken.dat"), std::string::npos);

    EXPECT_EQ(read(program + "/replace.txt"), "new version");
    EXPECT_EQ(read(program + "/add.txt"), "brand new");
    EXPECT_EQ(read(program + "/broken.dat"), "old broken.dat");
    EXPECT_EQ(read(program + "/keep.txt"), "untouched");
    struct stat st {};
    ASSERT_EQ(stat((program + "/Tavrenix").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR) << "the program stays executable";
    EXPECT_EQ(names(program), (std::set<std::string>{"Tavrenix", "add.txt", "broken.dat", "keep.txt", "replace.txt"}));
    EXPECT_EQ(names(staging), (std::set<std::string>{"broken.dat", "sub"}));
    EXPECT_EQ(read(staging + "/broken.dat"), big);
    EXPECT_EQ(read(staging + "/sub/inner.txt"), "stays");

    // The next run picks up what is left.
    const MoveReport retry = applyStagedMoves(planStagedMoves(readStagingFolder(staging), staging, program));
    EXPECT_EQ(retry.moved, std::vector<std::string>{"broken.dat"});
    EXPECT_EQ(read(program + "/broken.dat"), big);
}

// A destination that cannot be replaced (here a folder of the same name)
// keeps the staged file and leaves no copy behind.
TEST_F(Folders, DestinationThatCannotBeReplaced)
{
    ASSERT_EQ(mkdir((program + "/plugins").c_str(), 0755), 0);
    put(staging + "/plugins", "a file where a folder is");
    const MoveReport report = applyStagedMoves(planStagedMoves(readStagingFolder(staging), staging, program));
    EXPECT_EQ(report.failed, std::vector<std::string>{"plugins"});
    EXPECT_EQ(names(program), std::set<std::string>{"plugins"});
    EXPECT_EQ(names(staging), std::set<std::string>{"plugins"});
}

// Each new copy reaches the disk before it replaces the old file; a copy that
// cannot be synced replaces nothing.
TEST_F(Folders, CopyIsSyncedBeforeItReplacesTheOldFile)
{
    put(program + "/a.txt", "old a");
    put(program + "/b.txt", "old b");
    put(staging + "/a.txt", "new a");
    put(staging + "/b.txt", "new b");
    std::vector<std::string> seenAtSync;
    const SyncFn sync = [&](int fd) {
        std::string copy(16, '\0');
        copy.resize(size_t(std::max<ssize_t>(0, pread(fd, copy.data(), copy.size(), 0))));
        seenAtSync.push_back(copy + "|" + read(program + (copy == "new a" ? "/a.txt" : "/b.txt")));
        return copy == "new a" && syncToDisk(fd);
    };
    const MoveReport report =
        applyStagedMoves(planStagedMoves(readStagingFolder(staging), staging, program), writeAll, sync);
    EXPECT_EQ(seenAtSync, (std::vector<std::string>{"new a|old a", "new b|old b"}));
    EXPECT_EQ(report.moved, std::vector<std::string>{"a.txt"});
    EXPECT_EQ(report.failed, std::vector<std::string>{"b.txt"});
    EXPECT_EQ(read(program + "/a.txt"), "new a");
    EXPECT_EQ(read(program + "/b.txt"), "old b");
    EXPECT_EQ(names(program), (std::set<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(names(staging), std::set<std::string>{"b.txt"});
}

// The staging folder's parent must be ours too: someone else's folder could
// have its contents swapped under us.
TEST_F(Folders, ParentOfAnotherUserIsRefused)
{
    if (getuid() != 0)
        GTEST_SKIP() << "only root can hand a folder to another user";
    put(staging + "/a.txt", "a");
    const std::string parent = root + "/pelmor_v3400";
    ASSERT_EQ(chown(parent.c_str(), 65534, 65534), 0);
    const StagingListing listing = readStagingFolder(staging);
    EXPECT_FALSE(listing.trusted);
    EXPECT_NE(listing.problem.find("another user"), std::string::npos) << listing.problem;
    EXPECT_TRUE(planStagedMoves(listing, staging, program).empty());
    ASSERT_EQ(chown(parent.c_str(), 0, 0), 0);
}
