/*
 * Feeds pointer input into a scene frame by frame and checks which buttons react. Tests lay out
 * elements, step the world once so the layout is in place, then tap, or press, drag and release
 * with a step after each so a frame sees every stage. Buttons from the fixture's builder append
 * their names to one shared list, so a comparison checks the targets, the number of clicks and
 * their order together. The later tests use local counters and text changes instead, for
 * factory-built elements and copied trees.
 */
#include "UiFixture.h"

#include "host/core/Input.h"
#include "host/core/Time.h"
#include "host/ui/Button.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

#include <string>
#include <vector>

using namespace host;
using uitest::Box;

namespace {

class UiPointerTest : public uitest::UiTest {
protected:
    // A button with an image, centred on `centre` (screen pixels at scale 1), recording its clicks.
    Button& MakeButton(const char* name, Vector2 centre, Transform* parent = nullptr) {
        // Both anchors sit at the parent's bottom left corner and the pivot is the middle, so
        // `centre` counts from that corner. With {540, 300} the button covers x 440..640 and y
        // 250..350; the taps in the tests below rely on these bounds.
        GameObject& o = Element(name, {{0, 0}, {0, 0}, {0.5f, 0.5f}, centre, {200, 100}}, parent);
        o.AddComponent<Image>();
        Button& b = o.AddComponent<Button>();
        // The lambda keeps the `name` pointer and builds the string at click time, so the name
        // must outlive the button; string literals do.
        b.OnClickEvent().AddListener([this, name] { clicks.emplace_back(name); });
        return b;
    }
    std::vector<std::string> clicks;
};

TEST_F(UiPointerTest, ATapAtAPixelReachesTheButtonUnderIt) {
    MakeButton("Start", {540, 300});
    world.Step();
    world.Tap({600, 320});
    world.Tap({100, 100}); // over nothing
    // Frozen game time (the photo album waits for its close button): presses still arrive.
    Time::SetTimeScale(0);
    world.Tap({480, 260});
    // The time scale is static, so it has to go back to 1 before the test ends or later tests
    // would run frozen.
    Time::SetTimeScale(1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Start", "Start"}));
}

TEST_F(UiPointerTest, TheTopmostElementTakesThePress) {
    Button& below = MakeButton("Below", {540, 300});
    // Above covers x 500..700 and Below 440..640, so x 560 lies in both and x 460 in Below alone.
    MakeButton("Above", {600, 300}); // later sibling: drawn over the first
    world.Step();
    world.Tap({560, 300}); // where both overlap
    world.Tap({460, 300}); // only the one below
    // Moving Below to the end of the sibling list puts it on top, so the same tap at x 560 now
    // goes to it.
    below.GetTransform().SetAsLastSibling();
    world.Tap({560, 300});

    // A canvas with a higher sorting order lies over the first canvas whatever the hierarchy.
    GameObject& overlay = world.Create("Overlay");
    overlay.AddComponent<Canvas>().SetSortingOrder(5);
    MakeButton("Overlay", {540, 300}, &overlay.GetTransform());
    // As first sibling the overlay would lie underneath if hierarchy decided; its sorting order of
    // 5 has to win over that.
    overlay.GetTransform().SetAsFirstSibling();
    world.Step();
    world.Tap({560, 300});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Above", "Below", "Below", "Overlay"}));
}

// Two buttons share one rectangle, and each case changes one setting before the tap. "Back" means
// the press went through the front button, while an empty result means it was stopped there, or
// that the whole canvas was off.
TEST_F(UiPointerTest, WhatCannotBePressedBlocksOrLetsThroughAsItSays) {
    MakeButton("Back", {540, 300});
    Button& front = MakeButton("Front", {540, 300});
    world.Step();
    struct Case {
        const char* name;
        std::function<void()> set, undo;
        const char* expected; // clicked button, or "" for none
    };
    // The group sits on the front button alone, so its settings leave Back untouched.
    CanvasGroup& group = front.GetGameObject().AddComponent<CanvasGroup>();
    Image& image = *front.GetComponent<Image>();
    const Case cases[] = {
        {"interactable", [] {}, [] {}, "Front"},
        {"not interactable: blocks", [&] { front.SetInteractable(false); },
         [&] { front.SetInteractable(true); }, ""},
        {"group not interactable: blocks", [&] { group.SetInteractable(false); },
         [&] { group.SetInteractable(true); }, ""},
        {"group lets raycasts through", [&] { group.SetBlocksRaycasts(false); },
         [&] { group.SetBlocksRaycasts(true); }, "Back"},
        {"image not a raycast target", [&] { image.SetRaycastTarget(false); },
         [&] { image.SetRaycastTarget(true); }, "Back"},
        {"image disabled", [&] { image.SetEnabled(false); }, [&] { image.SetEnabled(true); }, "Back"},
        {"object inactive", [&] { front.GetGameObject().SetActive(false); },
         [&] { front.GetGameObject().SetActive(true); }, "Back"},
        {"invisible group still blocks", [&] { group.SetAlpha(0); }, [&] { group.SetAlpha(1); }, "Front"},
        {"canvas disabled", [&] { canvas->SetEnabled(false); }, [&] { canvas->SetEnabled(true); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        c.set();
        world.Tap({540, 300});
        // Undone before the check, so the next case starts from the plain state and differs from
        // it in one setting.
        c.undo();
        // An empty `expected` has the terminator as its first character, which selects the empty
        // list rather than a list holding one empty string.
        EXPECT_EQ(clicks, c.expected[0] ? std::vector<std::string>{c.expected} : std::vector<std::string>{});
    }
}

TEST_F(UiPointerTest, AClickNeedsTheReleaseOverTheSameButton) {
    MakeButton("A", {300, 300});
    MakeButton("B", {700, 300});
    world.Step();
    // Dragged off and released elsewhere: nothing.
    world.Press({300, 300});
    // The step lets a frame see the press at A before the pointer moves; without it the press and
    // the drag would fall into the same frame.
    world.Step();
    world.Drag({700, 300});
    world.Step();
    // B gets no click either, because the press did not begin on it.
    world.Release();
    world.Step();
    EXPECT_TRUE(clicks.empty());
    // Dragged off and back: a click.
    world.Press({300, 300});
    world.Step();
    world.Drag({900, 900});
    world.Step();
    // A covers x 200..400 and y 250..350, so the release point differs from the press point but is
    // still inside the same button.
    world.Drag({310, 290});
    world.Step();
    world.Release();
    world.Step();
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
}

TEST_F(UiPointerTest, APressAndReleaseBetweenTwoFramesStillClicks) {
    MakeButton("Quick", {540, 300});
    world.Step();
    // Writes to Input directly with no step between down and up. By the time a frame runs the
    // pointer is already up, so looking at its current state alone would miss the press.
    Input::SetPointerPosition({540, 300});
    Input::SetPointer(0, true);
    Input::SetPointer(0, false);
    world.Step(2);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Quick"}));
}

TEST_F(UiPointerTest, AButtonsLabelIsPartOfTheButton) {
    Button& b = MakeButton("Labelled", {540, 300});
    // Anchors 0..1 with zero size stretch the label over the whole button. As a child it is drawn
    // above the button's image, so the tap meets the text first and still has to count for the
    // parent's button.
    GameObject& label = Element("Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, &b.GetTransform());
    label.AddComponent<Text>().SetText("Play");
    world.Step();
    world.Tap({540, 300});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Labelled"}));
    // One tap must count once, not once for the label and again for the button.
    EXPECT_EQ(b.ClickCount(), 1);
}

TEST_F(UiPointerTest, ThePressTintsTheTargetGraphicAndLeavesItsColour) {
    Button& b = MakeButton("Tinted", {540, 300});
    Image& image = *b.GetComponent<Image>();
    image.SetColor({1, 1, 1, 0.5f}); // a switch shown as "off" by its alpha
    world.Step();
    world.Press({540, 300});
    world.Step();
    // The tint is kept apart from the colour. If the press overwrote the colour, the half alpha
    // set above would be lost.
    EXPECT_EQ(image.Tint(), b.PressedColor());
    EXPECT_EQ(image.GetColor(), Color(1, 1, 1, 0.5f));
    // The draw list carries colour x tint.
    const OverlayDrawList& list = Draw();
    ASSERT_FALSE(list.Empty());
    // The colour's 1 x 0.78 gives 0.78 for red, green and blue, and its alpha of 0.5 stays 0.5.
    EXPECT_EQ(list.Vertices()[0].color, Color32::From(Color(0.78f, 0.78f, 0.78f, 0.5f)));
    world.Release();
    world.Step();
    EXPECT_EQ(image.Tint(), b.NormalColor());
    b.SetInteractable(false);
    world.Step();
    EXPECT_EQ(image.Tint(), b.DisabledColor());
    EXPECT_EQ(b.CurrentState(), Selectable::State::Disabled);
}

// Listeners run in the order they were added, so the name is recorded before the second listener
// hides or destroys the button. The second round of taps finds nothing there, which leaves each
// name in the list once.
TEST_F(UiPointerTest, AnActionMayDestroyOrHideItsOwnButton) {
    Button& hide = MakeButton("Hide", {300, 300});
    Button& destroy = MakeButton("Destroy", {700, 300});
    hide.OnClickEvent().AddListener([&] { hide.GetGameObject().SetActive(false); });
    destroy.OnClickEvent().AddListener([&] { world.GetScene().Destroy(destroy.GetGameObject()); });
    world.Step();
    world.Tap({300, 300});
    world.Tap({700, 300});
    world.Tap({300, 300});
    world.Tap({700, 300});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Hide", "Destroy"}));
}

TEST_F(UiPointerTest, ThePointerOverAnElementIsReportedForGameCode) {
    MakeButton("Pad", {540, 300});
    UiSystem& ui = world.GetScene().GetSystem<UiSystem>();
    // Moves the pointer without pressing: being over an element does not depend on a press. The
    // step must come before the query for the new position to count.
    world.Drag({540, 300});
    world.Step();
    EXPECT_TRUE(ui.PointerOverElement());
    world.Drag({540, 900});
    world.Step();
    EXPECT_FALSE(ui.PointerOverElement());
}

} // namespace

#include "host/ui/InputField.h"
#include "host/ui/UiFactory.h"

namespace {

TEST_F(UiPointerTest, FactoryElementsWorkAndEqualCanvasesKeepTheirOrder) {
    // A second canvas of the same order, created later: on top.
    Canvas& second = UiFactory::CreateCanvas(world.GetScene(), "Second");
    int first = 0, top = 0;
    // Both buttons get the same layout on different canvases, so the tap at {150, 150} falls on
    // both and canvas order alone decides.
    UiFactory::CreateButton(canvas->GetTransform(), "First", UiLayout::At({0, 0}, {100, 100}, {300, 120}),
                            "First", [&] { ++first; });
    Button& b = UiFactory::CreateButton(second.GetTransform(), "Top",
                                        UiLayout::At({0, 0}, {100, 100}, {300, 120}), "Top", [&] { ++top; });
    InputField& field = UiFactory::CreateInputField(second.GetTransform(), "Name",
                                                    UiLayout::Centered({0, 0}, {600, 100}), "Your name");
    world.Step();
    EXPECT_EQ(b.GetGameObject().GetComponentInChildren<Text>()->GetText(), "Top");
    world.Tap({150, 150});
    canvas->SetEnabled(false);
    world.Step();
    canvas->SetEnabled(true); // switched off and on: still under the second canvas
    world.Tap({150, 150});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(top, 2);

    // The middle of the 1080 x 1920 screen, where the field is centred. The tap gives it focus, so
    // the text added next goes to it.
    world.Tap({540, 960});
    Input::AddText("Ann");
    world.Step();
    EXPECT_EQ(field.TextComponent()->GetText(), "Ann");
    EXPECT_FALSE(field.Placeholder()->Enabled());
    // Stretched children fill the element inside their margins.
    EXPECT_EQ(field.TextComponent()->GetRectTransform().GetRect(), Rect(-276, -42, 552, 84));
}

} // namespace

namespace {

TEST_F(UiPointerTest, CopiesOfAnElementTreeLayOutDrawAndClickOnTheirOwn) {
    // A row template kept inactive, copied three times into a list.
    GameObject& list = Element("List", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    // Stretches along the top edge: the width is the list's 1080 minus 100, so 980, and the row
    // hangs 150 down from its top pivot.
    GameObject& row = Element("Row", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-100, 150}});
    row.AddComponent<Image>();
    Button& rowButton = row.AddComponent<Button>();
    GameObject& labelObject =
        Element("Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, &row.GetTransform());
    labelObject.AddComponent<Text>().SetText("#0");
    // Inactive, the template adds nothing to the draw list and takes no taps. Its copies start
    // inactive too and are switched on one by one below.
    row.SetActive(false);
    int clicks = 0;
    // Added before copying so the copies carry it. They share this one local counter, which hides
    // the fixture's list of the same name.
    rowButton.OnClickEvent().AddListener([&] { ++clicks; });

    std::vector<Text*> labels;
    for (int i = 0; i < 3; ++i) {
        GameObject& copy = world.GetScene().Instantiate(row, &list.GetTransform());
        EXPECT_EQ(copy.Name(), "Row(Clone)");
        copy.SetActive(true);
        RectTransform::Of(copy).SetAnchoredPosition({0, -200.0f * i});
        Text* label = copy.GetComponentInChildren<Text>();
        label->SetText(std::string("#").append(std::to_string(i + 1)));
        labels.push_back(label);
    }
    world.Step();
    const OverlayDrawList& drawn = Draw();
    EXPECT_EQ(drawn.Batches().size(), 6u); // three backgrounds and three labels, alternating
    for (size_t i = 0; i < labels.size(); ++i) {
        ASSERT_NE(labels[i]->Rendered(), nullptr);
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(labels[i]->Rendered()->Id(), labels[j]->Rendered()->Id());
    }
    // The second row sits 200 below the first, in the list's top band.
    world.Tap({540, 1920 - 200 - 75});
    EXPECT_EQ(clicks, 1);
    world.Tap({540, 1920 - 900}); // below the rows
    EXPECT_EQ(clicks, 1);
}

// Covers three kinds of listener: one with a target inside the copied tree, one with a target
// outside it, and a plain lambda holding a Ref. The texts start empty and each listener appends
// its own mark, so the result shows which ran, on which object and in what order.
TEST_F(UiPointerTest, ACopiedButtonRunsItsActionsOnTheCopiesOfTargetsInItsTreeAndOnOthersAsTheyAre) {
    GameObject& score = Element("Score", {});
    Text& scoreText = score.AddComponent<Text>();
    GameObject& row = Element("Row", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {540, 300}, {400, 100}});
    row.AddComponent<Image>();
    Button& rename = row.AddComponent<Button>();
    GameObject& labelObject = Element("Label", {}, &row.GetTransform());
    Text& label = labelObject.AddComponent<Text>();
    GameObject& nameObject = Element("Name", {}, &row.GetTransform());
    // Keeps the field's image from taking the tap meant for the row's button, so focus can come
    // only from the listener.
    nameObject.AddComponent<Image>().SetRaycastTarget(false);
    InputField& name = nameObject.AddComponent<InputField>();
    rename.OnClickEvent().AddListener(label, [](Text& t) { t.SetText(t.GetText() + "!"); });
    rename.OnClickEvent().AddListener(name, &InputField::ActivateInputField);
    rename.OnClickEvent().AddListener(scoreText, [](Text& t) { t.SetText(t.GetText() + "+"); });
    Ref<Text> labelRef(label); // a Ref held by an action without a target is the copy's too
    rename.OnClickEvent().AddListener([labelRef] { labelRef->SetText(labelRef->GetText() + "?"); });
    row.SetActive(false);

    GameObject& copy = world.GetScene().Instantiate(row, &canvasObject->GetTransform());
    copy.SetActive(true);
    world.Step();
    world.Tap({540, 300});
    // Children are looked up by their plain names; the "(Clone)" suffix goes on the root of the
    // copy.
    Text* copyLabel = copy.GetTransform().Find("Label")->GetGameObject().GetComponent<Text>();
    InputField* copyName = copy.GetTransform().Find("Name")->GetGameObject().GetComponent<InputField>();
    EXPECT_EQ(copyLabel->GetText(), "!?");
    EXPECT_TRUE(copyName->IsFocused());
    EXPECT_EQ(label.GetText(), "");
    EXPECT_FALSE(name.IsFocused());
    EXPECT_EQ(scoreText.GetText(), "+"); // outside the tree: the one object everybody shares

    // A target that is gone is skipped; the others still run.
    world.GetScene().Destroy(score);
    world.Step();
    world.Tap({540, 300});
    // The second tap appends both marks again although the score listener between them has lost
    // its target. `scoreText` refers to a destroyed object by now and must not be read.
    EXPECT_EQ(copyLabel->GetText(), "!?!?");
    copyName->DeactivateInputField();
}

} // namespace
