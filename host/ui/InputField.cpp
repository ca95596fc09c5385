/*
 * Edits one string at its end and mirrors it into a label and a placeholder. Setters, typing,
 * Backspace and Escape all go through Apply, which cuts the text to the limit, stores it,
 * refreshes the display and then notifies. ActivateInputField registers the field as the focus in
 * UiSystem; ProcessKeyboard does nothing unless the field is focused, and LoseFocus ends the edit
 * and runs the end-edit actions.
 */
#include "host/ui/InputField.h"

#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/ui/Graphic.h"
#include "host/ui/Text.h"
#include "host/ui/UiSystem.h"

namespace host {

namespace {
constexpr float BlinkHalfPeriod = 0.5f; // seconds of real time the caret stays on, then off

// UTF-8 continuation bytes have the form 10xxxxxx: 0xA9 matches, while the lead byte 0xC3 masks to
// 0xC0 and does not.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

size_t CodePoints(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        n += IsContinuation(c) ? 0 : 1;
    return n;
}

// The first `count` code points of s.
std::string_view FirstCodePoints(std::string_view s, size_t count) {
    size_t seen = 0;
    // Cuts at the lead byte after the last code point kept, so none is split: with characters of
    // 1, 2 and 1 bytes and count 2, it stops at i = 3 and returns 3 bytes.
    for (size_t i = 0; i < s.size(); ++i)
        if (!IsContinuation(s[i]) && seen++ == count) return s.substr(0, i);
    return s;
}
} // namespace

void InputField::SetText(std::string_view text) {
    Apply(text, true);
}
void InputField::SetTextWithoutNotify(std::string_view text) {
    Apply(text, false);
}

void InputField::Apply(std::string_view text, bool notify) {
    if (_characterLimit > 0) text = FirstCodePoints(text, static_cast<size_t>(_characterLimit));
    if (text == _text) {
        RefreshDisplay();
        return;
    }
    // Stored and displayed before the event runs, so a listener that reads the field sees the new
    // text.
    _text.assign(text.data(), text.size());
    RefreshDisplay();
    if (notify) _onValueChanged.Invoke(_text);
}

void InputField::SetTextComponent(Text* t) {
    _textComponent = t;
    RefreshDisplay();
}

void InputField::SetPlaceholder(Graphic* g) {
    _placeholder = g;
    RefreshDisplay();
}

void InputField::SetCharacterLimit(int limit) {
    _characterLimit = limit > 0 ? limit : 0;
    Apply(_text, true);
}

void InputField::RefreshDisplay() {
    const bool caretOn = _run->focused && _run->blinkTime < BlinkHalfPeriod;
    if (Text* t = _textComponent.Get()) {
        t->SetText(_text);
        t->SetCaretVisible(caretOn);
    }
    if (Graphic* p = _placeholder.Get()) p->SetEnabled(_text.empty());
}

void InputField::ActivateInputField() {
    if (_run->focused || !IsActiveAndEnabled() || !IsInteractable()) return;
    _run->focused = true;
    _run->textAtFocus = _text;
    _run->blinkTime = 0;
    _run->backspaceHeld = 0;
    GetScene().GetSystem<UiSystem>().SetFocus(this);
    RefreshDisplay();
}

void InputField::DeactivateInputField() {
    if (!_run->focused) return;
    // A focus held in UiSystem is given up there; otherwise, or with no such system in the scene,
    // the edit ends directly.
    if (UiSystem* ui = GetScene().FindSystem<UiSystem>(); ui && ui->Focused() == this)
        ui->SetFocus(nullptr);
    else
        LoseFocus();
}

void InputField::LoseFocus() {
    if (!_run->focused) return;
    _run->focused = false;
    RefreshDisplay();
    _onEndEdit.Invoke(_text);
}

void InputField::OnPointerDown(Vector2 screenPoint) {
    Selectable::OnPointerDown(screenPoint);
    ActivateInputField();
}

void InputField::RemoveLastCharacter() {
    if (_text.empty()) return;
    // Steps back to the lead byte, so a multi-byte character goes whole.
    size_t end = _text.size() - 1;
    while (end > 0 && IsContinuation(_text[end]))
        --end;
    Apply(std::string_view(_text).substr(0, end), true);
}

void InputField::ProcessKeyboard() {
    if (!_run->focused) return;
    const float dt = Time::UnscaledDeltaTime();
    _run->blinkTime += dt;
    if (_run->blinkTime >= 2 * BlinkHalfPeriod) _run->blinkTime -= 2 * BlinkHalfPeriod;

    if (Input::GetKeyDown(Key::Escape)) {
        Apply(_run->textAtFocus, true);
        DeactivateInputField();
        return;
    }
    if (Input::GetKeyDown(Key::Backspace)) {
        RemoveLastCharacter();
        _run->backspaceHeld = 0;
        _run->nextRepeat = RepeatDelay;
    } else if (Input::GetKey(Key::Backspace)) {
        _run->backspaceHeld += dt;
        // A loop, so that a long frame catches up: going from 0.45 to 0.57 s held removes two
        // characters, at 0.5 and 0.55, and leaves nextRepeat at 0.6.
        while (_run->backspaceHeld >= _run->nextRepeat && !_text.empty()) {
            RemoveLastCharacter();
            _run->nextRepeat += RepeatInterval;
        }
    }
    // Typed text, without control characters (the keys above stand for those).
    std::string_view typed = Input::InputString();
    if (!typed.empty()) {
        std::string next = _text;
        for (char c : typed) {
            unsigned char u = static_cast<unsigned char>(c);
            // Bytes from 0x80 up pass, which keeps multi-byte characters intact.
            if (u < 0x20 || u == 0x7F) continue;
            next.push_back(c);
        }
        if (_characterLimit > 0 && CodePoints(next) > static_cast<size_t>(_characterLimit))
            next = std::string(FirstCodePoints(next, static_cast<size_t>(_characterLimit)));
        Apply(next, true);
    }
    // Comes after the typed text, so characters from the same frame are in the submitted string.
    if (Input::GetKeyDown(Key::Return)) {
        _onSubmit.Invoke(_text);
        DeactivateInputField();
        return;
    }
    RefreshDisplay();
}

void InputField::OnEnable() {
    RefreshDisplay();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

} // namespace host
