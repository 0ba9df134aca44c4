/*
 * Checks three helpers: the tail of a log line on stderr, the private folder that holds files such
 * as the lock, and the cleaning and escaping of text for XML. The folder tests work on real
 * directories below TMPDIR, so both TMPDIR and XDG_RUNTIME_DIR must be set before the run. Two of
 * them change XDG_RUNTIME_DIR, which the whole process shares, and put it back at their end.
 */
#include "logger.h"
#include "privatetemp.h"
#include "xmltext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Leftovers of an earlier run are removed first, since mkdir would fail on them. The path stands
// in single quotes in a shell command, so it must not contain one itself.
std::string freshDir(const std::string& name)
{
    std::string dir = std::string(std::getenv("TMPDIR")) + "/" + name;
    std::system(("rm -rf '" + dir + "'").c_str());
    mkdir(dir.c_str(), 0755);
    return dir;
}

// lstat reports on a link itself, not its target. If it fails, the zeroed struct gives mode 0,
// which cannot pass for 0700.
mode_t modeOf(const std::string& path)
{
    struct stat st {};
    lstat(path.c_str(), &st);
    return st.st_mode & 0777;
}

}  // namespace

TEST(Logger, LineEndsWithBaseNameLineAndFunction)
{
    testing::internal::CaptureStderr();
    LOGI("init ocr end %d", 7);
    const std::string out = testing::internal::GetCapturedStderr();
    // The match stops before the line number, which shifts with every edit above.
    EXPECT_NE(out.find("init ocr end 7 [support_test.cpp:"), std::string::npos) << out;
    EXPECT_NE(out.find(":TestBody]"), std::string::npos) << out;
}

TEST(Logger, BaseNameTakesEitherSeparator)
{
    EXPECT_STREQ(tavlog::baseName("a/b/c.cpp"), "c.cpp");
    EXPECT_STREQ(tavlog::baseName("a\\b\\c.cpp"), "c.cpp");
    EXPECT_STREQ(tavlog::baseName("c.cpp"), "c.cpp");
}

TEST(PrivateTemp, CreatedUnderRuntimeDirWithOwnerOnlyMode)
{
    const std::string dir = privatetemp::folder();
    ASSERT_EQ(dir, std::string(std::getenv("XDG_RUNTIME_DIR")) + "/tavrenix");
    EXPECT_EQ(modeOf(dir), 0700u);
    EXPECT_EQ(privatetemp::path("myapp.lock"), dir + "/myapp.lock");
}

TEST(PrivateTemp, RefusesLinkAndFileAndTightensLooseMode)
{
    const std::string base = freshDir("privatetemp_cases");
    const std::string target = freshDir("privatetemp_target");

    const std::string link = base + "/link";
    // The target exists and is a directory, so only the link itself can be the reason for the
    // refusal.
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    EXPECT_FALSE(privatetemp::ensurePrivateFolder(link));

    const std::string file = base + "/file";
    std::ofstream(file) << "x";
    EXPECT_FALSE(privatetemp::ensurePrivateFolder(file));

    const std::string loose = base + "/loose";
    mkdir(loose.c_str(), 0777);
    // mkdir's mode is cut by the umask (0777 becomes 0755 under 022); chmod sets the loose mode in
    // full.
    chmod(loose.c_str(), 0777);
    EXPECT_TRUE(privatetemp::ensurePrivateFolder(loose));
    EXPECT_EQ(modeOf(loose), 0700u);
}

// A folder of another user is never ours to use, whatever its mode. The
// folder is ours, so it is checked on behalf of some other user instead.
TEST(PrivateTemp, FolderOfAnotherUserIsRefused)
{
    const std::string dir = freshDir("privatetemp_foreign");
    ASSERT_EQ(chmod(dir.c_str(), 0700), 0);
    EXPECT_FALSE(privatetemp::ensurePrivateFolder(dir, getuid() + 1));
    EXPECT_TRUE(privatetemp::ensurePrivateFolder(dir, getuid()));
}

TEST(PrivateTemp, PlantedLinkAtTheFolderPathIsRefused)
{
    const std::string runtime = freshDir("fake_runtime");
    const std::string elsewhere = freshDir("elsewhere");
    ASSERT_EQ(symlink(elsewhere.c_str(), (runtime + "/tavrenix").c_str()), 0);
    // Copied into a string, because setenv may invalidate the pointer getenv returned.
    const std::string saved = std::getenv("XDG_RUNTIME_DIR");
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(privatetemp::folder(), "");
    // Without a folder the path is empty too, not "/myapp.lock" in the root directory.
    EXPECT_EQ(privatetemp::path("myapp.lock"), "");
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST(PrivateTemp, FallsBackToTempWithUid)
{
    const std::string saved = std::getenv("XDG_RUNTIME_DIR");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(privatetemp::folder(), std::string(std::getenv("TMPDIR")) + "/tavrenix-" + std::to_string(getuid()));
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST(XmlText, KeepsWhatXmlHoldsAndEscapesMarkup)
{
    struct Case {
        const char* name;
        std::string in, clean, escaped;
    };
    // Literals are split after hex escapes because an escape takes every hex digit that follows:
    // "\x01b" would be the single byte 0x1b. In the broken bytes case, 0xc3 announces a second
    // byte, yet the "c" after it must survive.
    const Case cases[] = {
        {"plain", "Page 1", "Page 1", "Page 1"},
        {"markup", "<w:t>a&b</w:t> \"q\" 'a'", "<w:t>a&b</w:t> \"q\" 'a'",
         "&lt;w:t&gt;a&amp;b&lt;/w:t&gt; &quot;q&quot; &apos;a&apos;"},
        {"tab and line ends kept", "a\tb\r\nc", "a\tb\r\nc", "a\tb\r\nc"},
        {"controls dropped",
         "a\x01"
         "b\x1f"
         "c\x7f",
         "abc\x7f", "abc\x7f"},
        {"non-characters dropped",
         "x\xef\xbf\xbe"
         "y\xef\xbf\xbf"
         "z",
         "xyz", "xyz"},
        {"chinese kept", "\xe6\x96\x87\xe5\xad\x97", "\xe6\x96\x87\xe5\xad\x97", "\xe6\x96\x87\xe5\xad\x97"},
        {"emoji kept", "\xf0\x9f\x93\x84", "\xf0\x9f\x93\x84", "\xf0\x9f\x93\x84"},
        {"broken bytes dropped",
         "a\xff"
         "b\xc3"
         "c\xe6\x96",
         "abc", "abc"},
        {"surrogate and overlong dropped",
         "a\xed\xa0\x80"
         "b\xc0\xaf"
         "c",
         "abc", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(xmltext::withoutForbiddenChars(c.in), c.clean);
        EXPECT_EQ(xmltext::escaped(c.in), c.escaped);
    }
}
