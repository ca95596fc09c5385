#pragma once
// One change fed to what the game reads between frames: the input's feeding side (Input::Set...),
// the screen's size and the pause moment. Whatever feeds them — the window, the virtual player, a
// test — a listener hears each change as it is made, in order; a recording of those changes and
// each frame's duration is all a replay needs (InputPlayback applies them again).

#include "host/core/Math.h"

#include <cstdint>
#include <functional>
#include <string>

namespace host {

struct InputEvent {
    enum class Kind : uint8_t {
        Pointer = 1,      // index: button 0-2; down
        PointerPosition,  // position
        Key,              // index: a host::Key; down
        Axis,             // index: 0 "Horizontal", 1 "Vertical"; position.x: value in [-1, 1], NaN clears
        Touch,            // index: finger slot; position; down
        ControllerButton, // index: 0 (A) or 1 (B); down
        Text,             // text: UTF-8 typed
        ScreenSize,       // width, height in pixels
        ScreenDpi,        // position.x: dots per inch
        Pause,            // down: paused (the window lost focus or was minimised), or back
    };
    static constexpr int KindCount = static_cast<int>(Kind::Pause);

    Kind kind = Kind::Pointer;
    int index = 0;
    bool down = false;
    Vector2 position;
    int width = 0, height = 0;
    std::string text;

    // The one listener; an empty function for none. Game thread only.
    static void SetListener(std::function<void(const InputEvent&)> listener);
    static bool Listening();
    // Called by the feeding side once it has taken a change (a change it ignores is not told).
    static void Notify(const InputEvent& event);
};

} // namespace host
