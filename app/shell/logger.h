// The program's diagnostic log: printf-style messages at info level, each
// line ending with " [<file>:<line>:<function>]".
#pragma once

#include <string>

namespace tavlog {

enum class Level { Debug, Info, Warn, Error };

// Formats like printf; file may be a full path, only its base name is written.
void print(Level level, const char* file, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// The base name after the last '/' or '\\'.
const char* baseName(const char* path);

// Writes every later line to the file at path as well (appended; past 1 MiB
// the file starts over and the previous one is kept as "<name>.1.<ext>").
// For programs whose standard error nobody sees. False when it cannot be opened.
bool alsoToFile(const std::string& path);

}  // namespace tavlog

#define LOGD(...) ::tavlog::print(::tavlog::Level::Debug, __FILE__, __LINE__, __func__, __VA_ARGS__)
#define LOGI(...) ::tavlog::print(::tavlog::Level::Info, __FILE__, __LINE__, __func__, __VA_ARGS__)
#define LOGW(...) ::tavlog::print(::tavlog::Level::Warn, __FILE__, __LINE__, __func__, __VA_ARGS__)
#define LOGE(...) ::tavlog::print(::tavlog::Level::Error, __FILE__, __LINE__, __func__, __VA_ARGS__)
