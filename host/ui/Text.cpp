/*
 * Lays out a string in the element's rectangle, rasterises it into one texture and hands that
 * texture to the mesh as a quad. The setters for text, font and sizes only mark the run dirty;
 * Layout does the work, and returns at once when nothing is dirty and the scale and limits match
 * the last pass. It chooses a size, wraps into spans, draws the lines and stores the block's
 * measures. Populate runs Layout first, because it places the block, shadow and caret from those
 * measures. Layout works in whole pixels, and Populate divides by pixelsPerUnit to return to
 * canvas units.
 */
#include "host/ui/Text.h"

#include "host/ui/Font.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiMeshWriter.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {
// Steps over one UTF-8 character by skipping continuation bytes (10xxxxxx): from the start of C3
// A9 it moves two bytes. At the end of the string it returns size + 1, which ends the loop in
// WrapLines that tests against wordEnd.
size_t NextCodePoint(std::string_view s, size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}
// 0, 0.5 or 1 of the free space goes before the text.
float HorizontalShare(Text::Anchor a) {
    // The enum runs row by row, three anchors to a row, so the remainder is the column and the
    // quotient in Row is the row. MiddleRight is 5: column 2 gives a share of 1, and row 1 is the
    // middle.
    int column = static_cast<int>(a) % 3;
    return column * 0.5f;
}
int Row(Text::Anchor a) {
    return static_cast<int>(a) / 3;
} // 0 upper, 1 middle, 2 lower
} // namespace

Text::Text() {
    _settings.font = Font::Default();
}

void Text::SetText(std::string_view text) {
    // Setting the same text again leaves the run clean, so a caller may do it every frame without
    // causing a redraw.
    if (text == _settings.text) return;
    _settings.text.assign(text.data(), text.size());
    _run->dirty = true;
}

void Text::SetFont(std::shared_ptr<Font> font) {
    if (font == _settings.font) return;
    _settings.font = std::move(font);
    _run->dirty = true;
}

void Text::SetFontSize(int size) {
    // Clamped before the comparison, so an out-of-range request that lands on the current size
    // changes nothing.
    size = std::clamp(size, 1, Font::MaxPixelSize);
    if (size == _settings.fontSize) return;
    _settings.fontSize = size;
    _run->dirty = true;
}

void Text::SetBestFitSizes(int minSize, int maxSize) {
    _settings.bestFitMin = std::clamp(minSize, 1, Font::MaxPixelSize);
    // The minimum is the lower bound here, which keeps min <= max for the search in Layout: a
    // request of 30 and 20 is stored as 30 and 30.
    _settings.bestFitMax = std::clamp(maxSize, _settings.bestFitMin, Font::MaxPixelSize);
    _run->dirty = true;
}

std::string_view Text::Line(int index) const {
    if (index < 0 || index >= LineCount()) return {};
    const LineSpan& l = _run->lines[static_cast<size_t>(index)];
    // A view into the stored text, not a copy, so it is good only until the text next changes.
    return std::string_view(_settings.text).substr(l.start, l.length);
}

// Rounded to whole pixels in one place, so the block height, the drawn lines and the caret agree
// on the distance between lines. Needs a font; the public callers check for one first.
int Text::Step(int pixelSize) {
    return static_cast<int>(std::lround(_settings.font->LineSkip(pixelSize) * _settings.lineSpacing));
}

int Text::BlockHeight(int pixelSize, size_t lineCount) {
    // Without this, lineCount - 1 would wrap around, as the count is unsigned.
    if (lineCount == 0) return 0;
    return static_cast<int>(lineCount - 1) * Step(pixelSize) + _settings.font->Height(pixelSize);
}

