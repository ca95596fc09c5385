/*
 * Collects input changes between frames and turns them into one steady picture per frame. The
 * setters write the fed side of InputState and tell a listener; Input::Latch then works out held,
 * down and up states for the latched side, which the getters read. Axis overrides are the
 * exception: they are read as soon as they are set. The state is kept in the current Runtime, so
 * feeding, latching and reading must happen with the same one current.
 */
#include "host/core/Input.h"

#include "host/core/Runtime.h"

#include "host/core/InputEvent.h"

#include <array>
#include <cmath>
#include <string>

namespace host {

namespace {
constexpr int KeyCount = static_cast<int>(Key::Count);

struct PendingTouch {
    bool down = false;
    Vector2 position;
};

struct InputState {
    // Fed side.
    std::array<bool, 3> pointerPending{};
    std::array<int, 3> pointerPresses{}; // downs seen since the last latch
    Vector2 pointerPositionPending;
    std::array<bool, KeyCount> keysPending{};
    std::array<int, KeyCount> keyPresses{};
    // NaN stands for no override, so that 0 can be a real value that holds the axis still.
    float axisOverride[2] = {NAN, NAN};
    std::array<PendingTouch, Input::MaxTouches> touchesPending{};
    std::string textPending;
    bool controllerFire[2] = {false, false};

