/*
 * Builds interface objects in code and returns a reference to the new component or object so the
 * caller can go on configuring it. CreateElement makes the object under its parent and applies the
 * layout; CreateImage and CreateText add one graphic to it. Buttons and input fields combine
 * these: a sliced background image on the control's own object, with texts as its children.
 */
#include "host/ui/UiFactory.h"

#include "host/core/Scene.h"
#include "host/core/Transform.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/RectTransform.h"
#include "host/ui/ShapeSprites.h"
#include "host/ui/Text.h"

namespace host {

Canvas& UiFactory::CreateCanvas(Scene& scene, std::string name, int sortingOrder) {
    GameObject& o = scene.CreateGameObject(std::move(name));
    RectTransform::Of(o);
    Canvas& c = o.AddComponent<Canvas>();
    c.SetSortingOrder(sortingOrder);
    return c;
}

GameObject& UiFactory::CreateElement(Transform& parent, std::string name, const UiLayout& layout) {
    // The new object goes into the parent's own scene, so no scene has to be passed in.
    GameObject& o = parent.GetScene().CreateGameObject(std::move(name), &parent);
    RectTransform& rt = RectTransform::Of(o);
    rt.SetAnchors(layout.anchorMin, layout.anchorMax);
    rt.SetPivot(layout.pivot);
    rt.SetSizeDelta(layout.size);
    rt.SetAnchoredPosition(layout.position);
    return o;
}

Image& UiFactory::CreateImage(Transform& parent, std::string name, const UiLayout& layout,
                              std::shared_ptr<Sprite> sprite, Color color) {
    Image& img = CreateElement(parent, std::move(name), layout).AddComponent<Image>();
    img.SetSprite(std::move(sprite));
    img.SetColor(color);
    return img;
}

Text& UiFactory::CreateText(Transform& parent, std::string name, const UiLayout& layout,
                            std::string_view text, int fontSize, Color color) {
    Text& t = CreateElement(parent, std::move(name), layout).AddComponent<Text>();
    t.SetText(text);
    t.SetFontSize(fontSize);
    t.SetColor(color);
    return t;
}

std::shared_ptr<Sprite> UiFactory::RoundedBoxSprite() {
    // Made on the first call and then shared by the buttons and input fields built here, so
    // changing this sprite changes them all. With a radius of 32 the borders are 32, leaving a
    // 32-pixel middle to stretch.
    static std::shared_ptr<Sprite> box = ShapeSprites::RoundedBox(96, 96, 32);
    return box;
}

Button& UiFactory::CreateButton(Transform& parent, std::string name, const UiLayout& layout,
                                std::string_view label, std::function<void()> onClick, Color color) {
    Image& background = CreateImage(parent, std::move(name), layout, RoundedBoxSprite(), color);
    background.SetType(Image::Type::Sliced);
    Button& b = background.GetGameObject().AddComponent<Button>();
    b.SetTargetGraphic(&background);
    // The label's size follows the button's height, with a floor of 12: a height of 80 gives 36,
    // while 20 would give 9 and becomes 12. A layout whose size.y is zero or negative also gets
    // 12.
    Text& t = CreateText(background.GetTransform(), "Label", UiLayout::Stretch(16, 8, 16, 8), label,
                         static_cast<int>(std::max(12.0f, layout.size.y * 0.45f)));
    t.SetAlignment(Text::Anchor::MiddleCenter);
    t.SetBestFit(true);
    // The size above is the upper limit, and a long label shrinks from it towards 10. It is read
    // back from the text because SetFontSize may have clamped it.
    t.SetBestFitSizes(10, t.FontSize());
    t.SetRaycastTarget(false);
    // An empty onClick adds no listener; the caller can still add one through OnClickEvent.
    if (onClick) b.OnClickEvent().AddListener(std::move(onClick));
    return b;
}

InputField& UiFactory::CreateInputField(Transform& parent, std::string name, const UiLayout& layout,
                                        std::string_view placeholder, int fontSize) {
    Image& background =
        CreateImage(parent, std::move(name), layout, RoundedBoxSprite(), {0.95f, 0.95f, 0.95f, 1});
    background.SetType(Image::Type::Sliced);
    InputField& field = background.GetGameObject().AddComponent<InputField>();
    field.SetTargetGraphic(&background);
    Text& hint = CreateText(background.GetTransform(), "Placeholder", UiLayout::Stretch(24, 8, 24, 8),
                            placeholder, fontSize, {0.5f, 0.5f, 0.5f, 1});
    hint.SetAlignment(Text::Anchor::MiddleLeft);
    hint.SetRaycastTarget(false);
    // Has the same insets as the placeholder, so typed text starts where the hint did. Being
    // created later, it comes after the hint in the hierarchy and is drawn over it.
    Text& text = CreateText(background.GetTransform(), "Text", UiLayout::Stretch(24, 8, 24, 8), "", fontSize,
                            {0.1f, 0.1f, 0.1f, 1});
    text.SetAlignment(Text::Anchor::MiddleLeft);
    // Without wrapping, long input runs on along its line instead of moving to a second one.
    text.SetHorizontalOverflow(Text::HorizontalOverflow::Overflow);
    text.SetRaycastTarget(false);
    field.SetPlaceholder(&hint);
    field.SetTextComponent(&text);
    return field;
}

} // namespace host
