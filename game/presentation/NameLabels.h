#pragma once
// The runners' names and flags, drawn on the screen over each runner's head: always upright and
// at one size whatever the runner does, never over one another (the player's label always shows;
// a bot's that would touch a nearer one's is left out), hidden behind walls, and hidden while a
// screen covers the arena (the album, the won and lost screens, the board, the shop, the pause).
// The runners keep their own name text and flag image, which say what the labels show.

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

#include <array>
#include <string>
#include <vector>

namespace host {
class Camera;
class Canvas;
class CanvasGroup;
class Image;
class RectTransform;
struct Sprite;
class Text;
} // namespace host
class CharacterShop;
class PauseControl;
class Player;
class ShotClock;

class NameLabels : public host::Component {
public:
    static constexpr float HeadHeight = 2.45f; // m above the runner's feet: the label's foot
    static constexpr float Gap = 6;            // canvas units kept between two labels
    static constexpr int TextSize = 36;        // canvas units
    static constexpr int MaxLabels = 8;

    struct Label {
        host::Ref<Player> runner;
        host::Ref<host::RectTransform> rect;
        host::Ref<host::Text> text;
        host::Ref<host::Image> flag;
        host::Ref<host::CanvasGroup> group;
        std::string shown; // the name the text shows
        const host::Sprite* flagShown = nullptr;
        float width = 0; // canvas units, text and flag
        bool visible = false;
    };

    // Set in the scene.
    host::Ref<host::Camera> Camera;
    host::Ref<host::Canvas> Canvas;
    host::Ref<PauseControl> Pause;
    host::Ref<ShotClock> Clock;
    host::Ref<CharacterShop> Shop;
    uint32_t WallMask = 0;     // what hides a label behind it
    std::vector<Label> Labels; // [0] the player's

    // One label for `runner` under this component's rectangle, the player's drawn in `color`.
    void Add(Player& runner, host::Color color);

    bool Shown(size_t i) const { return i < Labels.size() && Labels[i].visible; }
    // Where label i stands, in the canvas's units from the screen's lower left corner.
    host::Rect RectOf(size_t i) const;

    void OnLateUpdate() override;

private:
    bool Covered() const;
    void Refresh(Label& label);
    void SetVisible(Label& label, bool visible);
    std::array<host::Rect, MaxLabels> _placed{};
    std::array<int, MaxLabels> _order{};
    std::array<float, MaxLabels> _depth{};
};
