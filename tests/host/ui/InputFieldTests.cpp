/*
 * Drives a text input field through simulated taps, typed text and key presses, and checks what it
 * stores, shows and reports. A fixture builds the field with a label and a hint, and its listeners
 * append to one list of strings, so a test can compare the order of reports as well as their text.
 * Input takes effect when the world steps a frame, and a field has to be tapped before it accepts
 * typing.
 */
#include "UiFixture.h"

#include "host/core/Input.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Text.h"

#include <string>
#include <vector>

using namespace host;
using uitest::Box;

namespace {

class InputFieldTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The box holds the two anchors, pivot, position and size. Centred on (540, 500) and 600
        // by 100, the field covers x 240 to 840 and y 450 to 550, which is why the tests tap at
        // (540, 500).
        GameObject& o = Element("Name", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {540, 500}, {600, 100}});
        o.AddComponent<Image>();
        field = &o.AddComponent<InputField>();
        GameObject& label =
            Element("Text", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, &o.GetTransform());
        text = &label.AddComponent<Text>();
        GameObject& hint =
            Element("Placeholder", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, &o.GetTransform());
        placeholder = &hint.AddComponent<Text>();
        placeholder->SetText("Enter your name");
        field->SetTextComponent(text);
        field->SetPlaceholder(placeholder);
        field->OnValueChanged().AddListener(
            [this](const std::string& s) { events.push_back("changed " + s); });
        field->OnEndEdit().AddListener([this](const std::string& s) { events.push_back("end " + s); });
        field->OnSubmit().AddListener([this](const std::string& s) { events.push_back("submit " + s); });
        world.Step();
    }
    // The record goes before the scene does: no end-of-edit report into it while the scene closes.
    void TearDown() override {
        field->DeactivateInputField();
        UiTest::TearDown();
    }
    // Queues the text and steps one frame, so the field has already handled it when the caller
    // checks the result.
    void Type(std::string_view s) {
        Input::AddText(s);
        world.Step();
    }
    InputField* field = nullptr;
    Text* text = nullptr;
    Text* placeholder = nullptr;
    std::vector<std::string> events;
};

TEST_F(InputFieldTest, APressFocusesAndTypingEditsUntilReturn) {
    Type("ignored"); // not focused yet
    EXPECT_EQ(field->GetText(), "");
    world.Tap({540, 500});
    ASSERT_TRUE(field->IsFocused());
    EXPECT_TRUE(world.GetScene().GetSystem<UiSystem>().WantsTextInput());
    Type("Zo");
    Type("ë!");
    EXPECT_EQ(field->GetText(), "Zoë!");
    EXPECT_EQ(text->GetText(), "Zoë!");
    EXPECT_FALSE(placeholder->Enabled());
    world.PressKey(Key::Backspace);
    world.PressKey(Key::Backspace); // the two bytes of the ë go together
    EXPECT_EQ(field->GetText(), "Zo");
    world.PressKey(Key::Return);
    EXPECT_FALSE(field->IsFocused());
    Type("x");
    EXPECT_EQ(field->GetText(), "Zo");
    // Submit is reported before the end of the edit. The text typed before focus and after Return
    // leaves no entry.
    EXPECT_EQ(events, (std::vector<std::string>{"changed Zo", "changed Zoë!", "changed Zoë", "changed Zo",
                                                "submit Zo", "end Zo"}));
}

