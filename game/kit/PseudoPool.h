#pragma once
// A data asset of candidate pseudonyms. Drawing never changes it.

#include <string>
#include <vector>

namespace Quokka::Pattern::Random {

class PseudoPool {
public:
    PseudoPool() = default;
    PseudoPool(std::string name, std::vector<std::string> strings)
        : _name(std::move(name)), _strings(std::move(strings)) {}

    const std::string& Name() const { return _name; } // the asset's name, used in messages
    const std::vector<std::string>& Strings() const { return _strings; }

    // A random entry whose length lies strictly between the bounds (in 16-bit characters); -1 as
    // the upper bound means none. Empty, with a warning, when nothing qualifies.
    std::string GetRandomString(int _minCharacterCount = 1, int _maxCharacterCount = -1) const;

    // Length of UTF-8 text in 16-bit characters.
    static int Utf16Length(const std::string& text);

private:
    std::string _name;
    std::vector<std::string> _strings;
};

} // namespace Quokka::Pattern::Random
