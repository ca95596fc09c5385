/*
 * Draws a texture, or the part of it chosen by the uv rectangle, as a single quad.
 */
#include "host/ui/RawImage.h"

#include "host/ui/RectTransform.h"
#include "host/ui/UiMeshWriter.h"

namespace host {

// Counts only the shown part: 256 pixels at uv width 0.5 give 128.
void RawImage::SetNativeSize() {
    if (!_texture) return;
    RectTransform& rt = GetRectTransform();
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, _texture->Width() * _uvRect.width);
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, _texture->Height() * _uvRect.height);
}

void RawImage::Populate(UiMeshWriter& mesh, float) {
    mesh.Quad(_texture.get(), GetRectTransform().GetRect(), _uvRect);
}

} // namespace host
