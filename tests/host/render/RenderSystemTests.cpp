/*
 * Runs whole frames through a small world and checks what the render system makes of them: the
 * order of the passes, culling, sorting, the curved world and the overlay. A test adds cameras and
 * shapes, steps the world, and then reads either the renderers' visibility or the passes that a
 * recording backend copied into a vector owned by the test. The installed backend is global, so it
 * has to be uninstalled before that vector goes away. Further tests cover object bounds, the pool
 * of temporary textures, material textures and screenshots written to disk.
 */
#include "host/core/Layers.h"
#include "host/core/Log.h"
#include "host/render/BlobShadow.h"
#include "host/render/Camera.h"
#include "host/render/Material.h"
#include "host/render/MeshFilter.h"
#include "host/render/MeshRenderer.h"
#include "host/render/NullRenderBackend.h"
#include "host/render/OverlaySource.h"
#include "host/render/PrimitiveMesh.h"
#include "host/render/RenderSystem.h"
#include "host/render/RenderTexture.h"
#include "host/render/Screen.h"
#include "host/render/ScreenCapture.h"
#include "host/render/Shader.h"
#include "host/testing/World.h"

#include <stb_image.h>

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using namespace host;

namespace {
// Records what the render system hands a backend, pass by pass.
struct RecordingBackend final : RenderBackend {
    // A pass reaches its lists through pointers, so the counts and values a test needs are copied
    // out during the call instead of keeping the pointers.
    struct Pass {
        uint64_t target; // 0: the screen
        size_t opaque, transparent, blobs;
        std::vector<bool> backFacesHidden; // of the opaque draws, then the transparent ones
        float curveStrength;
        std::vector<float> red; // of each opaque draw's colour, in order
    };
    // Not owned: the backend itself is handed over to Install, while the test keeps the vector to
    // read it. The vector must live as long as frames are drawn with this backend.
    std::vector<Pass>* passes;
    size_t* overlayAfterPasses = nullptr; // how many passes came before the overlay
    explicit RecordingBackend(std::vector<Pass>* out, size_t* overlayAt = nullptr)
        : passes(out), overlayAfterPasses(overlayAt) {}
    void BeginFrame(int, int, int) override {}
    void DrawPass(const CameraPass& p) override {
        Pass pass{p.target ? p.target->Id() : 0,
                  p.opaque->size(),
                  p.transparent->size(),
                  p.blobs->size(),
                  {},
                  p.curveStrength,
                  {}};
        // The same order as the field promises, so with a single shape in view index 0 is that
        // shape, whichever list it went to.
        for (const auto* list : {p.opaque, p.transparent})
            for (const DrawItem& d : *list)
                pass.backFacesHidden.push_back(d.backFacesHidden);
        for (const DrawItem& d : *p.opaque)
            pass.red.push_back(d.material->GetColor().r);
        passes->push_back(std::move(pass));
    }
    // Notes how many passes had been drawn by now. That equals the final count only when no pass
    // follows the overlay.
    void DrawOverlay(const OverlayDrawList&) override {
        if (overlayAfterPasses) *overlayAfterPasses = passes->size();
    }
    bool ReadScreen(int&, int&, std::vector<uint8_t>&) override { return false; }
    void EndFrame() override {}
    bool DrawsPixels() const override { return false; }
    const char* Name() const override { return "recording"; }
};

// Tests that don't call Record run on the null backend, which still culls and counts renders but
// leaves no passes to read.
struct RenderFixture : ::testing::Test {
    host::testing::World world;
    std::vector<RecordingBackend::Pass> passes;

    void SetUp() override { Screen::SetSize(540, 960); }
    // The recording backend points into this fixture's vector, so it has to go before the fixture
    // does.
    void TearDown() override { RenderBackend::Uninstall(); }
    void Record() { RenderBackend::Install(std::make_unique<RecordingBackend>(&passes)); }

