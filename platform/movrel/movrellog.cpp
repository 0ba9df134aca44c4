/*
 * Formats printf-style messages into a fixed buffer and sends them to one spdlog logger on stderr,
 * set up at the first message.
 */
#include "movrellog.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace movrel {

namespace {

std::shared_ptr<spdlog::logger> logger()
{
    static std::shared_ptr<spdlog::logger> instance = [] {
        // spdlog throws when a name is registered twice, so an existing logger is taken as it is,
        // with its own level and pattern.
        auto existing = spdlog::get("movrel");
        if (existing)
            return existing;
        auto l = spdlog::stderr_logger_mt("movrel");
        l->set_level(spdlog::level::info);
        l->set_pattern("%Y-%m-%d %H:%M:%S.%e %^%L%$ %v");
        return l;
    }();
    return instance;
}

void write(spdlog::level::level_enum level, const char* function, const char* format, va_list args)
{
    // Longer messages are cut to 1023 bytes.
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    // The finished text goes in as an argument, so braces in it are not read as placeholders.
    logger()->log(level, "{} [movrel:{}]", text, function);
}

}  // namespace

void logInfo(const char* function, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    write(spdlog::level::info, function, format, args);
    va_end(args);
}

void logWarn(const char* function, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    write(spdlog::level::warn, function, format, args);
    va_end(args);
}

}  // namespace movrel
