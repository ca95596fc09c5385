#pragma once
// How a graphic adds its triangles: points in the element's own space (canvas units, pivot at the
// origin) go through the element's world matrix to screen pixels, and are cut to the masks'
// rectangle when the element lies below a mask.

#include "host/core/Math.h"
#include "host/render/OverlayDrawList.h"

#include <array>

namespace host {

class UiMeshWriter {
public:
    // `projective`: the matrix ends in a camera projection (a world-space canvas), so points
    // are divided by w.
    UiMeshWriter(OverlayDrawList& list, const Matrix4x4& toScreen, Color32 color, bool projective = false)
        : _list(list), _toScreen(toScreen), _color(color), _projective(projective) {}
    bool Projective() const { return _projective; }

    const Matrix4x4& ToScreen() const { return _toScreen; }
    Color32 GetColor() const { return _color; }
    void SetColor(Color32 c) { _color = c; }
    // Screen pixels; triangles are cut to it.
    void SetClip(const Rect& clip) {
        _clip = clip;
        _clipped = true;
    }

    OverlayVertex Vertex(Vector2 local, Vector2 uv) const {
        Vector3 p = _projective ? _toScreen.MultiplyPoint({local.x, local.y, 0})
                                : _toScreen.MultiplyPoint3x4({local.x, local.y, 0});
        return {{p.x, p.y}, uv, _color};
    }
    // An axis-aligned rectangle of the element's space with the matching part of the texture.
    void Quad(const Texture* texture, const Rect& local, const Rect& uv) {
        if (local.width == 0 || local.height == 0) return;
        const OverlayVertex bl = Vertex(local.Min(), uv.Min());
        const OverlayVertex br = Vertex({local.x + local.width, local.y}, {uv.x + uv.width, uv.y});
        const OverlayVertex tr = Vertex(local.Max(), uv.Max());
        const OverlayVertex tl = Vertex({local.x, local.y + local.height}, {uv.x, uv.y + uv.height});
        if (!_clipped) {
            _list.AddQuad(texture, bl, br, tr, tl);
            return;
        }
        Polygon poly{};
        poly[0] = bl;
        poly[1] = br;
        poly[2] = tr;
        poly[3] = tl;
        EmitClipped(texture, poly, 4);
    }
    void Triangle(const Texture* texture, Vector2 a, Vector2 uvA, Vector2 b, Vector2 uvB, Vector2 c,
                  Vector2 uvC) {
        if (!_clipped) {
            _list.AddTriangle(texture, Vertex(a, uvA), Vertex(b, uvB), Vertex(c, uvC));
            return;
        }
        Polygon poly{};
        poly[0] = Vertex(a, uvA);
        poly[1] = Vertex(b, uvB);
        poly[2] = Vertex(c, uvC);
        EmitClipped(texture, poly, 3);
    }

private:
    // A convex polygon cut by four edges gains at most four corners.
    using Polygon = std::array<OverlayVertex, 8>;

    static OverlayVertex Between(const OverlayVertex& a, const OverlayVertex& b, float t) {
        auto mix = [t](uint8_t x, uint8_t y) {
            return static_cast<uint8_t>(std::lround(x + (static_cast<float>(y) - x) * t));
        };
        return {a.position + (b.position - a.position) * t,
                a.uv + (b.uv - a.uv) * t,
                {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
                 mix(a.color.a, b.color.a)}};
    }
    // Keeps the part of the polygon where the signed distance is >= 0.
    template <class Distance>
    static size_t Cut(const Polygon& in, size_t n, Polygon& out, Distance distance) {
        size_t m = 0;
        for (size_t i = 0; i < n; ++i) {
            const OverlayVertex& a = in[i];
            const OverlayVertex& b = in[(i + 1) % n];
            const float da = distance(a.position), db = distance(b.position);
            if (da >= 0) out[m++] = a;
            if ((da >= 0) != (db >= 0)) out[m++] = Between(a, b, da / (da - db));
        }
        return m;
    }
    void EmitClipped(const Texture* texture, Polygon& poly, size_t n) {
        Polygon tmp{};
        const float x0 = _clip.x, y0 = _clip.y, x1 = _clip.x + _clip.width, y1 = _clip.y + _clip.height;
        n = Cut(poly, n, tmp, [x0](Vector2 p) { return p.x - x0; });
        n = Cut(tmp, n, poly, [x1](Vector2 p) { return x1 - p.x; });
        n = Cut(poly, n, tmp, [y0](Vector2 p) { return p.y - y0; });
        n = Cut(tmp, n, poly, [y1](Vector2 p) { return y1 - p.y; });
        for (size_t i = 1; i + 1 < n; ++i)
            _list.AddTriangle(texture, poly[0], poly[i], poly[i + 1]);
    }

    OverlayDrawList& _list;
    Matrix4x4 _toScreen;
    Color32 _color;
    bool _projective;
    bool _clipped = false;
    Rect _clip;
};

} // namespace host
