#pragma once
// A one-line text entry: a press focuses it, typed text (Input::InputString) goes in at the end,
// Backspace removes the last character (repeating while held), Return ends the edit and Escape
// ends it restoring the text it started with. A press elsewhere ends the edit too.

#include "host/core/Fresh.h"
#include "host/core/Object.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "host/ui/UiEvent.h"

#include <string>
#include <string_view>

namespace host {

class InputField final : public Selectable {
public:
    static constexpr float RepeatDelay = 0.5f;     // seconds of real time before Backspace repeats
    static constexpr float RepeatInterval = 0.05f; // then one character each

    InputField() = default;
    InputField(const InputField&) = default;

    const std::string& GetText() const { return _text; }
    // Cut to the character limit; runs the value-changed actions when the text changes.
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);

    // The label that shows the text, and the hint shown while the text is empty.
    Text* TextComponent() const { return _textComponent.Get(); }
    void SetTextComponent(Text* t);
    Graphic* Placeholder() const { return _placeholder.Get(); }
    void SetPlaceholder(Graphic* g);

    // In characters (code points); 0 for no limit.
    int CharacterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit);

    UiEvent<const std::string&>& OnValueChanged() { return _onValueChanged; }
    // After the edit ends (Return, Escape, a press elsewhere, or the field going away).
    UiEvent<const std::string&>& OnEndEdit() { return _onEndEdit; }
    // Only by Return.
    UiEvent<const std::string&>& OnSubmit() { return _onSubmit; }

    bool IsFocused() const { return _run->focused; }
    void ActivateInputField();
    void DeactivateInputField();

    // --- Called by the interface. ---
    void OnPointerDown(Vector2 screenPoint) override;
    // Every frame while focused: this frame's keys and typed text.
    void ProcessKeyboard();
    // The interface took the focus away (another press, the field disabled).
    void LoseFocus();

    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply(std::string_view text, bool notify);
    void RemoveLastCharacter();
    void RefreshDisplay();

    std::string _text;
    Ref<Text> _textComponent;
    Ref<Graphic> _placeholder;
    int _characterLimit = 0;
    UiEvent<const std::string&> _onValueChanged;
    UiEvent<const std::string&> _onEndEdit;
    UiEvent<const std::string&> _onSubmit;
    struct Run {
        bool focused = false;
        std::string textAtFocus;
        float backspaceHeld = 0; // seconds of real time
        float nextRepeat = 0;
        float blinkTime = 0;
    };
    Fresh<Run> _run; // a copy of a field being edited is not being edited
};

} // namespace host