TEST_F(InputFieldTest, ACopyShowsAndEchoesIntoItsOwnLabelsAndReportsToTheSameRecord) {
    // This listener is bound to the hint component rather than capturing it, so a copied field
    // calls it with the copy's own hint. The fixture's listeners capture the fixture, so a copy
    // still reports into the same list.
    field->OnValueChanged().AddListener(*placeholder,
                                        [](Text& hint, const std::string& s) { hint.SetText("was " + s); });
    world.Tap({540, 500});
    ASSERT_TRUE(field->IsFocused());
    GameObject& copy = world.GetScene().Instantiate(field->GetGameObject(), &canvasObject->GetTransform());
    EXPECT_FALSE(copy.GetComponent<InputField>()->IsFocused()); // a copy is not mid-edit
    // Moved up to y 1150 to 1250, the copy no longer overlaps the original, and each tap can hit
    // just one of them.
    RectTransform::Of(copy).SetAnchoredPosition({540, 1200});
    InputField* other = copy.GetComponent<InputField>();
    Text* otherText = copy.GetTransform().Find("Text")->GetGameObject().GetComponent<Text>();
    Text* otherHint = copy.GetTransform().Find("Placeholder")->GetGameObject().GetComponent<Text>();
    EXPECT_EQ(other->TextComponent(), otherText);
    EXPECT_EQ(other->Placeholder(), otherHint);
    world.Step();
    world.Tap({540, 1200});
    ASSERT_TRUE(other->IsFocused());
    Type("Ann");
    world.PressKey(Key::Return);
    EXPECT_EQ(otherText->GetText(), "Ann");
    EXPECT_EQ(otherHint->GetText(), "was Ann");
    EXPECT_EQ(text->GetText(), "");
    EXPECT_EQ(placeholder->GetText(), "Enter your name");
    EXPECT_FALSE(field->IsFocused());
    // The first entry comes from the original, which loses focus with empty text when the copy is
    // tapped.
    EXPECT_EQ(events, (std::vector<std::string>{"end ", "changed Ann", "submit Ann", "end Ann"}));
}

TEST_F(InputFieldTest, EscapeRestoresAndAPressElsewhereEndsTheEdit) {
    field->SetTextWithoutNotify("Player");
    world.Tap({540, 500});
    Type("One");
    world.PressKey(Key::Escape);
    // Escape goes back to the text held when the edit began, not to an empty field.
    EXPECT_EQ(field->GetText(), "Player");
    EXPECT_FALSE(field->IsFocused());

    world.Tap({540, 500});
    Type("Two");
    world.Tap({100, 1800}); // over nothing
    EXPECT_FALSE(field->IsFocused());
    // Typing after a fresh tap appends to the existing text instead of replacing it.
    EXPECT_EQ(field->GetText(), "PlayerTwo");
    EXPECT_EQ(events.back(), "end PlayerTwo");
}

TEST_F(InputFieldTest, TheLimitCountsCharactersAndControlCharactersAreDropped) {
    field->SetCharacterLimit(5);
    world.Tap({540, 500});
    Type("ab\tc\x7f");
    Type("défgh");
    // The tab and the 0x7f byte are dropped without using up the limit, so "abc" leaves room for
    // two more characters. "d" and "é" fill it: five characters, though six bytes in UTF-8.
    EXPECT_EQ(field->GetText(), "abcdé");
    field->SetText("123456789");
    EXPECT_EQ(field->GetText(), "12345");
}

TEST_F(InputFieldTest, HoldingBackspaceRepeats) {
    world.Tap({540, 500});
    Type("abcdefghij");
    world.KeyDown(Key::Backspace);
    world.Step();
    EXPECT_EQ(field->GetText(), "abcdefghi");
    world.RunFor(InputField::RepeatDelay - 0.05f);
    EXPECT_EQ(field->GetText(), "abcdefghi");
    // The press itself removed "j". This run passes the delay and two further intervals, so three
    // repeats take "i", "h" and "g"; the extra 0.01 keeps the last one from falling on the
    // boundary.
    world.RunFor(0.05f + 2 * InputField::RepeatInterval + 0.01f);
    world.KeyUp(Key::Backspace);
    world.Step();
    EXPECT_EQ(field->GetText(), "abcdef");
}

TEST_F(InputFieldTest, ThePlaceholderShowsWhileEmptyAndTheCaretWhileFocused) {
    EXPECT_TRUE(placeholder->Enabled());
    world.Tap({540, 500});
    // Measures the same scene with the edit ended, as a baseline for the caret, which is one quad
    // of six vertices.
    const size_t withoutCaret = [&] {
        field->DeactivateInputField();
        return Draw().Vertices().size();
    }();
    world.Tap({540, 500});
    EXPECT_EQ(Draw().Vertices().size(), withoutCaret + 6);
    // It blinks in real time.
    world.RunFor(0.55f);
    EXPECT_EQ(Draw().Vertices().size(), withoutCaret);
    field->GetGameObject().SetActive(false);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(events.back(), "end ");
}

} // namespace
