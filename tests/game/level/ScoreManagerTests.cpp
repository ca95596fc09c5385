/*
 * Checks how coins are counted, multiplied and shown. The score manager holds the coins of the
 * current level, while the data manager holds the saved coins and the income factor, so the tests
 * set both and read the result from the score manager. Sums and products stay within the range of
 * int. Coins added with a transform also bring up an icon on the canvas; those added with null are
 * only counted.
 */
#include "level/ScoreManager.h"

#include "framework/DataManager.h"
#include "framework/Spawner.h"
#include "host/core/Scene.h"
#include "host/render/Camera.h"
#include "host/testing/World.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/RectTransformUtility.h"

#include <gtest/gtest.h>

#include <climits>

using QVEngine::Scripts::Managers::DataManager;
using QVEngine::Scripts::Spawner::PoolSettings;
using QVEngine::Scripts::Spawner::Spawner;

namespace {

TEST(ScoreManager, TheRewardIsTheCountTimesLevelAndIncomeRoundedHalfToEven) {
    struct Case {
        const char* name;
        float levelMultiplier, income;
        int coins;
        float wantMultiplier;
        int wantCoins;
    };
    // The multiplier is the level's factor times the income, where a level factor of 0 or below
    // counts as 1. So 2 x 1.5 = 3, and 2 coins become 6. Exact halves go to the even neighbour:
    // 7.5 to 8 but 4.5 to 4, where ordinary rounding would give 5.
    const Case cases[] = {
        {"defaults leave the count", 0, 1, 7, 1, 7},
        {"level 2 and income 1.5", 2, 1.5f, 2, 3, 6},
        {"7.5 goes to 8", 0, 1.5f, 5, 1.5f, 8},
        {"4.5 goes to 4", 0, 1.5f, 3, 1.5f, 4},
        {"a negative level multiplier counts as 1", -3, 1, 4, 1, 4},
        {"saturates above", 0, 4, INT_MAX / 2, 4, INT_MAX},
        {"saturates below", 3, 1, -INT_MAX, 3, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No case resets the coins, so each relies on its new world to start from 0. If the 7
        // coins of the first case stayed, the second would end at 27 instead of 6.
        host::testing::World w;
        ScoreManager& s = *ScoreManager::Instance();
        DataManager::Instance()->Income = c.income;
        s.SetCurrentLevelMultiplier(c.levelMultiplier);
        s.AddCoins(c.coins, nullptr);
        EXPECT_FLOAT_EQ(s.Multiplier(), c.wantMultiplier);
        s.MultiplyCoins();
        EXPECT_EQ(s.GetCurrentCoin(), c.wantCoins);
    }
}

TEST(ScoreManager, CountsAddUpWithinTheIntRange) {
    host::testing::World w;
    ScoreManager& s = *ScoreManager::Instance();
    DataManager& data = *DataManager::Instance();
    s.AddCoins(1, nullptr);
    EXPECT_EQ(s.GetCoins(), 1) << "a new game banks nothing";
    data.Coins = 100;
    // The total is the saved 100 plus the 1 coin of this level. Adding INT_MAX next overflows both
    // the level's count and the total, so each has to be limited.
    EXPECT_EQ(s.GetCoins(), 101);
    s.AddCoins(INT_MAX, nullptr);
    EXPECT_EQ(s.GetCurrentCoin(), INT_MAX);
    EXPECT_EQ(s.GetCoins(), INT_MAX);
    s.ResetCoins();
    EXPECT_EQ(s.GetCurrentCoin(), 0);
}

TEST(ScoreManager, APickUpInTheWorldShowsACoinIconOnTheCanvas) {
    host::testing::World w;
    host::GameObject& camera = w.Create("Main Camera");
    camera.SetTag("MainCamera");
    // Ten units back along z puts the world origin straight ahead, which is where the pick-up
    // stands because nothing moves it.
    camera.GetTransform().SetPosition({0, 0, -10});
    camera.AddComponent<host::Camera>();

    host::GameObject& canvasObject = w.Create("Canvas");
    host::RectTransform& canvas = canvasObject.AddComponent<host::Canvas>().GetRectTransform();
    host::GameObject& first = w.Create("Counter", &canvasObject.GetTransform());
    first.AddComponent<host::Image>();

    host::GameObject& icon = w.Create("CoinIcon");
    icon.AddComponent<host::Image>();
    // The template is off, so the copy on the canvas has to be switched on when it is taken from
    // the pool.
    icon.SetActive(false);
    auto& spawner = w.Create("CoinSpawner").AddComponent<Spawner>();
    spawner.Type = QVEngine::Scripts::Spawner::SpawnerType::Custom;
    PoolSettings pool;
    pool.ObjectToPool = &icon;
    spawner.Pools = {pool};

    ScoreManager& s = *ScoreManager::Instance();
    s.MainCanvas = &canvas;
    s.CoinSpawner = &spawner;
    host::GameObject& pickup = w.Create("Pickup");
    s.AddCoins(2, &pickup.GetTransform());
    EXPECT_EQ(s.GetCurrentCoin(), 2);
    // The counter and one icon. Index 0 comes first among the children and is drawn first, so the
    // counter stays on top.
    ASSERT_EQ(canvasObject.ChildCount(), 2u);
    host::GameObject& shown = canvasObject.Child(0);
    EXPECT_NE(&shown, &first) << "the icon goes behind the canvas's other elements";
    EXPECT_TRUE(shown.ActiveSelf());
    EXPECT_EQ(shown.GetTransform().LocalScale(), host::Vector3(0.75f, 0.75f, 0.75f));
    // The pick-up is straight ahead of the camera: the icon sits at the screen's centre.
    const host::Vector3 screen = host::Camera::Main()->WorldToScreenPoint({0, 0, 0});
    host::Vector2 centre;
    // Turns the pixel position into the canvas's own coordinates, the space in which the icon's
    // local position is given.
    ASSERT_TRUE(host::RectTransformUtility::ScreenPointToLocalPointInRectangle(canvas, {screen.x, screen.y},
                                                                               nullptr, centre));
    EXPECT_NEAR(shown.GetTransform().LocalPosition().x, centre.x, 1e-3f);
    EXPECT_NEAR(shown.GetTransform().LocalPosition().y, centre.y, 1e-3f);
}

} // namespace
