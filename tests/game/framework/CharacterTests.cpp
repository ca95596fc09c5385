/*
 * Tests a character that can be bought and the manager that picks the current one, each test in a
 * fresh World. Purchases run against a DataManager in the same World, and its coins and unlocked
 * names are compared with the decoded save file. The manager tests go through the stored
 * preference key, so they check how a stored name is matched to the Characters list and what comes
 * back when nothing matches.
 */
#include "framework/Character.h"

#include "SaveFiles.h"
#include "flow/GameManager.h"
#include "framework/CharacterManager.h"
#include "framework/DataManager.h"
#include "host/platform/Preferences.h"
#include "host/testing/World.h"
#include "scene/GameScene.h"
#include "tests/game/scene/TheArena.h"

#include <gtest/gtest.h>

namespace {
using host::testing::World;
using QVEngine::Scripts::Characters::Character;
using QVEngine::Scripts::Managers::CharacterManager;
using QVEngine::Scripts::Managers::DataManager;

Character& MakeCharacter(World& w, std::string name, int price) {
    host::GameObject& go = w.Create(name);
    go.SetActive(false); // the designer's values are set before creation
    Character& c = go.AddComponent<Character>();
    // The move is fine here because w.Create has already used the name.
    c.CharacterName = std::move(name);
    c.Price = price;
    // Activating last lets creation see the final name, which is how "hero" becomes "HERO" in the
    // tests below.
    go.SetActive(true);
    return c;
}

TEST(Character, NameIsUpperCaseFromCreationOn) {
    World w;
    EXPECT_EQ(MakeCharacter(w, "Ninja_2", 0).CharacterName, "NINJA_2");
}

TEST(Character, UnlockTakesThePriceAndSavesOnceOnlyWhenAffordable) {
    // owned puts HERO into the save data beforehand, and unlocks is both the expected result of
    // Unlock and the expected IsUnlocked afterwards.
    struct Case {
        const char* name;
        int price;
        int coins;
        bool owned;
        bool unlocks;
        int coinsAfter;
        int saves;
    };
    const Case cases[] = {
        {"one coin short", 100, 99, false, false, 99, 0},
        {"just enough", 100, 100, false, true, 0, 1},
        {"free", 0, 0, false, true, 0, 0},
        {"a negative price is free, not a gift of coins", -5, 0, false, true, 0, 0},
        {"already owned", 100, 5, true, true, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        DataManager& data = w.Create("DataManager").AddComponent<DataManager>();
        data.Coins = c.coins;
        if (c.owned) data.UnlockedPlayers = {"HERO"};
        Character& hero = MakeCharacter(w, "hero", c.price);
        // Counting starts after the set-up, so it covers only what Unlock does.
        save_files::SaveEvents saves;
        // A price of 0 or -5 counts as unlocked before any purchase.
        EXPECT_EQ(hero.IsUnlocked(), c.owned || c.price <= 0);
        EXPECT_EQ(hero.Unlock(), c.unlocks);
        EXPECT_EQ(data.Coins, c.coinsAfter);
        EXPECT_EQ(saves.count, c.saves);
        // A free character needs no entry in the save data.
        EXPECT_EQ(data.CheckPlayer("HERO"), c.owned || (c.unlocks && c.price > 0));
        EXPECT_EQ(hero.IsUnlocked(), c.unlocks);
        // Cases without a save have no file to decode.
        if (c.saves) {
            auto saved = save_files::Decode(save_files::SavePath(w.DataDir()));
            EXPECT_EQ(saved.Coins, c.coinsAfter);
            EXPECT_EQ(saved.UnlockedPlayers, std::vector<std::string>{"HERO"});
        }
    }
}

TEST(Character, DieHidesTheCharacterAndLosesTheLevel) {
    World w;
    // The arena is built and stepped first because the end of the test reads the GameManager's
    // current state.
    GameScene::Build(w.GetScene(), TheArena());
    w.Step();
    Character& hero = MakeCharacter(w, "hero", 0);
    hero.Die();
    EXPECT_FALSE(hero.GetGameObject().ActiveInHierarchy());
    auto* gm = QVEngine::Scripts::Managers::GameManager::Instance();
    ASSERT_TRUE(gm && gm->CurrentState);
    EXPECT_EQ(gm->CurrentState->GetName(), "GameOver");
}

TEST(CharacterManager, CurrentCharacterFollowsTheStoredName) {
    World w;
    CharacterManager& m = w.Create("Characters").AddComponent<CharacterManager>();
    Character& first = MakeCharacter(w, "first", 0);
    // This one costs 10 and is never bought, yet it can become current below: selection goes by
    // name and does not check ownership.
    Character& second = MakeCharacter(w, "second", 10);
    m.Characters = {&first, &second};

    EXPECT_EQ(m.CurrentCharacterName(), "FIRST");
    EXPECT_EQ(m.CurrentCharacter(), &first);
    host::Preferences::SetInt(CharacterManager::PpkCharacter, 2); // not a name: counts as absent
    EXPECT_EQ(m.CurrentCharacter(), &first);

    m.SetCurrentCharacterName("SECOND");
    // Reloading drops whatever is held only in memory, so the name must come from the file.
    host::Preferences::Reload(); // written to the file at once
    EXPECT_EQ(m.CurrentCharacterName(), "SECOND");
    EXPECT_EQ(m.CurrentCharacter(), &second);

    m.CurrentCharacterName("second"); // names compare exactly
    // A stored name that matches nobody gives null; only an absent name falls back to the first
    // character.
    EXPECT_EQ(m.CurrentCharacter(), nullptr);

    m.Characters.clear();
    host::Preferences::DeleteKey(CharacterManager::PpkCharacter);
    EXPECT_EQ(m.CurrentCharacterName(), "");
    EXPECT_EQ(m.CurrentCharacter(), nullptr);
}

TEST(CharacterManager, TheWornColourIsAnOwnedSelectionsElseTheFirstCharacters) {
    World w;
    DataManager& data = w.Create("DataManager").AddComponent<DataManager>();
    // Three kinds of ownership follow: first is free, bought is in this list, and locked costs 50
    // and is not.
    data.UnlockedPlayers = {"BOUGHT"};
    CharacterManager& m = w.Create("Characters").AddComponent<CharacterManager>();
    Character& first = MakeCharacter(w, "first", 0);
    Character& bought = MakeCharacter(w, "bought", 50);
    Character& locked = MakeCharacter(w, "locked", 50);
    first.CharColor = host::Color::red();
    bought.CharColor = host::Color::green();
    locked.CharColor = host::Color::blue();
    m.Characters = {&first, &bought, &locked};
    struct Case {
        const char* stored; // null: no key
        host::Color worn;
    };
    const Case cases[] = {
        {nullptr, host::Color::red()},
        {"BOUGHT", host::Color::green()},
        {"LOCKED", host::Color::red()}, // an edited preferences file does not give it away
        {"NOBODY", host::Color::red()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        if (c.stored)
            m.SetCurrentCharacterName(c.stored);
        else
            host::Preferences::DeleteKey(CharacterManager::PpkCharacter);
        // Gray belongs to none of the characters, so a wrongly used fallback would show. With
        // "LOCKED" stored, blue is refused and the first character's red is worn.
        EXPECT_EQ(m.CurrentCharColor(host::Color::gray()), c.worn);
    }
    // With nobody to fall back on, the caller's own colour comes back.
    m.Characters.clear();
    EXPECT_EQ(m.CurrentCharColor(host::Color::gray()), host::Color::gray());
}

} // namespace
