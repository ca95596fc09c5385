#include "host/ui/Font.h"

#include "host/core/Log.h"
#include "host/platform/SystemFonts.h"
#include "host/render/Texture.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace host {

namespace {
bool EnsureTtf() {
    static bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        Log::Error(std::string("Can't start the font renderer: ") + TTF_GetError());
        return false;
    }();
    return ok;
}

// One glyph of one size, rasterised once: its coverage cropped to the ink, placed against the pen
// position and the line box's top edge.
struct Glyph {
    bool ready = false;
    int minx = 0, maxx = 0; // the font's box for the glyph, pixels right of the pen
    int advance = 0;
    int left = 0, top = 0; // the ink's top-left corner: pixels right of the pen, below the box's top
    int width = 0, height = 0;
    std::vector<uint8_t> coverage; // rows top down
};

struct SizedFont {
    TTF_Font* font = nullptr;
    std::array<Glyph, 128> ascii;
    std::unordered_map<uint32_t, Glyph> others;
};

// The next code point of UTF-8 text; a broken sequence reads as U+FFFD and moves one byte on.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    if (b < 0x80) {
        ++i;
        return b;
    }
    int extra = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char c = byte(i + static_cast<size_t>(k));
        if ((c & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr uint32_t Lowest[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < Lowest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}
} // namespace

struct Font::Impl {
    std::string path;
    std::map<int, std::unique_ptr<SizedFont>> sizes;

    ~Impl() {
        for (auto& [size, sized] : sizes)
            if (sized->font) TTF_CloseFont(sized->font);
    }
    SizedFont* At(int pixelSize) {
        pixelSize = std::clamp(pixelSize, 1, MaxPixelSize);
        auto it = sizes.find(pixelSize);
        if (it != sizes.end()) return it->second->font ? it->second.get() : nullptr;
        auto sized = std::make_unique<SizedFont>();
        sized->font = TTF_OpenFont(path.c_str(), pixelSize);
        if (!sized->font) Log::Error("Can't open the font " + path + ": " + TTF_GetError());
        SizedFont* result = sized->font ? sized.get() : nullptr;
        sizes.emplace(pixelSize, std::move(sized));
        return result;
    }
    const Glyph& GlyphOf(SizedFont& f, uint32_t cp) {
        Glyph& g = cp < f.ascii.size() ? f.ascii[cp] : f.others[cp];
        if (!g.ready) Rasterise(f.font, cp, g);
        return g;
    }
    // The glyph as the font renderer draws it alone; the only allocations, once per glyph and size.
    static void Rasterise(TTF_Font* font, uint32_t cp, Glyph& g) {
        g.ready = true;
        int miny = 0, maxy = 0;
        if (TTF_GlyphMetrics32(font, cp, &g.minx, &g.maxx, &miny, &maxy, &g.advance) != 0) return;
        SDL_Surface* s = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
        if (!s) return; // blank glyphs (a space) draw nothing
        if (s->format->BytesPerPixel == 4 && SDL_LockSurface(s) == 0) {
            // The surface's column 0 lies left of the pen when the glyph reaches back past it, and
            // its row 0 above the box's top when the glyph rises past the ascent.
            const int xstart = std::max(0, -g.minx);
            const int ystart = std::max(0, maxy - TTF_FontAscent(font));
            const SDL_PixelFormat* fmt = s->format;
            auto alpha = [&](int x, int y) {
                uint32_t p = 0;
                std::copy_n(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch +
                                x * 4,
                            4, reinterpret_cast<uint8_t*>(&p));
                return static_cast<uint8_t>((p & fmt->Amask) >> fmt->Ashift);
            };
            int x0 = s->w, x1 = 0, y0 = s->h, y1 = 0;
            for (int y = 0; y < s->h; ++y)
                for (int x = 0; x < s->w; ++x)
                    if (alpha(x, y)) {
                        x0 = std::min(x0, x);
                        x1 = std::max(x1, x + 1);
                        y0 = std::min(y0, y);
                        y1 = std::max(y1, y + 1);
                    }
            if (x0 < x1) {
                g.left = x0 - xstart;
                g.top = y0 - ystart;
                g.width = x1 - x0;
                g.height = y1 - y0;
                g.coverage.resize(static_cast<size_t>(g.width) * g.height);
                for (int y = 0; y < g.height; ++y)
                    for (int x = 0; x < g.width; ++x)
                        g.coverage[static_cast<size_t>(y) * g.width + x] = alpha(x0 + x, y0 + y);
            }
            SDL_UnlockSurface(s);
        }
        SDL_FreeSurface(s);
    }
    // Walks a line as the font renderer lays it out: whole-pixel advances from pen to pen (the
    // renderer applies no kerning to this face, and neither does the walk).
    // `place` gets each glyph and its pen position; returns the line box's left edge and width.
    template <class Place> std::pair<int, int> Walk(SizedFont& f, std::string_view utf8, Place&& place) {
        int pen = 0, minx = 0, maxx = 0;
        for (size_t i = 0; i < utf8.size();) {
            const uint32_t cp = DecodeUtf8(utf8, i);
            const Glyph& g = GlyphOf(f, cp);
            place(g, pen);
            minx = std::min(minx, pen + g.minx);
            maxx = std::max(maxx, pen + g.maxx);
            pen += g.advance;
        }
        maxx = std::max(maxx, pen);
        return {minx, maxx - minx};
    }
};

Font::Font(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
Font::~Font() = default;

const std::string& Font::Path() const {
    return _impl->path;
}

std::shared_ptr<Font> Font::FromFile(const std::string& path) {
    if (!EnsureTtf()) return nullptr;
    TTF_Font* probe = TTF_OpenFont(path.c_str(), 16);
    if (!probe) {
        Log::Error("Can't open the font " + path + ": " + TTF_GetError());
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    auto sized = std::make_unique<SizedFont>();
    sized->font = probe;
    impl->sizes.emplace(16, std::move(sized));
    return std::shared_ptr<Font>(new Font(std::move(impl)));
}

std::shared_ptr<Font> Font::Find(std::string_view family) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Font>, std::less<>> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(family); it != cache.end()) return it->second;
    std::string path = SystemFonts::Find(family);
    std::shared_ptr<Font> font;
    if (path.empty())
        Log::Error("Can't find a font for " + std::string(family));
    else
        font = FromFile(path);
    cache.emplace(std::string(family), font);
    return font;
}

std::shared_ptr<Font> Font::Default() {
    return Find(DefaultFamily);
}

int Font::LineSkip(int pixelSize) {
    SizedFont* f = _impl->At(pixelSize);
    return f ? TTF_FontLineSkip(f->font) : 0;
}

int Font::Height(int pixelSize) {
    SizedFont* f = _impl->At(pixelSize);
    return f ? TTF_FontHeight(f->font) : 0;
}

int Font::MeasureWidth(std::string_view utf8, int pixelSize) {
    if (utf8.empty()) return 0;
    SizedFont* f = _impl->At(pixelSize);
    if (!f) return 0;
    return _impl->Walk(*f, utf8, [](const Glyph&, int) {}).second;
}

bool Font::DrawLine(std::string_view utf8, int pixelSize, Texture2D& target, int x, int top) {
    if (utf8.empty()) return false;
    SizedFont* f = _impl->At(pixelSize);
    if (!f) return false;
    // The box's left edge sits at x, so a glyph reaching back past the first pen moves the pen on.
    const int origin = x - _impl->Walk(*f, utf8, [](const Glyph&, int) {}).first;
    std::vector<uint8_t>& px = target.Pixels();
    const int tw = target.Width(), th = target.Height();
    bool drawn = false;
    _impl->Walk(*f, utf8, [&](const Glyph& g, int pen) {
        for (int gy = 0; gy < g.height; ++gy) {
            // Texture rows run from the bottom up.
            const int ty = th - 1 - (top + g.top + gy);
            if (ty < 0 || ty >= th) continue;
            for (int gx = 0; gx < g.width; ++gx) {
                const int tx = origin + pen + g.left + gx;
                if (tx < 0 || tx >= tw) continue;
                const uint8_t a = g.coverage[static_cast<size_t>(gy) * g.width + gx];
                const size_t i = (static_cast<size_t>(ty) * tw + tx) * 4;
                px[i] = px[i + 1] = px[i + 2] = 255;
                px[i + 3] = std::max(px[i + 3], a);
            }
        }
        drawn = true;
    });
    return drawn;
}

} // namespace host
