#include "LevelArena.h"

#include "framework/SoundManager.h"

#include <gtest/gtest.h>

using arena::LevelArena;
using Lines = std::vector<std::string>;

namespace {

// Music that has started and is paused, as it is off the view surfaces.
void PausedMusic() {
    auto* sound = QVEngine::Scripts::Managers::SoundManager::Instance();
    sound->PlayMusic(std::make_shared<QVEngine::Scripts::Managers::Sound>(nullptr));
    sound->PauseMusic();
}

TEST(FovTrigger, StandingOnTheLiveViewFlagsTheRunnerAndLeavingClearsIt) {
    LevelArena a(1);
    a.Play();
    a.w.Step(2); // the runners are set down
    a.ShowView({0, 0.05f, 8});
    PausedMusic();
    a.trace.clear();
    a.Place(0, {0, 0, 8});
    a.Place(1, {2, 0, 8});
    a.w.Step(3);
    EXPECT_TRUE(a.Runner(0).IsAlive);
    EXPECT_TRUE(a.Runner(1).IsAlive);
    a.Place(0, {0, 0, -10});
    a.Place(1, {2, 0, -10});
    a.w.Step(2);
    EXPECT_FALSE(a.Runner(0).IsAlive);
    EXPECT_FALSE(a.Runner(1).IsAlive);
    // Only the player's runner moves the music: resumed on the way in, paused on the way out.
    EXPECT_EQ(a.Events("music"),
              (Lines{R"("event":"music","action":"resume"})", R"("event":"music","action":"pause"})"}));
}

TEST(FovTrigger, ASurfaceOutsidePlayFlagsNobody) {
    LevelArena a(1);
    a.w.Step(2);
    a.ShowView({0, 0.05f, 8});
    a.Place(0, {0, 0, 8});
    a.Place(1, {2, 0, 8});
    a.w.Step(3);
    EXPECT_FALSE(a.Runner(0).IsAlive);
    EXPECT_FALSE(a.Runner(1).IsAlive);
}

TEST(FovTrigger, OtherLayersAreIgnored) {
    LevelArena a(0);
    a.Play();
    a.w.Step(2);
    a.ShowView({0, 0.05f, 8}).GetGameObject().SetLayer("Wall");
    a.Place(0, {0, 0, 8});
    a.w.Step(3);
    EXPECT_FALSE(a.Runner(0).IsAlive);
}

} // namespace
