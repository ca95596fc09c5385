#pragma once
// What the interface hands the renderer each frame: a flat list of screen-space triangles in draw
// order (first drawn first, so later ones cover earlier ones), cut into batches that sample one
// texture each. The renderer draws it over the 3D scene with no depth test.
//
// Conventions the renderer relies on:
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

class Scene;

struct UiVertex {
    Vector2 position; // pixels from the bottom left of the screen
    Vector2 uv;       // 0..1 from the bottom left of the texture
    Color32 color;    // straight alpha
};

// Vertices [firstVertex, firstVertex + vertexCount) of the list, three per triangle.
struct UiDrawBatch {
    const Texture* texture = nullptr; // null: untextured (white)
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

class UiDrawList {
public:
    UiDrawList() {
        _vertices.reserve(6 * 256);
        _batches.reserve(64);
    }

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<UiVertex>& Vertices() const { return _vertices; }
    const std::vector<UiDrawBatch>& Batches() const { return _batches; }
    bool Empty() const { return _vertices.empty(); }
    size_t TriangleCount() const { return _vertices.size() / 3; }

    // --- Building side (the interface). ---
    void Clear(int width, int height) {
        _width = width;
        _height = height;
        _vertices.clear();
        _batches.clear();
    }
    // Consecutive triangles with the same texture share a batch.
    void AddTriangle(const Texture* texture, const UiVertex& a, const UiVertex& b, const UiVertex& c) {
        Batch(texture, 3);
        _vertices.push_back(a);
        _vertices.push_back(b);
        _vertices.push_back(c);
    }
    // Corners counter-clockwise from the bottom left: bl, br, tr, tl.
    void AddQuad(const Texture* texture, const UiVertex& bl, const UiVertex& br, const UiVertex& tr,
                 const UiVertex& tl) {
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
    std::vector<UiVertex> _vertices;
    std::vector<UiDrawBatch> _batches;
};

// The interface's list for this frame: every active canvas of the scene laid out for the current
// Screen size and built in draw order (canvases by sort order, elements in hierarchy order).
// The renderer calls it once a frame in its Render phase, after drawing the 3D scene. Defined in
// host/ui (host/ui/UiDrawList.cpp); an empty list when the scene has no canvas. World-space canvases
// (labels over characters) are drawn only once the renderer has handed the main camera's matrix to
// scene.GetSystem<UiSystem>().SetWorldCamera(projection x view) for the frame.
const UiDrawList& BuildUiDrawList(Scene& scene);

} // namespace host
