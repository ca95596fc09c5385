/*
 * Draws the playable characters as cards and turns a tap on one into a purchase, a change of
 * character or a message about missing coins. Ownership, prices and the selection live in the
 * characters and their managers; the shop keeps no copy and reads them again in Refresh. Choose
 * therefore changes that state first, then updates the message, the runner and the cards. Open and
 * Close switch the panel and the start zone as a pair, so one shows while the other is hidden.
 * Scene references are checked at use, and a missing one is skipped.
 */
#include "flow/CharacterShop.h"

#include "characters/RunnerModel.h"
#include "framework/Character.h"
#include "framework/CharacterManager.h"
#include "framework/DataManager.h"
#include "framework/SoundManager.h"
#include "host/core/GameObject.h"
#include "host/ui/Button.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

using QVEngine::Scripts::Characters::Character;
using QVEngine::Scripts::Managers::CharacterManager;
using QVEngine::Scripts::Managers::DataManager;
using QVEngine::Scripts::Managers::SoundManager;

namespace {
const host::Color Selected = host::Color::FromHex(0x39b36b);
const host::Color Plain = host::Color::FromHex(0x6b7385); // on a card
const host::Color Note = host::Color::FromHex(0xd9dde6);  // on the panel

void SetActive(const host::Ref<host::GameObject>& ref, bool active) {
    if (host::GameObject* go = ref.Get()) go->SetActive(active);
}

// Null covers a missing manager, an index past the end and an empty entry alike, so Refresh can
// walk more cards than there are characters.
Character* CharacterAt(size_t index) {
    CharacterManager* characters = CharacterManager::Existing();
    if (!characters || index >= characters->Characters.size()) return nullptr;
    return characters->Characters[index].Get();
}
} // namespace

void CharacterShop::OnEnable() {
    DressRunner();
    Close();
}

// Asks for the panel's own switch, the one Open and Close set. A missing panel counts as closed.
bool CharacterShop::IsOpen() const {
    const host::GameObject* panel = Panel.Get();
    return panel && panel->ActiveSelf();
}

void CharacterShop::Open() {
    SetActive(StartZone, false);
    SetActive(Panel, true);
    Say("", Note);
    Refresh();
}

void CharacterShop::Close() {
    SetActive(Panel, false);
    SetActive(StartZone, true);
}

CharacterShop::Outcome CharacterShop::Choose(size_t index) {
    Character* c = CharacterAt(index);
    CharacterManager* characters = CharacterManager::Existing();
    if (!c || !characters) return Outcome::NoCharacter;
    Outcome outcome = Outcome::Selected;
    if (!c->IsUnlocked()) {
        // A refused unlock is reported as a lack of coins and leaves the selection alone. With a
        // price of 100 and 70 coins the message asks for "30 more coins", with 99 for "1 more
        // coin"; without a data manager the whole price counts as missing.
        if (!c->Unlock()) {
            const DataManager* data = DataManager::Instance();
            const int missing = c->Price - (data ? data->Coins : 0);
            Say(std::to_string(missing) + (missing == 1 ? " more coin" : " more coins") + " for " +
                    c->CharacterName,
                Unaffordable);
            if (SoundManager* sound = SoundManager::Existing()) sound->Vibrate(host::HapticType::LightImpact);
            Refresh();
            return Outcome::TooFewCoins;
        }
        outcome = Outcome::Bought;
        if (SoundManager* sound = SoundManager::Existing()) sound->PlayCoinSound();
    }
    // Tapping the character already selected skips the write but still refreshes the message and
    // the cards.
    if (characters->CurrentCharacterName() != c->CharacterName)
        characters->SetCurrentCharacterName(c->CharacterName);
    Say(outcome == Outcome::Bought ? c->CharacterName + " is yours!" : c->CharacterName + " is ready to run",
        outcome == Outcome::Bought ? Selected : Note);
    DressRunner();
    Refresh();
    return outcome;
}

void CharacterShop::Refresh() {
    const DataManager* data = DataManager::Instance();
    const int coins = data ? data->Coins : 0;
    if (host::Text* t = CoinsText.Get()) t->SetText(std::to_string(coins));
    CharacterManager* characters = CharacterManager::Existing();
    const Character* current = characters ? characters->CurrentCharacter() : nullptr;
    // A selection that is still locked counts as none, which hands the mark to the first card
    // below.
    if (current && !current->IsUnlocked()) current = nullptr;
    for (size_t i = 0; i < Cards.size(); ++i) {
        const Card& card = Cards[i];
        const Character* c = CharacterAt(i);
        // Cards beyond the last character are hidden, and the rest of their setup is skipped.
        if (host::Button* b = card.button.Get()) b->GetGameObject().SetActive(c != nullptr);
        if (!c) continue;
        // The first character is worn while no owned one is selected.
        const bool worn = current ? c == current : i == 0;
        const bool owned = c->IsUnlocked();
        if (host::Image* frame = card.frame.Get()) frame->SetColor(worn ? SelectedFrame : CardFrame);
        if (host::Image* swatch = card.swatch.Get()) swatch->SetColor(c->CharColor);
        if (host::Text* name = card.name.Get()) name->SetText(c->CharacterName);
        SetActive(card.price, !owned);
        if (host::Text* status = card.status.Get()) {
            status->GetGameObject().SetActive(owned);
            // Being worn wins over the other two labels, so a free character that is selected
            // reads "SELECTED"; "FREE" needs a price of zero or less.
            status->SetText(worn ? "SELECTED" : c->Price > 0 ? "OWNED" : "FREE");
            status->SetColor(worn ? Selected : Plain);
        }
        if (host::Text* price = card.priceText.Get()) {
            price->SetText(std::to_string(c->Price));
            // Exactly the price is enough: 50 coins show a price of 50 as affordable.
            price->SetColor(coins >= c->Price ? Affordable : Unaffordable);
        }
    }
}

void CharacterShop::DressRunner() {
    RunnerModel* runner = Runner.Get();
    const CharacterManager* characters = CharacterManager::Existing();
    if (runner && characters) runner->SetBodyColor(characters->CurrentCharColor(runner->_bodyColor));
}

void CharacterShop::Say(const std::string& text, host::Color color) {
    if (host::Text* t = MessageText.Get()) {
        t->SetText(text);
        t->SetColor(color);
    }
}
