#include "host/core/Trace.h"

#include "host/core/Time.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace host {

namespace {
struct ListenerEntry {
    int id;
    Trace::Listener fn;
};
struct TraceState {
    FILE* file = nullptr;
    std::vector<ListenerEntry> listeners;
    int nextId = 1;
};
TraceState& State() {
    static TraceState s;
    return s;
}
} // namespace

bool Trace::Open(const std::string& path, std::string* error) {
    Close();
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        if (error) *error = "cannot write the trace file " + path + ": " + std::strerror(errno);
        return false;
    }
    State().file = f;
    return true;
}

void Trace::Close() {
    if (State().file) {
        std::fclose(State().file);
        State().file = nullptr;
    }
}

bool Trace::Enabled() {
    return State().file != nullptr || !State().listeners.empty();
}

int Trace::AddListener(Listener listener) {
    int id = State().nextId++;
    State().listeners.push_back({id, std::move(listener)});
    return id;
}

void Trace::RemoveListener(int id) {
    auto& l = State().listeners;
    l.erase(std::remove_if(l.begin(), l.end(), [id](const ListenerEntry& e) { return e.id == id; }), l.end());
}

Trace::Event::Event(std::string_view name) : _active(Enabled()) {
    if (!_active) return;
    char head[96];
    double t = Time::TimeSinceStart();
    int n =
        std::snprintf(head, sizeof head, "{\"frame\":%ld,\"time\":%.4f,\"event\":", Time::FrameCount(), t);
    Raw(std::string_view(head, static_cast<size_t>(n)));
    Escaped(name);
}

Trace::Event::~Event() {
    if (!_active) return;
    Raw("}");
    std::string_view line(_buf, _len);
    TraceState& s = State();
    if (s.file) {
        std::fwrite(_buf, 1, _len, s.file);
        std::fputc('\n', s.file);
        std::fflush(s.file);
    }
    for (size_t i = 0; i < s.listeners.size(); ++i)
        s.listeners[i].fn(line);
}

void Trace::Event::Raw(std::string_view text) {
    // Keep room for the closing brace; an over-long event is cut rather than corrupting memory.
    size_t room = sizeof _buf - 2 - _len;
    size_t n = std::min(room, text.size());
    std::memcpy(_buf + _len, text.data(), n);
    _len += n;
}

void Trace::Event::Escaped(std::string_view text) {
    Raw("\"");
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"')
            Raw("\\\"");
        else if (c == '\\')
            Raw("\\\\");
        else if (c == '\n')
            Raw("\\n");
        else if (c == '\r')
            Raw("\\r");
        else if (c == '\t')
            Raw("\\t");
        else if (u < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", u);
            Raw(esc);
        } else
            Raw(std::string_view(&c, 1));
    }
    Raw("\"");
}

void Trace::Event::Key(std::string_view key) {
    Raw(",");
    Escaped(key);
    Raw(":");
}

Trace::Event& Trace::Event::Str(std::string_view key, std::string_view value) {
    if (!_active) return *this;
    Key(key);
    Escaped(value);
    return *this;
}

Trace::Event& Trace::Event::Int(std::string_view key, int64_t value) {
    if (!_active) return *this;
    Key(key);
    char num[32];
    int n = std::snprintf(num, sizeof num, "%lld", static_cast<long long>(value));
    Raw(std::string_view(num, static_cast<size_t>(n)));
    return *this;
}

Trace::Event& Trace::Event::Float(std::string_view key, double value) {
    if (!_active) return *this;
    Key(key);
    if (!std::isfinite(value)) {
        Raw("null");
        return *this;
    }
    char num[40];
    int n = std::snprintf(num, sizeof num, "%.6g", value);
    Raw(std::string_view(num, static_cast<size_t>(n)));
    return *this;
}

Trace::Event& Trace::Event::Bool(std::string_view key, bool value) {
    if (!_active) return *this;
    Key(key);
    Raw(value ? "true" : "false");
    return *this;
}

Trace::Event& Trace::Event::Null(std::string_view key) {
    if (!_active) return *this;
    Key(key);
    Raw("null");
    return *this;
}

} // namespace host
