/*
 * Paints a set of flags in code and keeps them as sprites. A design is a list of layers, each a
 * colour with a test for the points it covers; Paint samples the layers in order, so later ones
 * lie on top. Flags builds the sprites on first use and shares them from then on, and MakePool
 * hands that list to a pool. Shapes are in fractions of the flag, so they do not depend on the
 * pixel size.
 */
#include "kit/FlagPainter.h"

#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace {

using host::Color32;

constexpr Color32 Red{200, 16, 46}, White{255, 255, 255}, Blue{0, 56, 168}, Navy{0, 36, 125},
    Green{0, 154, 68}, DarkGreen{0, 98, 51}, Yellow{255, 209, 0}, Gold{244, 195, 0}, Black{20, 20, 20},
    Orange{255, 130, 0}, Sky{108, 172, 228}, Maroon{141, 21, 58}, Teal{0, 122, 120};

// A layer covers the points (u right, v down, both 0..1 over the flag) its test accepts.
struct Layer {
    Color32 color;
    // The factories below capture their arguments by value, so a layer stays usable after the
    // factory returns.
    std::function<bool(float u, float v)> covers;
};
using Design = std::vector<Layer>;

Layer Field(Color32 c) {
    return {c, [](float, float) { return true; }};
}
// The top edge belongs to the band and the bottom edge does not, so bands that touch never claim
// the same point.
Layer Band(Color32 c, float top, float bottom) {
    return {c, [=](float, float v) { return v >= top && v < bottom; }};
}
Layer Column(Color32 c, float left, float right) {
    return {c, [=](float u, float) { return u >= left && u < right; }};
}
Layer Box(Color32 c, float left, float top, float right, float bottom) {
    return {c, [=](float u, float v) { return u >= left && u < right && v >= top && v < bottom; }};
}
Layer Disc(Color32 c, float cu, float cv, float radius) {
    // Radius in heights, so the disc stays round on a 3:2 flag.
    return {c, [=](float u, float v) {
                // The factor narrows the disc in u: a radius of 0.3 around cu 0.5 spans u from
                // 0.3125 to 0.6875.
                float du = (u - cu) * 1.6f, dv = v - cv;
                return du * du + dv * dv < radius * radius;
            }};
}
Layer Diagonal(Color32 c, float halfWidth, bool rising) {
    // As v runs down, the rising form goes from bottom left to top right and the other from top
    // left to bottom right. The half width is measured along u: 0.11 at mid-height covers u from
    // 0.39 to 0.61.
    return {c, [=](float u, float v) { return std::fabs((rising ? 1 - v : v) - u) < halfWidth; }};
}
Layer LowerTriangle(Color32 c) {
    return {c, [](float u, float v) { return v > u; }};
}
Layer Chevron(Color32 c, float depth) {
    // The triangle rests on the left edge and its tip reaches `depth` at mid-height. With depth
    // 0.4 it extends to u = 0.2 at v = 0.25, and to nothing at the top and bottom.
    return {c, [=](float u, float v) { return u < depth * (1 - std::fabs(2 * v - 1)); }};
}

Design Stripes(std::initializer_list<Color32> colors, bool vertical = false) {
    Design d;
    // A float count keeps i / n from being an integer division, which would give 0 for each
    // stripe.
    const float n = static_cast<float>(colors.size());
    int i = 0;
    for (Color32 c : colors) {
        float a = i / n, b = (i + 1) / n;
        d.push_back(vertical ? Column(c, a, b) : Band(c, a, b));
        ++i;
    }
    return d;
}
Design Nordic(Color32 field, Color32 cross, std::optional<Color32> inner = std::nullopt) {
    // The column is centred at u = 0.36, left of the middle, as on the Nordic flags.
    Design d{Field(field), Column(cross, 0.28f, 0.44f), Band(cross, 0.38f, 0.62f)};
    // The inner cross goes on after both outer bars, so it runs unbroken through their crossing
    // and leaves a rim of the outer colour: 0.04 of the width beside the column, 0.06 of the
    // height along the band.
    if (inner) {
        d.push_back(Column(*inner, 0.32f, 0.40f));
        d.push_back(Band(*inner, 0.44f, 0.56f));
    }
    return d;
}
// Added layers go to the end and so cover the stripes.
Design With(Design d, std::initializer_list<Layer> more) {
    d.insert(d.end(), more);
    return d;
}

