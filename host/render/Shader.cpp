#include "host/render/Shader.h"

#include <string>
#include <vector>

namespace host {

int Shader::PropertyToID(std::string_view name) {
    // Few names, looked up once each by the components that use them.
    static std::vector<std::string> names;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    names.emplace_back(name);
    return static_cast<int>(names.size() - 1);
}

} // namespace host
