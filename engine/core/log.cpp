/*
 * Sends each message first to an optional capture function and then, while the log is enabled, to
 * a spdlog logger on stderr. The two outputs are independent, so a capture still receives text
 * when printing is off. LogCapture relies on that: it turns printing off, collects text and counts
 * per level, and puts the earlier flag back when it ends.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace mq {
namespace {
bool g_Enabled = true;
Log::Sink g_Capture;

spdlog::logger& Logger() {
    // Created on the first printed message and kept, since spdlog throws when a logger name is
    // registered twice.
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_st("marquee");
        l->set_pattern("[%L] %v");
        return l;
    }();
    return *logger;
}
} // namespace

void Log::SetEnabled(bool enabled) {
    g_Enabled = enabled;
}
bool Log::IsEnabled() {
    return g_Enabled;
}
void Log::SetCapture(Sink sink) {
    g_Capture = std::move(sink);
}
bool Log::Wanted() {
    return g_Enabled || g_Capture;
}

void Log::Write(LogLevel level, std::string_view text) {
    if (g_Capture) g_Capture(level, text);
    if (!g_Enabled) return;
    switch (level) {
    case LogLevel::Info:
        Logger().info("{}", text);
        break;
    case LogLevel::Warning:
        Logger().warn("{}", text);
        break;
    case LogLevel::Error:
        Logger().error("{}", text);
        break;
    }
}

LogCapture::LogCapture() {
    m_WasEnabled = Log::IsEnabled();
    Log::SetEnabled(false);
    Log::SetCapture([this](LogLevel level, std::string_view text) {
        m_Counts[static_cast<int>(level)]++;
        m_Text.append(text);
        m_Text.push_back('\n');
    });
}

LogCapture::~LogCapture() {
    // The capture function holds this object's address, so it must be gone before the members are.
    Log::SetCapture({});
    Log::SetEnabled(m_WasEnabled);
}

int LogCapture::Count(LogLevel level) const {
    return m_Counts[static_cast<int>(level)];
}

void LogCapture::Clear() {
    m_Text.clear();
    m_Counts[0] = m_Counts[1] = m_Counts[2] = 0;
}

} // namespace mq
