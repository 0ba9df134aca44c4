/*
 * Appends a call's name and integer arguments to the file named in the environment, closing it
 * each time so that the finished line is flushed.
 */
#include "calllog.h"

#include "devicelist.h"

#include <cstdio>
#include <cstdlib>

namespace dorvix {

void logCall(const char* name, std::initializer_list<int> arguments)
{
    const char* path = std::getenv("TAVRENIX_CAMERA_LOG");
    if (!path || !*path || !demoSelected())
        return;
    FILE* out = std::fopen(path, "a");
    if (!out)
        return;
    std::fputs(name, out);
    for (int a : arguments)
        std::fprintf(out, " %d", a);
    std::fputc('\n', out);
    std::fclose(out);
}

}  // namespace dorvix
