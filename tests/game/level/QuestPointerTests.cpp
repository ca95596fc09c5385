#include "host/core/Transform.h"
#include "host/render/Camera.h"
#include "host/render/Screen.h"
#include "host/testing/World.h"
#include "host/ui/Canvas.h"
#include "host/ui/UiFactory.h"
#include "level/MissionWaypoint.h"
#include "level/QuestPointer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A 1080 x 1920 screen, a main camera at the origin looking along +z, and the pointer on a canvas
// over the whole screen.
struct PointerScene {
    host::testing::World world;
    host::Camera* camera = nullptr;
    QuestPointer* pointer = nullptr;
    host::Image* image = nullptr;

    PointerScene() {
        host::Screen::SetSize(1080, 1920);
        host::GameObject& cam = world.Create("Main Camera");
        cam.SetTag("MainCamera");
        camera = &cam.AddComponent<host::Camera>();
        host::Canvas& canvas = host::UiFactory::CreateCanvas(world.GetScene());
        image = &host::UiFactory::CreateImage(canvas.GetTransform(), "Marker",
                                              host::UiLayout::Centered({0, 0}, {60, 60}));
        host::GameObject& holder = world.Create("Pointer");
        pointer = &holder.AddComponent<QuestPointer>();
        pointer->mainCamera = camera;
        pointer->arrowSprite = QuestPointer::MakeArrowSprite(64);
        pointer->crossSprite = QuestPointer::MakeCrossSprite(64);
        pointer->pointerParentTransform = host::RectTransform::Of(canvas.GetGameObject());
        pointer->pointerRectTransform = image->GetRectTransform();
        pointer->pointerImage = *image;
    }
    ~PointerScene() { host::Screen::SetSize(540, 960); }

    // A world point the camera projects to (x, y), 10 units in front or behind (mirrored).
    host::Vector3 At(float x, float y, bool behind = false) const {
        const host::Vector3 front = camera->ScreenToWorldPoint({x, y, 10});
        return behind ? host::Vector3{-front.x, -front.y, -front.z} : front;
    }
    // The marker's place on the screen in pixels.
    host::Vector2 Marker() const {
        const host::Vector3 p = image->GetTransform().Position();
        return {p.x, p.y};
    }
};

} // namespace

