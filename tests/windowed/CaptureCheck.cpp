// Checks pixels of sandbox captures for the windowed test. Regions are x y w h in pixels from the
// bottom left, as the sandbox logs them.
//   capture_check scene FILE  SX SY SW SH  BX BY BW BH   the screen shows a picture; the button and its text
//   are drawn capture_check changed BEFORE AFTER  BX BY BW BH      only the button's region differs
//   capture_check size FILE W H                                 the picture is W x H pixels
//   capture_check picture FILE X Y W H       the game's in-level screen there shows a camera's picture
//   capture_check marker FILE X Y            the pointer (an arrow or a cross) is drawn about X Y
//   capture_check flash FILE BEFORE          FILE is a bright white flash over the picture BEFORE
#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {
struct Image {
    int w = 0, h = 0;
    unsigned char* px = nullptr;
    explicit Image(const char* path) {
        int n = 0;
        px = stbi_load(path, &w, &h, &n, 3);
        if (!px) std::fprintf(stderr, "capture_check: can't read %s\n", path);
    }
    ~Image() { stbi_image_free(px); }
    // y from the bottom, as the regions are given.
    const unsigned char* At(int x, int y) const { return px + (static_cast<size_t>(h - 1 - y) * w + x) * 3; }
};

struct Region {
    int x, y, w, h;
    Region Inset(float f) const {
        int dx = static_cast<int>(w * f), dy = static_cast<int>(h * f);
        return {x + dx, y + dy, w - 2 * dx, h - 2 * dy};
    }
};

Region ReadRegion(char** argv) {
    return {std::atoi(argv[0]), std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3])};
}

bool Fail(const std::string& what) {
    std::fprintf(stderr, "capture_check: %s\n", what.c_str());
    return false;
}

bool Near(const unsigned char* p, int r, int g, int b, int tolerance) {
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
           std::abs(p[2] - b) <= tolerance;
}

bool CheckScene(const Image& img, Region screen, Region button) {
    // The screen quad: the scene camera's picture is varied, and warm where its sky shows.
    Region s = screen.Inset(0.15f);
    std::set<int> colours;
    double sum = 0, sum2 = 0;
    int warm = 0, n = 0;
    for (int y = s.y; y < s.y + s.h; ++y)
        for (int x = s.x; x < s.x + s.w; ++x) {
            const unsigned char* p = img.At(x, y);
            colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
            double l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
            sum += l;
            sum2 += l * l;
            warm += p[0] > 170 && p[1] > 130 && p[0] - p[2] > 50;
            ++n;
        }
    if (n == 0) return Fail("the screen region is empty");
    double mean = sum / n, sd = std::sqrt(std::max(0.0, sum2 / n - mean * mean));
    std::printf("screen: %zu colours, luminance sd %.1f, warm %.1f%%\n", colours.size(), sd,
                100.0 * warm / n);
    if (colours.size() < 20 || sd < 10) return Fail("the screen quad shows a flat colour, not a picture");
    if (warm < n / 20) return Fail("the screen quad does not show the scene camera's sky");

    // The button: its blue face with white text on it.
    int blue = 0, white = 0, m = 0;
    Region b = button.Inset(0.08f);
    for (int y = b.y; y < b.y + b.h; ++y)
        for (int x = b.x; x < b.x + b.w; ++x) {
            const unsigned char* p = img.At(x, y);
            blue += Near(p, 47, 111, 222, 40);
            white += p[0] > 220 && p[1] > 220 && p[2] > 220;
            ++m;
        }
    std::printf("button: blue %.1f%%, text %.1f%%\n", 100.0 * blue / m, 100.0 * white / m);
    if (blue < m * 4 / 10) return Fail("the button is not drawn");
    if (white < m / 50) return Fail("the button's text is not drawn");
    return true;
}

bool CheckChanged(const Image& a, const Image& b, Region button) {
    if (a.w != b.w || a.h != b.h) return Fail("the captures differ in size");
    int inside = 0, outside = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            const unsigned char *p = a.At(x, y), *q = b.At(x, y);
            bool differs = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
            bool in = x >= button.x && x < button.x + button.w && y >= button.y && y < button.y + button.h;
            (in ? inside : outside) += differs;
        }
    std::printf("changed: %d pixels in the button, %d outside\n", inside, outside);
    if (inside < 30) return Fail("the button's text did not change");
    if (outside > a.w * a.h / 100) return Fail("more than the button changed");
    return true;
}
bool CheckSame(const Image& a, const Image& b) {
    if (a.w != b.w || a.h != b.h) return Fail("the captures differ in size");
    long differing = 0;
    for (size_t i = 0; i < static_cast<size_t>(a.w) * a.h * 3; i += 3)
        differing += std::abs(a.px[i] - b.px[i]) + std::abs(a.px[i + 1] - b.px[i + 1]) +
                         std::abs(a.px[i + 2] - b.px[i + 2]) >
                     24;
    std::printf("same: %ld pixels differ\n", differing);
    if (differing > static_cast<long>(a.w) * a.h / 1000) return Fail("the pictures differ");
    return true;
}
struct Luminance {
    double mean = 0, sd = 0;
    size_t colours = 0;
};
Luminance Measure(const Image& img, Region r) {
    std::set<int> colours;
    double sum = 0, sum2 = 0;
    long n = 0;
    for (int y = std::max(0, r.y); y < std::min(img.h, r.y + r.h); ++y)
        for (int x = std::max(0, r.x); x < std::min(img.w, r.x + r.w); ++x) {
            const unsigned char* p = img.At(x, y);
            colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
            const double l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
            sum += l;
            sum2 += l * l;
            ++n;
        }
    if (n == 0) return {};
    const double mean = sum / n;
    return {mean, std::sqrt(std::max(0.0, sum2 / n - mean * mean)), colours.size()};
}

