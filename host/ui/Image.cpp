/*
 * Turns a sprite, or a plain rectangle when there is none, into textured quads and triangles.
 * Populate picks the path by image type; each path cuts the target rectangle and the sprite's
 * texture rectangle at matching places. Simple and filled images first pass through DrawRect,
 * which may narrow the area to the sprite's aspect, while sliced ones use the full rectangle.
 */
#include "host/ui/Image.h"

#include "host/ui/RectTransform.h"
#include "host/ui/UiMeshWriter.h"

#include <array>
#include <cmath>

namespace host {

namespace {
Rect Lerp(const Rect& r, float u0, float v0, float u1, float v1) {
    return {r.x + r.width * u0, r.y + r.height * v0, r.width * (u1 - u0), r.height * (v1 - v0)};
}
Vector2 At(const Rect& r, Vector2 n) {
    return {r.x + r.width * n.x, r.y + r.height * n.y};
}
} // namespace

// Resets the origin as well, so an origin chosen earlier is lost; set the method first.
void Image::SetFillMethod(FillMethod m) {
    _fillMethod = m;
    _fillOrigin = m == FillMethod::Horizontal ? Origin::Left : Origin::Bottom;
}

void Image::SetNativeSize() {
    if (!_sprite) return;
    RectTransform& rt = GetRectTransform();
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, _sprite->rect.width);
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, _sprite->rect.height);
}

// A sprite 64 pixels wide at x 128 of a 256-pixel texture gives x 0.5 and width 0.25. Without a
// usable texture the whole unit square is returned, which also avoids dividing by zero.
Rect Image::SpriteUv() const {
    if (!_sprite || !_sprite->texture || _sprite->texture->Width() == 0 || _sprite->texture->Height() == 0)
        return {0, 0, 1, 1};
    float w = static_cast<float>(_sprite->texture->Width()),
          h = static_cast<float>(_sprite->texture->Height());
    const Rect& s = _sprite->rect;
    return {s.x / w, s.y / h, s.width / w, s.height / h};
}

// Fits the sprite inside the rectangle, centred: a 200 x 100 sprite in a 100 x 100 rectangle has
// aspect 2 against 1, so it keeps the width and becomes 50 high, with 25 free above and below.
Rect Image::DrawRect() const {
    Rect r = GetRectTransform().GetRect();
    if (!_preserveAspect || !_sprite || _sprite->rect.width <= 0 || _sprite->rect.height <= 0 ||
        r.height <= 0)
        return r;
    float spriteAspect = _sprite->rect.width / _sprite->rect.height;
    float rectAspect = r.width / r.height;
    Vector2 c = r.Center();
    if (spriteAspect > rectAspect) {
        float h = r.width / spriteAspect;
        return {r.x, c.y - h * 0.5f, r.width, h};
    }
    float w = r.height * spriteAspect;
    return {c.x - w * 0.5f, r.y, w, r.height};
}

void Image::Populate(UiMeshWriter& mesh, float) {
    const Texture* texture = _sprite ? _sprite->texture.get() : nullptr;
    Rect uv = SpriteUv();
    switch (_type) {
    case Type::Simple:
        mesh.Quad(texture, DrawRect(), uv);
        break;
    case Type::Sliced:
        PopulateSliced(mesh, GetRectTransform().GetRect(), uv);
        break;
    case Type::Filled:
        if (_fillMethod == FillMethod::Radial360)
            PopulateRadial(mesh, DrawRect(), uv);
        else
            PopulateFilled(mesh, DrawRect(), uv);
        break;
    }
}

void Image::PopulateSliced(UiMeshWriter& mesh, const Rect& r, const Rect& uv) const {
    const Texture* texture = _sprite ? _sprite->texture.get() : nullptr;
    Vector4 b = _sprite ? _sprite->border : Vector4{};
    if (!texture || (b.x <= 0 && b.y <= 0 && b.z <= 0 && b.w <= 0)) {
        mesh.Quad(texture, r, uv);
        return;
    }
    // Borders keep their size in canvas units (one unit a sprite pixel) until the rectangle is too
    // small for both, then they shrink together.
    float left = b.x, bottom = b.y, right = b.z, top = b.w;
    // Borders of 30 and 10 in a width of 20 give k = 0.5, so they become 15 and 5 and the middle
    // column has no width.
    if (left + right > r.width && left + right > 0) {
        float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0) {
        float k = r.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
    const std::array<float, 4> xs{r.x, r.x + left, r.x + r.width - right, r.x + r.width};
    const std::array<float, 4> ys{r.y, r.y + bottom, r.y + r.height - top, r.y + r.height};
    // Texture cuts use the unshrunk borders, so a border squeezed on screen still shows all of its
    // art.
    const std::array<float, 4> us{uv.x, uv.x + b.x / tw, uv.x + uv.width - b.z / tw, uv.x + uv.width};
    const std::array<float, 4> vs{uv.y, uv.y + b.y / th, uv.y + uv.height - b.w / th, uv.y + uv.height};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !_fillCenter) continue;
            mesh.Quad(texture, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                      {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]});
        }
}

