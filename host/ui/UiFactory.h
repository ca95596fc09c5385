#pragma once
// Building interface trees in code, as scene builders do: a canvas, then elements placed by a
// layout (anchors, pivot, anchored position, size) with the usual parts already wired.

#include "host/core/Math.h"
#include "host/render/Texture.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace host {

class Button;
class Canvas;
class GameObject;
class Image;
class InputField;
class Scene;
class Text;
class Transform;

// Where an element sits in its parent's rectangle, in canvas units.
struct UiLayout {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position;       // anchored position
    Vector2 size{100, 100}; // size delta: the size when both anchors are one point

    // Anchored to one point of the parent (0..1 each way), the pivot on that same point, so that
    // (1, 1) with a position of (-20, -20) keeps the element 20 units in from the top right corner.
    static UiLayout At(Vector2 anchor, Vector2 position, Vector2 size) {
        return {anchor, anchor, anchor, position, size};
    }
    static UiLayout Centered(Vector2 position, Vector2 size) { return At({0.5f, 0.5f}, position, size); }
    // Fills the parent, inset by the margins.
    static UiLayout Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0) {
        return {{0, 0},
                {1, 1},
                {0.5f, 0.5f},
                {(left - right) * 0.5f, (bottom - top) * 0.5f},
                {-(left + right), -(bottom + top)}};
    }
};

class UiFactory {
public:
    static Canvas& CreateCanvas(Scene& scene, std::string name = "Canvas", int sortingOrder = 0);
    // An empty element (a RectTransform) under `parent`.
    static GameObject& CreateElement(Transform& parent, std::string name, const UiLayout& layout);
    // Null sprite: a plain rectangle of the colour.
    static Image& CreateImage(Transform& parent, std::string name, const UiLayout& layout,
                              std::shared_ptr<Sprite> sprite = nullptr, Color color = Color::white());
    static Text& CreateText(Transform& parent, std::string name, const UiLayout& layout,
                            std::string_view text, int fontSize = 40, Color color = Color::white());
    // A rounded box (sliced) with a centred label, the action wired.
    static Button& CreateButton(Transform& parent, std::string name, const UiLayout& layout,
                                std::string_view label, std::function<void()> onClick = nullptr,
                                Color color = {0.2f, 0.5f, 0.9f, 1});
    // A light box with its text and a grey hint; the field's TextComponent() and Placeholder() are set.
    static InputField& CreateInputField(Transform& parent, std::string name, const UiLayout& layout,
                                        std::string_view placeholder, int fontSize = 40);

    // The shared rounded box the factory's buttons and fields use.
    static std::shared_ptr<Sprite> RoundedBoxSprite();
};

} // namespace host
