#pragma once
// A text label: UTF-8 laid out in the element's rectangle (wrapped at words, aligned, optionally
// shrunk to fit) and rasterised into a texture of its own at the canvas's pixel scale. The texture
// is drawn again only when the text, its font, size, wrapping width or the canvas scale change.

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

    Text();
    Text(const Text& other);

    const std::string& GetText() const { return _text; }
    void SetText(std::string_view text);

    const std::shared_ptr<Font>& GetFont() const { return _font; }
    void SetFont(std::shared_ptr<Font> font);
    // Canvas units.
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size);
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing) { _lineSpacing = spacing > 0 ? spacing : 1.0f; }
    Anchor Alignment() const { return _alignment; }
    void SetAlignment(Anchor a) { _alignment = a; }
    HorizontalOverflow GetHorizontalOverflow() const { return _horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalOverflow o) { _horizontalOverflow = o; }
    VerticalOverflow GetVerticalOverflow() const { return _verticalOverflow; }
    void SetVerticalOverflow(VerticalOverflow o) { _verticalOverflow = o; }
    // Best fit: the largest size in [min, max] whose layout fits the rectangle.
    bool BestFit() const { return _bestFit; }
    void SetBestFit(bool v) { _bestFit = v; }
    int BestFitMinSize() const { return _bestFitMin; }
    int BestFitMaxSize() const { return _bestFitMax; }
    void SetBestFitSizes(int minSize, int maxSize);
    // The rendered pixels are reserved for a block this big (canvas units) or the rectangle,
    // whichever is larger, so a text that changes often (a counter, a rolling row) allocates
    // nothing while it stays within that. Zero, the default, reserves nothing.
    Vector2 ReservedSize() const { return _reservedSize; }
    void SetReservedSize(Vector2 size) { _reservedSize = size; }

    // Measurement in canvas units at the font size (no wrapping for the width).
    float PreferredWidth();
    // The height of the text wrapped to the rectangle's width.
    float PreferredHeight();
    // After layout at the canvas scale (Layout() or drawing): the size used and the lines shown.
    int ShownFontSize() const { return _shownSize; }
    int LineCount() const { return static_cast<int>(_lines.size()); }
    std::string_view Line(int index) const;
    // Lays out and rasterises for that scale if anything changed; drawing does it too.
    void Layout(float pixelsPerUnit);
    // The rasterised text (white, coverage as alpha); null while the text is empty.
    const Texture2D* Rendered() const { return _rendered && _hasPixels ? _rendered.get() : nullptr; }
    // How many times the text has been rasterised (it should not grow while nothing changes).
    long RasterCount() const { return _rasterCount; }

    // An input field's caret after the last character.
    void SetCaretVisible(bool visible) { _caretVisible = visible; }

    // A drop shadow: the same glyphs in the colour, offset in canvas units (x right, y up), drawn
    // under the text; it keeps labels readable over the 3D scene. Its alpha is multiplied by the
    // text's own.
    void SetShadow(Color color, Vector2 offset) {
        _shadow = true;
        _shadowColor = color;
        _shadowOffset = offset;
    }
    void ClearShadow() { _shadow = false; }
    bool HasShadow() const { return _shadow; }
    Color ShadowColor() const { return _shadowColor; }
    Vector2 ShadowOffset() const { return _shadowOffset; }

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

    std::string _text;
    std::shared_ptr<Font> _font;
    int _fontSize = 40;
    float _lineSpacing = 1;
    Anchor _alignment = Anchor::UpperLeft;
    HorizontalOverflow _horizontalOverflow = HorizontalOverflow::Wrap;
    VerticalOverflow _verticalOverflow = VerticalOverflow::Truncate;
    bool _bestFit = false;
    int _bestFitMin = 10;
    int _bestFitMax = 40;
    Vector2 _reservedSize; // canvas units
    bool _caretVisible = false;
    bool _shadow = false;
    Color _shadowColor{0, 0, 0, 0.5f};
    Vector2 _shadowOffset{2, -2};

    // What the texture shows, to know when it must be drawn again.
    bool _dirty = true;
    int _laidMaxWidth = 0;
    int _laidMaxHeight = 0;
    float _laidPixelsPerUnit = 0;
    std::vector<LineSpan> _lines;
    std::vector<LineSpan> _trial;
    int _blockWidth = 0;  // pixels
    int _blockHeight = 0; // pixels
    int _shownSize = 0;   // canvas units
    int _shownPixelSize = 0;
    std::shared_ptr<Texture2D> _rendered;
    bool _hasPixels = false;
    long _rasterCount = 0;
};

} // namespace host
