/*
 * Checks how rectangles are laid out from anchors, pivot, position and size, and how they follow
 * screen size, canvas scale, reparenting and direct transform moves. Elements are created under
 * the fixture's canvas or a panel, and their screen rectangles are compared with values worked out
 * by hand. Where a test changes the screen size and then reads a layout, it steps the world first
 * so the canvas can catch up.
 */
#include "UiFixture.h"

#include "host/ui/RectTransformUtility.h"

using namespace host;
using uitest::Box;
using uitest::ExpectRectNear;

namespace {

class RectTransformTest : public uitest::UiTest {};

TEST_F(RectTransformTest, AnchorsPivotPositionAndSizeLayOutAgainstTheParent) {
    struct Case {
        const char* name;
        Box box;
        Rect screen; // on a 1080 x 1920 screen (scale 1)
    };
    // A rectangle's size is the anchor span plus the size value, and its pivot sits at the anchor
    // point plus the position. For the top right corner, the pivot lands at (1070, 1910), and
    // taking off 200 by 50 gives (870, 1860). For the stretched case, 1080 - 40 and 1920 - 40 give
    // 1040 by 1880, centred with margins of 20.
    const Case cases[] = {
        {"centred", {}, {490, 910, 100, 100}},
        {"bottom left corner", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 100}}, {10, 20, 100, 100}},
        {"top right corner", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 50}}, {870, 1860, 200, 50}},
        {"pivot away from the anchor",
         {{0.5f, 0}, {0.5f, 0}, {0, 1}, {0, 300}, {80, 40}},
         {540, 260, 80, 40}},
        {"stretched with margins", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}}, {20, 20, 1040, 1880}},
        {"bottom bar", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 100}}, {0, 30, 1080, 100}},
        {"right half, shifted", {{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {10, 0}, {0, 0}}, {550, 0, 540, 1920}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform& rt = RectTransform::Of(Element(c.name, c.box));
        ExpectRectNear(ScreenRect(rt), c.screen);
        EXPECT_EQ(rt.AnchoredPosition(), c.box.position);
    }
}

TEST_F(RectTransformTest, ChildrenLayOutInsideTheirParentsRectangle) {
    GameObject& panel = Element("Panel", {{0, 0}, {0, 0}, {0, 0}, {100, 200}, {400, 300}});
    RectTransform& child = RectTransform::Of(
        Element("Child", {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 20}}, &panel.GetTransform()));
    // The panel's top right corner is at (500, 500). The child's own corner goes 5 inside it, to
    // (495, 495), and subtracting 50 by 20 gives (445, 475).
    ExpectRectNear(ScreenRect(child), {445, 475, 50, 20});
    RectTransform& fill = RectTransform::Of(
        Element("Fill", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}}, &panel.GetTransform()));
    // GetRect is measured from the element's pivot, not the screen. With a centred pivot, 380 by
    // 280 starts at (-190, -140).
    EXPECT_EQ(fill.GetRect(), Rect(-190, -140, 380, 280));
}

TEST_F(RectTransformTest, TheLayoutScalesFromTheReferenceToAnyScreen) {
    struct Case {
        const char* name;
        int width, height;
        float scale;
    };
    // Matching width and height halfway (logarithmically), the default.
    const Case cases[] = {
        {"phone portrait, half size", 540, 960, 0.5f},
        {"reference", 1080, 1920, 1.0f},
        {"landscape window", 1920, 1080, 1.0f},
        {"tall phone", 1080, 2400, std::sqrt(1.25f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen::SetSize(c.width, c.height);
        world.Step();
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
        RectTransform& rt =
            RectTransform::Of(Element("Corner", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 50}}));
        world.Step();
        const float s = c.scale;
        // The corner is inset by 10 and the element is 200 by 50, so its left edge lies 210 units
        // from the right and its bottom 60 units from the top, each multiplied by the scale.
        ExpectRectNear(ScreenRect(rt), {c.width - 210 * s, c.height - 60 * s, 200 * s, 50 * s}, 0.02f);
        // The canvas covers the whole screen in canvas units.
        ExpectRectNear(ScreenRect(canvas->GetRectTransform()), {0, 0, float(c.width), float(c.height)},
                       0.02f);
        world.GetScene().Destroy(rt.GetGameObject());
    }
}

TEST_F(RectTransformTest, ScaleModesPickTheScreenRatio) {
    Screen::SetSize(1920, 1080); // width ratio 16/9, height ratio 9/16
    // Expand takes the smaller of the two ratios and Shrink the larger, while a match value of 0
    // follows the width alone and 1 the height alone. No frame is stepped between a setter and the
    // read, so the factor has to be up to date at once.
    canvas->SetScreenMatch(Canvas::ScreenMatch::Expand);
    EXPECT_NEAR(canvas->ScaleFactor(), 0.5625f, 1e-5f);
    canvas->SetScreenMatch(Canvas::ScreenMatch::Shrink);
    EXPECT_NEAR(canvas->ScaleFactor(), 1920.0f / 1080.0f, 1e-5f);
    canvas->SetScreenMatch(Canvas::ScreenMatch::MatchWidthOrHeight);
    canvas->SetMatchWidthOrHeight(0);
    EXPECT_NEAR(canvas->ScaleFactor(), 1920.0f / 1080.0f, 1e-5f);
    canvas->SetMatchWidthOrHeight(1);
    EXPECT_NEAR(canvas->ScaleFactor(), 0.5625f, 1e-5f);
    canvas->SetScaleMode(Canvas::ScaleMode::ConstantPixelSize);
    canvas->SetConstantScaleFactor(2);
    EXPECT_EQ(canvas->ScaleFactor(), 2.0f);
}

