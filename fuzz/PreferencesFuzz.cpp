// Any bytes as a preferences file: values or an error, never a crash; a bad line is told with its
// number; values it accepts write back to a text that reads to the same values, with no bad line.

#include "host/platform/PreferencesFormat.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::PreferencesFormat::Values values;
    std::string error;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t lastBad = 0;
    auto checkLine = [&](size_t lineNo, std::string_view why) {
        if (lineNo <= lastBad || why.empty()) std::abort();
        lastBad = lineNo;
    };
    if (!host::PreferencesFormat::Read(text, values, &error, checkLine)) {
        if (error.empty() || !values.empty()) std::abort();
        return 0;
    }
    host::PreferencesFormat::Values back;
    auto noBadLine = [](size_t, std::string_view) { std::abort(); };
    if (!host::PreferencesFormat::Read(host::PreferencesFormat::Write(values), back, &error, noBadLine))
        std::abort();
    if (back.size() != values.size()) std::abort();
    for (const auto& [key, value] : values) {
        auto it = back.find(key);
        if (it == back.end() || it->second.index() != value.index()) std::abort();
        // Floats compare by their bits, so a NaN read back counts as the same value.
        if (const float* f = std::get_if<float>(&value)) {
            if (std::memcmp(f, &std::get<float>(it->second), sizeof(float)) != 0) std::abort();
        } else if (it->second != value) {
            std::abort();
        }
    }
    return 0;
}
