/*
 * Checks that LevelBuilder::Build turns a LevelLayout into scene objects that agree with it, and
 * that the main camera's angle follows the screen's shape. The builder tests take the arena from
 * TheArena() or the hand-written SmallLayout(), pass it through BuildAndStep() into a fresh World,
 * and compare the returned LevelBuild and the answers of physics and navigation with the layout's
 * numbers. The PortraitFraming tests check the angle first as a plain calculation and then through
 * a built camera. The screen size is shared between worlds, so tests that depend on it set it
 * themselves.
 */
#include "scene/LevelBuilder.h"

#include "host/core/Layers.h"
#include "host/core/Scene.h"
#include "host/navigation/NavigationSystem.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/Physics.h"
#include "host/render/Camera.h"
#include "host/render/Material.h"
#include "host/render/MeshRenderer.h"
#include "host/render/Screen.h"
#include "host/testing/World.h"
#include "presentation/PortraitFraming.h"
#include "tests/game/scene/TheArena.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using host::Vector3;

// A 20 x 30 floor with a wall across its middle (open at both ends) and a partition turned a
// quarter round, so that it runs along z.
LevelLayout SmallLayout() {
    LevelLayout l;
    l.name = "Small";
    l.floor = {20, 30, 0.5f};
    l.walls = {{"Middle", {0, 1.5f, 0}, {10, 3, 0.5f}, 0}};
    l.partitions = {{"Turned", {0, 0.5f, 8}, {6, 1, 0.4f}, 90}};
    for (int i = 0; i < 6; ++i) {
        LevelLayout::Camera c;
        c.index = i;
        c.position = {-8.0f + 3 * i, 0, -12};
        c.heading = 10.0f * i;
        c.height = 3;
        c.pitch = 25;
        c.fieldOfView = 40 + i;
        c.nearClip = 0.1f;
        c.farClip = 80;
        c.viewHeight = 0.5f;
        c.viewRadius = 10;
        c.viewAngle = 60;
        c.meshResolution = 0.5f;
        c.edgeResolveIterations = 4;
        c.edgeDstThreshold = 0.5f;
        c.obstacleMask = {"Wall"};
        l.cameras.push_back(c);
        l.startPositions.push_back({-5.0f + 2 * i, 0, -13});
    }
    l.screen = {{0, 6, 16}, {15, 0, 0}, {9.6f, 5.4f}};
    l.mainCamera = {{0, 15, -11}, {36, 0, 0}, 60, 50, 0.3f, 150, 8};
    l.obstacles = {{LevelLayout::Obstacle::Shape::Ball, {6, 0.5f, 5}, {}, 0.5f, 0}};
    l.colors = {host::Color::FromHex(0xe9dfc4), host::Color::FromHex(0x4f6d8f),
                host::Color::FromHex(0xf2a541), host::Color::FromHex(0x2b2b30),
                host::Color::FromHex(0x1c1e24), host::Color::FromHex(0x4cc9f066, true)};
    return l;
}

// The scene as the game builds it: while loading, then one frame so that colliders are in the
// physics world and cameras are enabled.
LevelBuild BuildAndStep(host::testing::World& w, const LevelLayout& layout) {
    w.GetScene().BeginLoad();
    LevelBuild b = LevelBuilder::Build(w.GetScene(), layout);
    w.GetScene().EndLoad();
    w.Step();
    return b;
}

// Heading in degrees as the layout counts it: 0 looks along +z and 90 along +x, hence atan2 with x
// first. The y part plays no role, so a camera pitched down keeps its heading. The result lies
// between -180 and 180.
float HeadingOf(Vector3 v) {
    return std::atan2(v.x, v.z) * host::Mathf::Rad2Deg;
}
// Takes the difference modulo a full turn, so that one direction written in two ways compares as
// equal. For 350 against 10 the difference is 340, its remainder is -20 and the result is 20.
float AngleBetweenHeadings(float a, float b) {
    return std::fabs(std::remainder(a - b, 360.0f));
}

