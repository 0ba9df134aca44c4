// Linked into every test program: CTest hands each test its own home,
// config, runtime and temp folders and the variables its build file names.
// Run by hand, a test gets the same from here instead, in a fresh folder
// that is removed again at exit, so it never reads or writes the user's own
// settings and finds its data without help.
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#ifndef TAVRENIX_TEST_ENV_DEFAULTS
#define TAVRENIX_TEST_ENV_DEFAULTS ""
#endif

namespace {

std::string g_root;

void removeRoot()
{
    if (g_root.empty())
        return;
    nftw(
        g_root.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

bool makeFolders()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavrenix-test-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return false;
    g_root = pattern;
    for (const char* sub : {"home", "config", "runtime", "tmp"})
        if (mkdir((g_root + "/" + sub).c_str(), 0700) != 0)
            return false;
    std::atexit(removeRoot);
    return true;
}

// "NAME=value|NAME=value": the test's own variables from its build file.
void setDefaults(const std::string& list)
{
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find('|', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string item = list.substr(start, end - start);
        const size_t equals = item.find('=');
        if (equals != std::string::npos && equals > 0)
            setenv(item.substr(0, equals).c_str(), item.substr(equals + 1).c_str(), 0);
        start = end + 1;
    }
}

struct TestEnvironmentDefaults {
    TestEnvironmentDefaults()
    {
        if (std::getenv("TAVRENIX_TEST_ENV"))
            return;  // CTest set it all up
        if (!makeFolders())
            return;
        setenv("HOME", (g_root + "/home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (g_root + "/config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (g_root + "/runtime").c_str(), 1);
        setenv("TMPDIR", (g_root + "/tmp").c_str(), 1);
        setenv("TEST_TMPDIR", (g_root + "/tmp").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("LANG", "C.UTF-8", 1);
        setenv("OMP_THREAD_LIMIT", "1", 0);
        setDefaults(TAVRENIX_TEST_ENV_DEFAULTS);
    }
};

const TestEnvironmentDefaults g_defaults;

}  // namespace
