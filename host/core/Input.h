#pragma once
// Input as the game reads it: the pointer (first finger or left mouse button), touches, keys and the
// named axes. The platform layer (or a test) feeds events between frames; the frame loop latches
// them once at the start of every frame so that a frame sees one consistent picture.

#include "host/core/Math.h"

#include <string_view>

namespace host {

class Frame;
namespace testing {
struct FrameAccess;
}

enum class Key : int {
    None = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    Delete,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Home,
    End,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position; // pixels from the bottom left
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static constexpr int MaxTouches = 10;

    // Pointer: button 0 is the left mouse button or the first finger, 1 the right button.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 MousePosition();

    static int TouchCount();
    static Touch GetTouch(int index);

    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);

    // "Horizontal" and "Vertical" in [-1, 1] (arrows, WASD, a controller's left stick); "Fire1" and
    // "Fire2" 1 while their button is held, else 0; others 0.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    // "Fire1" (left control, left mouse button, controller A) and "Fire2" (left alt, right button, B).
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    // Text typed this frame (UTF-8), for input fields.
    static std::string_view InputString();

    // --- Feeding side: the platform layer and test injection. Applies at the next latch. ---
    // Each change taken is told to InputEvent's listener (a recording); one ignored is not.
    static void SetPointer(int button, bool down);
    static void SetPointerPosition(Vector2 pixels);
    static void SetKey(Key key, bool down);
    // A controller stick or injected axis value; NaN clears the override.
    static void SetAxisOverride(std::string_view name, float value);
    static void SetTouch(int fingerId, Vector2 position, bool down);
    // A controller's face buttons: 0 (A) counts as "Fire1", 1 (B) as "Fire2".
    static void SetControllerButton(int button, bool down);
    static void AddText(std::string_view utf8);

private:
    // The frame's side (Frame::Run). Clicks that begin and end between two frames still show as one
    // down and one up. A new runtime starts with nothing held.
    friend class Frame;
    friend struct testing::FrameAccess;
    static void Latch();
};

} // namespace host
