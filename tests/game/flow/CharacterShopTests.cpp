// The character shop on the arena's start screen, tapped as a player taps it.

#include "tests/game/framework/SaveFiles.h"
#include "tests/game/scene/TheArena.h"

#include "autopilot/Autopilot.h"
#include "characters/Player.h"
#include "characters/RunnerModel.h"
#include "flow/CharacterShop.h"
#include "flow/GameManager.h"
#include "framework/Character.h"
#include "framework/CharacterManager.h"
#include "framework/DataManager.h"
#include "host/core/Application.h"
#include "host/core/GameObject.h"
#include "host/platform/Preferences.h"
#include "host/render/Screen.h"
#include "host/ui/Button.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "scene/CharactersBuilder.h"
#include "scene/GameScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using QVEngine::Scripts::Managers::CharacterManager;
using QVEngine::Scripts::Managers::DataManager;
using QVEngine::Scripts::Managers::GameManager;

// The arena on a portrait phone, its data kept in `dataDir` so that a second one is the game
// started again.
struct ShopArena {
    // The world is declared before the build so that it exists first and is destroyed last, after
    // the references held in `b`.
    host::testing::World w{OneStepAFrame()};
    GameBuild b;
    // Builds the game on top of whatever `dataDir` already holds. A `coins` of 0 or more
    // overwrites the loaded amount and saves it at once, so memory and file agree before the test
    // begins; the default of -1 leaves the saved amount as it was, which a restart test needs.
    explicit ShopArena(const std::string& dataDir, int coins = -1) {
        host::Screen::SetSize(540, 960);
        // The data path has to be set before the preferences are reloaded and the scene is built,
        // so that this arena starts from the given directory and not from the one an earlier test
        // used.
        host::Application::SetPersistentDataPath(dataDir);
        host::Preferences::Reload();
        b = GameScene::Build(w.GetScene(), TheArena());
        w.Step(2);
        if (coins >= 0) {
            DataManager::Instance()->Coins = coins;
            DataManager::Instance()->SaveData();
        }
    }
    const std::string& State() const { return GameManager::Instance()->CurrentState->GetName(); }
    CharacterShop& Shop() { return *b.screens.shop.Get(); }
    // Finds a card by name through the manager's character list, relying on card i belonging to
    // character i. An unknown name fails the test but still returns the first card, so the caller
    // has a valid reference to go on with.
    const CharacterShop::Card& Card(const char* name) {
        const auto& all = CharacterManager::Instance()->Characters;
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i]->CharacterName == name) return Shop().Cards[i];
        ADD_FAILURE() << "no card for " << name;
        return Shop().Cards.front();
    }
    // Taps go through the world at the button's centre on the screen instead of calling its
    // handler, so a button that is hidden or covered does not pass for one that works.
    void Tap(const host::Button& button) { w.Tap(Autopilot::CentreOf(button)); }
    void Tap(const CharacterShop::Card& card) { Tap(*card.button.Get()); }
    // Reads the colour from the runner's model, so it tells what is seen on the player and not
    // what the manager believes is selected.
    host::Color Worn() { return b.player->GetComponent<RunnerModel>()->_bodyColor; }
    // Long enough for a countdown to have switched to play.
    bool StillOnTheStartScreen() {
        // Calling this moves the world on by two seconds, so whatever a preceding tap set going
        // has time to take effect.
        w.RunFor(2.0f);
        return State() == "Loadout";
    }
};

// Looks the expected colour up in the roster, so the tests keep no colours of their own. An
// unknown name fails the test and gives a default colour.
host::Color ColorOf(const char* name) {
    for (const auto& e : CharactersBuilder::Roster())
        if (std::string(e.name) == name) return e.color;
    ADD_FAILURE() << "no character " << name;
    return {};
}

