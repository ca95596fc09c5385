/*
 * Tracks a pointer press and turns it, together with the interactable flags, into a state and a
 * tint. The pointer calls only change flags in _run; RefreshState later derives the state from
 * them and colours the target graphic.
 */
#include "host/ui/Selectable.h"

#include "host/core/Transform.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Graphic.h"
#include "host/ui/RectTransform.h"

namespace host {

bool Selectable::IsInteractable() const {
    if (!_interactable) return false;
    for (Transform* t = &GetTransform(); t; t = t->Parent()) {
        // Disabled groups are skipped. A group that ignores its parents still has its own flag
        // checked before the walk stops.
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
    _run->pointerDown = true;
    _run->pointerInside = true;
}

void Selectable::OnPointerUp(bool click) {
    // Cleared before OnClick, so a click handler finds the element no longer pressed.
    _run->pointerDown = false;
    _run->pointerInside = false;
    if (click) OnClick();
}

void Selectable::RefreshState() {
    // Disabled wins over pressed.
    _run->state = !IsInteractable() ? State::Disabled : IsPressed() ? State::Pressed : State::Normal;
    if (Graphic* g = TargetGraphic())
        g->SetTint(_run->state == State::Disabled  ? _disabledColor
                   : _run->state == State::Pressed ? _pressedColor
                                                   : _normalColor);
}

// Drops a press in progress and restores the normal tint, so neither outlasts the disabling.
void Selectable::OnDisable() {
    _run->pointerDown = false;
    _run->pointerInside = false;
    _run->state = State::Normal;
    if (Graphic* g = TargetGraphic()) g->SetTint(_normalColor);
}

} // namespace host
