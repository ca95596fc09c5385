/*
 * Switches cameras through a rig fixture and checks which indexes are drawn, what is logged and
 * what the screen shows. An attempt is three switches opened by ResetVeriables; the first camera
 * of one attempt is also compared with the last camera of the one before, so state has to survive
 * that reset. Some tests write the manager's _lastIndex, _allIndexes or _cpi directly, which
 * reaches a rule without having to wait for a random draw to produce it.
 */
#include "ShotsFixture.h"

#include "host/render/RenderTexture.h"
#include "host/testing/World.h"
#include "level/CameraManager.h"
#include "level/LevelManager.h"
#include "level/QuestPointer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using shots::CameraRigs;
using shots::TraceRecord;

namespace {
// True for the pairs 2-3 and 4-5 in either order: IsPair(3, 2) holds, IsPair(3, 4) does not.
bool IsPair(int a, int b) {
    return (a == 2 && b == 3) || (a == 3 && b == 2) || (a == 4 && b == 5) || (a == 5 && b == 4);
}
} // namespace

TEST(CameraManager, RandomAttemptsKeepEveryRuleWithSixCameras) {
    host::testing::World w;
    CameraRigs rigs(w, 6);
    std::set<int> firsts;
    // No camera has index -1, so the first attempt has no earlier camera to avoid.
    int previousLast = -1;
    for (int attempt = 0; attempt < 300; ++attempt) {
        SCOPED_TRACE(attempt);
        rigs.manager->ResetVeriables();
        std::vector<int> picked;
        for (int shot = 0; shot < 3; ++shot) {
            picked.push_back(rigs.Switch());
            EXPECT_EQ(rigs.Live(), std::vector<int>{picked.back()}) << "one camera and rig live at a time";
        }
        EXPECT_NE(picked[0], 2);
        EXPECT_NE(picked[0], 3);
        EXPECT_NE(picked[0], previousLast);
        EXPECT_EQ(std::set<int>(picked.begin(), picked.end()).size(), 3u);
        // Only neighbouring shots are compared, so a draw of 4, 0, 5 is legal although 4 and 5 are
        // a pair.
        EXPECT_FALSE(IsPair(picked[0], picked[1]) || IsPair(picked[1], picked[2]));
        firsts.insert(picked[0]);
        previousLast = picked[2];
        rigs.manager->DeactivateLastCamera();
    }
    // The equality works both ways: a 2 or 3 drawn first fails it, and so does an allowed index
    // that never comes up in 300 attempts.
    EXPECT_EQ(firsts, (std::set<int>{0, 1, 4, 5})) << "every allowed first camera gets drawn";
    // Six cameras never force a rule to be dropped. The tightest shots are the first, which loses
    // 2, 3 and perhaps the previous last, and the third, which loses two used cameras and perhaps
    // a partner; three candidates remain in both.
    EXPECT_EQ(w.Logs().Count(host::LogLevel::Warning), 0);
}

// The list of used cameras runs one switch behind. The first switch records its own camera, each
// of the next two records the camera before it, so draws a, b, c leave a, a, b and c is not yet in
// the list.
TEST(CameraManager, FirstSwitchRecordsTheNewCameraItself) {
    host::testing::World w;
    CameraRigs rigs(w, 6);
    const int first = rigs.Switch();
    EXPECT_EQ(rigs.manager->_allIndexes, std::vector<int>{first});
    const int second = rigs.Switch();
    rigs.Switch();
    EXPECT_EQ(rigs.manager->_allIndexes, (std::vector<int>{first, first, second}));
}

TEST(CameraManager, FixedOrderIsZeroFourOneInEveryAttempt) {
    host::testing::World w;
    CameraRigs rigs(w, 6);
    // Selects the fixed sequence in place of the random draw. Three attempts in a row show that
    // the reset starts the sequence again at 0.
    rigs.manager->_cpi = true;
    for (int attempt = 0; attempt < 3; ++attempt) {
        rigs.manager->ResetVeriables();
        std::vector<int> picked;
        for (int shot = 0; shot < 3; ++shot)
            picked.push_back(rigs.Switch());
        EXPECT_EQ(picked, (std::vector<int>{0, 4, 1}));
    }
}