TEST_F(RectTransformTest, AResizedScreenCarriesAnchoredElementsAlong) {
    RectTransform& corner =
        RectTransform::Of(Element("Corner", {{1, 0}, {1, 0}, {1, 0}, {-20, 20}, {100, 100}}));
    canvas->SetScaleMode(Canvas::ScaleMode::ConstantPixelSize);
    world.Step();
    Screen::SetSize(800, 600);
    world.Step();
    // One unit is one pixel here, so the right edge is at 800 - 20 = 780 and the left at 680. The
    // size stays 100 although the screen shrank.
    ExpectRectNear(ScreenRect(corner), {680, 20, 100, 100});
    EXPECT_EQ(corner.AnchoredPosition(), Vector2(-20, 20));
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
    RectTransform& rt =
        RectTransform::Of(Element("Marker", {{1, 1}, {1, 1}, {0.5f, 0.5f}, {-100, -100}, {50, 50}}));
    // The pointer code resets the local position, then sets the anchored position.
    rt.GetTransform().SetLocalPosition({0, 0, 0});
    // Local positions count from the canvas centre, while this anchor is the top right corner,
    // (540, 960) away. A zero local position therefore reads as (-540, -960), and the anchored
    // position (-15, 75) becomes (525, 1035) locally.
    EXPECT_EQ(rt.AnchoredPosition(), Vector2(-540, -960));
    rt.SetAnchoredPosition({-15, 75});
    EXPECT_EQ(rt.GetTransform().LocalPosition(), Vector3(525, 1035, 0));
    rt.GetTransform().Translate({5, 5, 0});
    EXPECT_EQ(rt.AnchoredPosition(), Vector2(-10, 80));
}

TEST_F(RectTransformTest, ReparentingKeepsTheWorldPositionAcrossFrames) {
    GameObject& panel = Element("Panel", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {300, 300}});
    GameObject& icon = Element("Coin", {{1, 1}, {1, 1}, {0.5f, 0.5f}, {-200, -300}, {40, 40}});
    const Vector3 before = icon.GetTransform().Position();
    icon.GetTransform().SetParent(&panel.GetTransform(), true);
    icon.GetTransform().SetAsFirstSibling();
    // Stepping two frames gives the layout a chance to run again after the new parent is set, so
    // an element that drifts later is caught too.
    world.Step(2);
    EXPECT_EQ(icon.GetTransform().Position(), before);
}

TEST_F(RectTransformTest, OffsetsSetTheCornersAgainstTheAnchors) {
    // The uneven pivot shows that offsets do not depend on it: they measure the lower left corner
    // from the minimum anchor and the upper right corner from the maximum anchor. Here that gives
    // corners (10, 20) and (1050, 1880).
    RectTransform& rt = RectTransform::Of(Element("Panel", {{0, 0}, {1, 1}, {0.3f, 0.7f}, {0, 0}, {0, 0}}));
    rt.SetOffsetMin({10, 20});
    rt.SetOffsetMax({-30, -40});
    ExpectRectNear(ScreenRect(rt), {10, 20, 1040, 1860});
    EXPECT_EQ(rt.OffsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt.OffsetMax(), Vector2(-30, -40));
    // Under stretched anchors, a width of 500 needs a size value of 500 - 1080 = -580, so the call
    // has to allow for the anchor span.
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
    EXPECT_NEAR(rt.GetRect().width, 500, 1e-3f);
}

TEST_F(RectTransformTest, ScreenPointsConvertIntoTheRectanglesOwnSpace) {
    Screen::SetSize(540, 960); // scale 0.5
    world.Step();
    RectTransform& rt = RectTransform::Of(Element("Pad", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200}}));
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {60, 80}, nullptr, local));
    // At scale 0.5 the pad starts at pixel (50, 50). The point (60, 80) is (10, 30) pixels inside,
    // which is (20, 60) in the pad's units; x 49 is one pixel outside.
    EXPECT_EQ(local, Vector2(20, 60));
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {60, 80}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {49, 80}));

    // A rotated element (the pointer arrow turns by -90 degrees about z).
    rt.GetTransform().SetLocalEulerAngles({0, 0, -90});
    // Takes local points to the world and back through the rotated element. The second point has a
    // negative x and so lies outside the rectangle, yet the conversion must still succeed.
    for (Vector2 p : {Vector2{30, 40}, Vector2{-12.5f, 170}}) {
        Vector3 world3 = rt.GetTransform().TransformPoint({p.x, p.y, 0});
        ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {world3.x, world3.y},
                                                                             nullptr, local));
        EXPECT_NEAR(local.x, p.x, 1e-3f);
        EXPECT_NEAR(local.y, p.y, 1e-3f);
    }
}

} // namespace
