#pragma once
// A data asset of flag images. Drawing never changes it.

#include "host/render/Texture.h"

#include <memory>
#include <string>
#include <vector>

namespace Quokka::Pattern::Random {

class FlagPool {
public:
    FlagPool() = default;
    FlagPool(std::string name, std::vector<std::shared_ptr<host::Sprite>> flagImages)
        : flags(std::move(flagImages)), _name(std::move(name)) {}

    const std::string& Name() const { return _name; }

    std::vector<std::shared_ptr<host::Sprite>> flags;

private:
    std::string _name;
};

} // namespace Quokka::Pattern::Random