// With two to four cameras the rules can leave none: they are dropped one at a time, pair rule
// first, and the draw always ends.
TEST(CameraManager, WhenNoCameraKeepsTheRulesTheyAreDroppedInOrder) {
    const std::string pair = "No camera is allowed by the rules: camera 2 may follow 3, and 4 may follow 5.";
    const std::string first = "No camera is allowed by the rules: camera 2 or 3 may come first.";
    const std::string last = "No camera is allowed by the rules: the last camera may come again.";
    const std::string used = "No camera is allowed by the rules: a used camera may come again.";
    // The two index fields are the state before a single switch. The allowed result is a set
    // because the draw stays random when several cameras remain, and the warnings are compared in
    // full, in order.
    struct Case {
        const char* name;
        int cameras;
        int lastIndex;
        std::vector<int> allIndexes;
        std::set<int> allowed;
        std::vector<std::string> warnings;
    };
    // Row one: 0 and 1 are used and 2 was last, so only 3 remains and the pair rule must go. Row
    // two: 0 is used and 1 was last, so three rules go before 1 is free, while the used rule still
    // bars 0. Row three drops that one too and both return. Row four: 0 was last and 2 may not
    // come first, which leaves 1 with no warning.
    const Case cases[] = {
        {"only the pair is left", 4, 2, {0, 1}, {3}, {pair}},
        {"only the last is left", 2, 1, {0}, {1}, {pair, first, last}},
        {"every camera used", 2, 1, {0, 1}, {0, 1}, {pair, first, last, used}},
        {"a rule-keeping camera exists", 3, 0, {}, {1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::testing::World w;
        CameraRigs rigs(w, c.cameras);
        rigs.manager->_lastIndex = c.lastIndex;
        rigs.manager->_allIndexes = c.allIndexes;
        EXPECT_TRUE(c.allowed.contains(rigs.Switch()));
        std::vector<std::string> warnings;
        for (const auto& m : w.Logs().Messages())
            if (m.level == host::LogLevel::Warning) warnings.push_back(m.text);
        EXPECT_EQ(warnings, c.warnings);
    }
    // Three shots from two cameras must repeat one, so these attempts run through the dropped
    // rules by ordinary play. The first shot can still avoid the previous camera, even with two.
    for (int cameras = 2; cameras <= 4; ++cameras) {
        SCOPED_TRACE(cameras);
        host::testing::World w;
        CameraRigs rigs(w, cameras);
        for (int attempt = 0; attempt < 50; ++attempt) {
            rigs.manager->ResetVeriables();
            // Read before the switch, as this is the value the coming draw has to avoid.
            const int previous = rigs.manager->_lastIndex;
            const int firstOfAttempt = rigs.Switch();
            EXPECT_NE(firstOfAttempt, previous) << "a rule that can be kept is kept";
            rigs.Switch();
            rigs.Switch();
            EXPECT_EQ(rigs.Live().size(), 1u);
        }
    }
}

TEST(CameraManager, MissingCamerasAndFixedOrderWithFewCamerasAreErrors) {
    {
        host::testing::World w;
        TraceRecord trace;
        CameraRigs rigs(w, 0);
        // Called directly, since with no cameras there is no index for Switch to return.
        rigs.manager->ActivateRandomCamera();
        EXPECT_TRUE(w.Logs().Has(host::LogLevel::Error,
                                 "The camera manager has no cameras; no camera is switched on."));
        EXPECT_EQ(rigs.manager->ActiveCameraTexture(), nullptr);
        EXPECT_EQ(rigs.screen->MainTexture(), nullptr);
        EXPECT_TRUE(trace.Of("camera").empty());
    }
    {
        host::testing::World w;
        CameraRigs rigs(w, 3);
        // The sequence reaches index 4, so three cameras cannot serve it and the draw falls back
        // to the random rules, where 2 may not come first.
        rigs.manager->_cpi = true;
        const int index = rigs.Switch();
        EXPECT_TRUE(w.Logs().Has(
            host::LogLevel::Error,
            "The fixed camera order needs five cameras; the level has 3. A random camera is taken."));
        EXPECT_EQ(rigs.Live(), std::vector<int>{index});
        EXPECT_NE(index, 2) << "the random rules apply";
    }
}

TEST(CameraManager, TheScreenShowsTheLiveTextureAndTheLastPictureStays) {
    host::testing::World w;
    TraceRecord trace;
    CameraRigs rigs(w, 6);
    auto& pointerObject = w.Create("Pointer");
    auto& pointer = pointerObject.AddComponent<QuestPointer>();
    // Starts switched off, so that finding it active later proves that the camera switch turned it
    // on.
    pointerObject.SetActive(false);
    LevelManager::Instance()->QuestPointer = pointer;

    const int index = rigs.Switch();
    host::Camera& camera = *rigs.cameras[static_cast<size_t>(index)];
    std::shared_ptr<host::RenderTexture> photo = rigs.manager->ActiveCameraTexture();
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(camera.TargetTexture(), photo);
    EXPECT_EQ(photo->Width(), 960);
    EXPECT_EQ(photo->Height(), 540);
    EXPECT_EQ(photo->DepthBits(), 16);
    EXPECT_EQ(rigs.screen->MainTexture(), photo);
    EXPECT_EQ(rigs.screen->GetTexture("_EmissionMap"), photo);
    EXPECT_TRUE(pointerObject.ActiveSelf());
    EXPECT_EQ(pointer.targetPosition, camera.GetTransform().Position());
    ASSERT_EQ(trace.Of("camera").size(), 1u);
    EXPECT_NE(trace.Of("camera")[0].find("\"index\":" + std::to_string(index)), std::string::npos);

    w.Step(2);
    // The render count stands in for the picture: if it does not grow over later frames, nothing
    // has been drawn into the texture.
    const uint64_t drawn = photo->RenderCount();
    EXPECT_GT(drawn, 0u);
    rigs.manager->DeactivateLastCamera();
    w.Step(2);
    EXPECT_EQ(photo->RenderCount(), drawn) << "the switched-off camera leaves its picture frozen";
    EXPECT_TRUE(rigs.Rig(index).ActiveSelf()) << "the rig stays on until the next switch";
    EXPECT_EQ(rigs.screen->MainTexture(), photo);

    const int next = rigs.Switch();
    EXPECT_FALSE(rigs.Rig(index).ActiveSelf());
    // Each live camera gets a texture of its own here; sharing one would overwrite the earlier
    // photo, which this test still holds.
    EXPECT_NE(rigs.manager->ActiveCameraTexture(), photo);
    EXPECT_EQ(photo->RenderCount(), drawn);
    EXPECT_EQ(rigs.Live(), std::vector<int>{next});
}
