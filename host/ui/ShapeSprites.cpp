/*
 * Rasterises simple shapes into white textures whose alpha comes from a distance function. The
 * ShapeSprites methods clamp the requested size to 1..MaxSize, express the shape as a lambda
 * giving the signed distance in pixels, and pass it to Draw, which evaluates it per pixel and
 * wraps the result in a Sprite. Segment and Polygon supply the distances for shapes made of
 * strokes or straight edges.
 */
#include "host/ui/ShapeSprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace host {

namespace {
int ClampSize(int s) {
    return std::clamp(s, 1, ShapeSprites::MaxSize);
}

// Fills a w x h texture from a signed distance in pixels (negative inside), sampled at pixel
// centres; a one-pixel ramp across the edge smooths it.
template <class Distance> std::shared_ptr<Sprite> Draw(int w, int h, const char* name, Distance distance) {
    auto texture = Texture2D::Create(w, h, name);
    std::vector<uint8_t>& px = texture->Pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float d = distance(Vector2(x + 0.5f, y + 0.5f));
            // Alpha is full from half a pixel inside the edge and zero from half a pixel outside:
            // d = -0.5 gives 1, d = 0 gives 0.5 (stored as 128), d = 0.5 gives 0.
            float coverage = Mathf::Clamp01(0.5f - d);
            size_t i = (static_cast<size_t>(y) * w + x) * 4;
            px[i] = px[i + 1] = px[i + 2] = 255;
            px[i + 3] = static_cast<uint8_t>(std::lround(coverage * 255.0f));
        }
    texture->Apply();
    return Sprite::Create(std::move(texture), name);
}

float Segment(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 pa = p - a, ba = b - a;
    // h is the position of the nearest point along a-b, held to 0..1 so that strokes get round
    // ends. The floor on the divisor avoids dividing by zero when a equals b; h is then 0 and the
    // distance is to a.
    float h = Mathf::Clamp01(Vector2::Dot(pa, ba) / std::max(1e-6f, Vector2::Dot(ba, ba)));
    return (pa - ba * h).Magnitude();
}

// Signed distance to a simple polygon (any shape, no self-crossing).
template <size_t N> float Polygon(Vector2 p, const std::array<Vector2, N>& v) {
    float d = Vector2::Dot(p - v[0], p - v[0]);
    float sign = 1;
    for (size_t i = 0, j = N - 1; i < N; j = i, ++i) {
        Vector2 e = v[j] - v[i], w = p - v[i];
        Vector2 b = w - e * Mathf::Clamp01(Vector2::Dot(w, e) / Vector2::Dot(e, e));
        d = std::min(d, Vector2::Dot(b, b));
        // An edge that crosses the horizontal line through p on one side of p flips the sign, so
        // an odd number of crossings means inside, even for a concave outline such as the arrow.
        // Pairing >= with < counts a vertex shared by two edges once.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}
} // namespace

std::shared_ptr<Sprite> ShapeSprites::Disc(int diameter) {
    const int s = ClampSize(diameter);
    const float r = s * 0.5f;
    return Draw(s, s, "Disc", [&](Vector2 p) { return Vector2::Distance(p, {r, r}) - r; });
}

std::shared_ptr<Sprite> ShapeSprites::Ring(int diameter, float thickness) {
    const int s = ClampSize(diameter);
    const float r = s * 0.5f;
    const float t = std::clamp(thickness, 1.0f, r);
    return Draw(s, s, "Ring", [&](Vector2 p) {
        // Distance from the middle line of the band, less half its thickness. Diameter 64 and
        // thickness 4 put the middle line at radius 30 and fill radii 28 to 32.
        return std::fabs(Vector2::Distance(p, {r, r}) - (r - t * 0.5f)) - t * 0.5f;
    });
}

std::shared_ptr<Sprite> ShapeSprites::RoundedBox(int width, int height, float radius) {
    const int w = ClampSize(width), h = ClampSize(height);
    const float r = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
    const Vector2 half{w * 0.5f, h * 0.5f};
    auto sprite = Draw(w, h, "RoundedBox", [&](Vector2 p) {
        // q is measured from the corner of an inner box shrunk by r. For 96 x 96 with r = 32 that
        // box reaches 16 from the centre; the middle of the left edge gives q = (32, -16) and so
        // distance 0.
        Vector2 q{std::fabs(p.x - half.x) - (half.x - r), std::fabs(p.y - half.y) - (half.y - r)};
        Vector2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
        return outside.Magnitude() + std::min(std::max(q.x, q.y), 0.0f) - r;
    });
    // Rounded up so the border takes in the whole curve: a radius of 10.5 gives 11.
    const float b = std::ceil(r);
    sprite->border = {b, b, b, b};
    return sprite;
}

std::shared_ptr<Sprite> ShapeSprites::Arrow(int size) {
    const int s = ClampSize(size);
    const float f = static_cast<float>(s);
    // A head over the upper half and a shaft a third as wide below it.
    const std::array<Vector2, 7> outline{Vector2{0.5f * f, 0.96f * f},  Vector2{0.04f * f, 0.5f * f},
                                         Vector2{0.34f * f, 0.5f * f},  Vector2{0.34f * f, 0.04f * f},
                                         Vector2{0.66f * f, 0.04f * f}, Vector2{0.66f * f, 0.5f * f},
                                         Vector2{0.96f * f, 0.5f * f}};
    return Draw(s, s, "Arrow", [&](Vector2 p) { return Polygon(p, outline); });
}

std::shared_ptr<Sprite> ShapeSprites::Cross(int size, float thickness) {
    const int s = ClampSize(size);
    const float f = static_cast<float>(s);
    const float t = std::clamp(thickness, 1.0f, f * 0.5f) * 0.5f;
    const float m = t + 1.0f; // keeps the rounded bar ends inside the texture
    return Draw(s, s, "Cross", [&](Vector2 p) {
        // The nearer bar wins, which unites the two. Size 64 and thickness 8 give t = 4 and m = 5,
        // so the bar ends stop one pixel short of the texture's edge.
        return std::min(Segment(p, {m, m}, {f - m, f - m}), Segment(p, {m, f - m}, {f - m, m})) - t;
    });
}

std::shared_ptr<Sprite> ShapeSprites::CheckMark(int size, float thickness) {
    const int s = ClampSize(size);
    const float f = static_cast<float>(s);
    const float t = std::clamp(thickness, 1.0f, f * 0.5f) * 0.5f;
    const float m = t + 1.0f;
    const Vector2 knee{0.38f * f, m};
    return Draw(s, s, "CheckMark", [&](Vector2 p) {
        return std::min(Segment(p, {m, 0.45f * f}, knee), Segment(p, knee, {f - m, f - m})) - t;
    });
}

} // namespace host