    // Lower depths draw first. The default place, 10 back from the origin and looking along +z,
    // has shapes near the origin in view.
    Camera& AddCamera(const char* name, float depth, Vector3 position = {0, 0, -10}) {
        GameObject& o = world.Create(name);
        o.GetTransform().SetPosition(position);
        Camera& c = o.AddComponent<Camera>();
        c.SetDepth(depth);
        return c;
    }
    // Each shape gets a material of its own, so a test can recolour one without touching the
    // others.
    MeshRenderer& AddShape(Vector3 position, MaterialKind kind = MaterialKind::Lit,
                           PrimitiveType type = PrimitiveType::Box) {
        GameObject& o = world.Create("Shape");
        o.GetTransform().SetPosition(position);
        o.AddComponent<MeshFilter>(PrimitiveMesh::Get(type));
        return o.AddComponent<MeshRenderer>(Material::Create("m", kind));
    }
};
} // namespace

TEST_F(RenderFixture, CamerasDrawInDepthOrderIntoTheScreenOrTheirTexture) {
    Record();
    auto texture = RenderTexture::GetTemporary(960, 540, 16);
    // Made in the order 2, -1, 0, so that drawing in order of creation would fail: the photo
    // camera was made second but must come first.
    AddCamera("front", 2);
    Camera& photo = AddCamera("photo", -1);
    photo.SetTargetTexture(texture);
    AddCamera("middle", 0);
    world.Step();
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(passes[0].target, texture->Id());
    EXPECT_EQ(passes[1].target, 0u);
    EXPECT_EQ(passes[2].target, 0u);
    EXPECT_EQ(texture->RenderCount(), 1u);
}

TEST_F(RenderFixture, ASwitchedOffCameraLeavesItsTextureAsTheLastPicture) {
    auto texture = RenderTexture::GetTemporary(960, 540, 16);
    Camera& cam = AddCamera("live", 0);
    cam.SetTargetTexture(texture);
    // One render is counted for each frame in which the camera is active: three here, and none in
    // the five frames after its object is switched off.
    world.Step(3);
    EXPECT_EQ(texture->RenderCount(), 3u);
    cam.GetGameObject().SetActive(false);
    world.Step(5);
    EXPECT_EQ(texture->RenderCount(), 3u);
    EXPECT_EQ(cam.TargetTexture(), texture); // the photo is still there to show
}

TEST_F(RenderFixture, VisibilityFollowsTheViewsOfTheCameras) {
    Record();
    Camera& cam = AddCamera("cam", 0);
    MeshRenderer& ahead = AddShape({0, 0, 5});
    // The camera stands at z = -10, so this shape is 10 behind it, while the one at x = 200 is
    // only 15 ahead and far out to the side.
    MeshRenderer& behind = AddShape({0, 0, -20});
    MeshRenderer& aside = AddShape({200, 0, 5});
    MeshRenderer& glass = AddShape({0, 0, 2}, MaterialKind::Transparent);
    GameObject& runner = world.Create("Runner");
    runner.AddComponent<BlobShadow>();
    world.Step();
    EXPECT_TRUE(ahead.IsVisible());
    EXPECT_FALSE(behind.IsVisible());
    EXPECT_FALSE(aside.IsVisible());
    EXPECT_TRUE(glass.IsVisible());
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].opaque, 1u);
    EXPECT_EQ(passes[0].transparent, 1u);
    EXPECT_EQ(passes[0].blobs, 1u);

    // A layer the camera leaves out, a disabled renderer, a second camera that sees what the first does not.
    ahead.GetGameObject().SetLayer(5);
    // Clears bit 5 and leaves the other layers on.
    cam.SetCullingMask(~(1u << 5));
    glass.SetEnabled(false);
    // From z = -40 this camera has the shape at z = -20 in front of it. It must leave out layer 5
    // as well, for it looks along the same line and would otherwise make the first shape visible
    // again.
    AddCamera("back", 1, {0, 0, -40}).SetCullingMask(~(1u << 5));
    world.Step();
    EXPECT_FALSE(ahead.IsVisible());
    EXPECT_FALSE(glass.IsVisible());
    EXPECT_TRUE(behind.IsVisible());
}

