/*
 * Turns a hex text file from the SR_NRBF_FIXTURES directory into bytes: Load reads it whole,
 * throws if it cannot be opened, and passes the text to FromHex.
 */
#pragma once
// Reads the sample streams beside this file (plain hex, whitespace ignored).

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace nrbf_fixture {

inline std::vector<uint8_t> FromHex(const std::string& text) {
    std::vector<uint8_t> out;
    int high = -1;
    for (char c : text) {
        int v = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        // Skipping keeps a pending high digit, so "4 1" still gives 0x41; a last digit without a
        // partner adds no byte.
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

inline std::vector<uint8_t> Load(const std::string& name) {
    std::ifstream in(std::string(SR_NRBF_FIXTURES) + "/" + name);
    if (!in) throw std::runtime_error("missing fixture " + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return FromHex(ss.str());
}

} // namespace nrbf_fixture
