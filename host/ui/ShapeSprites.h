#pragma once
// Interface pictures drawn in code: white shapes with soft (anti-aliased) edges on transparent
// pixels, so an Image's colour tints them. Sizes are pixels; each call makes a new texture.

#include "host/render/Texture.h"

#include <memory>

namespace host {

class ShapeSprites {
public:
    static constexpr int MaxSize = 2048;

    static std::shared_ptr<Sprite> Disc(int diameter);
    // `thickness` pixels of band inside the outer edge.
    static std::shared_ptr<Sprite> Ring(int diameter, float thickness);
    // Nine-slice borders of the corner radius, so a sliced Image keeps round corners at any size.
    static std::shared_ptr<Sprite> RoundedBox(int width, int height, float radius);
    // Points up (+y); rotate the element to aim it.
    static std::shared_ptr<Sprite> Arrow(int size);
    // An X of two bars `thickness` pixels wide.
    static std::shared_ptr<Sprite> Cross(int size, float thickness);
    static std::shared_ptr<Sprite> CheckMark(int size, float thickness);
};

} // namespace host
