/*
 * Checks the triangles that images hand to the overlay draw list, and which element the pointer
 * finds. Each test places elements on a canvas, sets sprite, fill, colour or mask, has the list
 * built, and then measures it: signed area, coverage of single points, corner positions, texture
 * coordinates and batches. Every three vertices form a triangle. For a plain rectangle vertex 0 is
 * the bottom left and vertex 2 the top right, which many checks rely on.
 */
#include "UiFixture.h"

#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/RawImage.h"
#include "host/ui/ShapeSprites.h"

#include <cmath>

using namespace host;
using uitest::Box;

namespace {

class ImageTest : public uitest::UiTest {
protected:
    // A 200 x 100 image with its bottom left at (100, 100) on the screen (scale 1).
    Image& MakeImage(Transform* parent = nullptr) {
        GameObject& o = Element("Image", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100}}, parent);
        return o.AddComponent<Image>();
    }
    // Half the cross product of two sides, summed with its sign. Counter-clockwise triangles add
    // and clockwise ones subtract, so a wrongly wound or overlapping triangle shows up as a wrong
    // total. The loop tests i + 2 rather than size - 2, which would wrap round for an empty list.
    static float Area(const OverlayDrawList& list) {
        float area = 0;
        const auto& v = list.Vertices();
        for (size_t i = 0; i + 2 < v.size(); i += 3) {
            Vector2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
            area += ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        }
        return area;
    }
    // A point is inside when it lies to the left of all three edges, or on one. This holds for
    // counter-clockwise triangles; one wound the other way doesn't count as covering its inside.
    static bool Covers(const OverlayDrawList& list, Vector2 p) {
        const auto& v = list.Vertices();
        for (size_t i = 0; i + 2 < v.size(); i += 3) {
            auto side = [&](Vector2 a, Vector2 b) {
                return (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
            };
            if (side(v[i].position, v[i + 1].position) >= 0 &&
                side(v[i + 1].position, v[i + 2].position) >= 0 &&
                side(v[i + 2].position, v[i].position) >= 0)
                return true;
        }
        return false;
    }
    // A point of the image at an angle (degrees, counter-clockwise from +x) from its centre, in
    // the rectangle's normalised space (as the sweep measures it).
    static Vector2 AtAngle(float degrees, float radius = 0.8f) {
        // Works in a square reaching from -1 to 1, then stretches it to the half sizes 100 and 50.
        // Dividing by the larger component puts the point on a square ring instead of a circle, so
        // it stays at 0.8 of the way to the edge at any angle. 45 degrees gives (280, 190), on the
        // line to the corner.
        float c = std::cos(degrees * Mathf::Deg2Rad), s = std::sin(degrees * Mathf::Deg2Rad);
        float t = radius / std::max(std::fabs(c), std::fabs(s));
        return {200 + c * t * 100, 150 + s * t * 50};
    }
};

