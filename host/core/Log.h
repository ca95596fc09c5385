#pragma once
// The engine console. Messages go to stderr, to every registered sink (the trace, test captures).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level); // "info", "warning", "error"

struct LogMessage {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    using Sink = std::function<void(LogLevel, std::string_view)>;
    // Returns an id for RemoveSink. Sinks run on the game thread, in the order they were added.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // Lowest level printed on stderr; tests raise it to keep their output quiet.
    static void SetConsoleLevel(LogLevel minimum);
    static void SetConsoleEnabled(bool enabled);
};

// Collects every message logged while it lives; tests check exact texts with it.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Has(std::string_view text) const;                 // exact text, any level
    bool Has(LogLevel level, std::string_view text) const; // exact text at that level
    bool Contains(std::string_view fragment) const;        // a substring of any message
    int Count(LogLevel level) const;
    int Count(std::string_view text) const;
    const std::vector<LogMessage>& Messages() const { return _messages; }
    void Clear() { _messages.clear(); }

private:
    std::vector<LogMessage> _messages;
    int _sinkId;
};

} // namespace host
