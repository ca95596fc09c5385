#pragma once
// The start screen's hints, built in code as scene builders do, in canvas units of the
// 1080 x 1920 reference.

#include "host/ui/UiFactory.h"
#include "kit/DirectionControl.h"
#include "kit/TextTutorial.h"

#include <string_view>

class TutorialHints {
public:
    static constexpr std::string_view TapToStart = "Tap to Start";

    // A joystick ring whose knob slides out and back in a random new direction each time: it
    // shows the player that dragging steers. The returned component sits on the knob.
    static Quokka::Visual::UI::DirectionControl& CreateDragHint(host::Transform& parent,
                                                                const host::UiLayout& layout);
    // A label that blinks, fading in and out over `blinkTime` seconds. The group on the label's
    // object takes no presses, so a tap on it reaches the screen below.
    static Quokka::Visual::UI::TextTutorial& CreateBlinkingText(host::Transform& parent,
                                                                const host::UiLayout& layout,
                                                                std::string_view text, int fontSize = 80,
                                                                float blinkTime = 0.6f);
};