// The position in this list gives a flag its number and its place in the pool, so a design
// inserted in the middle shifts those after it. Within a design the background must come first, or
// it would hide the rest. Boxes over stripes end on a stripe edge: 4 / 7 is the bottom of the
// fourth of seven.
std::vector<Design> Designs() {
    return {
        Stripes({Red, White, Red}),
        Stripes({Black, Red, Gold}),
        Stripes({White, Blue, Red}),
        Stripes({Orange, White, Green}),
        Stripes({Yellow, Blue, Red}),
        Stripes({Sky, White, Sky}),
        Stripes({White, Red}),
        Stripes({Blue, Yellow}),
        Stripes({Green, White, Red}),
        Stripes({Green, White, Orange}, true),
        Stripes({Blue, White, Red}, true),
        Stripes({Black, Yellow, Red}, true),
        Stripes({Green, Yellow, Red}, true),
        Stripes({Red, White, Red}, true),
        Stripes({Maroon, White}, true),
        Nordic(Red, White),
        Nordic(Blue, Yellow),
        Nordic(Red, White, Navy),
        Nordic(White, Blue),
        Nordic(Green, Gold),
        {Field(Red), Box(White, 0.42f, 0.2f, 0.58f, 0.8f), Box(White, 0.3f, 0.4f, 0.7f, 0.6f)},
        {Field(Blue), Box(White, 0.42f, 0.0f, 0.58f, 1.0f), Box(White, 0.0f, 0.38f, 1.0f, 0.62f)},
        {Field(Navy), Diagonal(White, 0.11f, false), Diagonal(White, 0.11f, true)},
        {Field(White), Diagonal(Red, 0.09f, false), Diagonal(Red, 0.09f, true)},
        {Field(White), Disc(Red, 0.5f, 0.5f, 0.3f)},
        {Field(DarkGreen), Disc(Red, 0.45f, 0.5f, 0.3f)},
        {Field(Sky), Disc(Gold, 0.45f, 0.5f, 0.28f)},
        With(Stripes({Black, White, Green}), {Chevron(Red, 0.4f)}),
        With(Stripes({White, Red}), {Chevron(Blue, 0.45f)}),
        With(Stripes({Blue, Yellow, Blue}), {Chevron(White, 0.35f)}),
        {Field(Green), LowerTriangle(Yellow)},
        {Field(Red), LowerTriangle(Blue), Diagonal(White, 0.07f, false)},
        With(Stripes({Red, White, Red, White, Red, White, Red}), {Box(Navy, 0, 0, 0.42f, 4 / 7.0f)}),
        With(Stripes({Blue, White, Blue, White, Blue}),
             {Box(Blue, 0, 0, 0.36f, 0.6f), Box(White, 0.14f, 0, 0.22f, 0.6f),
              Box(White, 0, 0.24f, 0.36f, 0.36f)}),
        With(Stripes({Blue, White, Blue}), {Disc(Red, 0.5f, 0.5f, 0.14f)}),
        {Field(Green), Band(White, 0.25f, 0.75f), Disc(Red, 0.5f, 0.5f, 0.17f)},
        {Field(Teal), Box(White, 0.06f, 0.1f, 0.94f, 0.9f), Box(Teal, 0.12f, 0.2f, 0.88f, 0.8f),
         Disc(Gold, 0.5f, 0.5f, 0.18f)},
        {Field(Gold), Column(Maroon, 0, 0.3f), Disc(White, 0.65f, 0.5f, 0.2f)},
    };
}

std::shared_ptr<host::Sprite> Paint(const Design& d, int index) {
    auto tex =
        host::Texture2D::Create(FlagPainter::Width, FlagPainter::Height, "Flag" + std::to_string(index));
    // 3 x 3 samples a pixel keep the edges of discs and diagonals smooth at small sizes.
    constexpr int S = 3;
    for (int y = 0; y < FlagPainter::Height; ++y) {
        for (int x = 0; x < FlagPainter::Width; ++x) {
            int r = 0, g = 0, b = 0;
            for (int sy = 0; sy < S; ++sy) {
                for (int sx = 0; sx < S; ++sx) {
                    // Samples sit at 1/6, 1/2 and 5/6 of the pixel, never on its border.
                    float u = (x + (sx + 0.5f) / S) / FlagPainter::Width;
                    float v = 1.0f - (y + (sy + 0.5f) / S) / FlagPainter::Height; // rows go bottom up
                    // Shows only where no layer covers the point; otherwise the last layer that
                    // accepts it wins.
                    Color32 c = Black;
                    for (const Layer& l : d)
                        if (l.covers(u, v)) c = l.color;
                    r += c.r;
                    g += c.g;
                    b += c.b;
                }
            }
            // The average of nine samples, rounded down: three Red and six White ones give a red
            // channel of 2130 / 9 = 236. The sums reach at most 2295, so they need the int.
            tex->SetPixel(x, y,
                          Color32{static_cast<uint8_t>(r / (S * S)), static_cast<uint8_t>(g / (S * S)),
                                  static_cast<uint8_t>(b / (S * S)), 255});
        }
    }
    tex->Apply();
    return host::Sprite::Create(tex, tex->Name());
}

} // namespace

const std::vector<std::shared_ptr<host::Sprite>>& FlagPainter::Flags() {
    // The first call paints all the flags, at nine samples a pixel, so it costs far more than
    // later ones, which just return the list.
    static const std::vector<std::shared_ptr<host::Sprite>> flags = [] {
        std::vector<std::shared_ptr<host::Sprite>> out;
        int i = 0;
        // Counting up before the call makes the first texture "Flag1".
        for (const Design& d : Designs())
            out.push_back(Paint(d, ++i));
        return out;
    }();
    return flags;
}

// Each call makes a new pool from the same sprites; the first one may have to paint them.
Quokka::Pattern::Random::FlagPool FlagPainter::MakePool() {
    return {"FlagPool", Flags()};
}
