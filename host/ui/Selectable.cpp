#include "host/ui/Selectable.h"

#include "host/core/Transform.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Graphic.h"
#include "host/ui/RectTransform.h"

namespace host {

Selectable::Selectable(const Selectable& other)
    : Component(other), _targetGraphic(other._targetGraphic), _interactable(other._interactable),
      _normalColor(other._normalColor), _pressedColor(other._pressedColor),
      _disabledColor(other._disabledColor) {}

bool Selectable::IsInteractable() const {
    if (!_interactable) return false;
    for (Transform* t = &GetTransform(); t; t = t->Parent()) {
        if (CanvasGroup* g = FindExact<CanvasGroup>(t->GetGameObject()); g && g->IsActiveAndEnabled()) {
            if (!g->Interactable()) return false;
            if (g->IgnoreParentGroups()) break;
        }
    }
    return true;
}

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = _targetGraphic.Get()) return g;
    if (RectTransform* rt = FindExact<RectTransform>(GetGameObject()))
        for (Graphic* g : rt->UiParts().graphics)
            if (!g->IsMarkedForDestroy()) return g;
    return nullptr;
}

void Selectable::SetColors(Color normal, Color pressed, Color disabled) {
    _normalColor = normal;
    _pressedColor = pressed;
    _disabledColor = disabled;
}

void Selectable::OnPointerDown(Vector2) {
    _pointerDown = true;
    _pointerInside = true;
}

void Selectable::OnPointerUp(bool click) {
    _pointerDown = false;
    _pointerInside = false;
    if (click) OnClick();
}

void Selectable::RefreshState() {
    _state = !IsInteractable() ? State::Disabled : IsPressed() ? State::Pressed : State::Normal;
    if (Graphic* g = TargetGraphic())
        g->SetTint(_state == State::Disabled  ? _disabledColor
                   : _state == State::Pressed ? _pressedColor
                                              : _normalColor);
}

void Selectable::OnDisable() {
    _pointerDown = false;
    _pointerInside = false;
    _state = State::Normal;
    if (Graphic* g = TargetGraphic()) g->SetTint(_normalColor);
}

} // namespace host
