/*
 * Breaks a label's text into lines, rasterises them as one block into the label's own texture, and
 * places that block as a quad in the element's rectangle. Populate runs Layout first, and Layout
 * returns early unless a setter marked the label dirty or the scale or limits differ from those
 * last used. The spans in _lines are byte ranges of _text as it was at the last Layout, so lay out
 * again after changing the text and before reading lines. _trial is scratch space for measuring,
 * which leaves the shown lines alone.
 */
#include "host/ui/Text.h"

#include "host/ui/Font.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiMeshWriter.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {
size_t NextCodePoint(std::string_view s, size_t i) {
    // Continuation bytes have the form 10xxxxxx and are skipped, so a two-byte character at 0
    // gives 2. Called at the end of s, it returns size + 1, which WrapLines relies on to stop.
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}
// 0, 0.5 or 1 of the free space goes before the text.
float HorizontalShare(Text::Anchor a) {
    // Depends on Anchor listing three columns per row: MiddleRight is 5, so 5 % 3 = 2 gives a
    // share of 1, and Row gives 5 / 3 = 1.
    int column = static_cast<int>(a) % 3;
    return column * 0.5f;
}
int Row(Text::Anchor a) {
    return static_cast<int>(a) / 3;
} // 0 upper, 1 middle, 2 lower
} // namespace

Text::Text() : _font(Font::Default()), _rendered(Texture2D::Create(0, 0, "Text")) {}

// The copy gets its own texture, since sharing one would let either label overwrite the other's
// pixels. Layout results are left at their defaults, with _dirty true, so the copy rasterises on
// its first Layout. A new setting has to be added to this list by hand.
Text::Text(const Text& other)
    : Graphic(other), _text(other._text), _font(other._font), _fontSize(other._fontSize),
      _lineSpacing(other._lineSpacing), _alignment(other._alignment),
      _horizontalOverflow(other._horizontalOverflow), _verticalOverflow(other._verticalOverflow),
      _bestFit(other._bestFit), _bestFitMin(other._bestFitMin), _bestFitMax(other._bestFitMax),
      _reservedSize(other._reservedSize), _shadow(other._shadow), _shadowColor(other._shadowColor),
      _shadowOffset(other._shadowOffset), _rendered(Texture2D::Create(0, 0, "Text")) {}

void Text::SetText(std::string_view text) {
    if (text == _text) return;
    _text.assign(text.data(), text.size());
    _dirty = true;
}

void Text::SetFont(std::shared_ptr<Font> font) {
    if (font == _font) return;
    _font = std::move(font);
    _dirty = true;
}

void Text::SetFontSize(int size) {
    // Clamped before the comparison, so repeating an out-of-range size does not force a redraw.
    size = std::clamp(size, 1, Font::MaxPixelSize);
    if (size == _fontSize) return;
    _fontSize = size;
    _dirty = true;
}

void Text::SetBestFitSizes(int minSize, int maxSize) {
    _bestFitMin = std::clamp(minSize, 1, Font::MaxPixelSize);
    // The minimum is stored first and bounds the maximum, so (20, 10) becomes 20..20.
    _bestFitMax = std::clamp(maxSize, _bestFitMin, Font::MaxPixelSize);
    _dirty = true;
}

std::string_view Text::Line(int index) const {
    if (index < 0 || index >= LineCount()) return {};
    const LineSpan& l = _lines[static_cast<size_t>(index)];
    // The view points into _text and lasts only until the text changes.
    return std::string_view(_text).substr(l.start, l.length);
}

int Text::Step(int pixelSize) {
    return static_cast<int>(std::lround(_font->LineSkip(pixelSize) * _lineSpacing));
}

int Text::BlockHeight(int pixelSize, size_t lineCount) {
    if (lineCount == 0) return 0;
    // The last line adds its full height rather than a step: three lines with step 48 and height
    // 46 take 2 * 48 + 46 = 142. The check above keeps lineCount - 1 from wrapping around at zero.
    return static_cast<int>(lineCount - 1) * Step(pixelSize) + _font->Height(pixelSize);
}