// Greedy word wrap; a word longer than the whole width is broken between characters.
// maxWidth 0: no wrapping.
void Text::WrapLines(int pixelSize, int maxWidth, std::vector<LineSpan>& out) {
    out.clear();
    std::string_view text = _settings.text;
    auto width = [&](size_t from, size_t to) {
        return _settings.font->MeasureWidth(text.substr(from, to - from), pixelSize);
    };
    size_t para = 0;
    // The <= lets an empty text, or the empty piece after a final newline, still give a line:
    // "a\n" makes two.
    while (para <= text.size()) {
        size_t paraEnd = text.find('\n', para);
        if (paraEnd == std::string_view::npos) paraEnd = text.size();
        // Taken before the carriage return is trimmed. Worked out afterwards, it would point at
        // the newline itself and add an empty line after each "\r\n".
        const size_t nextPara = paraEnd + 1;
        // Text pasted from elsewhere may end its lines with "\r\n".
        if (paraEnd > para && text[paraEnd - 1] == '\r') --paraEnd;
        if (maxWidth <= 0) {
            out.push_back({para, paraEnd - para, width(para, paraEnd)});
        } else {
            size_t lineStart = para, lineEnd = para;
            size_t i = para;
            while (i < paraEnd) {
                size_t wordEnd = i;
                // The spaces before a word are taken with it, so the width tested includes the
                // gap. If characters were 10 pixels wide and maxWidth 50, "ab cde f" would measure
                // 20, then 60: "ab" is pushed, and "cde f" fills the next line at exactly 50.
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
                    for (size_t next = NextCodePoint(text, cut);
                         next <= wordEnd && width(lineStart, next) <= maxWidth;
                         next = NextCodePoint(text, next))
                        cut = next;
                    out.push_back({lineStart, cut - lineStart, width(lineStart, cut)});
                    lineStart = lineEnd = i = cut;
                } else {
                    // The line ends after its last fitting word. The spaces at the break are
                    // dropped, and i goes back to the word that did not fit, so it is measured
                    // again on the new line.
                    out.push_back({lineStart, lineEnd - lineStart, width(lineStart, lineEnd)});
                    lineStart = lineEnd;
                    while (lineStart < paraEnd && text[lineStart] == ' ')
                        ++lineStart;
                    lineEnd = i = lineStart;
                }
            }
            // Pushes what is left of the paragraph. An empty paragraph still gets its blank line,
            // but nothing is added when a break has already used up the text.
            if (lineEnd > lineStart || out.empty() || lineStart == para)
                out.push_back({lineStart, lineEnd - lineStart, width(lineStart, lineEnd)});
        }
        para = nextPara;
    }
}

bool Text::Fits(int pixelSize, int maxWidth, int maxHeight) {
    // Wraps into the trial list, so the lines on show stay as they are. Words broken between
    // characters still count as fitting; the width test matters for unwrapped lines, or for a
    // single character wider than the rectangle.
    WrapLines(pixelSize, _settings.horizontalOverflow == HorizontalOverflow::Wrap ? maxWidth : 0,
              _run->trial);
    for (const LineSpan& l : _run->trial)
        if (l.width > maxWidth) return false;
    return BlockHeight(pixelSize, _run->trial.size()) <= maxHeight;
}

int Text::LinesThatFit(int pixelSize, int maxHeight) {
    int height = _settings.font->Height(pixelSize), step = Step(pixelSize);
    // Also keeps a zero step out of the division below.
    if (step <= 0 || maxHeight < height) return 1;
    // The first line needs its full height and each further one a step: with height 20, step 24
    // and maxHeight 70 this gives 1 + 50 / 24 = 3 lines, 68 pixels in all.
    return 1 + (maxHeight - height) / step;
}

float Text::PreferredWidth() {
    if (!_settings.font) return 0;
    // The font size is used directly as the pixel size, so the result is in canvas units, as at a
    // scale of 1.
    WrapLines(_settings.fontSize, 0, _run->trial);
    int w = 0;
    for (const LineSpan& l : _run->trial)
        w = std::max(w, l.width);
    return static_cast<float>(w);
}

float Text::PreferredHeight() {
    if (!_settings.font) return 0;
    float width = GetRectTransform().GetRect().width;
    int maxWidth = _settings.horizontalOverflow == HorizontalOverflow::Wrap
                       ? std::max(1, static_cast<int>(std::lround(width)))
                       : 0;
    WrapLines(_settings.fontSize, maxWidth, _run->trial);
    return static_cast<float>(BlockHeight(_settings.fontSize, _run->trial.size()));
}

