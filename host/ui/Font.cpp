#include "host/ui/Font.h"

#include "host/core/Log.h"
#include "host/render/Texture.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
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

std::string FontconfigFile(std::string_view family) {
    static FcConfig* config = nullptr;
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        config = FcInitLoadConfigAndFonts();
        // Gives the configuration back at exit, so leak checkers see only real leaks.
        if (config)
            std::atexit([] {
                FcConfigDestroy(config);
                FcFini();
            });
    }
    if (!config) return {};
    std::string name(family);
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    if (!pattern) return {};
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string path;
    if (match) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        FcChar8* matchedFamily = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch && matchedFamily &&
            name != reinterpret_cast<const char*>(matchedFamily))
            Log::Warning("The font " + name + " is not installed; using " +
                         reinterpret_cast<const char*>(matchedFamily));
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}
} // namespace

struct Font::Impl {
    std::string path;
    std::map<int, TTF_Font*> sizes;
    std::string scratch; // NUL-terminated copies for the C interface, reused

    ~Impl() {
        for (auto& [size, font] : sizes)
            TTF_CloseFont(font);
    }
    TTF_Font* At(int pixelSize) {
        pixelSize = std::clamp(pixelSize, 1, MaxPixelSize);
        auto it = sizes.find(pixelSize);
        if (it != sizes.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
        if (!f) Log::Error("Can't open the font " + path + ": " + TTF_GetError());
        sizes.emplace(pixelSize, f);
        return f;
    }
    const char* CString(std::string_view s) {
        scratch.assign(s.data(), s.size());
        return scratch.c_str();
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
    impl->sizes.emplace(16, probe);
    return std::shared_ptr<Font>(new Font(std::move(impl)));
}

std::shared_ptr<Font> Font::Find(std::string_view family) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Font>, std::less<>> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(family); it != cache.end()) return it->second;
    std::string path = FontconfigFile(family);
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
    TTF_Font* f = _impl->At(pixelSize);
    return f ? TTF_FontLineSkip(f) : 0;
}

int Font::Height(int pixelSize) {
    TTF_Font* f = _impl->At(pixelSize);
    return f ? TTF_FontHeight(f) : 0;
}

int Font::MeasureWidth(std::string_view utf8, int pixelSize) {
    if (utf8.empty()) return 0;
    TTF_Font* f = _impl->At(pixelSize);
    if (!f) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, _impl->CString(utf8), &w, &h) != 0) return 0;
    return w;
}

bool Font::DrawLine(std::string_view utf8, int pixelSize, Texture2D& target, int x, int top) {
    if (utf8.empty()) return false;
    TTF_Font* f = _impl->At(pixelSize);
    if (!f) return false;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, _impl->CString(utf8), SDL_Color{255, 255, 255, 255});
    if (!s) return false;
    if (s->format->BytesPerPixel != 4) {
        SDL_FreeSurface(s);
        return false;
    }
    SDL_LockSurface(s);
    const SDL_PixelFormat* fmt = s->format;
    std::vector<uint8_t>& px = target.Pixels();
    const int tw = target.Width(), th = target.Height();
    for (int sy = 0; sy < s->h; ++sy) {
        // Texture rows run from the bottom up.
        int ty = th - 1 - (top + sy);
        if (ty < 0 || ty >= th) continue;
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(sy) * s->pitch;
        for (int sx = 0; sx < s->w; ++sx) {
            int tx = x + sx;
            if (tx < 0 || tx >= tw) continue;
            uint32_t p = 0;
            std::copy_n(row + sx * 4, 4, reinterpret_cast<uint8_t*>(&p));
            uint8_t a = static_cast<uint8_t>((p & fmt->Amask) >> fmt->Ashift);
            size_t i = (static_cast<size_t>(ty) * tw + tx) * 4;
            px[i] = px[i + 1] = px[i + 2] = 255;
            px[i + 3] = std::max(px[i + 3], a);
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

} // namespace host
