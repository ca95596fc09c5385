// The follow camera's framing: the in-level screen and the player's runner in the picture together,
// wherever the runner stands and whatever the window's shape.

#include "presentation/FollowFraming.h"
#include "presentation/Follower.h"

#include "characters/Player.h"
#include "scene/GameScene.h"
#include "tests/game/scene/TheArena.h"

#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/physics/Rigidbody.h"
#include "host/render/Camera.h"
#include "host/render/Screen.h"
#include "host/testing/World.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace {
using namespace host;

struct ScreenSize {
    // The old size is already in _width and _height here, because default member initialisers run
    // before the constructor's body. If they were assigned after SetSize they would hold the new
    // size, and the destructor would restore that one.
    ScreenSize(int width, int height) { Screen::SetSize(width, height); }
    ~ScreenSize() { Screen::SetSize(_width, _height); }
    int _width = Screen::Width(), _height = Screen::Height();
};

// An interface element with its children, in screen pixels.
Rect PixelBounds(const Transform& t) {
    // The bounds start inside out so that the first corner sets all four. A tree without a
    // RectTransform leaves them so, with a width and height of -2e9.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    // A lambda can't name itself, so it is passed in as self. Objects without a RectTransform add
    // nothing, but their children are still visited.
    auto grow = [&](auto& self, const Transform& at) -> void {
        if (const RectTransform* r = at.GetGameObject().GetComponent<RectTransform>())
            for (const Vector3& c : r->GetWorldCorners()) {
                x0 = std::min(x0, c.x);
                x1 = std::max(x1, c.x);
                y0 = std::min(y0, c.y);
                y1 = std::max(y1, c.y);
            }
        for (int i = 0; i < at.ChildCount(); ++i)
            self(self, *at.GetChild(i));
    };
    grow(grow, t);
    return {x0, y0, x1 - x0, y1 - y0};
}

TEST(FollowFraming, TheScreenAndTheRunnerStayInThePictureAllOverTheArena) {
    struct Aspect {
        const char* name;
        int width, height;
    };
    // Portrait is 9:16 and the other two are both 16:9, so that pair differs only in pixel count:
    // the edge margin below, a fiftieth of the shorter side, goes from 10.8 to 14.4 pixels.
    const Aspect aspects[] = {{"portrait", 540, 960}, {"landscape", 960, 540}, {"wide landscape", 1280, 720}};
    // Across the floor from wall to wall, the start area and the corners under the screen included.
    const float xs[] = {-19, -12, -5, 5, 12, 19};
    const float zs[] = {-28, -20, -10, 0, 10, 20, 28};
    for (const Aspect& a : aspects) {
        SCOPED_TRACE(a.name);
        host::testing::World w(OneStepAFrame());
        ScreenSize size(a.width, a.height);
        GameBuild b = GameScene::Build(w.GetScene(), TheArena());
        // Settled at once: each place is judged where the camera comes to rest.
        b.level.mainCamera->GetComponent<Follower>()->InterpolatePosition = false;
        w.Step();
        const Camera& eye = *b.level.mainCamera.Get();
        const Transform& frame = *b.level.screenFrame.Get();
        Rigidbody& body = *b.player->GetComponent<Rigidbody>();
        const float W = static_cast<float>(a.width), H = static_cast<float>(a.height);
        const float edge = 0.02f * std::min(W, H);
        // s.z is the depth in front of the camera. Without that test a point behind it could still
        // project to an x and y within the window and pass.
        auto inside = [&](Vector3 world) {
            const Vector3 s = eye.WorldToScreenPoint(world);
            return s.z > 0 && s.x >= edge && s.x <= W - edge && s.y >= edge && s.y <= H - edge;
        };
        for (float z : zs)
            for (float x : xs) {
                SCOPED_TRACE("runner at x " + std::to_string(x) + ", z " + std::to_string(z));
                const Vector3 at{x, 0, z};
                // The body is put back and stopped before each of the three steps, so leftover
                // speed can't build up and carry it away from the spot under test.
                for (int i = 0; i < 3; ++i) {
                    body.SetPosition(at);
                    body.SetVelocity({});
                    w.Step();
                }
                float x0 = W, y0 = H, x1 = 0, y1 = 0;
                for (float u : {-0.5f, 0.5f})
                    for (float v : {-0.5f, 0.5f}) {
                        // In the frame's local units its sides lie at plus and minus a half,
                        // whatever its scale; z -0.5 takes the corners of one face rather than of
                        // the middle.
                        const Vector3 corner = frame.TransformPoint({u, v, -0.5f});
                        EXPECT_TRUE(inside(corner)) << "screen corner " << u << ", " << v;
                        const Vector3 s = eye.WorldToScreenPoint(corner);
                        x0 = std::min(x0, s.x);
                        x1 = std::max(x1, s.x);
                        y0 = std::min(y0, s.y);
                        y1 = std::max(y1, s.y);
                    }
                for (const Ref<RectTransform>& bar : b.screens.playTopBar) {
                    const Rect r = PixelBounds(bar->GetTransform());
                    // Two boxes are apart when one ends before the other begins on either axis,
                    // and a shared edge counts as apart. A bar from y 880 to 960 passes with a
                    // screen whose top is at 880.
                    const bool apart = x1 <= r.x || x0 >= r.x + r.width || y1 <= r.y || y0 >= r.y + r.height;
                    EXPECT_TRUE(apart) << "the screen lies under " << bar->GetGameObject().Name();
                }
                // Read back from the body, since the last step may have moved it off the spot
                // asked for.
                const Vector3 feet = body.Position();
                EXPECT_TRUE(inside(feet)) << "feet";
                EXPECT_TRUE(inside(feet + Vector3{0, 2, 0})) << "head";
                EXPECT_TRUE(inside(feet + Vector3{0, 0, 1.5f}) && inside(feet - Vector3{0, 0, 1.5f}))
                    << "the floor ahead and behind";
                // Large enough to make out: never a speck the camera backed away from.
                const float tall =
                    eye.WorldToScreenPoint(feet + Vector3{0, 2, 0}).y - eye.WorldToScreenPoint(feet).y;
                // That is 24 pixels for the 2 units from feet to head in the 960 high window, and
                // 13.5 in the 540 high one.
                EXPECT_GT(tall, 0.025f * H);
            }
    }
}

