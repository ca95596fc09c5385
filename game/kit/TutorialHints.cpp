/*
 * Builds the two hints as objects under a given parent and returns the component that animates
 * each, so that the caller can adjust it. The code here runs once per hint; the movement and the
 * blinking happen in those components.
 */
#include "kit/TutorialHints.h"

#include "host/core/GameObject.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/ShapeSprites.h"
#include "host/ui/Text.h"

#include <algorithm>

using namespace host;
using Quokka::Visual::UI::DirectionControl;
using Quokka::Visual::UI::TextTutorial;

DirectionControl& TutorialHints::CreateDragHint(Transform& parent, const UiLayout& layout) {
    GameObject& hint = UiFactory::CreateElement(parent, "DragHint", layout);
    // The shorter side keeps the ring round in an oblong layout: 400 by 300 gives a ring of 300, a
    // knob of 120 and a slide of 90.
    const float size = std::min(layout.size.x, layout.size.y);
    Image& ring =
        UiFactory::CreateImage(hint.GetTransform(), "Ring", UiLayout::Centered({0, 0}, {size, size}),
                               ShapeSprites::Ring(256, 14), Color{1, 1, 1, 0.75f});
    Image& knob = UiFactory::CreateImage(hint.GetTransform(), "Knob",
                                         UiLayout::Centered({0, 0}, {size * 0.4f, size * 0.4f}),
                                         ShapeSprites::Disc(128), Color{1, 1, 1, 0.95f});
    // Neither picture may catch a touch meant for what lies below.
    for (Image* image : {&ring, &knob})
        image->SetRaycastTarget(false);
    DirectionControl& slide = knob.GetGameObject().AddComponent<DirectionControl>();
    slide.isRandom = true;
    slide.timeTranslation = 0.45f;
    slide.distanceTranslation = size * 0.3f; // as far as the joystick's knob goes
    return slide;
}

TextTutorial& TutorialHints::CreateBlinkingText(Transform& parent, const UiLayout& layout,
                                                std::string_view text, int fontSize, float blinkTime) {
    Text& label = UiFactory::CreateText(parent, "BlinkingText", layout, text, fontSize);
    label.SetAlignment(Text::Anchor::MiddleCenter);
    label.SetShadow(Color{0, 0, 0, 0.6f}, {3, -3});
    label.SetRaycastTarget(false);
    CanvasGroup& group = label.GetGameObject().AddComponent<CanvasGroup>();
    group.SetBlocksRaycasts(false);
    // Starts hidden, since the first fade of TextTutorial runs from 0 to 1.
    group.SetAlpha(0);
    TextTutorial& blink = label.GetGameObject().AddComponent<TextTutorial>();
    // The blink works through this group's alpha; left unset, the label would stay hidden.
    blink.canvasGroup = &group;
    blink.blinkTime = blinkTime;
    return blink;
}