TEST(LevelBuilder, TheArenaHasSixInactiveRigsWithTheLayoutsCamerasInIndexOrder) {
    host::testing::World w;
    const LevelLayout& arena = TheArena();
    LevelBuild b = BuildAndStep(w, arena);
    ASSERT_EQ(b.cameras.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const LevelBuild::CameraRig& r = b.cameras[static_cast<size_t>(i)];
        const LevelLayout::Camera& c = arena.cameras[static_cast<size_t>(i)];
        EXPECT_EQ(r.values.index, i);
        ASSERT_TRUE(r.rig && r.camera && r.view);
        EXPECT_FALSE(r.rig->ActiveSelf());
        EXPECT_FALSE(r.camera->IsActiveAndEnabled());
        // The camera manager switches the camera's parent: it must be the rig, the view beside it.
        EXPECT_EQ(r.camera->GetTransform().Parent(), &r.rig->GetTransform());
        EXPECT_EQ(r.view->GetTransform().Parent(), &r.rig->GetTransform());

        EXPECT_FLOAT_EQ(r.camera->FieldOfView(), c.fieldOfView);
        EXPECT_FLOAT_EQ(r.camera->NearClipPlane(), c.nearClip);
        EXPECT_FLOAT_EQ(r.camera->FarClipPlane(), c.farClip);
        const host::Transform& eye = r.camera->GetTransform();
        EXPECT_NEAR((eye.Position() - (c.position + Vector3{0, c.height, 0})).Magnitude(), 0, 1e-4f);
        // Looking down by the pitch makes the forward vector's y equal to -sin(pitch), so asin(-y)
        // gives the pitch back: at 25 degrees y is about -0.42.
        EXPECT_NEAR(std::asin(-eye.Forward().y) * host::Mathf::Rad2Deg, c.pitch, 1e-3f);
        EXPECT_LT(AngleBetweenHeadings(HeadingOf(eye.Forward()), c.heading), 1e-3f);

        const host::Transform& view = r.view->GetTransform();
        EXPECT_EQ(r.view->Layer(), host::Layers::NameToLayer("FOV"));
        EXPECT_NEAR(view.Position().y, c.viewHeight, 1e-5f);
        EXPECT_NEAR(view.Forward().y, 0, 1e-5f); // flat
        EXPECT_LT(AngleBetweenHeadings(HeadingOf(view.Forward()), c.heading), 1e-3f);
        EXPECT_FLOAT_EQ(r.values.viewAngle, c.viewAngle);
        EXPECT_EQ(r.values.obstacleMask, c.obstacleMask);
    }
}

TEST(LevelBuilder, TheArenasWallsAndPartitionsAreStaticBoxesOnTheWallLayer) {
    host::testing::World w;
    const LevelLayout& arena = TheArena();
    LevelBuild b = BuildAndStep(w, arena);
    ASSERT_EQ(b.walls.size(), arena.walls.size());
    ASSERT_EQ(b.partitions.size(), arena.partitions.size());
    const int wall = host::Layers::NameToLayer("Wall");
    for (const auto* list : {&b.walls, &b.partitions}) {
        for (const auto& box : *list) {
            ASSERT_TRUE(box);
            SCOPED_TRACE(box->GetGameObject().Name());
            EXPECT_EQ(box->GetGameObject().Layer(), wall);
            EXPECT_TRUE(box->GetComponent<host::MeshRenderer>());
        }
    }
    // A ray towards the north wall, over the partitions and clear of the pillar, stops at its face.
    const LevelLayout::Box& north = arena.walls[0];
    host::RaycastHit hit;
    ASSERT_TRUE(host::Physics::Raycast({16, 2, 0}, {0, 0, 1}, hit, 100, host::Layers::GetMask({"Wall"})));
    // The ray comes from smaller z, so it meets the near face, half the thickness before the
    // centre. This relies on arena.walls[0] being the north wall and standing unturned; reordering
    // the arena's walls breaks the check.
    EXPECT_NEAR(hit.point.z, north.center.z - north.size.z * 0.5f, 1e-3f);
}

TEST(LevelBuilder, TheArenasNavMeshJoinsTheStartsAndEveryCamerasView) {
    host::testing::World w;
    const LevelLayout& arena = TheArena();
    LevelBuild b = BuildAndStep(w, arena);
    auto& nav = w.GetScene().GetSystem<host::NavigationSystem>();
    const Vector3 from = b.startPositions[0];
    float length = 0;
    // Paths from the first start to each of the others are enough to show that all starts are
    // joined, since any two can be linked through the first.
    for (size_t i = 1; i < b.startPositions.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(nav.PathLength(from, b.startPositions[i], length));
    }
    for (const LevelBuild::CameraRig& r : b.cameras) {
        SCOPED_TRACE(r.values.index);
        // Half way out along the middle of the view.
        const host::Transform& view = r.view->GetTransform();
        // With a viewRadius of 10 the point lies 5 ahead of the view's origin. Its y is then set
        // to 0, which brings it from the view's height down to the floor.
        Vector3 inView = view.Position() + view.Forward() * (r.values.viewRadius * 0.5f);
        inView.y = 0;
        EXPECT_TRUE(nav.PathLength(from, inView, length));
    }
}

