/*
 * Checks the stage log against the real file system: markers are written at fixed times and the
 * day files are read back byte for byte. The fixture gives each test an empty working folder, UTC
 * stamps and reset settings, and puts the old folder and settings back afterwards. WriteStageLogAt
 * takes its time as an argument, so tests can straddle midnight, and it is expected to write even
 * straight after ResetSettings, while WriteStageLog is expected to obey the flag.
 */
#include "front_end.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace barvex;
namespace fs = std::filesystem;

namespace {

// Each test runs in its own fresh working folder, since the log goes to the
// working folder.
class StageLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected stamps and file names are in UTC; tzset makes the C library take up the new
        // zone.
        setenv("TZ", "UTC", 1);
        tzset();
        std::string pattern = (fs::temp_directory_path() / "stagelogXXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so pattern has to be a writable string
        // and holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        previous_ = fs::current_path();
        fs::current_path(folder_);
        ResetSettings();
    }
    void TearDown() override
    {
        // Leave the folder before deleting it, or the next SetUp would ask for a working folder
        // that is gone.
        fs::current_path(previous_);
        fs::remove_all(folder_);
        ResetSettings();
    }
    static std::string Read(const fs::path& file)
    {
        // A file that is missing reads as an empty string, so a comparison fails instead of
        // throwing.
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path folder_, previous_;
};

// 2024-12-26 23:59:59 UTC.
constexpr std::time_t kBeforeMidnight = 1735257599;

TEST_F(StageLogTest, LineIsStampedBracketedAndEndsInCarriageReturnLineFeed)
{
    WriteStageLogAt("QR_Before", kBeforeMidnight);
    WriteStageLogAt("QR_After", kBeforeMidnight);
    EXPECT_EQ(Read(folder_ / "log2024-12-26.txt"),
              "[2024-12-26 23:59:59] QR_Before\r\n[2024-12-26 23:59:59] QR_After\r\n");
}

TEST_F(StageLogTest, ALineAfterMidnightGoesToTheNextDaysFile)
{
    WriteStageLogAt("QR_Before", kBeforeMidnight);
    WriteStageLogAt("QR_After", kBeforeMidnight + 1);
    EXPECT_EQ(Read(folder_ / "log2024-12-26.txt"), "[2024-12-26 23:59:59] QR_Before\r\n");
    EXPECT_EQ(Read(folder_ / "log2024-12-27.txt"), "[2024-12-27 00:00:00] QR_After\r\n");
}

TEST_F(StageLogTest, NothingIsWrittenWhileTheFlagIsOff)
{
    WriteStageLog("Dec_Fail");
    EXPECT_TRUE(fs::is_empty(folder_));
    SetParameters(0, 0, 20, 0, 1);
    WriteStageLog("Dec_Fail");
    // The call passes no time, so the file's name is not known here and the test only asks whether
    // something appeared.
    EXPECT_FALSE(fs::is_empty(folder_));
}

TEST_F(StageLogTest, NewFileIsNotWritableByOthers)
{
    WriteStageLogAt("Dec_Suc", kBeforeMidnight);
    struct stat st;
    ASSERT_EQ(stat("log2024-12-26.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 0022, 0u);
}

// A link planted under the day's name must not redirect the log elsewhere.
TEST_F(StageLogTest, PlantedLinksAreNeverWrittenThrough)
{
    const fs::path victim = folder_ / "victim.txt";
    std::ofstream(victim) << "keep";
    fs::create_symlink(victim, folder_ / "log2024-12-26.txt");
    fs::create_hard_link(victim, folder_ / "log2024-12-27.txt");
    testing::internal::CaptureStderr();
    WriteStageLogAt("QR_Before", kBeforeMidnight);
    // One second later is the next day, so this call meets the hard link and the one before it the
    // symbolic link.
    WriteStageLogAt("QR_Before", kBeforeMidnight + 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error opening log file\nError opening log file\n");
    EXPECT_EQ(Read(victim), "keep");
}

// Root writes into a read-only folder all the same, so under root the day's
// name is taken by a folder instead, which no one can open for writing.
TEST_F(StageLogTest, UnwritableFolderReportsOncePerMarkerOnStandardError)
{
    const bool root = geteuid() == 0;
    if (root)
        fs::create_directory(folder_ / "log2024-12-26.txt");
    else
        fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    testing::internal::CaptureStderr();
    WriteStageLogAt("QR_Before", kBeforeMidnight);
    WriteStageLogAt("QR_After", kBeforeMidnight);
    const std::string err = testing::internal::GetCapturedStderr();
    // Give the owner full rights again so that TearDown can clear the folder.
    fs::permissions(folder_, fs::perms::owner_all);
    EXPECT_EQ(err, "Error opening log file\nError opening log file\n");
}

}  // namespace
