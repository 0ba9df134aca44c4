/*
 * Sends printf-style messages through one shared spdlog logger, made on first use, that writes to
 * standard error. print drops a message below the logger's level, formats the rest and adds the
 * place it came from; alsoToFile hangs a second sink on the same logger, so later lines go to
 * both.
 */
#include "logger.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace tavlog {

namespace {

std::shared_ptr<spdlog::logger> logger()
{
    static std::shared_ptr<spdlog::logger> instance = [] {
        auto l = spdlog::stderr_logger_mt("tavrenix");
        l->set_level(spdlog::level::info);
        l->set_pattern("%Y-%m-%d %H:%M:%S.%e %^%L%$ %v");
        return l;
    }();
    return instance;
}

spdlog::level::level_enum toSpd(Level level)
{
    switch (level) {
        case Level::Debug:
            return spdlog::level::debug;
        case Level::Info:
            return spdlog::level::info;
        case Level::Warn:
            return spdlog::level::warn;
        case Level::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

const char* baseName(const char* path)
{
    // Returns a pointer into path, not a copy: "/a/b.cpp" gives "b.cpp", and a path without a
    // separator comes back whole.
    const char* base = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '/' || *p == '\\')
            base = p + 1;
    }
    return base;
}

bool alsoToFile(const std::string& path)
{
    constexpr size_t kMaxBytes = 1024 * 1024;
    try {
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, kMaxBytes, 1);
        // Set on this sink alone and without the colour marks, so the terminal's pattern stays as
        // it is.
        sink->set_pattern("%Y-%m-%d %H:%M:%S.%e %L %v");
        auto l = logger();
        l->sinks().push_back(sink);
        l->flush_on(spdlog::level::info);
        return true;
    } catch (const spdlog::spdlog_ex&) {
        return false;
    }
}

void print(Level level, const char* file, int line, const char* function, const char* format, ...)
{
    auto l = logger();
    if (!l->should_log(toSpd(level)))
        return;
    va_list args;
    va_start(args, format);
    // Measuring uses up an argument list, so the first pass runs on a copy and the second on the
    // original.
    va_list copy;
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A formatting error gives a negative size; the line is then logged with an empty message but
    // still with its place.
    std::string message(size > 0 ? size_t(size) : 0, '\0');
    if (size > 0)
        std::vsnprintf(message.data(), message.size() + 1, format, args);
    va_end(args);
    // The message goes in as an argument, not as the format, so braces in it are printed as they
    // are.
    l->log(toSpd(level), "{} [{}:{}:{}]", message, baseName(file), line, function);
}

}  // namespace tavlog