TEST_F(RenderFixture, AStillCameraSeesWhatChangedInFrontOfIt) {
    // A camera that does not move keeps what it found of boxes that did not change: everything
    // that changes must be seen again.
    Camera& cam = AddCamera("still", 0);
    MeshRenderer& first = AddShape({0, 0, 5});
    MeshRenderer& mover = AddShape({0, 0, 5});
    MeshRenderer& grower = AddShape({30, 0, 5});
    auto big = Mesh::Create("big");
    // The shape stands at x = 30, so this mesh reaches from x = -10 to 70 and crosses the middle
    // of the view. The transform stays as it is; the change is in the mesh alone.
    big->SetVertices({{-40, -1, -1}, {40, 1, 1}, {0, 1, -1}});
    big->SetTriangles({0, 1, 2});
    // The steps run in order on one scene, each starting from what the last one left. Taking the
    // first shape out and putting it back shifts the list, so a result kept by place instead of by
    // shape would be read for the wrong one.
    struct Step {
        const char* name;
        std::function<void()> change;
        bool first, mover, grower;
    } steps[] = {
        {"as placed", [] {}, true, true, false},
        {"nothing changed", [] {}, true, true, false},
        {"one moves out of the view",
         [&] {
             mover.GetTransform().SetPosition({0, 0, -20});
         },
         true, false, false},
        {"and stays out", [] {}, true, false, false},
        {"its mesh grows into the view", [&] { grower.GetComponent<MeshFilter>()->SetMesh(big); }, true,
         false, true},
        {"the camera turns round, to the one it left",
         [&] { cam.GetTransform().SetRotation(Quaternion::Euler(0, 180, 0)); }, false, true, false},
        {"and back, the mover coming in again",
         [&] {
             cam.GetTransform().SetRotation(Quaternion::identity());
             mover.GetTransform().SetPosition({0, 0, 5});
         },
         true, true, true},
        {"one before the others leaves the list", [&] { first.SetEnabled(false); }, false, true, true},
        {"the others change places in it",
         [&] {
             first.SetEnabled(true);
             mover.GetTransform().SetPosition({0, 0, -20});
         },
         true, false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        world.Step();
        EXPECT_EQ(first.IsVisible(), step.first);
        EXPECT_EQ(mover.IsVisible(), step.mover);
        EXPECT_EQ(grower.IsVisible(), step.grower);
    }
}

TEST_F(RenderFixture, TheCurvedWorldBendsEveryPassAndIsCulledWhereItIsDrawn) {
    Record();
    const int curve = Shader::PropertyToID(Shader::CurveStrength);
    auto texture = RenderTexture::GetTemporary(960, 540, 16);
    AddCamera("screen", 0, {0, 1, -10});
    AddCamera("photo", -1, {0, 1, -10}).SetTargetTexture(texture);
    // 70 ahead the world drops 49: below the view on the ground, into it from 60 up.
    MeshRenderer& road = AddShape({0, 0, 60});
    MeshRenderer& sky = AddShape({0, 60, 60});
    MeshRenderer& near = AddShape({0, 0, -5});
    world.Step();
    EXPECT_TRUE(road.IsVisible());
    EXPECT_FALSE(sky.IsVisible());
    // The photo camera has the lower depth, so the last pass is the screen's.
    EXPECT_FLOAT_EQ(passes.back().curveStrength, 0);

    auto& rs = world.GetScene().GetSystem<RenderSystem>();
    // The drop is the strength times the distance squared. From z = -10 the road and the sky are
    // 70 away and drop 0.01 * 4900 = 49, which brings the sky from 60 down to 11; the near shape
    // is 5 away and drops 0.25.
    rs.SetGlobalFloat(curve, 0.01f);
    // Passes pile up over the steps, so the earlier frame's have to go before this one is counted.
    passes.clear();
    world.Step();
    EXPECT_FALSE(road.IsVisible());
    EXPECT_TRUE(sky.IsVisible());
    EXPECT_TRUE(near.IsVisible()) << "close by, the world barely drops";
    ASSERT_EQ(passes.size(), 2u);
    for (const auto& p : passes)
        EXPECT_FLOAT_EQ(p.curveStrength, 0.01f) << "the texture's pass as the screen's";

    RenderBackend::Uninstall(); // the null backend keeps the value too
    world.Step();
    // The cast holds because Uninstall has brought the null backend back; with the recording one
    // installed it would be undefined behaviour.
    EXPECT_FLOAT_EQ(static_cast<NullRenderBackend&>(RenderBackend::Current()).LastCurveStrength(), 0.01f);
    rs.SetGlobalFloat(curve, 0);
    world.Step();
    EXPECT_FLOAT_EQ(static_cast<NullRenderBackend&>(RenderBackend::Current()).LastCurveStrength(), 0);
}

TEST_F(RenderFixture, OpaqueDrawsOfMaterialsThatLookTheSameComeTogether) {
    Record();
    AddCamera("cam", 0);
    // Six materials of their own, in two looks, made alternately.
    for (int i = 0; i < 6; ++i)
        AddShape({static_cast<float>(i) - 3, 0, 5})
            .GetMaterial()
            ->SetColor({i % 2 ? 0.2f : 0.8f, 0.5f, 0.5f, 1});
    world.Step();
    ASSERT_EQ(passes.size(), 1u);
    // Counts the places where neighbours differ. Drawn as made, the two looks would alternate and
    // give 5; grouped they give 1, whichever look comes first.
    int changes = 0;
    for (size_t i = 1; i < passes[0].red.size(); ++i)
        changes += passes[0].red[i] != passes[0].red[i - 1];
    EXPECT_EQ(changes, 1);
}

TEST_F(RenderFixture, OnlyOpaqueSolidsClearOfTheNearPlaneMaySkipTheirFarFaces) {
    Record();
    AddCamera("cam", 0); // at z = -10 looking along +z, its near plane 0.3 ahead
    struct Case {
        const char* name;
        Vector3 position;
        MaterialKind kind;
        PrimitiveType type;
        bool hidden;
    };
    // The box is one unit wide. Centred at (0.65, 0, -9.5) it spans x 0.15 to 1.15 and z -10 to
    // -9, so the eye at x = 0 is outside it, yet the near plane at z = -9.7 runs through it. The
    // cut opens its front, and the far faces can show through the hole.
    const Case cases[] = {
        {"a box ahead", {0, 0, 0}, MaterialKind::Lit, PrimitiveType::Box, true},
        {"a sphere ahead, unlit", {0, 0, 0}, MaterialKind::Unlit, PrimitiveType::Sphere, true},
        {"glass, its far side seen through", {0, 0, 0}, MaterialKind::Transparent, PrimitiveType::Box, false},
        {"a quad, seen from either side", {0, 0, 0}, MaterialKind::Lit, PrimitiveType::Quad, false},
        {"a box around the eye", {0, 0, -10}, MaterialKind::Lit, PrimitiveType::Box, false},
        {"a box the near plane cuts", {0.65f, 0, -9.5f}, MaterialKind::Lit, PrimitiveType::Box, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshRenderer& shape = AddShape(c.position, c.kind, c.type);
        passes.clear();
        world.Step();
        ASSERT_EQ(passes.size(), 1u);
        ASSERT_EQ(passes[0].backFacesHidden.size(), 1u);
        EXPECT_EQ(passes[0].backFacesHidden[0], c.hidden);
        // Taken out of the scene so that the next case again has exactly one draw to look at.
        shape.GetGameObject().SetActive(false);
    }
}

// Draws one quad over the screen and keeps the camera it was handed.
struct RecordingOverlay final : OverlaySource {
    // A member, because BuildOverlay returns a reference that has to stay valid after the call.
    OverlayDrawList list;
    bool sawCamera = false;
    Matrix4x4 worldToClip;
    const OverlayDrawList& BuildOverlay(int width, int height, const Matrix4x4* camera) override {
        sawCamera = camera != nullptr;
        if (camera) worldToClip = *camera;
        // Starts the list anew, or each further frame would add another quad.
        list.Clear(width, height);
        OverlayVertex v{};
        // The four corners coincide, so the quad covers nothing, but it still counts as two
        // triangles in the statistics.
        list.AddQuad(nullptr, v, v, v, v);
        return list;
    }
    void LayOut(int, int) override {}
};

TEST(RenderSystem, TheOverlayIsDrawnLastThroughTheCameraThePlayerLooksThrough) {
    struct Case {
        const char* name;
        bool texture, main, screen; // a photo camera, a screen camera tagged MainCamera, a plain one
        const char* seen;           // the camera handed to the overlay, or null
    };
    // The tag outweighs the drawing order: the plain camera has depth 1 and draws after the main
    // one at 0, yet the main one is handed over. The photo camera has the highest depth, 5, and is
    // still passed by, as it draws into a texture.
    const Case cases[] = {
        {"no camera", false, false, false, nullptr},
        {"only a photo camera", true, false, false, nullptr},
        {"a plain screen camera", true, false, true, "screen"},
        {"the main camera before a later one", true, true, true, "main"},
        {"the main camera alone", false, true, false, "main"},
    };
    Screen::SetSize(540, 960);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so that no camera is left over from the one before.
        host::testing::World w;
        std::vector<RecordingBackend::Pass> passes;
        // A count no case reaches, so an overlay that was not drawn at all shows up. With no
        // camera the expected value is 0: the overlay is drawn even when there are no passes.
        size_t overlayAt = 99;
        RenderBackend::Install(std::make_unique<RecordingBackend>(&passes, &overlayAt));
        RecordingOverlay overlay;
        RenderSystem& renderer = w.GetScene().GetSystem<RenderSystem>();
        renderer.SetOverlay(&overlay);
        // The cameras stand at different places, so their matrices differ and the comparison below
        // can tell which one was handed over.
        auto camera = [&](const char* name, float depth, Vector3 at) -> Camera& {
            GameObject& o = w.Create(name);
            o.GetTransform().SetPosition(at);
            Camera& cam = o.AddComponent<Camera>();
            cam.SetDepth(depth);
            return cam;
        };
        Camera* main = nullptr;
        Camera* screen = nullptr;
        if (c.texture)
            camera("photo", 5, {0, 0, 0}).SetTargetTexture(RenderTexture::GetTemporary(64, 64, 16));
        if (c.main) {
            main = &camera("main", 0, {0, 0, -10});
            main->GetGameObject().SetTag("MainCamera");
        }
        if (c.screen) screen = &camera("screen", 1, {7, 0, -3});
        w.Step();
        EXPECT_EQ(overlayAt, passes.size());
        // The world holds no shapes, so both triangles come from the overlay's quad.
        EXPECT_EQ(renderer.LastStats().triangles, 2u);
        ASSERT_EQ(overlay.sawCamera, c.seen != nullptr);
        if (!c.seen) continue;
        Camera* expected = std::string(c.seen) == "main" ? main : screen;
        // The view stands on the right because it applies first: world to camera space, then to
        // clip space.
        const Matrix4x4 m = expected->ProjectionMatrix() * expected->WorldToCameraMatrix();
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_FLOAT_EQ(overlay.worldToClip.m[i][j], m.m[i][j]);
    }
    RenderBackend::Uninstall();
}

TEST_F(RenderFixture, BoundsFollowTheObjectsTransform) {
    MeshRenderer& r = AddShape({1, 2, 3});
    r.GetTransform().SetLocalScale({2, 4, 6});
    Bounds b = r.GetBounds();
    EXPECT_EQ(b.center, Vector3(1, 2, 3));
    EXPECT_EQ(b.Size(), Vector3(2, 4, 6));
    // A quarter turn about y swaps the extents along x and z, from 2 and 6 to 6 and 2. The sizes
    // are compared with a tolerance since the turn brings in rounding.
    r.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    b = r.GetBounds();
    EXPECT_NEAR(b.Size().x, 6, 1e-4f);
    EXPECT_NEAR(b.Size().z, 2, 1e-4f);
}

TEST(RenderTexture, TemporaryTexturesAreFreshUntilGivenBack) {
    // The pool is shared by the whole process; emptied first, the counts below start from zero.
    RenderTexture::ClearPool();
    auto a = RenderTexture::GetTemporary(960, 540, 16);
    auto b = RenderTexture::GetTemporary(960, 540, 16);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->Id(), b->Id());
    EXPECT_EQ(a->DepthBits(), 16);
    RenderTexture::ReleaseTemporary(a);
    RenderTexture::ReleaseTemporary(a); // twice is still once
    EXPECT_EQ(RenderTexture::PooledCount(), 1u);
    // The pooled texture has another size, so it stays where it is and a new one is made. That new
    // one is dropped without being given back, and the pool doesn't count it.
    EXPECT_NE(RenderTexture::GetTemporary(480, 270, 16)->Id(), a->Id());
    // A request that matches in size and depth takes the pooled texture out again, with the same
    // id.
    EXPECT_EQ(RenderTexture::GetTemporary(960, 540, 16)->Id(), a->Id());
    EXPECT_EQ(RenderTexture::PooledCount(), 0u);

    LogCapture log;
    // A refused request returns null and logs one error: here for a width of 0, then for a depth
    // of 15 bits.
    EXPECT_EQ(RenderTexture::GetTemporary(0, 540, 16), nullptr);
    EXPECT_EQ(RenderTexture::GetTemporary(960, 540, 15), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST(Material, NamedTexturesKeepTheirIdentity) {
    auto m = Material::Create("Screen");
    auto photo = RenderTexture::GetTemporary(960, 540, 16);
    m->SetTexture("_MainTex", photo);
    m->SetTexture("_EmissionMap", photo);
    // MainTexture reads what was set under "_MainTex", and both names lead to the same texture
    // object, not to copies.
    EXPECT_EQ(m->MainTexture(), m->GetTexture("_EmissionMap"));
    EXPECT_EQ(m->GetTexture("_EmissionMap")->Id(), photo->Id());
    EXPECT_EQ(m->GetTexture("_Other"), nullptr);
    // Setting null removes the entry, so HasTexture turns false.
    m->SetTexture("_EmissionMap", nullptr);
    EXPECT_FALSE(m->HasTexture("_EmissionMap"));
    EXPECT_TRUE(m->SetColor("_EmissionColor", Color::red()));
    EXPECT_EQ(m->EmissionColor(), Color::red());
}

TEST_F(RenderFixture, CapturesWriteThisFramesScreenAtTheAskedSize) {
    AddCamera("cam", 0);
    std::string small = world.DataDir() + "/one.png", large = world.DataDir() + "/two.png";
    ScreenCapture::CaptureScreenshot(small, 1);
    ScreenCapture::CaptureScreenshot(large, 2);
    world.Step(); // the first is written with this frame; the double-sized one waits for a frame drawn at its
                  // size
    EXPECT_TRUE(std::filesystem::exists(small));
    EXPECT_FALSE(std::filesystem::exists(large));
    world.Step();
    int w = 0, h = 0, n = 0;
    // Reads the size from the image's header without decoding the pixels. Factor 1 gives the
    // screen's 540 by 960, factor 2 twice that on each side.
    ASSERT_TRUE(stbi_info(small.c_str(), &w, &h, &n));
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    ASSERT_TRUE(stbi_info(large.c_str(), &w, &h, &n));
    EXPECT_EQ(w, 1080);
    EXPECT_EQ(h, 1920);

    // Earlier messages are dropped so that the one found below belongs to this capture.
    world.Logs().Clear();
    ScreenCapture::CaptureScreenshot(world.DataDir() + "/no/such/folder/x.png");
    world.Step();
    EXPECT_TRUE(world.Logs().Contains("couldn't write"));
    // Linux provides this device; where it doesn't exist the check is skipped.
    if (std::filesystem::exists("/dev/full")) {
        // A full disk: the file opens, the bytes do not fit.
        world.Logs().Clear();
        ScreenCapture::CaptureScreenshot("/dev/full");
        world.Step();
        EXPECT_TRUE(world.Logs().Has(LogLevel::Error,
                                     "ScreenCapture: couldn't write /dev/full: No space left on device"));
    }
    // A bad factor is refused in the call itself: the error is there without another step.
    ScreenCapture::CaptureScreenshot(small, 0);
    EXPECT_TRUE(world.Logs().Has(LogLevel::Error, "ScreenCapture: the size factor must be 1 to 8, not 0"));
}