TEST(LevelBuilder, TheMainCameraFramesTheStartAreaAndTheScreenInPortraitAndLandscape) {
    // The screen size outlives each world, so it is kept here and put back at the end for the
    // tests that run later.
    const int width = host::Screen::Width(), height = host::Screen::Height();
    for (auto [w_, h_] : {std::pair{540, 960}, std::pair{960, 540}}) {
        SCOPED_TRACE(std::to_string(w_) + "x" + std::to_string(h_));
        host::Screen::SetSize(w_, h_);
        host::testing::World w;
        LevelBuild b = BuildAndStep(w, TheArena());
        ASSERT_EQ(host::Camera::Main(), b.mainCamera.Get());
        const host::Camera& eye = *b.mainCamera;
        // In view means in front of the eye, with viewport x and y both from 0 to 1. The z test is
        // needed because a point behind the camera can still project into that square.
        auto inView = [&](Vector3 p) {
            Vector3 v = eye.WorldToViewportPoint(p);
            return v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
        };
        for (Vector3 p : b.startPositions)
            EXPECT_TRUE(inView(p));
        EXPECT_TRUE(inView(b.screen->GetBounds().center));
    }
    host::Screen::SetSize(width, height);
}

TEST(LevelBuilder, TheScreenIsOffUntilACameraGoesLive) {
    host::testing::World w;
    LevelBuild b = BuildAndStep(w, SmallLayout());
    ASSERT_TRUE(b.screen && b.screenMaterial);
    EXPECT_EQ(b.screen->GetMaterial(), b.screenMaterial);
    // The camera manager swaps both textures for the live picture; until then the screen is dark.
    ASSERT_TRUE(b.screenMaterial->MainTexture());
    EXPECT_EQ(b.screenMaterial->GetTexture("_EmissionMap"), b.screenMaterial->MainTexture());
    EXPECT_NEAR((b.screen->GetBounds().center - Vector3{0, 6, 16}).Magnitude(), 0, 1e-3f);
}

