/*
 * Holds the fixed table of characters and turns it into scene objects. The table is built once, on
 * first use, and shared by reference; building walks it in order, making one child object for each
 * entry and listing its Character with the manager.
 */
#include "scene/CharactersBuilder.h"

#include "framework/Character.h"
#include "framework/CharacterManager.h"
#include "host/core/GameObject.h"
#include "host/core/Scene.h"

using QVEngine::Scripts::Characters::Character;
using QVEngine::Scripts::Managers::CharacterManager;

const std::vector<CharactersBuilder::Entry>& CharactersBuilder::Roster() {
    // Colours apart from the bots' (red, teal, purple, yellow, blue), so the player's runner reads
    // as its own. SUNNY is the runner as it has always looked.
    static const std::vector<Entry> roster = {
        {"SUNNY", 0, host::Color::FromHex(0xff7b29)},   {"LIME", 0, host::Color::FromHex(0x8fd14f)},
        {"BUBBLE", 30, host::Color::FromHex(0xff6fb5)}, {"COCOA", 60, host::Color::FromHex(0x9a6240)},
        {"SNOW", 100, host::Color::FromHex(0xf4f4f0)},  {"NIGHT", 150, host::Color::FromHex(0x2b2f3a)},
    };
    return roster;
}

CharacterManager& CharactersBuilder::Build(host::Scene& scene) {
    // Returns before any object is made, so a second call adds no duplicates.
    if (CharacterManager* kept = CharacterManager::Existing()) return *kept;
    host::GameObject& root = scene.CreateGameObject("CharacterManager");
    CharacterManager& manager = root.AddComponent<CharacterManager>();
    int number = 0;
    for (const Entry& e : Roster()) {
        host::GameObject& go = scene.CreateGameObject(e.name, &root.GetTransform());
        Character& c = go.AddComponent<Character>();
        // The number is the entry's place in the table, from 0: SUNNY gets 0 and NIGHT 5.
        // Reordering entries renumbers the characters.
        c.CharacterSequenceNumber = number++;
        c.CharacterName = e.name;
        c.Price = e.price;
        c.CharColor = e.color;
        manager.Characters.emplace_back(&c);
    }
    return manager;
}
