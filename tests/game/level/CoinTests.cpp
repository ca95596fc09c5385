/*
 * Tests that a coin is collected once, by the player's runner and during play, and that it turns.
 * Coins are placed in a level arena, runners are put on them, and a few steps let the trigger
 * contact happen before the coin and the score are read.
 */
#include "LevelArena.h"

#include "host/physics/SphereCollider.h"
#include "kit/Rotate.h"
#include "level/Coin.h"
#include "level/ScoreManager.h"

#include <gtest/gtest.h>

using arena::LevelArena;

namespace {

// Coin is added last, so that its trigger and its Rotate are already on the object.
Coin& MakeCoin(LevelArena& a, host::Vector3 at) {
    host::GameObject& o = a.w.Create("Coin");
    o.GetTransform().SetPosition(at);
    auto& trigger = o.AddComponent<host::SphereCollider>();
    trigger.SetRadius(0.6f);
    trigger.SetIsTrigger(true);
    o.AddComponent<Quokka::Visual::Rotate>().eulerAngles = {0, 180, 0};
    return o.AddComponent<Coin>();
}

TEST(Coin, OnlyThePlayersRunnerCollectsAndOnlyInPlay) {
    LevelArena a(1);
    a.w.Step(2);
    ScoreManager& score = *ScoreManager::Instance();
    Coin& early = MakeCoin(a, {6, 0.5f, 0});
    a.Place(0, {6, 0, 0});
    a.w.Step(3);
    EXPECT_FALSE(early.IsCollected()) << "not before play";

    a.Play();
    a.w.Step(2);
    // Starts the count from zero, so the totals below come from these two coins alone.
    score.ResetCoins();
    Coin& coin = MakeCoin(a, {-6, 0.5f, 0});
    Coin& botsCoin = MakeCoin(a, {0, 0.5f, -6});
    a.Place(1, {0, 0, -6});
    a.w.Step(3);
    EXPECT_FALSE(botsCoin.IsCollected()) << "bots pass through";
    EXPECT_EQ(score.GetCurrentCoin(), 0);

    a.Place(0, {-6, 0, 0});
    a.w.Step(3);
    EXPECT_TRUE(coin.IsCollected());
    EXPECT_FALSE(coin.GetGameObject().ActiveSelf());
    EXPECT_EQ(score.GetCurrentCoin(), 1);
    a.w.Step(3);
    EXPECT_EQ(score.GetCurrentCoin(), 1) << "one coin once";

    // A collected coin is switched off and not destroyed, so a new attempt can bring the same
    // object back.
    coin.ResetForAttempt();
    EXPECT_TRUE(coin.GetGameObject().ActiveSelf());
    EXPECT_FALSE(coin.IsCollected());
}

TEST(Coin, SpinsWithItsRotate) {
    LevelArena a(0);
    Coin& coin = MakeCoin(a, {3, 0.5f, 3});
    const host::Quaternion before = coin.GetTransform().Rotation();
    // At 180 degrees a second this makes a turn of 45 degrees, well over the 30 asked for. The
    // angle is taken on the x axis, since a turn about y leaves the y axis still.
    a.w.RunFor(0.25f);
    EXPECT_GT(host::Vector3::Angle(before * host::Vector3(1, 0, 0),
                                   coin.GetTransform().Rotation() * host::Vector3(1, 0, 0)),
              30.0f);
}

} // namespace
