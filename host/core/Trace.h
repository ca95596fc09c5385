#pragma once
// The run's trace: JSON Lines, one event per line, flushed as it goes:
//   {"frame":N,"time":T,"event":"...", ...}
// Tests outside the code read it to check a run, so event and field names never change.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace host {

class Trace {
public:
    // Opens (truncates) the file; false with a message when it cannot be written.
    static bool Open(const std::string& path, std::string* error);
    // False, with the first failure in `error`, when a line could not be written (a full disk):
    // the file stopped taking lines there, and the run reports it once instead of every line.
    static bool Close(std::string* error = nullptr);
    // True once a line could not be written to the file: the run that asked for it should stop.
    static bool WriteFailed();
    // True when a file or a listener takes events; callers skip building events otherwise.
    static bool Enabled();

    // Receives every finished line (without the newline); tests use it instead of a file.
    using Listener = std::function<void(std::string_view line)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // Builds one event in a fixed buffer (no heap) and writes it when it goes out of scope.
    class Event {
    public:
        explicit Event(std::string_view name);
        ~Event();
        Event(const Event&) = delete;
        Event& operator=(const Event&) = delete;
        Event& Str(std::string_view key, std::string_view value);
        Event& Int(std::string_view key, int64_t value);
        Event& Float(std::string_view key, double value);
        Event& Bool(std::string_view key, bool value);
        // A JSON array of integers; left out whole when it does not fit.
        Event& Ints(std::string_view key, std::span<const int> values);
        Event& Null(std::string_view key);

    private:
        // False when the field does not fit: it is left out whole, so the line stays valid JSON.
        bool Key(std::string_view key);
        bool Fits(size_t bytes) const;
        void Raw(std::string_view text);
        // Valid UTF-8 (a stray byte becomes U+FFFD), escaped, cut with "..." when the line is full.
        void Escaped(std::string_view text);
        char _buf[2048];
        size_t _len = 0;
        bool _active;
    };
};

} // namespace host