TEST(CharacterShop, TheRosterHasSixOrMoreCharactersTwoOfThemFirstAndFree) {
    const auto& roster = CharactersBuilder::Roster();
    // An assertion and not an expectation, because the next lines index the first two entries.
    ASSERT_GE(roster.size(), 6u);
    EXPECT_EQ(roster[0].price, 0);
    EXPECT_EQ(roster[1].price, 0);
    for (size_t i = 2; i < roster.size(); ++i)
        EXPECT_GT(roster[i].price, 0) << roster[i].name;
}

// Tries the taps that could leak through the open shop to the start screen behind it, then both
// ways of closing, and last a real start to show that the screen still works.
TEST(CharacterShop, NoTapInTheShopStartsTheLevelAndClosingItGivesTheStartBack) {
    host::testing::TempDir data("shop");
    ShopArena a(data.Path());
    ASSERT_EQ(a.State(), "Loadout");
    a.Tap(*a.b.screens.shopButton.Get());
    ASSERT_TRUE(a.Shop().IsOpen());
    EXPECT_FALSE(a.b.screens.startButton->IsActiveAndEnabled()) << "\"Tap to Start\" hides while shopping";

    // The panel's message line and title, a card: none a way into play.
    const host::Vector2 close = Autopilot::CentreOf(*a.b.screens.shopClose.Get());
    // Both points are measured upwards from the close button, so they follow the panel if it
    // moves.
    a.w.Tap(close + host::Vector2(0, 60));
    a.w.Tap(close + host::Vector2(0, 420));
    a.Tap(a.Card("LIME"));
    EXPECT_TRUE(a.StillOnTheStartScreen());
    EXPECT_TRUE(a.Shop().IsOpen());

    a.Tap(*a.b.screens.shopClose.Get());
    EXPECT_FALSE(a.Shop().IsOpen());
    // Opened a second time to try the other way of closing, a tap outside the panel.
    a.Tap(*a.b.screens.shopButton.Get());
    a.w.Tap({270, 60}); // below the panel, on the dimmed screen
    EXPECT_FALSE(a.Shop().IsOpen());
    EXPECT_TRUE(a.StillOnTheStartScreen()) << "closing is not starting";

    // The middle of the 540 by 960 screen, now with no shop over it; the run that follows leaves
    // up to two seconds for play to begin.
    a.w.Tap({270, 480});
    ASSERT_TRUE(a.w.RunUntil([&] { return a.State() == "GameInProgress"; }, 2.0f));
    EXPECT_FALSE(a.b.screens.shopButton->GetGameObject().ActiveInHierarchy()) << "no shop in play";
}

