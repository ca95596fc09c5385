/*
 * Prints messages to stderr and passes them on to registered sinks. The level helpers go through
 * Log::Write, which applies the minimum level to the console but not to the sinks. Sinks, console
 * settings and re-entry depth are held in the current Runtime. LogCapture is a sink tied to an
 * object's lifetime: it registers itself when built, collects copies of the messages and answers
 * questions about them.
 */
#include "host/core/Log.h"

#include "host/core/Runtime.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace host {

namespace {
struct SinkEntry {
    int id;
    Log::Sink sink;
};
struct LogState {
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    LogLevel consoleMin = LogLevel::Info;
    bool consoleEnabled = true;
    // Above 0 while sinks are running; Write uses it to keep a sink's own messages from being
    // passed on.
    int depth = 0;
};
LogState& State() {
    return Runtime::Current().Part<LogState>();
}
} // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (s.consoleEnabled && level >= s.consoleMin) {
        // The precision argument is needed because a string_view need not end in a null.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
    }
    // A sink that logs would recurse forever; its own messages reach only the console.
    if (s.depth > 0) return;
    ++s.depth;
    for (size_t i = 0; i < s.sinks.size(); ++i)
        s.sinks[i].sink(level, text);
    --s.depth;
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    // Ids count up from 1 and are not handed out again, so removing with an old id cannot drop a
    // newer sink.
    int id = s.nextId++;
    s.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [id](const SinkEntry& e) { return e.id == id; }),
                sinks.end());
}

void Log::SetConsoleLevel(LogLevel minimum) {
    State().consoleMin = minimum;
}
void Log::SetConsoleEnabled(bool enabled) {
    State().consoleEnabled = enabled;
}

LogCapture::LogCapture() {
    // The lambda holds this, so the object must stay at its address until the destructor removes
    // the sink.
    _sinkId = Log::AddSink([this](LogLevel level, std::string_view text) {
        // The text is copied, as the view may not outlive the call.
        _messages.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(_sinkId);
}

bool LogCapture::Has(std::string_view text) const {
    return std::any_of(_messages.begin(), _messages.end(),
                       [&](const LogMessage& m) { return m.text == text; });
}

bool LogCapture::Has(LogLevel level, std::string_view text) const {
    return std::any_of(_messages.begin(), _messages.end(),
                       [&](const LogMessage& m) { return m.level == level && m.text == text; });
}

// Case-sensitive; an empty fragment matches as soon as one message has been captured.
bool LogCapture::Contains(std::string_view fragment) const {
    return std::any_of(_messages.begin(), _messages.end(),
                       [&](const LogMessage& m) { return m.text.find(fragment) != std::string::npos; });
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(std::count_if(_messages.begin(), _messages.end(),
                                          [&](const LogMessage& m) { return m.level == level; }));
}

int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(_messages.begin(), _messages.end(),
                                          [&](const LogMessage& m) { return m.text == text; }));
}

} // namespace host
