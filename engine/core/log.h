#pragma once
#include <functional>
#include <string>
#include <string_view>

#include <spdlog/fmt/fmt.h>

namespace mq {

enum class LogLevel { Info, Warning, Error };

// The game's log. The bootstrap switches it off as its first step, so every call
// must be cheap once it is off: formatting happens only when a message will be kept.
class Log {
public:
    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    // Tests capture what is written; an empty function removes the capture.
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static void SetCapture(Sink sink);

    static void Write(LogLevel level, std::string_view text);

    template <class... Args>
    static void Info(fmt::format_string<Args...> format, Args&&... args) {
        if (Wanted()) Write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Warning(fmt::format_string<Args...> format, Args&&... args) {
        if (Wanted()) Write(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Error(fmt::format_string<Args...> format, Args&&... args) {
        if (Wanted()) Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
    }

private:
    static bool Wanted();
};

// Captures the log for the lifetime of the object (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& Text() const { return m_Text; }
    bool Contains(std::string_view part) const { return m_Text.find(part) != std::string::npos; }
    int Count(LogLevel level) const;
    void Clear();

private:
    std::string m_Text;
    int m_Counts[3] = {0, 0, 0};
    bool m_WasEnabled = false;
};

} // namespace mq