// Cuts the same fraction from the rectangle and the texture, so the image is cropped rather than
// squashed. A fill of 0.25 from the right sets u0 to 0.75 and keeps the last quarter of both.
void Image::PopulateFilled(UiMeshWriter& mesh, const Rect& r, const Rect& uv) const {
    const Texture* texture = _sprite ? _sprite->texture.get() : nullptr;
    float f = _fillAmount;
    if (f <= 0) return;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (_fillMethod == FillMethod::Horizontal) {
        if (_fillOrigin == Origin::Right)
            u0 = 1 - f;
        else
            u1 = f;
    } else {
        if (_fillOrigin == Origin::Top)
            v0 = 1 - f;
        else
            v1 = f;
    }
    mesh.Quad(texture, Lerp(r, u0, v0, u1, v1), Lerp(uv, u0, v0, u1, v1));
}

void Image::PopulateRadial(UiMeshWriter& mesh, const Rect& r, const Rect& uv) const {
    const Texture* texture = _sprite ? _sprite->texture.get() : nullptr;
    if (_fillAmount <= 0) return;
    if (_fillAmount >= 1) {
        mesh.Quad(texture, r, uv);
        return;
    }
    // A fan from the centre, swept in the rectangle's normalised space (a square), so the edge of
    // the sweep sits at fillAmount x 360 degrees whatever the rectangle's aspect.
    float start = 0;
    // Angles run counter-clockwise from the right-hand side, with y pointing up.
    switch (_fillOrigin) {
    case Origin::Bottom:
        start = -90;
        break;
    case Origin::Right:
        start = 0;
        break;
    case Origin::Top:
        start = 90;
        break;
    case Origin::Left:
        start = 180;
        break;
    }
    const float dir = _fillClockwise ? -1.0f : 1.0f;
    // A clockwise quarter from the bottom runs from -90 to -180 degrees, covering the lower left.
    const float end = start + dir * _fillAmount * 360.0f;
    auto boundary = [](float degrees) {
        float c = std::cos(degrees * Mathf::Deg2Rad), s = std::sin(degrees * Mathf::Deg2Rad);
        // Stretches the direction until its longer component reaches 0.5, which puts the point on
        // the square's edge. At 45 degrees both components are about 0.707, so t is about 0.707
        // and the point is the corner (1, 1).
        float t = 0.5f / std::max(std::fabs(c), std::fabs(s));
        return Vector2(0.5f + c * t, 0.5f + s * t);
    };
    // Room for the start, up to four corners and the end.
    std::array<float, 6> angles{};
    size_t n = 0;
    angles[n++] = start;
    // Corners of the square lie at 45 + 90k degrees.
    float corner = dir > 0 ? 45.0f + 90.0f * std::floor((start - 45.0f) / 90.0f + 1.0f)
                           : 45.0f + 90.0f * std::ceil((start - 45.0f) / 90.0f - 1.0f);
    // Each corner passed needs its own point, or a triangle would cut straight across it. The
    // first one lies strictly beyond the start: from -90 it is -45 counter-clockwise and -135
    // clockwise. Stopping at five entries keeps the last slot for the end.
    while (n < 5 && (dir > 0 ? corner < end : corner > end)) {
        angles[n++] = corner;
        corner += dir * 90.0f;
    }
    angles[n++] = end;
    const Vector2 centre{0.5f, 0.5f};
    for (size_t i = 0; i + 1 < n; ++i) {
        Vector2 a = boundary(angles[i]), b = boundary(angles[i + 1]);
        // Counter-clockwise winding for every triangle, whichever way the sweep runs.
        if (dir < 0) std::swap(a, b);
        // Position and texture coordinate come from the same normalised point, so the art stays in
        // place as the fill changes.
        mesh.Triangle(texture, At(r, centre), At(uv, centre), At(r, a), At(uv, a), At(r, b), At(uv, b));
    }
}

} // namespace host
