// Where the recognition layers find their files (declared in ocrengine.h).
#include "ocrengine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace ocrcore {

namespace {

bool isFile(const std::string& path)
{
    struct stat st;
    // stat follows links, so a link to a regular file counts as a file, while a folder does not.
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string workingDir()
{
    std::vector<char> buf(4096);
    return getcwd(buf.data(), buf.size()) ? std::string(buf.data()) : std::string();
}

}  // namespace

std::string programDir()
{
    std::vector<char> buf(4096);
    // readlink writes no terminating NUL, so the text is built from the count it returns; 0 or -1
    // gives an empty folder.
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0)
        return std::string();
    std::string exe(buf.data(), static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

std::string resolveModelPath(const std::string& path)
{
    if (path.empty())
        return std::string();
    if (path[0] == '/')
        return isFile(path) ? path : std::string();
    // A folder that could not be found is empty and is passed over; joined as it is, "" + "/" +
    // path would look in the root folder.
    for (const std::string& base : {programDir(), workingDir()}) {
        if (base.empty())
            continue;
        const std::string candidate = base + "/" + path;
        if (isFile(candidate))
            return candidate;
    }
    return std::string();
}

std::string tessdataDir()
{
    const char* env = std::getenv("TESSDATA_PREFIX");
    // A variable set to an empty text counts as unset.
    if (env && *env) {
        std::string dir(env);
        // "/data/tessdata//" becomes "/data/tessdata"; the size check keeps a lone "/" whole.
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        return dir;
    }
    // The first of these folders that exists is taken, whether or not it holds the language asked
    // for.
    for (const char* dir :
         {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata", "/usr/share/tessdata"}) {
        struct stat st;
        if (stat(dir, &st) == 0 && S_ISDIR(st.st_mode))
            return dir;
    }
    return std::string();
}

bool languageAvailable(const std::string& lang)
{
    const std::string dir = tessdataDir();
    return !dir.empty() && isFile(dir + "/" + lang + ".traineddata");
}

}  // namespace ocrcore
