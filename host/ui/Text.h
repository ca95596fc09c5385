#pragma once
// A text label: UTF-8 laid out in the element's rectangle (wrapped at words, aligned, optionally
// shrunk to fit) and rasterised into a texture of its own at the canvas's pixel scale. The texture
// is drawn again only when the text, its font, size, wrapping width or the canvas scale change.

#include "host/core/Fresh.h"
#include "host/render/Texture.h"
#include "host/ui/Graphic.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class Font;

class Text final : public Graphic {
public:
    enum class Anchor {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };
    enum class HorizontalOverflow { Wrap, Overflow };
    // Truncate drops the lines that do not fit the rectangle's height (the first line always shows).
    enum class VerticalOverflow { Truncate, Overflow };

    // The designer's values, carried whole by a copy.
    struct Settings {
        std::string text;           // UTF-8
        std::shared_ptr<Font> font; // the default font when made
        int fontSize = 40;          // canvas units
        float lineSpacing = 1;      // times the font's line height
        Anchor alignment = Anchor::UpperLeft;
        HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
        VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
        bool bestFit = false;
        int bestFitMin = 10;  // canvas units
        int bestFitMax = 40;  // canvas units
        Vector2 reservedSize; // canvas units
        bool shadow = false;
        Color shadowColor{0, 0, 0, 0.5f};
        Vector2 shadowOffset{2, -2}; // canvas units
        bool operator==(const Settings&) const = default;
    };

    Text();
    Text(const Text&) = default;
    const Settings& GetSettings() const { return _settings; }

    const std::string& GetText() const { return _settings.text; }
    void SetText(std::string_view text);

    const std::shared_ptr<Font>& GetFont() const { return _settings.font; }
    void SetFont(std::shared_ptr<Font> font);
    // Canvas units.
    int FontSize() const { return _settings.fontSize; }
    void SetFontSize(int size);
    float LineSpacing() const { return _settings.lineSpacing; }
    void SetLineSpacing(float spacing) { _settings.lineSpacing = spacing > 0 ? spacing : 1.0f; }
    Anchor Alignment() const { return _settings.alignment; }
    void SetAlignment(Anchor a) { _settings.alignment = a; }
    HorizontalOverflow GetHorizontalOverflow() const { return _settings.horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalOverflow o) { _settings.horizontalOverflow = o; }
    VerticalOverflow GetVerticalOverflow() const { return _settings.verticalOverflow; }
    void SetVerticalOverflow(VerticalOverflow o) { _settings.verticalOverflow = o; }
    // Best fit: the largest size in [min, max] whose layout fits the rectangle.
    bool BestFit() const { return _settings.bestFit; }
    void SetBestFit(bool v) { _settings.bestFit = v; }
    int BestFitMinSize() const { return _settings.bestFitMin; }
    int BestFitMaxSize() const { return _settings.bestFitMax; }
    void SetBestFitSizes(int minSize, int maxSize);
    // The rendered pixels are reserved for a block this big (canvas units) or the rectangle,
    // whichever is larger, so a text that changes often (a counter, a rolling row) allocates
    // nothing while it stays within that. Zero, the default, reserves nothing.
    Vector2 ReservedSize() const { return _settings.reservedSize; }
    void SetReservedSize(Vector2 size) { _settings.reservedSize = size; }

    // Measurement in canvas units at the font size (no wrapping for the width).
    float PreferredWidth();
    // The height of the text wrapped to the rectangle's width.
    float PreferredHeight();
    // After layout at the canvas scale (Layout() or drawing): the size used and the lines shown.
    int ShownFontSize() const { return _run->shownSize; }
    int LineCount() const { return static_cast<int>(_run->lines.size()); }
    std::string_view Line(int index) const;
    // Lays out and rasterises for that scale if anything changed; drawing does it too.
    void Layout(float pixelsPerUnit);
    // The rasterised text (white, coverage as alpha); null while the text is empty.
    const Texture2D* Rendered() const {
        return _run->rendered && _run->hasPixels ? _run->rendered.get() : nullptr;
    }
    // How many times the text has been rasterised (it should not grow while nothing changes).
    long RasterCount() const { return _run->rasterCount; }

    // An input field's caret after the last character.
    void SetCaretVisible(bool visible) { _run->caretVisible = visible; }

    // A drop shadow: the same glyphs in the colour, offset in canvas units (x right, y up), drawn
    // under the text; it keeps labels readable over the 3D scene. Its alpha is multiplied by the
    // text's own.
    void SetShadow(Color color, Vector2 offset) {
        _settings.shadow = true;
        _settings.shadowColor = color;
        _settings.shadowOffset = offset;
    }
    void ClearShadow() { _settings.shadow = false; }
    bool HasShadow() const { return _settings.shadow; }
    Color ShadowColor() const { return _settings.shadowColor; }
    Vector2 ShadowOffset() const { return _settings.shadowOffset; }

    void Populate(UiMeshWriter& mesh, float pixelsPerUnit) override;

private:
    struct LineSpan {
        size_t start;
        size_t length;
        int width; // pixels
    };
    void WrapLines(int pixelSize, int maxWidth, std::vector<LineSpan>& out);
    bool Fits(int pixelSize, int maxWidth, int maxHeight);
    int BlockHeight(int pixelSize, size_t lineCount);
    int Step(int pixelSize);
    int LinesThatFit(int pixelSize, int maxHeight);

    Settings _settings;
    struct Run {
        bool caretVisible = false;
        // What the texture shows, to know when it must be drawn again.
        bool dirty = true;
        int laidMaxWidth = 0;
        int laidMaxHeight = 0;
        float laidPixelsPerUnit = 0;
        std::vector<LineSpan> lines;
        std::vector<LineSpan> trial;
        int blockWidth = 0;  // pixels
        int blockHeight = 0; // pixels
        int shownSize = 0;   // canvas units
        int shownPixelSize = 0;
        std::shared_ptr<Texture2D> rendered = Texture2D::Create(0, 0, "Text"); // each copy its own
        bool hasPixels = false;
        long rasterCount = 0;
    };
    Fresh<Run> _run;
};

} // namespace host
