/*
 * Each batch is drawn in list order, triangle by triangle, and later ones blend over what is
 * already in the target. For every pixel centre in a triangle's bounds, barycentric weights decide
 * whether it is covered and mix the vertex colours and texture coordinates.
 */
#pragma once
// Draws an OverlayDrawList into CPU pixels the way the renderer does (texture x vertex colour, straight
// alpha blended source-over, nearest texel), so tests can look at what the interface shows
// without a window.

#include "host/render/OverlayDrawList.h"
#include "host/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace uitest {

// The target is not cleared first, so the caller chooses the background. Vertex positions are
// taken directly as target pixels.
inline void Rasterize(const host::OverlayDrawList& list, host::Texture2D& target) {
    using host::Vector2;
    const auto& v = list.Vertices();
    for (const host::OverlayBatch& batch : list.Batches()) {
        // Without a texture, or with one that is not a Texture2D, the cast gives null and the
        // plain vertex colour is drawn.
        const auto* texture = dynamic_cast<const host::Texture2D*>(batch.texture);
        for (uint32_t i = batch.firstVertex; i + 2 < batch.firstVertex + batch.vertexCount; i += 3) {
            const host::OverlayVertex &a = v[i], &b = v[i + 1], &c = v[i + 2];
            // Twice the signed area. The sign is kept because dividing by it makes the weights
            // positive inside for either winding; near zero, the triangle is skipped before that
            // division.
            const float area = (b.position.x - a.position.x) * (c.position.y - a.position.y) -
                               (c.position.x - a.position.x) * (b.position.y - a.position.y);
            if (std::fabs(area) < 1e-9f) continue;
            int x0 = std::max(0, int(std::floor(std::min({a.position.x, b.position.x, c.position.x}))));
            int x1 = std::min(target.Width() - 1,
                              int(std::ceil(std::max({a.position.x, b.position.x, c.position.x}))));
            int y0 = std::max(0, int(std::floor(std::min({a.position.y, b.position.y, c.position.y}))));
            int y1 = std::min(target.Height() - 1,
                              int(std::ceil(std::max({a.position.y, b.position.y, c.position.y}))));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    Vector2 p{x + 0.5f, y + 0.5f};
                    auto edge = [&](const host::OverlayVertex& p0, const host::OverlayVertex& p1) {
                        return ((p1.position.x - p0.position.x) * (p.y - p0.position.y) -
                                (p.x - p0.position.x) * (p1.position.y - p0.position.y)) /
                               area;
                    };
                    // Each weight comes from the edge opposite its vertex, so it is 1 at that
                    // vertex and 0 along the edge.
                    float wa = edge(b, c), wb = edge(c, a), wc = edge(a, b);
                    if (wa < 0 || wb < 0 || wc < 0) continue;
                    host::Color col =
                        a.color.ToColor() * wa + b.color.ToColor() * wb + c.color.ToColor() * wc;
                    if (texture && texture->Width() > 0) {
                        Vector2 uv = a.uv * wa + b.uv * wb + c.uv * wc;
                        // A coordinate of exactly 1 would index one past the end, such as 64 in a
                        // width of 64, so it is clamped to 63.
                        int tx = std::clamp(int(uv.x * texture->Width()), 0, texture->Width() - 1);
                        int ty = std::clamp(int(uv.y * texture->Height()), 0, texture->Height() - 1);
                        col = col * texture->GetPixel(tx, ty).ToColor();
                    }
                    host::Color dst = target.GetPixel(x, y).ToColor();
                    host::Color out = col * col.a + dst * (1 - col.a);
                    // Alpha is set apart because the line above would multiply it by itself. Half
                    // alpha over an opaque pixel gives 0.5 + 0.5 = 1 here, not 0.25 + 0.5 = 0.75.
                    out.a = col.a + dst.a * (1 - col.a);
                    target.SetPixel(x, y, out);
                }
        }
    }
}

} // namespace uitest
