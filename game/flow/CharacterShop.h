#pragma once
// The character shop of the start screen. Its button opens a panel of the playable characters
// (CharacterManager), each shown with its colour, name and price; a tap puts an owned character
// on, buys one the banked coins pay for (and puts it on), or says how many coins are missing.
// While the panel is open the start zone is hidden and the panel takes every tap, so nothing in
// the shop starts the level; the close button, or a tap beside the panel, goes back.
//
// The component sits on the shop button, which shows with the start screen: every time it shows,
// the player's runner is dressed in the selected character's colour and the panel is closed.

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

#include <string>
#include <vector>

namespace host {
class Button;
class GameObject;
class Image;
class Text;
} // namespace host
class RunnerModel;

class CharacterShop : public host::Component {
public:
    // One card a character, in the manager's order.
    struct Card {
        host::Ref<host::Button> button;
        host::Ref<host::Image> frame;  // the card's rim: SelectedFrame round the selected card
        host::Ref<host::Image> swatch; // the character's colour
        host::Ref<host::Text> name;
        host::Ref<host::Text> status;      // selected, free or owned
        host::Ref<host::GameObject> price; // a coin and the price, instead of the status
        host::Ref<host::Text> priceText;
    };

    // Set in the scene.
    host::Ref<host::GameObject> Panel;     // the open shop: the dimmed screen and the panel on it
    host::Ref<host::GameObject> StartZone; // hidden while the shop is open
    host::Ref<host::Text> CoinsText;       // the banked coins
    host::Ref<host::Text> MessageText;     // what the last tap did
    std::vector<Card> Cards;
    host::Ref<RunnerModel> Runner; // the player's runner, dressed in the selected colour
    host::Color SelectedFrame = host::Color::FromHex(0xff7b29);
    host::Color CardFrame = host::Color::FromHex(0xfaf7f0);

    // The card colours of the states a price can be in.
    static constexpr host::Color Affordable{0.11f, 0.13f, 0.19f, 1};
    static constexpr host::Color Unaffordable{1.0f, 0.35f, 0.35f, 1};

    bool IsOpen() const;
    void Open();
    void Close();
    // What a tap on a card does.
    enum class Outcome { Selected, Bought, TooFewCoins, NoCharacter };
    Outcome Choose(size_t index);
    // Coins, cards and the selection as they are now.
    void Refresh();
    void DressRunner();

protected:
    void OnEnable() override;

private:
    void Say(const std::string& text, host::Color color);
};
