#pragma once
// Any texture drawn over the element's rectangle: a generated picture or a camera's render
// texture (a photo, the live screen).

#include "host/render/Texture.h"
#include "host/ui/Graphic.h"

#include <memory>

namespace host {

class RawImage final : public Graphic {
public:
    RawImage() = default;
    RawImage(const RawImage&) = default;

    // Shared: the image keeps the texture alive while it shows it. Null draws the plain colour.
    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    void SetTexture(std::shared_ptr<Texture> texture) { _texture = std::move(texture); }
    // The part of the texture shown, in uv (0..1 from the bottom left).
    Rect UvRect() const { return _uvRect; }
    void SetUvRect(Rect uv) { _uvRect = uv; }
    void SetNativeSize();

    void Populate(UiMeshWriter& mesh, float pixelsPerUnit) override;

private:
    std::shared_ptr<Texture> _texture;
    Rect _uvRect{0, 0, 1, 1};
};

} // namespace host