    // Latched side.
    std::array<bool, 3> pointer{}, pointerDown{}, pointerUp{};
    Vector2 pointerPosition;
    std::array<bool, KeyCount> keys{}, keysDown{}, keysUp{};
    // Indexed by finger slot and kept between latches, as the next delta is measured from it;
    // touchList is the packed list that callers index.
    std::array<Touch, Input::MaxTouches> touches{};
    std::array<bool, Input::MaxTouches> touchWasDown{};
    int touchCount = 0;
    std::array<Touch, Input::MaxTouches> touchList{};
    std::string text;
    bool fire[2] = {false, false}, firePrev[2] = {false, false};
};

InputState& S() {
    return Runtime::Current().Part<InputState>();
}

bool ValidButton(int b) {
    return b >= 0 && b < 3;
}
int KeyIndex(Key k) {
    return static_cast<int>(k);
}
// Rejects None as well as anything past the table, so slot 0 of the key arrays stays unused.
bool ValidKey(Key k) {
    return KeyIndex(k) > 0 && KeyIndex(k) < KeyCount;
}

int AxisIndex(std::string_view name) {
    if (name == "Horizontal") return 0;
    if (name == "Vertical") return 1;
    return -1;
}

float KeyAxis(int axis) {
    const InputState& s = S();
    auto k = [&](Key key) { return s.keys[static_cast<size_t>(KeyIndex(key))]; };
    float v = 0;
    // The arrows only: S and W are the screenshot keys.
    if (axis == 0) {
        if (k(Key::RightArrow)) v += 1;
        if (k(Key::LeftArrow)) v -= 1;
    } else {
        if (k(Key::UpArrow)) v += 1;
        if (k(Key::DownArrow)) v -= 1;
    }
    return v;
}

// One source is enough to hold the button. Keys and pointer are read from the latched side, so
// Latch has to refresh them before it calls this.
bool FireNow(int which) {
    const InputState& s = S();
    if (which == 0)
        return s.keys[static_cast<size_t>(KeyIndex(Key::LeftControl))] || s.pointer[0] || s.controllerFire[0];
    return s.keys[static_cast<size_t>(KeyIndex(Key::LeftAlt))] || s.pointer[1] || s.controllerFire[1];
}

// Tells a listener (a recording) of a change the feeding side has taken.
void Tell(InputEvent::Kind kind, int index, bool down, Vector2 position = {}) {
    if (!InputEvent::Listening()) return;
    InputEvent e;
    e.kind = kind;
    e.index = index;
    e.down = down;
    e.position = position;
    InputEvent::Notify(e);
}

int ButtonIndex(std::string_view name) {
    if (name == "Fire1") return 0;
    if (name == "Fire2") return 1;
    return -1;
}
} // namespace

bool Input::GetMouseButton(int b) {
    return ValidButton(b) && S().pointer[static_cast<size_t>(b)];
}
bool Input::GetMouseButtonDown(int b) {
    return ValidButton(b) && S().pointerDown[static_cast<size_t>(b)];
}
bool Input::GetMouseButtonUp(int b) {
    return ValidButton(b) && S().pointerUp[static_cast<size_t>(b)];
}
Vector2 Input::MousePosition() {
    return S().pointerPosition;
}

int Input::TouchCount() {
    return S().touchCount;
}
Touch Input::GetTouch(int index) {
    // An index out of range gives a default Touch, which reads as finger 0 in phase Began, so
    // check TouchCount first.
    if (index < 0 || index >= S().touchCount) return {};
    return S().touchList[static_cast<size_t>(index)];
}

bool Input::GetKey(Key k) {
    return ValidKey(k) && S().keys[static_cast<size_t>(KeyIndex(k))];
}
bool Input::GetKeyDown(Key k) {
    return ValidKey(k) && S().keysDown[static_cast<size_t>(KeyIndex(k))];
}
bool Input::GetKeyUp(Key k) {
    return ValidKey(k) && S().keysUp[static_cast<size_t>(KeyIndex(k))];
}

float Input::GetAxisRaw(std::string_view name) {
    int a = AxisIndex(name);
    if (a < 0) {
        // The fire buttons read as axes too: 1 while held.
        const int b = ButtonIndex(name);
        return b >= 0 && S().fire[b] ? 1.0f : 0.0f;
    }
    float o = S().axisOverride[a];
    if (!std::isnan(o)) return o;
    return KeyAxis(a);
}

float Input::GetAxis(std::string_view name) {
    return GetAxisRaw(name);
}

bool Input::GetButton(std::string_view name) {
    int b = ButtonIndex(name);
    return b >= 0 && S().fire[b];
}
bool Input::GetButtonDown(std::string_view name) {
    int b = ButtonIndex(name);
    // A second source pressed while the first is held causes no new down, as fire was already true
    // at the latch before.
    return b >= 0 && S().fire[b] && !S().firePrev[b];
}
bool Input::GetButtonUp(std::string_view name) {
    int b = ButtonIndex(name);
    return b >= 0 && !S().fire[b] && S().firePrev[b];
}

std::string_view Input::InputString() {
    // The view points into the latched string; copy it to keep the text past the next latch.
    return S().text;
}

void Input::SetPointer(int b, bool down) {
    if (!ValidButton(b)) return;
    InputState& s = S();
    size_t i = static_cast<size_t>(b);
    // Counts only the change from up to down, so repeated down reports of a held button add
    // nothing.
    if (down && !s.pointerPending[i]) ++s.pointerPresses[i];
    s.pointerPending[i] = down;
    Tell(InputEvent::Kind::Pointer, b, down);
}

void Input::SetPointerPosition(Vector2 p) {
    S().pointerPositionPending = p;
    Tell(InputEvent::Kind::PointerPosition, 0, false, p);
}

void Input::SetKey(Key k, bool down) {
    if (!ValidKey(k)) return;
    InputState& s = S();
    size_t i = static_cast<size_t>(KeyIndex(k));
    if (down && !s.keysPending[i]) ++s.keyPresses[i];
    s.keysPending[i] = down;
    Tell(InputEvent::Kind::Key, KeyIndex(k), down);
}

void Input::SetAxisOverride(std::string_view name, float value) {
    int a = AxisIndex(name);
    if (a < 0) return;
    // NaN has to be tested first: fmin and fmax return their other operand, so the clamp would
    // turn NaN into 1. A value of 1.7 is stored as 1.
    S().axisOverride[a] = std::isnan(value) ? NAN : std::fmax(-1.0f, std::fmin(1.0f, value));
    Tell(InputEvent::Kind::Axis, a, false, {S().axisOverride[a], 0});
}

void Input::SetTouch(int fingerId, Vector2 position, bool down) {
    if (fingerId < 0 || fingerId >= MaxTouches) return;
    S().touchesPending[static_cast<size_t>(fingerId)] = {down, position};
    Tell(InputEvent::Kind::Touch, fingerId, down, position);
}

void Input::SetControllerButton(int button, bool down) {
    if (button != 0 && button != 1) return;
    S().controllerFire[button] = down;
    Tell(InputEvent::Kind::ControllerButton, button, down);
}

void Input::AddText(std::string_view utf8) {
    S().textPending.append(utf8);
    if (InputEvent::Listening() && !utf8.empty()) {
        InputEvent e;
        e.kind = InputEvent::Kind::Text;
        e.text = utf8;
        InputEvent::Notify(e);
    }
}

// Meant to run once per frame: a second call with nothing new fed would clear the down and up
// edges before the game sees them. Pointer and keys come before the fire buttons, which are
// computed from them.
void Input::Latch() {
    InputState& s = S();
    for (size_t i = 0; i < 3; ++i) {
        bool was = s.pointer[i];
        // A press and release between two latches still shows: down now, up at the next latch.
        bool now = (!was && s.pointerPresses[i] > 0) || s.pointerPending[i];
        s.pointerDown[i] = now && !was;
        s.pointerUp[i] = was && !now;
        s.pointer[i] = now;
        s.pointerPresses[i] = 0;
    }
    s.pointerPosition = s.pointerPositionPending;
    for (size_t i = 1; i < static_cast<size_t>(KeyCount); ++i) {
        bool was = s.keys[i];
        // Traced for a quick tap: keyPresses is 1 and keysPending false, so now is true and
        // keysDown is set; at the next latch the count is 0, now is false and keysUp is set.
        bool now = (!was && s.keyPresses[i] > 0) || s.keysPending[i];
        s.keysDown[i] = now && !was;
        s.keysUp[i] = was && !now;
        s.keys[i] = now;
        s.keyPresses[i] = 0;
    }
    s.touchCount = 0;
    for (size_t f = 0; f < static_cast<size_t>(MaxTouches); ++f) {
        const PendingTouch& p = s.touchesPending[f];
        bool was = s.touchWasDown[f];
        // A slot idle at both latches is left out; a lifted finger gets one last entry, with phase
        // Ended.
        if (!p.down && !was) continue;
        Touch t;
        t.fingerId = static_cast<int>(f);
        t.position = p.position;
        // A new finger has no delta, since the stored position may belong to an earlier contact of
        // that slot.
        t.deltaPosition = was ? p.position - s.touches[f].position : Vector2::zero();
        if (p.down && !was)
            t.phase = TouchPhase::Began;
        else if (!p.down)
            t.phase = TouchPhase::Ended;
        else
            t.phase = t.deltaPosition.SqrMagnitude() > 0 ? TouchPhase::Moved : TouchPhase::Stationary;
        s.touches[f] = t;
        s.touchWasDown[f] = p.down;
        s.touchList[static_cast<size_t>(s.touchCount++)] = t;
    }
    // Swapping reuses both buffers; the clear is needed because textPending then holds the
    // previous frame's text.
    s.text.swap(s.textPending);
    s.textPending.clear();
    for (int b = 0; b < 2; ++b) {
        // Saved before fire is overwritten, as the down and up queries compare the two.
        s.firePrev[b] = s.fire[b];
        s.fire[b] = FireNow(b);
    }
}

} // namespace host
