#pragma once
// How a graphic adds its triangles: points in the element's own space (canvas units, pivot at the
// origin) go through the element's world matrix to screen pixels.

#include "host/core/Math.h"
#include "host/ui/UiDrawList.h"

namespace host {

class UiMeshWriter {
public:
    UiMeshWriter(UiDrawList& list, const Matrix4x4& toScreen, Color32 color)
        : _list(list), _toScreen(toScreen), _color(color) {}

    const Matrix4x4& ToScreen() const { return _toScreen; }
    Color32 GetColor() const { return _color; }
    void SetColor(Color32 c) { _color = c; }

    UiVertex Vertex(Vector2 local, Vector2 uv) const {
        Vector3 p = _toScreen.MultiplyPoint3x4({local.x, local.y, 0});
        return {{p.x, p.y}, uv, _color};
    }
    // An axis-aligned rectangle of the element's space with the matching part of the texture.
    void Quad(const Texture* texture, const Rect& local, const Rect& uv) {
        if (local.width == 0 || local.height == 0) return;
        _list.AddQuad(texture, Vertex(local.Min(), uv.Min()), Vertex({local.x + local.width, local.y}, {uv.x + uv.width, uv.y}),
                      Vertex(local.Max(), uv.Max()), Vertex({local.x, local.y + local.height}, {uv.x, uv.y + uv.height}));
    }
    void Triangle(const Texture* texture, Vector2 a, Vector2 uvA, Vector2 b, Vector2 uvB, Vector2 c, Vector2 uvC) {
        _list.AddTriangle(texture, Vertex(a, uvA), Vertex(b, uvB), Vertex(c, uvC));
    }

private:
    UiDrawList& _list;
    Matrix4x4 _toScreen;
    Color32 _color;
};

} // namespace host
