// The layer's diagnostic lines, in the program's log format. The layer is
// its own shared library, so it keeps a logger of its own name.
#pragma once

namespace movrel {

void logInfo(const char* function, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logWarn(const char* function, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace movrel

#define MOVREL_INFO(...) ::movrel::logInfo(__func__, __VA_ARGS__)
#define MOVREL_WARN(...) ::movrel::logWarn(__func__, __VA_ARGS__)
