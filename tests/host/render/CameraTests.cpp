/*
 * Checks the camera's arithmetic against worked numbers: world points to pixels and back, the
 * pixel size, the clip planes and the choice of the main camera. The fixture gives each test a
 * fresh world with a camera at (1, 2, 3) that looks along +z on an 800 by 400 screen. Expected
 * values are worked out by hand, except where a second camera, newly set up in the same pose,
 * serves as the reference. The screen size is global state, so it is set before each test and set
 * again after it.
 */
#include "host/core/Log.h"
#include "host/render/Camera.h"
#include "host/render/RenderTexture.h"
#include "host/render/Screen.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace host;

namespace {
struct CameraFixture : ::testing::Test {
    host::testing::World world;
    Camera* camera = nullptr;
    void SetUp() override {
        Screen::SetSize(800, 400);
        GameObject& o = world.Create("Camera");
        o.GetTransform().SetPosition({1, 2, 3});
        camera = &o.AddComponent<Camera>();
        camera->SetFieldOfView(90);
    }
    // The size is static and outlives the fixture; without this, later tests in the same process
    // would start on an 800 by 400 screen.
    void TearDown() override { Screen::SetSize(540, 960); }
};

void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
} // namespace

TEST_F(CameraFixture, WorldToScreenPointInPixelsFromTheBottomLeft) {
    struct Case {
        const char* name;
        Vector3 world;
        Vector3 screen;
    };
    // fov 90: at depth 10 the view is 20 high and 40 wide (aspect 2).
    const Case cases[] = {
        {"straight ahead", {1, 2, 13}, {400, 200, 10}},
        {"top right corner", {1 + 20, 2 + 10, 13}, {800, 400, 10}},
        {"left edge, lower half", {1 - 20, 2 - 5, 13}, {0, 100, 10}},
        {"behind: mirrored, negative depth", {1 + 10, 2, 3 - 10}, {200, 200, -10}},
    };
    // A point is divided by its depth, then by the half view. The left edge case has x -20 of 20
    // and y -5 of 10, so -1 and -0.5, which map to pixels 0 and 100. Behind the camera the depth
    // of -10 flips the sign: x 10 becomes -1, over the aspect of 2 gives -0.5, which is pixel 200.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(camera->WorldToScreenPoint(c.world), c.screen);
    }
}

TEST_F(CameraFixture, ScreenPointsGoBackToTheWorldPointsTheyCameFrom) {
    // Turned on two axes, so that a transposed or left out rotation cannot pass. The points are
    // given in the camera's own space, where z is the depth that the screen point must carry.
    camera->GetTransform().SetRotation(Quaternion::Euler(25, -40, 0));
    for (Vector3 p : {Vector3(0, 0, 8), Vector3(-3, 4, 20), Vector3(5, -1, 6)}) {
        Vector3 world = camera->GetTransform().TransformPoint(p);
        Vector3 screen = camera->WorldToScreenPoint(world);
        EXPECT_NEAR(screen.z, p.z, 1e-3f);
        ExpectNear(camera->ScreenToWorldPoint(screen), world, 2e-3f);
        Ray ray = camera->ScreenPointToRay({screen.x, screen.y});
        Vector3 toPoint = (world - ray.origin).Normalized();
        // For a unit direction the dot product is the cosine of the angle between the two, so this
        // allows about a quarter of a degree.
        EXPECT_GT(Vector3::Dot(toPoint, ray.direction), 0.99999f);
    }
}

// The camera keeps its view and projection between questions; whatever changed since must show,
// to the bit, as a camera set up afresh that way answers.
TEST_F(CameraFixture, AskedAgainItFollowsWhatChangedSince) {
    // The parent lets a case change the camera's pose without touching the camera's own transform.
    GameObject& rig = world.Create("Rig");
    camera->GetTransform().SetParent(&rig.GetTransform(), true);
    struct Case {
        const char* name;
        void (*change)(Camera& camera, GameObject& rig);
    };
    const Case cases[] = {
        {"nothing", [](Camera&, GameObject&) {}},
        {"moved",
         [](Camera& c, GameObject&) {
             c.GetTransform().SetPosition({2, 3, 1});
         }},
        {"turned",
         [](Camera& c, GameObject&) { c.GetTransform().SetRotation(Quaternion::Euler(10, 30, 0)); }},
        {"its parent moved",
         [](Camera&, GameObject& r) {
             r.GetTransform().SetPosition({0, 1, -2});
         }},
        {"its parent turned",
         [](Camera&, GameObject& r) {
             r.GetTransform().SetEulerAngles({0, -20, 5});
         }},
        {"field of view", [](Camera& c, GameObject&) { c.SetFieldOfView(45); }},
        {"clip planes", [](Camera& c, GameObject&) { c.SetClipPlanes(1, 50); }},
        {"screen size", [](Camera&, GameObject&) { Screen::SetSize(600, 900); }},
        {"target texture",
         [](Camera& c, GameObject&) { c.SetTargetTexture(RenderTexture::GetTemporary(300, 200, 16)); }},
    };
    const Vector3 point{-2, 4, 15};
    // Bytes are stricter than ==, which takes 0 and -0 for equal.
    auto same = [](const Matrix4x4& a, const Matrix4x4& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the camera fill in what it keeps before the change. Without this question a stale
        // answer could go unnoticed. The changes add up from case to case, as nothing is put back.
        camera->WorldToScreenPoint(point);
        c.change(*camera, rig);
        GameObject& fresh = world.Create("Fresh");
        // The twin has no parent, so it takes the world pose that the camera has under its rig.
        fresh.GetTransform().SetPositionAndRotation(camera->GetTransform().Position(),
                                                    camera->GetTransform().Rotation());
        Camera& twin = fresh.AddComponent<Camera>(*camera);
        const Vector3 a = camera->WorldToScreenPoint(point), b = twin.WorldToScreenPoint(point);
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
        EXPECT_TRUE(same(camera->WorldToCameraMatrix(), twin.WorldToCameraMatrix()));
        EXPECT_TRUE(same(camera->ProjectionMatrix(), twin.ProjectionMatrix()));
        world.GetScene().Destroy(fresh);
    }
}

TEST_F(CameraFixture, ATargetTextureGivesThePixelSizeAndAspect) {
    camera->SetTargetTexture(RenderTexture::GetTemporary(960, 540, 16));
    EXPECT_EQ(camera->PixelWidth(), 960);
    EXPECT_EQ(camera->PixelHeight(), 540);
    ExpectNear(camera->WorldToScreenPoint({1, 2, 13}), {480, 270, 10});
    // Without a texture the size comes from the screen again, 800 wide as the fixture set it.
    camera->SetTargetTexture(nullptr);
    EXPECT_EQ(camera->PixelWidth(), 800);
}

TEST_F(CameraFixture, BadClipPlanesAreRefused) {
    LogCapture log;
    camera->SetClipPlanes(5, 1);
    // No test code sets the near plane before, so 0.3 is the default and shows that the refused
    // call changed nothing.
    EXPECT_EQ(camera->NearClipPlane(), 0.3f);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Camera Camera: clip planes need 0 < near < far"));
}

TEST_F(CameraFixture, MainIsTheEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    camera->GetGameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), camera);
    // The tag stays on the object; disabling the component is enough to drop the camera from the
    // lookup.
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}
