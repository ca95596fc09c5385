/*
 * Checks generated shape sprites by sampling the alpha of their textures at a few chosen points. A
 * table pairs each shape with points that must be solid or empty, and a second test looks at
 * slicing borders, soft edges and a negative size. Points are given as fractions of the texture,
 * so they do not depend on its size.
 */
#include "host/ui/ShapeSprites.h"

#include <gtest/gtest.h>

#include <functional>

using namespace host;

namespace {

// Maps fractions from 0 up to, but not including, 1 to a texel; v grows upwards. An alpha from 30
// to 200 satisfies neither this nor Clear, so a probe on a soft edge fails whichever way it is
// declared.
bool Opaque(const Sprite& s, float u, float v) {
    const Texture2D& t = *s.texture;
    return t.GetPixel(int(u * t.Width()), int(v * t.Height())).a > 200;
}
bool Clear(const Sprite& s, float u, float v) {
    const Texture2D& t = *s.texture;
    return t.GetPixel(int(u * t.Width()), int(v * t.Height())).a < 30;
}

TEST(ShapeSprites, EachShapeCoversWhatItsNameSays) {
    struct Probe {
        float u, v;
        bool opaque;
    };
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Sprite>()> make;
        std::vector<Probe> probes;
    };
    // The probes sit well away from edges. For the ring, 0.95 of 64 is texel 60, inside the outer
    // 8 texels, while the centre must be empty.
    const Case cases[] = {
        {"disc",
         [] { return ShapeSprites::Disc(64); },
         {{0.5f, 0.5f, true}, {0.9f, 0.5f, true}, {0.03f, 0.03f, false}}},
        {"ring",
         [] { return ShapeSprites::Ring(64, 8); },
         {{0.5f, 0.5f, false}, {0.95f, 0.5f, true}, {0.03f, 0.03f, false}}},
        {"rounded box",
         [] { return ShapeSprites::RoundedBox(64, 32, 10); },
         {{0.5f, 0.5f, true}, {0.5f, 0.98f, true}, {0.01f, 0.02f, false}, {0.99f, 0.97f, false}}},
        {"arrow (up)",
         [] { return ShapeSprites::Arrow(64); },
         {{0.5f, 0.9f, true},
          {0.5f, 0.1f, true},
          {0.1f, 0.9f, false},
          {0.1f, 0.2f, false},
          {0.9f, 0.2f, false}}},
        {"cross",
         [] { return ShapeSprites::Cross(64, 10); },
         {{0.5f, 0.5f, true},
          {0.1f, 0.1f, true},
          {0.9f, 0.9f, true},
          {0.5f, 0.05f, false},
          {0.05f, 0.5f, false}}},
        {"check mark",
         [] { return ShapeSprites::CheckMark(64, 8); },
         {{0.38f, 0.05f, true}, {0.9f, 0.9f, true}, {0.1f, 0.9f, false}, {0.9f, 0.1f, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Sprite> s = c.make();
        ASSERT_TRUE(s && s->texture);
        EXPECT_EQ(s->rect.width, float(s->texture->Width()));
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(testing::Message() << "at " << p.u << ", " << p.v);
            EXPECT_TRUE(p.opaque ? Opaque(*s, p.u, p.v) : Clear(*s, p.u, p.v));
        }
        // White everywhere, so an image's colour tints the shape.
        EXPECT_EQ(s->texture->GetPixel(s->texture->Width() / 2, s->texture->Height() / 2).r, 255);
    }
}

TEST(ShapeSprites, ARoundedBoxSlicesOnItsCornerRadiusAndEdgesAreSoft) {
    std::shared_ptr<Sprite> box = ShapeSprites::RoundedBox(40, 40, 9.5f);
    // A radius of 9.5 is rounded up to a border of 10 whole texels, so the curved part stays
    // inside the corner slices.
    EXPECT_EQ(box->border.x, 10);
    EXPECT_EQ(box->border.w, 10);
    std::shared_ptr<Sprite> disc = ShapeSprites::Disc(64);
    int partial = 0;
    for (int x = 0; x < 64; ++x) {
        uint8_t a = disc->texture->GetPixel(x, 40).a;
        partial += a > 0 && a < 255;
    }
    EXPECT_GE(partial, 2); // one soft pixel at each edge of the row
    // A negative size still yields a texture, one texel wide.
    EXPECT_EQ(ShapeSprites::Disc(-3)->texture->Width(), 1);
}

} // namespace
