#pragma once
// How a surface looks: a colour, a main texture, named textures ("_EmissionMap") and values.
// Renderers share a material through a shared_ptr, so changing it changes every surface that shows it.

#include "host/core/Math.h"
#include "host/render/Texture.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

enum class MaterialKind {
    Lit,         // opaque, lit by the directional light
    Unlit,       // opaque, its colour as it is (screens, markers)
    Transparent, // glass: blended over what is behind, colour alpha is the opacity
    Water,       // a translucent rippling surface with a glint of the light
};

class Material {
public:
    explicit Material(std::string name = {}, MaterialKind kind = MaterialKind::Lit,
                      Color color = Color::white());
    static std::shared_ptr<Material> Create(std::string name = {}, MaterialKind kind = MaterialKind::Lit,
                                            Color color = Color::white()) {
        return std::make_shared<Material>(std::move(name), kind, color);
    }

    uint64_t Id() const { return _id; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    MaterialKind Kind() const { return _kind; }
    void SetKind(MaterialKind kind) { _kind = kind; }
    bool IsTransparent() const { return _kind == MaterialKind::Transparent || _kind == MaterialKind::Water; }

    // "_Color" is the main colour, "_EmissionColor" the glow (black: none).
    Color GetColor() const { return _color; }
    void SetColor(Color c) { _color = c; }
    Color EmissionColor() const { return _emission; }
    void SetEmissionColor(Color c) { _emission = c; }
    bool SetColor(std::string_view name, Color c);
    Color GetColor(std::string_view name) const;

    // "_MainTex" is the main texture; any other name is kept by name. Null removes the texture.
    const std::shared_ptr<Texture>& MainTexture() const { return _mainTexture; }
    void SetMainTexture(std::shared_ptr<Texture> texture) { _mainTexture = std::move(texture); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    // Null when the material has no texture of that name.
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    bool HasTexture(std::string_view name) const { return GetTexture(name) != nullptr; }

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name, float fallback = 0) const;

private:
    uint64_t _id;
    std::string _name;
    MaterialKind _kind;
    Color _color;
    Color _emission = Color::black();
    std::shared_ptr<Texture> _mainTexture;
    std::vector<std::pair<std::string, std::shared_ptr<Texture>>> _textures;
    std::vector<std::pair<std::string, float>> _floats;
};

} // namespace host