TEST_F(ImageTest, RadialFillSweepsFromItsOriginByTheFillAmount) {
    Image& img = MakeImage();
    img.SetType(Image::Type::Filled);
    img.SetFillMethod(Image::FillMethod::Radial360);
    struct Case {
        const char* name;
        Image::Origin origin;
        bool clockwise;
        float amount;
        float startDegrees; // where the origin edge's middle is
    };
    const Case cases[] = {
        {"empty", Image::Origin::Bottom, true, 0, -90},
        {"an eighth from the bottom, clockwise", Image::Origin::Bottom, true, 0.125f, -90},
        {"a quarter from the bottom, clockwise", Image::Origin::Bottom, true, 0.25f, -90},
        {"a third from the top, counter-clockwise", Image::Origin::Top, false, 1 / 3.0f, 90},
        {"half from the right, clockwise", Image::Origin::Right, true, 0.5f, 0},
        {"most from the left, counter-clockwise", Image::Origin::Left, false, 0.9f, 180},
        {"full", Image::Origin::Bottom, true, 1, -90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        img.SetFillOrigin(c.origin);
        img.SetFillClockwise(c.clockwise);
        img.SetFillAmount(c.amount);
        const OverlayDrawList& list = Draw();
        const float dir = c.clockwise ? -1.0f : 1.0f;
        // For an eighth from the bottom, clockwise: -90 - 45 = -135, the line to the bottom left
        // corner. The probes then lie at -132, which is drawn, and -138, which is not.
        const float end = c.startDegrees + dir * c.amount * 360;
        // The edge of the sweep sits at amount x 360 degrees: just inside is drawn, just past is not.
        if (c.amount > 0) {
            EXPECT_TRUE(Covers(list, AtAngle(end - dir * 3)));
        }
        // A full sweep ends where it began, so there is no undrawn side to probe.
        if (c.amount < 1) {
            EXPECT_FALSE(Covers(list, AtAngle(end + dir * 3)));
        }
        // The probe lies 2 degrees past the start, so the sweep must be wider than that; 0.02 is
        // already 7.2 degrees.
        if (c.amount > 0.02f) {
            EXPECT_TRUE(Covers(list, AtAngle(c.startDegrees + dir * 2)));
        }
        // By symmetry, whole eighths cover that share of the area.
        float eighths = c.amount * 8;
        // Lines at multiples of 45 degrees cut the square into eight equal triangles, and
        // stretching keeps their shares. An eighth is 2500 of the 20000 pixels; a third or nine
        // tenths doesn't fall on such a line and is left to the probes.
        if (std::fabs(eighths - std::round(eighths)) < 1e-4f) {
            EXPECT_NEAR(Area(list), c.amount * 200 * 100, 0.5f);
        }
    }
}

TEST_F(ImageTest, BarFillsCropTheRectangleAndTheSprite) {
    Image& img = MakeImage();
    img.SetSprite(ShapeSprites::RoundedBox(64, 32, 8));
    img.SetType(Image::Type::Filled);
    struct Case {
        const char* name;
        Image::FillMethod method;
        Image::Origin origin;
        Rect screen, uv;
    };
    // 0.3 of the 200 x 100 image is 60 across or 30 up. Filling from the right or the top moves
    // the near edge too: 300 - 60 = 240 and 200 - 30 = 170. The texture is cut by the same share,
    // so the sprite is cropped and not squeezed.
    const Case cases[] = {
        {"from the left",
         Image::FillMethod::Horizontal,
         Image::Origin::Left,
         {100, 100, 60, 100},
         {0, 0, 0.3f, 1}},
        {"from the right",
         Image::FillMethod::Horizontal,
         Image::Origin::Right,
         {240, 100, 60, 100},
         {0.7f, 0, 0.3f, 1}},
        {"from the bottom",
         Image::FillMethod::Vertical,
         Image::Origin::Bottom,
         {100, 100, 200, 30},
         {0, 0, 1, 0.3f}},
        {"from the top",
         Image::FillMethod::Vertical,
         Image::Origin::Top,
         {100, 170, 200, 30},
         {0, 0.7f, 1, 0.3f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        img.SetFillMethod(c.method);
        img.SetFillOrigin(c.origin);
        img.SetFillAmount(0.3f);
        const OverlayDrawList& list = Draw();
        // One rectangle of two triangles, which is what makes vertices 0 and 2 opposite corners.
        ASSERT_EQ(list.Vertices().size(), 6u);
        const OverlayVertex& bl = list.Vertices()[0];
        const OverlayVertex& tr = list.Vertices()[2];
        uitest::ExpectRectNear(
            {bl.position.x, bl.position.y, tr.position.x - bl.position.x, tr.position.y - bl.position.y},
            c.screen, 0.01f);
        uitest::ExpectRectNear({bl.uv.x, bl.uv.y, tr.uv.x - bl.uv.x, tr.uv.y - bl.uv.y}, c.uv, 1e-5f);
        EXPECT_EQ(list.Batches()[0].texture, img.GetSprite()->texture.get());
    }
}

TEST_F(ImageTest, SlicedImagesKeepTheirBordersAndShrinkThemWhenTooSmall) {
    Image& img = MakeImage();
    img.SetSprite(ShapeSprites::RoundedBox(64, 64, 16)); // borders of 16
    img.SetType(Image::Type::Sliced);
    const OverlayDrawList& list = Draw();
    // Nine slices of two triangles each.
    ASSERT_EQ(list.TriangleCount(), 18u);
    // The bottom left slice is 16 x 16 pixels of screen and of texture.
    const OverlayVertex& bl = list.Vertices()[0];
    const OverlayVertex& tr = list.Vertices()[2];
    EXPECT_EQ(tr.position - bl.position, Vector2(16, 16));
    // 16 of the texture's 64 pixels are a quarter in each direction.
    EXPECT_EQ(tr.uv - bl.uv, Vector2(0.25f, 0.25f));
    EXPECT_NEAR(Area(list), 200 * 100, 0.5f);

    // Two borders of 16 need 32 pixels but just 20 are there, so each shrinks to 10 and they meet
    // without overlapping; the area check would notice if they did overlap.
    img.GetRectTransform().SetSizeDelta({20, 100});
    const OverlayDrawList& small = Draw();
    EXPECT_NEAR(small.Vertices()[2].position.x - small.Vertices()[0].position.x, 10, 1e-4f);
    EXPECT_NEAR(Area(small), 20 * 100, 0.5f);

    img.GetRectTransform().SetSizeDelta({200, 100});
    img.SetFillCenter(false);
    // Without the centre eight slices are left. The hole is 200 - 32 = 168 by 100 - 32 = 68
    // pixels.
    EXPECT_EQ(Draw().TriangleCount(), 16u);
    EXPECT_NEAR(Area(Draw()), 200 * 100 - 168 * 68, 0.5f);
}

TEST_F(ImageTest, TheDrawListFollowsTheTreeAndBatchesByTexture) {
    // Both images must share this one sprite: equal textures next to each other in the tree are
    // what lets them join in a single batch.
    auto disc = ShapeSprites::Disc(32);
    Image& a = MakeImage();
    a.SetSprite(disc);
    Image& b = MakeImage();
    b.SetSprite(disc);
    GameObject& group = Element("Group", {});
    group.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    Image& plain = MakeImage(&group.GetTransform());
    // The group's 0.5 multiplies this alpha of 0.8, hence the 0.4 expected in the vertex colour.
    plain.SetColor({1, 0, 0, 0.8f});
    auto photo = Texture2D::Create(8, 8, "Photo");
    GameObject& rawObject = Element("Photo", {});
    RawImage& raw = rawObject.AddComponent<RawImage>();
    raw.SetTexture(photo);
    raw.SetUvRect({0.5f, 0, 0.5f, 1});
    Image& hidden = MakeImage();
    hidden.SetAlpha(0);

    const OverlayDrawList& list = Draw();
    EXPECT_EQ(list.Width(), 1080);
    EXPECT_EQ(list.Height(), 1920);
    ASSERT_EQ(list.Batches().size(), 3u);
    EXPECT_EQ(list.Batches()[0].texture, disc->texture.get());
    // Two rectangles of six vertices. The untextured one then takes 12 to 17, so the photo begins
    // at 18.
    EXPECT_EQ(list.Batches()[0].vertexCount, 12u);
    EXPECT_EQ(list.Batches()[1].texture, nullptr);
    EXPECT_EQ(list.Batches()[2].texture, photo.get());
    EXPECT_EQ(list.Batches()[2].firstVertex, 18u);
    EXPECT_EQ(list.Vertices()[12].color, Color32::From(Color(1, 0, 0, 0.4f)));
    // The bottom left of the UV rectangle set above, which starts halfway across the texture.
    EXPECT_EQ(list.Vertices()[18].uv, Vector2(0.5f, 0));
    EXPECT_EQ(list.Vertices().size(), 24u); // the transparent image adds nothing
}

TEST_F(ImageTest, RotatedAndScaledElementsDrawTheirCornersWhereTheTransformPutsThem) {
    GameObject& o = Element("Arrow", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {500, 500}, {100, 40}});
    o.AddComponent<Image>().SetSprite(ShapeSprites::Arrow(32));
    // A quarter turn and a doubling in both directions: no edge stays where it was, while the area
    // grows by 2 x 2.
    o.GetTransform().SetLocalEulerAngles({0, 0, 90});
    o.GetTransform().SetLocalScale({2, 2, 1});
    const OverlayDrawList& list = Draw();
    ASSERT_EQ(list.Vertices().size(), 6u);
    auto corners = RectTransform::Of(o).GetWorldCorners();
    EXPECT_NEAR(list.Vertices()[0].position.x, corners[0].x, 1e-3f);
    EXPECT_NEAR(list.Vertices()[0].position.y, corners[0].y, 1e-3f);
    // The magnitude is enough here, so this check doesn't depend on the winding.
    EXPECT_NEAR(std::fabs(Area(list)), 100 * 40 * 4, 0.5f);
}

} // namespace

namespace {

TEST_F(ImageTest, WorldSpaceCanvasesAreDrawnThroughTheCamera) {
    // The same shape as the camera's 540 / 960 aspect below, so a unit is equally long in both
    // directions on the screen.
    Screen::SetSize(540, 960);
    GameObject& labelCanvas = world.Create("Name canvas");
    Canvas& wc = labelCanvas.AddComponent<Canvas>();
    wc.SetRenderMode(Canvas::RenderMode::WorldSpace);
    labelCanvas.GetTransform().SetPosition({0, 0, 10});
    // At 0.01 the flag of 200 x 100 becomes 2 x 1 world units.
    labelCanvas.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
    GameObject& flag = Element("Flag", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
                               &labelCanvas.GetTransform());
    flag.AddComponent<Image>().SetColor(Color::red());
    MakeImage(); // a screen element, drawn over the world canvas

    EXPECT_EQ(Draw().Vertices().size(), 6u); // no camera yet: only the screen element
    UiSystem& ui = world.GetScene().GetSystem<UiSystem>();
    // A camera at the origin looking along +z.
    const Matrix4x4 camera = Matrix4x4::Perspective(60, 540.0f / 960.0f, 0.1f, 100);
    const OverlayDrawList& list = ui.BuildOverlay(Screen::Width(), Screen::Height(), &camera);
    ASSERT_EQ(list.Vertices().size(), 12u);
    EXPECT_EQ(list.Vertices()[0].color, Color32::From(Color::red())); // under the screen element
    // The world canvas comes first in the list, so these are the flag's corners.
    const Vector2 bl = list.Vertices()[0].position, tr = list.Vertices()[2].position;
    // 1 unit high at distance 10 with a 60 degree view: 960 / (20 tan 30) pixels.
    const float height = 960.0f / (20.0f * std::tan(30 * Mathf::Deg2Rad));
    EXPECT_NEAR(tr.y - bl.y, height, 0.1f);
    EXPECT_NEAR((tr.x - bl.x), 2 * height, 0.1f);
    EXPECT_NEAR((bl.x + tr.x) * 0.5f, 270, 0.01f);
    EXPECT_NEAR((bl.y + tr.y) * 0.5f, 480, 0.01f);
    // The pointer does not act on it.
    EXPECT_EQ(ui.Raycast({270, 480}), nullptr);
    // Behind the camera it is left out.
    labelCanvas.GetTransform().SetPosition({0, 0, -10});
    // The six vertices left are those of the screen element.
    EXPECT_EQ(ui.BuildOverlay(Screen::Width(), Screen::Height(), &camera).Vertices().size(), 6u);
}

} // namespace

#include "host/ui/RectMask.h"

namespace {

TEST_F(ImageTest, AMaskCutsWhatLiesBelowItAndThePointerWithIt) {
    // A 200 x 200 list panel at (100, 100) with a mask; a row 400 wide from x = 0, half above the panel.
    GameObject& panel = Element("Panel", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200}});
    panel.AddComponent<RectMask>();
    // Positions count from the panel's corner: -100 puts the left edge at screen x = 0, and 150
    // puts the bottom at 250. The row spans 250 to 350, and the panel's top at 300 halves it.
    GameObject& row =
        Element("Row", {{0, 0}, {0, 0}, {0, 0}, {-100, 150}, {400, 100}}, &panel.GetTransform());
    Image& rowImage = row.AddComponent<Image>();
    rowImage.SetSprite(ShapeSprites::RoundedBox(64, 64, 4));
    // Starts at screen y = 400, wholly above the panel, so it must add no triangles; the area
    // check below would show them.
    GameObject& gone = Element("Gone", {{0, 0}, {0, 0}, {0, 0}, {0, 300}, {100, 100}}, &panel.GetTransform());
    gone.AddComponent<Image>();

    const OverlayDrawList& list = Draw();
    EXPECT_NEAR(Area(list), 200 * 50, 0.5f); // only the row's part inside the panel
    float minX = 1e9f, maxX = -1e9f, maxY = -1e9f, minU = 1e9f;
    // Gathers the bounds over all vertices, so the checks don't depend on how many triangles the
    // cutting leaves or on their order. The left cut at x = 100 is a quarter along the 400 wide
    // row, hence a smallest u of 0.25.
    for (const OverlayVertex& v : list.Vertices()) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        maxY = std::max(maxY, v.position.y);
        minU = std::min(minU, v.uv.x);
    }
    EXPECT_NEAR(minX, 100, 1e-3f);
    EXPECT_NEAR(maxX, 300, 1e-3f);
    EXPECT_NEAR(maxY, 300, 1e-3f);
    EXPECT_NEAR(minU, 0.25f, 1e-4f); // the texture is cut with the rectangle

    UiSystem& ui = world.GetScene().GetSystem<UiSystem>();
    world.Step();
    EXPECT_EQ(ui.Raycast({150, 280}), &rowImage);
    EXPECT_EQ(ui.Raycast({50, 280}), nullptr); // the row, but cut away
    EXPECT_EQ(ui.Raycast({50, 450}), nullptr); // the hidden element
    // With the mask off, the point that missed before hits the row again, which shows that the
    // mask alone had hidden it.
    panel.GetComponent<RectMask>()->SetEnabled(false);
    world.Step();
    EXPECT_EQ(ui.Raycast({50, 280}), &rowImage);
}

} // namespace
