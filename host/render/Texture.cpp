/*
 * Implements the pixel side of textures: ids, byte colours, bounds-checked reading and writing,
 * and whole-texture sprites. The writing methods change only the CPU copy and leave the version
 * alone, so many writes followed by one Apply cost one upload; Resize calls Apply itself.
 */
#include "host/render/Texture.h"

#include "host/render/RenderBackend.h"

#include <algorithm>
#include <atomic>

namespace host {

namespace {
// Ids start at 1, which leaves 0 free to mean no texture. The counter is atomic, so textures made
// on different threads still get different ids.
std::atomic<uint64_t> g_nextTextureId{1};
uint8_t ToByte(float v) {
    // Adding 0.5 rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5, cut
    // to 255.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

Color32 Color32::From(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

Texture::Texture(int width, int height, std::string name)
    : _width(std::max(0, width)), _height(std::max(0, height)), _id(g_nextTextureId++),
      _name(std::move(name)) {}

// The buffer is sized from the members, which the base has already raised to at least 0, and not
// from the raw arguments.
Texture2D::Texture2D(int width, int height, std::string name)
    : Texture(width, height, std::move(name)), _pixels(static_cast<size_t>(_width) * _height * 4, 0) {}

Texture::~Texture() {
    RenderBackend::NotifyTextureDestroyed(_id);
}

// Coordinates outside are moved to the nearest edge: in a texture 4 wide, x = 9 reads column 3. An
// empty texture gives opaque black.
Color32 Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, std::max(0, _width - 1));
    y = std::clamp(y, 0, std::max(0, _height - 1));
    if (_pixels.empty()) return {};
    size_t i = (static_cast<size_t>(y) * _width + x) * 4;
    return {_pixels[i], _pixels[i + 1], _pixels[i + 2], _pixels[i + 3]};
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    size_t i = (static_cast<size_t>(y) * _width + x) * 4;
    _pixels[i] = c.r;
    _pixels[i + 1] = c.g;
    _pixels[i + 2] = c.b;
    _pixels[i + 3] = c.a;
}

void Texture2D::Fill(Color32 c) {
    FillRect(0, 0, _width, _height, c);
}

void Texture2D::FillRect(int x, int y, int w, int h, Color32 c) {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    // Clipping to the texture: x = -2 with w = 5 fills columns 0 to 2. A negative size leaves the
    // loops empty.
    int x1 = std::min(_width, x + w), y1 = std::min(_height, y + h);
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx)
            SetPixel(xx, yy, c);
}

void Texture2D::Resize(int width, int height) {
    _width = std::max(0, width);
    _height = std::max(0, height);
    _pixels.assign(static_cast<size_t>(_width) * _height * 4, 0);
    Apply();
}

void Texture2D::Reserve(int width, int height) {
    _pixels.reserve(static_cast<size_t>(std::max(0, width)) * static_cast<size_t>(std::max(0, height)) * 4);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, std::string name) {
    auto s = std::make_shared<Sprite>();
    // The size is read before the pointer is moved away below; without a texture the rect keeps
    // its default.
    if (texture)
        s->rect = Rect(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
    s->texture = std::move(texture);
    s->name = std::move(name);
    return s;
}

} // namespace host