TEST(QuestPointer, ArrowInTheBorderBandAndCrossAboveATargetInside) {
    struct Case {
        const char* name;
        host::Vector2 screen;
        bool behind;
        bool arrow;
        host::Vector2 marker;
    };
    // Behind the camera the raw point is mirrored through the centre (540, 960); the arrow goes
    // where the direction centre -> mirrored point meets the band.
    const Case cases[] = {
        {"off the left edge", {50, 900}, false, true, {75, 900}},
        {"on the border line counts as outside", {74.999f, 900}, false, true, {75, 900}},
        {"inside: the cross stands above", {540, 960}, false, false, {525, 1035}},
        {"behind, raw (500, 800): up and right", {500, 800}, true, true, {540 + 40 * 885.0f / 160, 1845}},
        {"behind, raw right of centre: left band", {900, 960}, true, true, {75, 960}},
        {"straight behind: the bottom band", {540, 960}, true, true, {540, 75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointerScene s;
        s.pointer->Show(s.At(c.screen.x, c.screen.y, c.behind));
        s.world.Step();
        EXPECT_EQ(s.image->GetSprite(), c.arrow ? s.pointer->arrowSprite : s.pointer->crossSprite);
        EXPECT_NEAR(s.Marker().x, c.marker.x, 0.5f);
        EXPECT_NEAR(s.Marker().y, c.marker.y, 0.5f);
        EXPECT_TRUE(s.image->GetGameObject().ActiveSelf());
        if (c.arrow) {
            // The arrow points from the screen's centre towards where it stands.
            const float expected =
                QuestPointer::GetAngleFromVectorFloat({c.marker.x - 540, c.marker.y - 960, 0});
            EXPECT_NEAR(s.image->GetTransform().LocalEulerAngles().z, expected, 0.1f);
        }
    }
}

TEST(QuestPointer, AMissingSpriteHidesTheMarkerForItsBranch) {
    PointerScene s;
    s.pointer->arrowSprite = nullptr;
    s.pointer->Show(s.At(540, 960));
    s.world.Step();
    EXPECT_TRUE(s.image->GetGameObject().ActiveSelf()) << "the cross is still there";
    s.pointer->Show(s.At(10, 10));
    s.world.Step();
    EXPECT_FALSE(s.image->GetGameObject().ActiveSelf());
}

TEST(QuestPointer, AnglesOfDirections) {
    struct Case {
        host::Vector3 dir;
        float angle;
    };
    const Case cases[] = {
        {{0, -1, 0}, 270}, {{-1, 0, 0}, 180}, {{0, 0, 0}, 0}, {{1, 1, 0}, 45}, {{0, 0, 5}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dir.x) + "," + std::to_string(c.dir.y));
        EXPECT_NEAR(QuestPointer::GetAngleFromVectorFloat(c.dir), c.angle, 1e-3f);
    }
}

TEST(QuestPointer, TheGeneratedArrowPointsAlongPlusX) {
    auto sprite = QuestPointer::MakeArrowSprite(64);
    ASSERT_NE(sprite, nullptr);
    const host::Texture2D& t = *sprite->texture;
    // The head is the widest part of the arrow and its tip the rightmost: the widest column lies
    // right of the centre, and the rightmost opaque pixels sit on the middle row.
    int widest = -1, widestCount = 0, tipColumn = -1;
    double tipRow = 0;
    for (int x = 0; x < t.Width(); ++x) {
        int count = 0;
        double rows = 0;
        for (int y = 0; y < t.Height(); ++y)
            if (t.GetPixel(x, y).a > 128) {
                ++count;
                rows += y;
            }
        if (count > widestCount) widest = x, widestCount = count;
        if (count > 0) tipColumn = x, tipRow = rows / count;
    }
    const double centre = (t.Width() - 1) / 2.0;
    EXPECT_GT(widest, centre);
    EXPECT_GT(widestCount, t.Height() * 3 / 4);
    EXPECT_GT(tipColumn, t.Width() * 9 / 10);
    EXPECT_NEAR(tipRow, centre, 1.0);
}

TEST(MissionWaypoint, HeldInsideTheScreenAndFlippedWhenBehind) {
    struct Case {
        const char* name;
        host::Vector2 screen;
        bool behind;
        host::Vector2 marker;
    };
    // The 60 x 60 marker keeps 30 pixels from every edge.
    const Case cases[] = {
        {"in front, inside", {300, 700}, false, {300, 700}},
        {"in front, off the right", {1500, 700}, false, {1050, 700}},
        {"behind, projected left of centre: right edge", {200, 700}, true, {1050, 700}},
        {"behind, projected right of centre: left edge", {900, 2500}, true, {30, 1890}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointerScene s;
        s.pointer->GetGameObject().SetActive(false);
        host::GameObject& viewer = s.world.Create("Viewer");
        auto& waypoint = viewer.AddComponent<MissionWaypoint>();
        host::GameObject& target = s.world.Create("Target");
        // The point through the camera opposite a front one projects onto the same pixel: the
        // cases name that raw projection.
        const host::Vector3 front = s.camera->ScreenToWorldPoint({c.screen.x, c.screen.y, 10});
        target.GetTransform().SetPosition(c.behind ? host::Vector3{-front.x, -front.y, -front.z} : front);
        waypoint.img = *s.image;
        waypoint.target = target.GetTransform();
        s.world.Step();
        const host::Vector3 p = s.image->GetTransform().LocalPosition();
        EXPECT_NEAR(p.x, c.marker.x, 0.5f);
        EXPECT_NEAR(p.y, c.marker.y, 0.5f);
    }
}