// Greedy word wrap; a word longer than the whole width is broken between characters.
// maxWidth 0: no wrapping.
void Text::WrapLines(int pixelSize, int maxWidth, std::vector<LineSpan>& out) {
    out.clear();
    std::string_view text = _text;
    auto width = [&](size_t from, size_t to) {
        return _font->MeasureWidth(text.substr(from, to - from), pixelSize);
    };
    size_t para = 0;
    // The <= gives empty text one empty line, and text ending in a newline a last empty one.
    while (para <= text.size()) {
        size_t paraEnd = text.find('\n', para);
        if (paraEnd == std::string_view::npos) paraEnd = text.size();
        const size_t nextPara = paraEnd + 1;
        // Text pasted from elsewhere may end its lines with "\r\n".
        if (paraEnd > para && text[paraEnd - 1] == '\r') --paraEnd;
        if (maxWidth <= 0) {
            out.push_back({para, paraEnd - para, width(para, paraEnd)});
        } else {
            // The line accepted so far is [lineStart, lineEnd), and a word is tried together with
            // the spaces before it. With room for five equal characters, "aa bb cc" accepts "aa",
            // then "aa bb", rejects the third word, and starts the next line at "cc".
            size_t lineStart = para, lineEnd = para;
            size_t i = para;
            while (i < paraEnd) {
                size_t wordEnd = i;
                while (wordEnd < paraEnd && text[wordEnd] == ' ')
                    ++wordEnd;
                while (wordEnd < paraEnd && text[wordEnd] != ' ')
                    ++wordEnd;
                int w = width(lineStart, wordEnd);
                if (w <= maxWidth) {
                    lineEnd = i = wordEnd;
                } else if (lineEnd == lineStart) {
                    // Not even this one word fits: as many characters as fit, at least one.
                    size_t cut = NextCodePoint(text, lineStart);
                    // The first character is taken even if it is too wide, otherwise the outer
                    // loop would never advance. Cutting between code points keeps multi-byte
                    // characters whole.
                    for (size_t next = NextCodePoint(text, cut);
                         next <= wordEnd && width(lineStart, next) <= maxWidth;
                         next = NextCodePoint(text, next))
                        cut = next;
                    out.push_back({lineStart, cut - lineStart, width(lineStart, cut)});
                    lineStart = lineEnd = i = cut;
                } else {
                    out.push_back({lineStart, lineEnd - lineStart, width(lineStart, lineEnd)});
                    // Spaces at the break belong to neither line, so they do not shift centred or
                    // right-aligned text.
                    lineStart = lineEnd;
                    while (lineStart < paraEnd && text[lineStart] == ' ')
                        ++lineStart;
                    lineEnd = i = lineStart;
                }
            }
            // An empty paragraph still gets its blank line, but trailing spaces skipped at a break
            // do not produce an extra one.
            if (lineEnd > lineStart || out.empty() || lineStart == para)
                out.push_back({lineStart, lineEnd - lineStart, width(lineStart, lineEnd)});
        }
        para = nextPara;
    }
}

bool Text::Fits(int pixelSize, int maxWidth, int maxHeight) {
    WrapLines(pixelSize, _horizontalOverflow == HorizontalOverflow::Wrap ? maxWidth : 0, _trial);
    // Widths are checked even when wrapping, because a single character can be wider than the
    // limit.
    for (const LineSpan& l : _trial)
        if (l.width > maxWidth) return false;
    return BlockHeight(pixelSize, _trial.size()) <= maxHeight;
}

int Text::LinesThatFit(int pixelSize, int maxHeight) {
    int height = _font->Height(pixelSize), step = Step(pixelSize);
    // A step of zero would divide by zero below. With height 46, step 48 and 150 pixels of room,
    // the result is 1 + 104 / 48 = 3 lines.
    if (step <= 0 || maxHeight < height) return 1;
    return 1 + (maxHeight - height) / step;
}