// Runs the same purchase at the edges of the price: 29 coins are refused and stay 29, 30 leave 0,
// and 100 leave 70. After each it compares the coins in memory, the file, the character worn and
// the card's texts.
TEST(CharacterShop, BuyingTakesThePriceSavesOnceAndPutsTheCharacterOn) {
    struct Case {
        const char* name;
        int coins;
        CharacterShop::Outcome outcome;
        int coinsAfter;
        int saves;
        const char* worn;
    };
    // BUBBLE costs 30.
    const Case cases[] = {
        {"one coin short", 29, CharacterShop::Outcome::TooFewCoins, 29, 0, "SUNNY"},
        {"just enough", 30, CharacterShop::Outcome::Bought, 0, 1, "BUBBLE"},
        {"more than enough", 100, CharacterShop::Outcome::Bought, 70, 1, "BUBBLE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a directory of its own; with a shared one, the purchase of the second
        // case would make the character owned in the third.
        host::testing::TempDir data("shop");
        ShopArena a(data.Path(), c.coins);
        a.Tap(*a.b.screens.shopButton.Get());
        const CharacterShop::Card& bubble = a.Card("BUBBLE");
        EXPECT_EQ(bubble.priceText->GetColor(), c.outcome == CharacterShop::Outcome::TooFewCoins
                                                    ? CharacterShop::Unaffordable
                                                    : CharacterShop::Affordable)
            << "the price shows whether the coins reach";
        // Created after the arena, whose constructor saves the starting coins itself; that save
        // must not count towards the expected 0 or 1.
        save_files::SaveEvents saves;
        // BUBBLE is at index 2, right after the two free characters. The call is made directly
        // because a tap would not give back the outcome.
        EXPECT_EQ(a.Shop().Choose(2), c.outcome);
        EXPECT_EQ(saves.count, c.saves);
        EXPECT_EQ(DataManager::Instance()->Coins, c.coinsAfter);
        // Decodes the file on disk. In the refused case it still holds the 29 coins the arena
        // saved.
        EXPECT_EQ(save_files::Decode(save_files::SavePath(data.Path())).Coins, c.coinsAfter);
        EXPECT_EQ(CharacterManager::Instance()->CurrentCharacterName(), c.worn);
        EXPECT_EQ(a.Worn(), ColorOf(c.worn));
        const std::string said = a.Shop().MessageText->GetText();
        if (c.outcome == CharacterShop::Outcome::TooFewCoins) {
            // 30 - 29 = 1, so the message also has to use the singular.
            EXPECT_EQ(said, "1 more coin for BUBBLE");
            EXPECT_TRUE(bubble.price->ActiveSelf());
        } else {
            EXPECT_FALSE(bubble.price->ActiveSelf()) << "owned: no price";
            EXPECT_EQ(bubble.status->GetText(), "SELECTED");
        }
        // Tapping again: an owned one is only put on again, nothing more paid or saved.
        EXPECT_EQ(a.Shop().Choose(2), c.outcome == CharacterShop::Outcome::Bought
                                          ? CharacterShop::Outcome::Selected
                                          : CharacterShop::Outcome::TooFewCoins);
        EXPECT_EQ(saves.count, c.saves);
        EXPECT_EQ(DataManager::Instance()->Coins, c.coinsAfter);
    }
}

TEST(CharacterShop, TheSelectedCharacterSurvivesARestart) {
    host::testing::TempDir data("shop");
    {
        ShopArena a(data.Path(), 100);
        a.Tap(*a.b.screens.shopButton.Get());
        a.Tap(a.Card("COCOA")); // 60
        a.Tap(a.Card("LIME"));  // free, put on over the bought one
        a.Tap(a.Card("COCOA")); // owned now: back on, no second payment
        a.Tap(*a.b.screens.shopClose.Get());
        EXPECT_EQ(a.Worn(), ColorOf("COCOA"));
        // The first game is ended and its scope closed before the second is built on the same
        // directory, so only the saved data links the two.
        a.w.Quit();
    }
    // No coin amount is passed, since that would overwrite the 40 left from 100 - 60.
    ShopArena again(data.Path());
    EXPECT_EQ(again.Worn(), ColorOf("COCOA")) << "worn from the first frame";
    EXPECT_EQ(DataManager::Instance()->Coins, 40);
    again.Tap(*again.b.screens.shopButton.Get());
    EXPECT_EQ(again.Card("COCOA").status->GetText(), "SELECTED");
    EXPECT_EQ(again.Card("SUNNY").status->GetText(), "FREE");
    EXPECT_EQ(again.Shop().CoinsText->GetText(), "40");

    // A level played and lost keeps it on: the start screen dresses the runner again.
    again.Tap(*again.b.screens.shopClose.Get());
    again.w.Tap({270, 480});
    ASSERT_TRUE(again.w.RunUntil([&] { return again.State() == "GameInProgress"; }, 2.0f));
    // The level is lost by switching states directly, which spares the test from steering the
    // runner into a gap.
    GameManager::Instance()->SwitchState("GameOver");
    GameManager::Instance()->SwitchState("Loadout");
    again.w.Step(2);
    EXPECT_EQ(again.Worn(), ColorOf("COCOA"));
}

} // namespace
