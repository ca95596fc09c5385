#pragma once
// What is drawn over the 3D scene each frame (the interface): a flat list of screen-space triangles
// in draw order (first drawn first, so later ones cover earlier ones), cut into batches that sample
// one texture each. An OverlaySource fills it; the backend draws it over the camera passes with no
// depth test.
//
// Conventions the backend relies on:
// - positions are pixels from the bottom left of the screen the list was built for (Width x Height);
//   an orthographic projection 0..Width, 0..Height maps them to the screen.
// - uv (0, 0) is the bottom left of the texture, as Texture2D's rows (bottom up) and GL textures are.
// - the colour is straight (not premultiplied) alpha; the pixel is texture sample x vertex colour
//   (white when the batch has no texture), blended source-over (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
// - a batch's texture is a host::Texture: a Texture2D (upload when its Version() changes; a text's
//   texture keeps its Id but may change size with its version) or any other subclass the renderer
//   owns (render textures); null means plain white.
// - pointers in the list are valid until the next frame's list is built.
//
// Building it allocates nothing in steady state: Clear() keeps the buffers' capacity.

#include "host/core/Math.h"
#include "host/render/Texture.h"

#include <cstdint>
#include <vector>

namespace host {

struct OverlayVertex {
    Vector2 position; // pixels from the bottom left of the screen
    Vector2 uv;       // 0..1 from the bottom left of the texture
    Color32 color;    // straight alpha
};

// Vertices [firstVertex, firstVertex + vertexCount) of the list, three per triangle.
struct OverlayBatch {
    const Texture* texture = nullptr; // null: untextured (white)
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

class OverlayDrawList {
public:
    OverlayDrawList() {
        _vertices.reserve(6 * 256);
        _batches.reserve(64);
    }

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<OverlayVertex>& Vertices() const { return _vertices; }
    const std::vector<OverlayBatch>& Batches() const { return _batches; }
    bool Empty() const { return _vertices.empty(); }
    size_t TriangleCount() const { return _vertices.size() / 3; }

    // --- Building side (the overlay source). ---
    void Clear(int width, int height) {
        _width = width;
        _height = height;
        _vertices.clear();
        _batches.clear();
    }
    // Consecutive triangles with the same texture share a batch.
    void AddTriangle(const Texture* texture, const OverlayVertex& a, const OverlayVertex& b,
                     const OverlayVertex& c) {
        Batch(texture, 3);
        _vertices.push_back(a);
        _vertices.push_back(b);
        _vertices.push_back(c);
    }
    // Corners counter-clockwise from the bottom left: bl, br, tr, tl.
    void AddQuad(const Texture* texture, const OverlayVertex& bl, const OverlayVertex& br,
                 const OverlayVertex& tr, const OverlayVertex& tl) {
        Batch(texture, 6);
        _vertices.push_back(bl);
        _vertices.push_back(br);
        _vertices.push_back(tr);
        _vertices.push_back(bl);
        _vertices.push_back(tr);
        _vertices.push_back(tl);
    }

private:
    void Batch(const Texture* texture, uint32_t count) {
        if (_batches.empty() || _batches.back().texture != texture)
            _batches.push_back({texture, static_cast<uint32_t>(_vertices.size()), 0});
        _batches.back().vertexCount += count;
    }

    int _width = 0;
    int _height = 0;
    std::vector<OverlayVertex> _vertices;
    std::vector<OverlayBatch> _batches;
};

} // namespace host