// With room to spare the designers' pose is kept exactly; a screen too wide for it moves the
// camera back, never nearer, and keeps its heading.
TEST(FollowFraming, OnlyAScreenThatDoesNotFitMovesTheCamera) {
    ScreenSize size(540, 960);
    host::testing::World w;
    GameObject& runner = w.Create("Runner");
    runner.GetTransform().SetPosition({3, 0, -5});
    GameObject& screen = w.Create("Screen");
    GameObject& eye = w.Create("Eye");
    Camera& camera = eye.AddComponent<Camera>();
    camera.SetFieldOfView(70);
    FollowFraming& framing = eye.AddComponent<FollowFraming>();
    framing.offset = {0, 10, -10};
    framing.pitch = 30;
    framing.margin = 0.05f;
    framing.maxPullBack = 50;
    framing.screen = screen.GetTransform();
    struct Case {
        const char* name;
        Vector3 position, scale;
        bool moves;
    };
    // The runner's position plus the offset puts the designers' camera at {3, 10, -15}. From there
    // the first screen is 45 units ahead and 4 wide; the second is only 23 ahead and 32 wide.
    const Case cases[] = {
        {"small and far", {0, 6, 30}, {4, 2.25f, 0.2f}, false},
        {"wider than the view", {0, 8, 8}, {32, 18, 0.2f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen.GetTransform().SetPosition(c.position);
        screen.GetTransform().SetLocalScale(c.scale);
        const FollowFraming::Pose pose = framing.Solve(runner.GetTransform().Position(), camera);
        EXPECT_TRUE(pose.fits);
        const Vector3 designers = runner.GetTransform().Position() + framing.offset;
        if (!c.moves) {
            EXPECT_LT(Vector3::Distance(pose.position, designers), 1e-4f);
            EXPECT_NEAR(pose.pitch, 30, 1e-3f);
        } else {
            // More than one unit back, so z is below -16, while the height stays at 10: the camera
            // retreats without rising.
            EXPECT_LT(pose.position.z, designers.z - 1);
            EXPECT_NEAR(pose.position.y, designers.y, 1e-4f);
        }
    }
}

// The top bar is measured again whenever anything it is measured from has changed, so each answer
// is, bit for bit, the one a framing that never measured before gives; and each change below does
// move the picture.
TEST(FollowFraming, ChangesToTheInterfaceReachThePicture) {
    ScreenSize size(540, 960);
    host::testing::World w;
    GameObject& screen = w.Create("Screen");
    screen.GetTransform().SetPosition({0, 9, 22});
    screen.GetTransform().SetLocalScale({16, 9, 0.2f});
    // Every framing gets the same numbers, so a fresh one differs from the long-lived one only in
    // having measured nothing yet. The overlay is left to the caller.
    auto frame = [&](GameObject& eye) -> FollowFraming& {
        eye.AddComponent<Camera>().SetFieldOfView(60);
        FollowFraming& f = eye.AddComponent<FollowFraming>();
        f.offset = {0, 8, -12};
        f.pitch = 25;
        f.maxPullBack = 40;
        f.screen = screen.GetTransform();
        return f;
    };
    GameObject& eye = w.Create("Eye");
    FollowFraming& framing = frame(eye);
    Canvas& canvas = UiFactory::CreateCanvas(w.GetScene());
    GameObject& holder = UiFactory::CreateElement(canvas.GetTransform(), "Holder", UiLayout::Stretch());
    GameObject& bar = UiFactory::CreateElement(holder.GetTransform(), "Bar",
                                               {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -20}, {1000, 150}});
    RectTransform& barRect = *bar.GetComponent<RectTransform>();
    framing.overlay = {&barRect};
    RectTransform& holderRect = *holder.GetComponent<RectTransform>();
    GameObject* hanging = nullptr;

    struct Change {
        const char* name;
        std::function<void()> make;
        bool moves;
    };
    // The changes pile up on one interface: each starts from what the earlier ones left, and moves
    // is judged against the settled pose of the entry before. Order matters too for the hanging
    // child, which one entry creates and a later one destroys.
    const Change changes[] = {
        {"as it was", [] {}, false},
        {"the bar grows",
         [&] {
             barRect.SetSizeDelta({1000, 300});
         },
         true},
        {"the bar moves up",
         [&] {
             barRect.SetAnchoredPosition({0, 40});
         },
         true},
        // Nothing is as it was but where the bar was last kept against its parent.
        {"its parent changes and changes back, the bar put back by hand",
         [&] {
             const Vector2 kept = holderRect.SizeDelta();
             const Vector3 at = bar.GetTransform().LocalPosition();
             // The result of the read below is dropped; it is made for its effect on the bar while
             // the holder is 200 shorter. Afterwards the holder's size and the bar's local
             // position are what they were, so a framing that compared just those two would miss
             // the change.
             holderRect.SetSizeDelta(kept + Vector2{0, -200});
             (void)barRect.AnchoredPosition();
             holderRect.SetSizeDelta(kept);
             bar.GetTransform().SetLocalPosition(at);
         },
         true},
        {"its parent gives up room at the top",
         [&] {
             holderRect.SetOffsetMax({0, -200});
         },
         true},
        {"a child hangs below it, listed first",
         [&] {
             hanging = &UiFactory::CreateElement(bar.GetTransform(), "Hanging",
                                                 UiLayout::At({0.5f, 0}, {0, -100}, {200, 200}));
             // The child stands before its parent in the list, so a framing that measures in list
             // order reaches it before it has looked at the bar.
             framing.overlay = {hanging->GetComponent<RectTransform>(), &barRect};
         },
         true},
        // The bar follows when it is measured, after the child was: measured once more, in place.
        {"its parent takes the room back",
         [&] {
             holderRect.SetOffsetMax({0, 0});
         },
         true},
        {"the child goes", [&] { w.GetScene().Destroy(*hanging); }, true},
        {"its parent is scaled",
         [&] {
             // The destroyed child has not been taken out of the overlay list, which only the last
             // change clears, so both framings meet its entry here.
             holder.GetTransform().SetLocalScale({1, 0.8f, 1});
         },
         true},
        {"the window is wider", [] { Screen::SetSize(720, 960); }, true},
        {"it frames without the bar", [&] { framing.overlay.clear(); }, true},
    };
    // Bits are compared, not values: 0 and -0 count as different, which == would let pass. The
    // fields are taken one at a time so that padding in Pose can't decide the answer.
    auto same = [](const FollowFraming::Pose& a, const FollowFraming::Pose& b) {
        return std::memcmp(&a.position, &b.position, sizeof a.position) == 0 &&
               std::memcmp(&a.pitch, &b.pitch, sizeof a.pitch) == 0 && a.fits == b.fits;
    };
    const Camera& camera = *eye.GetComponent<Camera>();
    w.Step();
    FollowFraming::Pose last = framing.Solve({0, 0, 0}, camera);
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.make();
        // Right after the change, and after the interface has laid itself out again. Right after
        // it, the first look may lay the interface out under it, as the interface itself would.
        for (int step = 0; step < 2; ++step) {
            if (step) w.Step();
            FollowFraming::Pose pose = framing.Solve({0, 0, 0}, camera);
            if (!step) pose = framing.Solve({0, 0, 0}, camera);
            GameObject& other = w.Create("Fresh");
            FollowFraming& fresh = frame(other);
            fresh.overlay = framing.overlay;
            EXPECT_TRUE(same(pose, fresh.Solve({0, 0, 0}, *other.GetComponent<Camera>()))) << "step " << step;
            w.GetScene().Destroy(other);
            if (step) {
                // Only the settled look is held against the entry before, and it then becomes the
                // new baseline. The look before the step is checked against the fresh framing
                // alone.
                EXPECT_EQ(!same(pose, last), c.moves);
                last = pose;
            }
        }
    }
}

} // namespace
