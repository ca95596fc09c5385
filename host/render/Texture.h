#pragma once
// Images the game holds: CPU-side pixels that a renderer uploads when their version changes.
// Texture identity (Id) is what tests compare ("the screen shows this camera's texture").

#include "host/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color32&) const = default;
    static Color32 From(Color c);
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

class Texture {
public:
    virtual ~Texture(); // tells the renderer to free what it uploaded
    int Width() const { return _width; }
    int Height() const { return _height; }
    uint64_t Id() const { return _id; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

protected:
    Texture(int width, int height, std::string name);
    int _width;
    int _height;

private:
    uint64_t _id;
    std::string _name;
};

// RGBA8 pixels, rows from the bottom up (x right, y up, as screen coordinates).
class Texture2D : public Texture {
public:
    Texture2D(int width, int height, std::string name = {});
    static std::shared_ptr<Texture2D> Create(int width, int height, std::string name = {}) {
        return std::make_shared<Texture2D>(width, height, std::move(name));
    }

    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);
    void SetPixel(int x, int y, Color c) { SetPixel(x, y, Color32::From(c)); }
    void Fill(Color32 c);
    void FillRect(int x, int y, int w, int h, Color32 c);
    std::vector<uint8_t>& Pixels() { return _pixels; }
    const std::vector<uint8_t>& Pixels() const { return _pixels; }
    // Call after changing pixels: a renderer re-uploads textures whose version moved.
    void Apply() { ++_version; }
    uint64_t Version() const { return _version; }
    // Changes the size; the pixels become transparent black. The pixel buffer keeps its capacity
    // and reallocates only to grow past it.
    void Resize(int width, int height);
    // Makes room for this size without changing the texture, so that resizing up to it later
    // allocates nothing.
    void Reserve(int width, int height);

    bool filterPoint = false; // nearest-neighbour sampling (pixel art, flags at small sizes)

private:
    std::vector<uint8_t> _pixels;
    uint64_t _version = 1;
};

// A region of a texture as the interface draws it.
struct Sprite {
    std::shared_ptr<Texture2D> texture;
    Rect rect;                 // pixels within the texture
    Vector2 pivot{0.5f, 0.5f}; // normalised
    Vector4 border;            // nine-slice borders in pixels: left, bottom, right, top
    std::string name;

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, std::string name = {});
};

} // namespace host