void Text::Layout(float pixelsPerUnit) {
    if (!_settings.font) return;
    // Written as a negation so that NaN is caught along with zero and negative scales.
    if (!(pixelsPerUnit > 0)) pixelsPerUnit = 1;
    Rect r = GetRectTransform().GetRect();
    // At least 1, because WrapLines takes 0 to mean no wrapping.
    const int rectWidth = std::max(1, static_cast<int>(std::lround(r.width * pixelsPerUnit)));
    const int rectHeight = std::max(0, static_cast<int>(std::lround(r.height * pixelsPerUnit)));
    // A limit that does not affect the result is recorded as 0, so resizing the rectangle of an
    // overflowing text does not redraw it. Best fit depends on both dimensions, whatever the
    // overflow modes.
    const int maxWidth =
        _settings.horizontalOverflow == HorizontalOverflow::Wrap || _settings.bestFit ? rectWidth : 0;
    const int maxHeight =
        _settings.verticalOverflow == VerticalOverflow::Truncate || _settings.bestFit ? rectHeight : 0;
    if (!_run->dirty && pixelsPerUnit == _run->laidPixelsPerUnit && maxWidth == _run->laidMaxWidth &&
        maxHeight == _run->laidMaxHeight)
        return;

    auto toPixels = [&](int size) {
        return std::clamp(static_cast<int>(std::lround(size * pixelsPerUnit)), 1, Font::MaxPixelSize);
    };
    int size = _settings.fontSize;
    if (_settings.bestFit) {
        // The largest size that fits; the smallest when none does.
        int lo = _settings.bestFitMin, hi = _settings.bestFitMax;
        size = lo;
        // A binary search, which relies on smaller sizes fitting whenever a larger one does. From
        // 10 to 40 it tries 25, then 33 if that fits or 17 if not.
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
    WrapLines(px, _settings.horizontalOverflow == HorizontalOverflow::Wrap ? rectWidth : 0, _run->lines);
    if (_settings.verticalOverflow == VerticalOverflow::Truncate) {
        size_t keep = static_cast<size_t>(LinesThatFit(px, rectHeight));
        if (_run->lines.size() > keep) _run->lines.resize(keep);
    }
    // The texture is only as wide as the widest line left after truncation, not as the rectangle;
    // Populate aligns the block within the rectangle.
    _run->blockWidth = 0;
    for (const LineSpan& l : _run->lines)
        _run->blockWidth = std::max(_run->blockWidth, l.width);
    _run->blockHeight = BlockHeight(px, _run->lines.size());

    _run->hasPixels = false;
    if (_run->blockWidth > 0 && _run->blockHeight > 0) {
        if (_settings.reservedSize.x > 0 || _settings.reservedSize.y > 0) {
            auto pixels = [&](float units) { return static_cast<int>(std::lround(units * pixelsPerUnit)); };
            _run->rendered->Reserve(
                std::max({_run->blockWidth, rectWidth, pixels(_settings.reservedSize.x)}),
                std::max({_run->blockHeight, rectHeight, pixels(_settings.reservedSize.y)}));
        }
        _run->rendered->Resize(_run->blockWidth, _run->blockHeight);
        const int step = Step(px);
        const float share = HorizontalShare(_settings.alignment);
        for (size_t i = 0; i < _run->lines.size(); ++i) {
            const LineSpan& l = _run->lines[i];
            // Aligns each line inside the block: in a block of 100, a centred line of 60 starts at
            // 20.
            int x = static_cast<int>(std::lround((_run->blockWidth - l.width) * share));
            _run->hasPixels |=
                _settings.font->DrawLine(std::string_view(_settings.text).substr(l.start, l.length), px,
                                         *_run->rendered, x, static_cast<int>(i) * step);
        }
        _run->rendered->Apply();
        ++_run->rasterCount;
    }
    _run->shownSize = size;
    _run->shownPixelSize = px;
    _run->laidPixelsPerUnit = pixelsPerUnit;
    _run->laidMaxWidth = maxWidth;
    _run->laidMaxHeight = maxHeight;
    _run->dirty = false;
}

void Text::Populate(UiMeshWriter& mesh, float pixelsPerUnit) {
    if (!_settings.font) return;
    if (!(pixelsPerUnit > 0)) pixelsPerUnit = 1;
    Layout(pixelsPerUnit);
    const Rect r = GetRectTransform().GetRect();
    const float share = HorizontalShare(_settings.alignment);
    const float glyphHeight = static_cast<float>(_settings.font->Height(_run->shownPixelSize));
    const float blockW = _run->blockWidth / pixelsPerUnit;
    // With no block to measure, one line's height stands in, so the caret still has a place to go.
    const float blockH =
        (_run->lines.empty() || _run->blockHeight == 0 ? glyphHeight : _run->blockHeight) / pixelsPerUnit;
    float x = r.x + (r.width - blockW) * share;
    // y points up, so top is the block's upper edge. In a rectangle from 0 to 100, a middle block
    // of 40 gets top 70 and bottom 30.
    float top = Row(_settings.alignment) == 0   ? r.y + r.height
                : Row(_settings.alignment) == 1 ? r.y + (r.height + blockH) * 0.5f
                                                : r.y + blockH;

    // Whole screen pixels keep glyphs sharp when nothing rotates the element.
    const Matrix4x4& m = mesh.ToScreen();
    if (!mesh.Projective() && m.m[1][0] == 0 && m.m[0][1] == 0 && m.m[0][0] != 0 && m.m[1][1] != 0) {
        // Rounds the block's lower left corner on screen and divides the error by the scale to get
        // back to canvas units: 10.3 at scale 2 moves x by -0.15. The test above rules out a zero
        // divisor.
        Vector3 s = m.MultiplyPoint3x4({x, top - blockH, 0});
        x += (std::round(s.x) - s.x) / m.m[0][0];
        top += (std::round(s.y) - s.y) / m.m[1][1];
    }
    if (Rendered() && _settings.shadow) {
        const Color32 own = mesh.GetColor();
        Color32 shade = Color32::From(_settings.shadowColor);
        // Fades the shadow with the text: 128 under an own alpha of 128 becomes 64.
        shade.a = static_cast<uint8_t>(std::lround(shade.a * (own.a / 255.0f)));
        mesh.SetColor(shade);
        mesh.Quad(_run->rendered.get(),
                  {x + _settings.shadowOffset.x, top - blockH + _settings.shadowOffset.y, blockW, blockH},
                  {0, 0, 1, 1});
        // The text and caret quads below need the element's own colour back.
        mesh.SetColor(own);
    }
    if (Rendered()) mesh.Quad(_run->rendered.get(), {x, top - blockH, blockW, blockH}, {0, 0, 1, 1});

    if (_run->caretVisible) {
        float caretX = x;
        float lineTop = top;
        if (!_run->lines.empty()) {
            const LineSpan& last = _run->lines.back();
            // Repeats the line offset used in Layout, then adds the line's width: in a centred
            // block of 100, a last line of 60 puts the caret at pixel 80.
            caretX = x + ((_run->blockWidth - last.width) * share + last.width) / pixelsPerUnit;
            lineTop = top - (static_cast<float>(_run->lines.size() - 1) * Step(_run->shownPixelSize)) /
                                pixelsPerUnit;
        }
        // A sixteenth of the pixel size, but no thinner than 2 pixels: 48 gives 3, and 16 still
        // gives 2.
        const float caretWidth = std::max(2.0f, std::round(_run->shownPixelSize / 16.0f)) / pixelsPerUnit;
        mesh.Quad(nullptr,
                  {caretX, lineTop - glyphHeight / pixelsPerUnit, caretWidth, glyphHeight / pixelsPerUnit},
                  {0, 0, 1, 1});
    }
}

} // namespace host