// The partition is turned a quarter round: it blocks along z, not along x as unturned.
TEST(LevelBuilder, BoxesStandTurnedAsTheLayoutTurnsThem) {
    host::testing::World w;
    LevelBuild b = BuildAndStep(w, SmallLayout());
    // The partition is 6 long, 1 high and 0.4 deep, centred at (0, 0.5, 8). Turned, it covers z
    // from 5 to 11 and x from -0.2 to 0.2; unturned, it would cover x from -3 to 3 around z = 8.
    // So the ray at z = 10 hits only the turned box, the one along x = 2 would hit only the
    // unturned box, and y = 1.2 passes above the top at y = 1.
    struct Case {
        const char* name;
        Vector3 origin, direction;
        bool hits;
    };
    const Case cases[] = {
        {"across its turned length", {-5, 0.5f, 10}, {1, 0, 0}, true},
        {"where the unturned one would stand", {2, 0.5f, 3}, {0, 0, 1}, false},
        {"over its top", {-5, 1.2f, 10}, {1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::Physics::Raycast(c.origin, c.direction, 20, host::Layers::GetMask({"Wall"})), c.hits);
    }
}

TEST(LevelBuilder, AgentsGoRoundTheWallsInsteadOfThroughThem) {
    host::testing::World w;
    BuildAndStep(w, SmallLayout());
    auto& nav = w.GetScene().GetSystem<host::NavigationSystem>();
    float length = 0;
    // The wall spans x from -5 to 5 at z = 0: the way from one side to the other goes round an end.
    ASSERT_TRUE(nav.PathLength({0, 0, -4}, {0, 0, 4}, length));
    // Straight through would be 8. Round an end there are two slanted legs, about 12.8 together,
    // and half a unit is taken off as tolerance.
    EXPECT_GT(length, 2 * std::sqrt(5.0f * 5 + 4.0f * 4) - 0.5f);
    Vector3 onMesh;
    // The wall is 0.5 thick, so its nearest face is 0.25 from the centre, and a search radius of
    // 0.1 must find no mesh.
    EXPECT_FALSE(nav.SamplePosition({0, 0, 0}, 0.1f, onMesh));
}

TEST(LevelBuilder, PlacesAndStartsAreMarkedWhereTheLayoutPutsThem) {
    host::testing::World w;
    LevelLayout layout = SmallLayout();
    // SmallLayout has no laser and no hunter starts, so they are added to this test's own copy.
    // The beam's turn of 15 degrees makes a lost rotation show in the heading check below.
    layout.laser = LevelLayout::Laser{{{-6, 0, 4}, {1, 1}}, {"Beam", {-3, 0.6f, 4}, {6, 0.1f, 0.1f}, 15}};
    layout.hunterStartPositions = {{8, 0, 12}, {-8, 0, 12}};
    LevelBuild b = BuildAndStep(w, layout);

    ASSERT_EQ(b.startMarkers.size(), layout.startPositions.size());
    for (size_t i = 0; i < b.startMarkers.size(); ++i)
        EXPECT_EQ(b.startMarkers[i]->Position(), layout.startPositions[i]);
    ASSERT_EQ(b.places.obstacles.size(), 1u);
    EXPECT_EQ(b.places.obstacles[0]->Position(), layout.obstacles[0].position);
    ASSERT_TRUE(b.places.laserButton && b.places.laserBeam);
    EXPECT_EQ(b.places.laserButton->Position(), layout.laser->button.position);
    EXPECT_EQ(b.places.laserBeam->Position(), layout.laser->beam.center);
    EXPECT_LT(AngleBetweenHeadings(HeadingOf(b.places.laserBeam->Forward()), 15), 1e-3f);
    ASSERT_EQ(b.places.hunterStarts.size(), 2u);
    EXPECT_EQ(b.places.hunterStarts[1]->Position(), layout.hunterStartPositions[1]);

    host::testing::World bare;
    EXPECT_FALSE(BuildAndStep(bare, SmallLayout()).places.laserButton); // no laser in the layout
}

TEST(PortraitFraming, TheVerticalAngleGrowsOnlyWhenTheScreenIsTooNarrow) {
    // The angles are linked by tan(horizontal / 2) = tan(vertical / 2) * aspect. On a square
    // screen 60 gives 60 across and stays. At 9:16 it would give only about 36 across, so the
    // vertical angle grows to about 79.3 to reach 50. At an aspect of 0.1 that takes about 155.8.
    struct Case {
        const char* name;
        float aspect, vertical;
    };
    // A horizontal angle of at least 50 degrees from a vertical one of 60.
    const Case cases[] = {
        {"landscape", 16.0f / 9, 60},
        {"square", 1, 60},
        {"portrait", 9.0f / 16,
         2 * std::atan(std::tan(25 * host::Mathf::Deg2Rad) * 16 / 9) * host::Mathf::Rad2Deg},
        {"a sliver", 0.1f, 2 * std::atan(std::tan(25 * host::Mathf::Deg2Rad) * 10) * host::Mathf::Rad2Deg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(PortraitFraming::VerticalFieldOfView(60, 50, c.aspect), c.vertical, 1e-3f);
    }
}

TEST(PortraitFraming, TheMainCameraFollowsAResizedScreen) {
    host::testing::World w;
    host::Screen::SetSize(960, 540);
    LevelBuild b = BuildAndStep(w, SmallLayout());
    EXPECT_FLOAT_EQ(b.mainCamera->FieldOfView(), 60);
    host::Screen::SetSize(540, 960);
    w.Step();
    EXPECT_NEAR(b.mainCamera->FieldOfView(), PortraitFraming::VerticalFieldOfView(60, 50, 540.0f / 960),
                1e-4f);
    // A bound that does not rest on VerticalFieldOfView itself; the angle at 9:16 is about 79.3.
    EXPECT_GT(b.mainCamera->FieldOfView(), 75);
    host::Screen::SetSize(960, 540);
    // Back in landscape the angle must return to the layout's 60, so the widening may not build up
    // from one resize to the next.
    w.Step();
    EXPECT_FLOAT_EQ(b.mainCamera->FieldOfView(), 60);
}

} // namespace
