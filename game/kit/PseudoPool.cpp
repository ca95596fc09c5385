#include "kit/PseudoPool.h"

#include "host/core/Runtime.h"

#include "host/core/Log.h"
#include "host/core/Random.h"

#include <cstdint>
#include <vector>

namespace Quokka::Pattern::Random {

int PseudoPool::Utf16Length(const std::string& text) {
    int units = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue; // continuation byte
        units += (c >= 0xF0) ? 2 : 1;     // four-byte sequences need a surrogate pair
    }
    return units;
}

std::string PseudoPool::GetRandomString(int min, int max) const {
    auto bounds = [&] {
        return "min:" + std::to_string(min) + " max:" + std::to_string(max) + " return empty";
    };
    if (max != -1 && max < min) {
        host::Log::Warning("Error string size asked with " + bounds());
        return {};
    }
    // The working list holds indexes into the pool, kept between calls: the leaderboard draws a
    // name at every step of its climb and must not allocate. The draws are those of a copied list.
    struct Scratch {
        std::vector<uint32_t> left;
    };
    std::vector<uint32_t>& left = host::Runtime::Current().Part<Scratch>().left;
    left.clear();
    for (uint32_t i = 0; i < _strings.size(); ++i)
        left.push_back(i);
    while (!left.empty()) {
        const size_t index = static_cast<size_t>(host::Random::Range(0, static_cast<int>(left.size())));
        const std::string& candidate = _strings[left[index]];
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(index));
        const int length = Utf16Length(candidate);
        if (length > min && (max == -1 || length < max)) return candidate;
    }
    host::Log::Warning("No string selection found with " + bounds());
    return {};
}

} // namespace Quokka::Pattern::Random