float Text::PreferredWidth() {
    if (!_font) return 0;
    WrapLines(_fontSize, 0, _trial);
    int w = 0;
    for (const LineSpan& l : _trial)
        w = std::max(w, l.width);
    return static_cast<float>(w);
}

float Text::PreferredHeight() {
    if (!_font) return 0;
    float width = GetRectTransform().GetRect().width;
    // At least 1, because WrapLines takes 0 to mean no wrapping.
    int maxWidth = _horizontalOverflow == HorizontalOverflow::Wrap
                       ? std::max(1, static_cast<int>(std::lround(width)))
                       : 0;
    WrapLines(_fontSize, maxWidth, _trial);
    return static_cast<float>(BlockHeight(_fontSize, _trial.size()));
}

void Text::Layout(float pixelsPerUnit) {
    if (!_font) return;
    // Written as a negation so that NaN also falls back to 1.
    if (!(pixelsPerUnit > 0)) pixelsPerUnit = 1;
    Rect r = GetRectTransform().GetRect();
    const int rectWidth = std::max(1, static_cast<int>(std::lround(r.width * pixelsPerUnit)));
    const int rectHeight = std::max(0, static_cast<int>(std::lround(r.height * pixelsPerUnit)));
    // A limit that does not affect the result is recorded as 0, so resizing the rectangle of an
    // overflowing label does not rasterise it again. Best fit depends on both dimensions whatever
    // the overflow modes are.
    const int maxWidth = _horizontalOverflow == HorizontalOverflow::Wrap || _bestFit ? rectWidth : 0;
    const int maxHeight = _verticalOverflow == VerticalOverflow::Truncate || _bestFit ? rectHeight : 0;
    if (!_dirty && pixelsPerUnit == _laidPixelsPerUnit && maxWidth == _laidMaxWidth &&
        maxHeight == _laidMaxHeight)
        return;

    auto toPixels = [&](int size) {
        return std::clamp(static_cast<int>(std::lround(size * pixelsPerUnit)), 1, Font::MaxPixelSize);
    };
    int size = _fontSize;
    if (_bestFit) {
        // The largest size that fits; the smallest when none does.
        int lo = _bestFitMin, hi = _bestFitMax;
        size = lo;
        // Binary search, which takes it that a smaller size fits whenever a larger one does. For
        // 10..40 it tries 25; if that fits it is kept and 26..40 is searched next.
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            if (Fits(toPixels(mid), rectWidth, rectHeight)) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    const int px = toPixels(size);
    // Wrapped afresh, because _trial holds the last size tried, which need not be the one chosen.
    WrapLines(px, _horizontalOverflow == HorizontalOverflow::Wrap ? rectWidth : 0, _lines);
    if (_verticalOverflow == VerticalOverflow::Truncate) {
        size_t keep = static_cast<size_t>(LinesThatFit(px, rectHeight));
        if (_lines.size() > keep) _lines.resize(keep);
    }
    _blockWidth = 0;
    for (const LineSpan& l : _lines)
        _blockWidth = std::max(_blockWidth, l.width);
    _blockHeight = BlockHeight(px, _lines.size());

    _hasPixels = false;
    if (_blockWidth > 0 && _blockHeight > 0) {
        if (_reservedSize.x > 0 || _reservedSize.y > 0) {
            auto pixels = [&](float units) { return static_cast<int>(std::lround(units * pixelsPerUnit)); };
            // Reserved before Resize, so that the block's size falls within the reservation.
            _rendered->Reserve(std::max({_blockWidth, rectWidth, pixels(_reservedSize.x)}),
                               std::max({_blockHeight, rectHeight, pixels(_reservedSize.y)}));
        }
        _rendered->Resize(_blockWidth, _blockHeight);
        const int step = Step(px);
        const float share = HorizontalShare(_alignment);
        for (size_t i = 0; i < _lines.size(); ++i) {
            const LineSpan& l = _lines[i];
            // Aligns the line within the block: a 120-pixel line in a 200-pixel block starts at 40
            // when centred.
            int x = static_cast<int>(std::lround((_blockWidth - l.width) * share));
            // The |= operator does not short-circuit, so the remaining lines are drawn after one
            // has produced pixels.
            _hasPixels |= _font->DrawLine(std::string_view(_text).substr(l.start, l.length), px, *_rendered,
                                          x, static_cast<int>(i) * step);
        }
        _rendered->Apply();
        ++_rasterCount;
    }
    _shownSize = size;
    _shownPixelSize = px;
    _laidPixelsPerUnit = pixelsPerUnit;
    _laidMaxWidth = maxWidth;
    _laidMaxHeight = maxHeight;
    _dirty = false;
}

void Text::Populate(UiMeshWriter& mesh, float pixelsPerUnit) {
    if (!_font) return;
    if (!(pixelsPerUnit > 0)) pixelsPerUnit = 1;
    Layout(pixelsPerUnit);
    const Rect r = GetRectTransform().GetRect();
    const float share = HorizontalShare(_alignment);
    const float glyphHeight = static_cast<float>(_font->Height(_shownPixelSize));
    const float blockW = _blockWidth / pixelsPerUnit;
    const float blockH = (_lines.empty() || _blockHeight == 0 ? glyphHeight : _blockHeight) / pixelsPerUnit;
    float x = r.x + (r.width - blockW) * share;
    // y points up and top is the block's upper edge: in a rectangle 100 high at y = 0, a block 40
    // high in the middle row has its top at 70.
    float top = Row(_alignment) == 0   ? r.y + r.height
                : Row(_alignment) == 1 ? r.y + (r.height + blockH) * 0.5f
                                       : r.y + blockH;

    // Whole screen pixels keep glyphs sharp when nothing rotates the element.
    const Matrix4x4& m = mesh.ToScreen();
    // Zero off-diagonal terms mean no rotation or shear, and the diagonal terms are divisors
    // below. Snapping moves the bottom left corner to a whole pixel: screen x 10.3 at scale 2
    // shifts x by -0.15 units.
    if (!mesh.Projective() && m.m[1][0] == 0 && m.m[0][1] == 0 && m.m[0][0] != 0 && m.m[1][1] != 0) {
        Vector3 s = m.MultiplyPoint3x4({x, top - blockH, 0});
        x += (std::round(s.x) - s.x) / m.m[0][0];
        top += (std::round(s.y) - s.y) / m.m[1][1];
    }
    if (Rendered() && _shadow) {
        const Color32 own = mesh.GetColor();
        Color32 shade = Color32::From(_shadowColor);
        // The shadow fades with the text: alpha 128 under text of alpha 128 becomes 64.
        shade.a = static_cast<uint8_t>(std::lround(shade.a * (own.a / 255.0f)));
        mesh.SetColor(shade);
        mesh.Quad(_rendered.get(), {x + _shadowOffset.x, top - blockH + _shadowOffset.y, blockW, blockH},
                  {0, 0, 1, 1});
        mesh.SetColor(own);
    }
    if (Rendered()) mesh.Quad(_rendered.get(), {x, top - blockH, blockW, blockH}, {0, 0, 1, 1});

    if (_caretVisible) {
        float caretX = x;
        float lineTop = top;
        if (!_lines.empty()) {
            const LineSpan& last = _lines.back();
            // The last line's offset in the block plus its width: 40 + 120 = 160 pixels for that
            // same centred line. This also works for empty text, where both widths are 0.
            caretX = x + ((_blockWidth - last.width) * share + last.width) / pixelsPerUnit;
            lineTop = top - (static_cast<float>(_lines.size() - 1) * Step(_shownPixelSize)) / pixelsPerUnit;
        }
        // A sixteenth of the pixel size but at least 2 pixels, so size 40 gives 3.
        const float caretWidth = std::max(2.0f, std::round(_shownPixelSize / 16.0f)) / pixelsPerUnit;
        mesh.Quad(nullptr,
                  {caretX, lineTop - glyphHeight / pixelsPerUnit, caretWidth, glyphHeight / pixelsPerUnit},
                  {0, 0, 1, 1});
    }
}

} // namespace host
