/*
 * Stores a surface's settings and finds them by name. The main texture and the two colours have
 * fields of their own, while other textures and all floats sit in small lists searched from the
 * front, each name held once.
 */
#include "host/render/Material.h"

#include <atomic>

namespace host {

namespace {
// Atomic, so materials constructed on different threads still draw different ids.
std::atomic<uint64_t> g_nextMaterialId{1};
}

Material::Material(std::string name, MaterialKind kind, Color color)
    : _id(g_nextMaterialId++), _name(std::move(name)), _kind(kind), _color(color) {}

bool Material::SetColor(std::string_view name, Color c) {
    if (name == "_Color") {
        _color = c;
        return true;
    }
    if (name == "_EmissionColor") {
        _emission = c;
        return true;
    }
    return false;
}

Color Material::GetColor(std::string_view name) const {
    // Any other name, even one SetColor refuses, yields the main colour.
    if (name == "_EmissionColor") return _emission;
    return _color;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    if (name == "_MainTex") {
        _mainTexture = std::move(texture);
        return;
    }
    // Erasing invalidates the iterator, so the return must follow before the loop steps on.
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->first != name) continue;
        if (texture)
            it->second = std::move(texture);
        else
            _textures.erase(it);
        return;
    }
    // Null for an unknown name adds nothing, so the list never holds a null texture.
    if (texture) _textures.emplace_back(std::string(name), std::move(texture));
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    if (name == "_MainTex") return _mainTexture;
    for (const auto& [n, t] : _textures)
        if (n == name) return t;
    return nullptr;
}

void Material::SetFloat(std::string_view name, float value) {
    for (auto& [n, v] : _floats)
        if (n == name) {
            v = value;
            return;
        }
    _floats.emplace_back(std::string(name), value);
}

float Material::GetFloat(std::string_view name, float fallback) const {
    for (const auto& [n, v] : _floats)
        if (n == name) return v;
    return fallback;
}

} // namespace host
