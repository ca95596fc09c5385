/*
 * Turns game events into JSON lines and appends them to a file, keeping in memory what could not
 * be written. Line opens an event's object, the caller adds fields, Finish stamps the time and
 * closes it, and Append queues the text and writes out the queue. The flags and the queue belong
 * to the current Runtime.
 */
#include "host/platform/Analytics.h"

#include "host/core/Runtime.h"

#include "host/core/Application.h"
#include "host/core/Log.h"
#include "host/core/Trace.h"
#include "host/platform/Clock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace host {

namespace {
struct AnalyticsState {
    bool initialized = false;
    bool warnedWrite = false;
    bool warnedEarly = false;
    std::deque<std::string> pending; // oldest first
};
AnalyticsState& S() {
    return Runtime::Current().Part<AnalyticsState>();
}

// Adds `text` as a quoted JSON string. Bytes from 0x80 up pass through unchanged, so UTF-8 text
// stays as it is.
void AppendEscaped(std::string& out, std::string_view text) {
    out += '"';
    for (char ch : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
        // character.
        unsigned char u = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (u < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", u);
            out += esc;
        } else {
            out += ch;
        }
    }
    out += '"';
}

// One whole line in one write call: with O_APPEND the kernel puts it at the end in one piece.
bool WriteLine(int fd, const std::string& line, std::string& error) {
    ssize_t n = ::write(fd, line.data(), line.size());
    if (n == static_cast<ssize_t>(line.size())) return true;
    error = n < 0 ? std::strerror(errno) : "the disk took only part of a line";
    return false;
}

// Writes the waiting lines, then `line`; what cannot be written waits for the next time.
void Append(std::string line) {
    AnalyticsState& s = S();
    // Queued behind the older lines, so the file keeps the order of events.
    s.pending.push_back(std::move(line));
    // Each call adds one line, so dropping the single oldest is enough to hold the limit.
    if (s.pending.size() > Analytics::MaxPendingLines) s.pending.pop_front();

    const std::string path = Analytics::FilePath();
    std::string error;
    std::error_code ec;
    // The result is not looked at: if the folder is still missing, the open below fails and gives
    // the reason.
    std::filesystem::create_directories(Application::PersistentDataPath(), ec);
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
    } else {
        // A line leaves the queue only once written, and the first failure stops the loop with the
        // rest still in order.
        while (!s.pending.empty() && WriteLine(fd, s.pending.front(), error))
            s.pending.pop_front();
        if (::close(fd) != 0 && error.empty()) error = std::strerror(errno);
    }
    if (!error.empty() && !s.warnedWrite) {
        s.warnedWrite = true;
        Log::Warning("Analytics: cannot append to " + path + ": " + error +
                     "; events wait in memory and the game goes on");
    }
}

// The object is left open: fields added after it start with a comma, and Finish must come last.
std::string Line(std::string_view event) {
    std::string line = "{\"event\":";
    AppendEscaped(line, event);
    return line;
}

// The time is taken here, so a line that waits in the queue keeps the time of its event.
void Finish(std::string& line) {
    line += ",\"unixTime\":" + std::to_string(Clock::UnixSeconds()) + "}\n";
}
} // namespace

const char* ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start:
        return "start";
    case ProgressionStatus::Complete:
        return "complete";
    case ProgressionStatus::Fail:
        return "fail";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "start";
}

void Analytics::Initialize() {
    if (S().initialized) return;
    // Set before the append, so a failed write still counts as initialised and its line waits in
    // the queue.
    S().initialized = true;
    std::string line = Line("initialize");
    Finish(line);
    Append(std::move(line));
}

bool Analytics::IsInitialized() {
    return S().initialized;
}

void Analytics::Progression(ProgressionStatus status, std::string_view level) {
    if (!S().initialized) {
        if (!S().warnedEarly) {
            S().warnedEarly = true;
            Log::Warning("Analytics: a progression event came before initialisation; initialising now");
        }
        Initialize();
    }
    const char* name = ProgressionStatusName(status);
    if (Trace::Enabled()) Trace::Event("analytics").Str("status", name).Str("level", level);
    std::string line = Line("progression");
    line += ",\"status\":";
    AppendEscaped(line, name);
    line += ",\"level\":";
    AppendEscaped(line, level);
    Finish(line);
    Append(std::move(line));
}

void Analytics::Progression(ProgressionStatus status, int level) {
    // Level 3 becomes "3", so both overloads write the level as a JSON string.
    Progression(status, std::to_string(level));
}

std::string Analytics::FilePath() {
    return Application::PersistentDataPath() + "/" + FileName;
}

std::size_t Analytics::PendingLines() {
    return S().pending.size();
}

} // namespace host
