/*
 * Resolves the rectangle and outermost canvas of a drawn element.
 */
#include "host/ui/Graphic.h"

#include "host/core/Transform.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"

namespace host {

RectTransform& Graphic::GetRectTransform() const {
    RectTransform* rt = _rectTransform.Get();
    // A copied element may carry a reference to another object's rectangle, so the owner is
    // compared too.
    if (!rt || &rt->GetGameObject() != &GetGameObject()) {
        rt = &RectTransform::Of(GetGameObject());
        _rectTransform = rt;
    }
    return *rt;
}

// Starts at the element's own object; the last canvas met going up wins.
Canvas* Graphic::GetCanvas() const {
    Canvas* found = nullptr;
    for (Transform* t = &GetTransform(); t; t = t->Parent())
        if (Canvas* c = FindExact<Canvas>(t->GetGameObject())) found = c;
    return found;
}

bool Graphic::HitTest(Vector2 localPoint) const {
    return GetRectTransform().GetRect().Contains(localPoint);
}

} // namespace host
