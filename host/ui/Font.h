#pragma once
// A typeface the interface draws text with, found through the system's font configuration. Sizes
// are pixels; each size is opened once and kept. Works without a window.

#include <memory>
#include <string>
#include <string_view>

namespace host {

class Texture2D;

class Font {
public:
    static constexpr const char* DefaultFamily = "DejaVu Sans";
    static constexpr int MaxPixelSize = 512;

    // The best match the font configuration has for the family; null (an error logged) when it
    // names no readable file. Fonts are shared: one per family.
    static std::shared_ptr<Font> Find(std::string_view family);
    // The default family; null when the system has no font at all.
    static std::shared_ptr<Font> Default();
    // Null (an error logged) when the file cannot be opened as a font.
    static std::shared_ptr<Font> FromFile(const std::string& path);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Path() const;

    // Distance between baselines of consecutive lines.
    int LineSkip(int pixelSize);
    // Height of one line's glyph box (ascent + descent).
    int Height(int pixelSize);
    // Width of a run of UTF-8 text on one line; 0 for empty or undrawable text.
    int MeasureWidth(std::string_view utf8, int pixelSize);
    // Draws one line into the texture as white with the glyphs' coverage as alpha, its glyph box's
    // top-left corner at pixel column x, `top` rows below the texture's top edge. Clipped to the
    // texture; the pixels already there keep the larger coverage. False when nothing could be drawn.
    bool DrawLine(std::string_view utf8, int pixelSize, Texture2D& target, int x, int top);

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

} // namespace host