// A live camera's picture is varied; a screen switched off is its frame's flat colour.
bool CheckPicture(const Image& img, Region screen) {
    const Region s = screen.Inset(0.1f);
    if (s.w < 20 || s.h < 20) return Fail("the screen's region is too small to judge");
    const Luminance l = Measure(img, s);
    std::printf("picture: %zu colours, luminance mean %.1f sd %.1f\n", l.colours, l.mean, l.sd);
    if (l.colours < 40 || l.sd < 12) return Fail("the in-level screen shows a flat colour, not a picture");
    return true;
}

// The pointer is drawn in the interface's accent orange. The follow camera reframes itself to keep
// the in-level screen in the picture, so the place worked out from the layout's resting pose is
// only near the pointer: it is looked for within a generous reach.
bool CheckMarker(const Image& img, int cx, int cy) {
    constexpr int Reach = 200;
    int accent = 0;
    for (int y = std::max(0, cy - Reach); y < std::min(img.h, cy + Reach); ++y)
        for (int x = std::max(0, cx - Reach); x < std::min(img.w, cx + Reach); ++x)
            accent += Near(img.At(x, y), 0xff, 0x7b, 0x29, 30);
    std::printf("marker: %d accent pixels about %d %d\n", accent, cx, cy);
    if (accent < 300) return Fail("no pointer there");
    return true;
}

// The flash whitens the whole picture: most of it is near white, far more than of the picture.
bool CheckFlash(const Image& flash, const Image& before) {
    auto whitish = [](const Image& img) {
        long n = 0;
        for (size_t i = 0; i < static_cast<size_t>(img.w) * img.h * 3; i += 3)
            n += img.px[i] > 200 && img.px[i + 1] > 200 && img.px[i + 2] > 200;
        return static_cast<double>(n) / (static_cast<double>(img.w) * img.h);
    };
    const Luminance f = Measure(flash, {0, 0, flash.w, flash.h}),
                    b = Measure(before, {0, 0, before.w, before.h});
    const double fw = whitish(flash), bw = whitish(before);
    std::printf("flash: luminance %.1f, %.0f%% near white; before %.1f, %.0f%%\n", f.mean, 100 * fw, b.mean,
                100 * bw);
    if (f.mean < 200 || fw < 0.6 || fw < bw + 0.2) return Fail("the picture is not flashed white");
    return true;
}
} // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "scene" && argc == 11) {
        Image img(argv[2]);
        return img.px && CheckScene(img, ReadRegion(argv + 3), ReadRegion(argv + 7)) ? 0 : 1;
    }
    if (mode == "changed" && argc == 8) {
        Image a(argv[2]), b(argv[3]);
        return a.px && b.px && CheckChanged(a, b, ReadRegion(argv + 4)) ? 0 : 1;
    }
    if (mode == "size" && argc == 5) {
        Image img(argv[2]);
        if (img.px) std::printf("size: %d x %d\n", img.w, img.h);
        return img.px && img.w == std::atoi(argv[3]) && img.h == std::atoi(argv[4]) ? 0 : 1;
    }
    if (mode == "same" && argc == 4) {
        Image a(argv[2]), b(argv[3]);
        return a.px && b.px && CheckSame(a, b) ? 0 : 1;
    }
    if (mode == "picture" && argc == 7) {
        Image img(argv[2]);
        return img.px && CheckPicture(img, ReadRegion(argv + 3)) ? 0 : 1;
    }
    if (mode == "marker" && argc == 5) {
        Image img(argv[2]);
        return img.px && CheckMarker(img, std::atoi(argv[3]), std::atoi(argv[4])) ? 0 : 1;
    }
    if (mode == "flash" && argc == 4) {
        Image a(argv[2]), b(argv[3]);
        return a.px && b.px && CheckFlash(a, b) ? 0 : 1;
    }
    std::fprintf(
        stderr,
        "usage: capture_check scene FILE SX SY SW SH BX BY BW BH | changed A B BX BY BW BH | same A B | "
        "size FILE W H | picture FILE X Y W H | marker FILE X Y | flash FILE BEFORE\n");
    return 2;
}
