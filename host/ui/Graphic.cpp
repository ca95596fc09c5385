#include "host/ui/Graphic.h"

#include "host/core/Transform.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"

namespace host {

RectTransform& Graphic::GetRectTransform() const { return RectTransform::Of(GetGameObject()); }

Canvas* Graphic::GetCanvas() const {
    Canvas* found = nullptr;
    for (Transform* t = &GetTransform(); t; t = t->Parent())
        if (Canvas* c = t->GetComponent<Canvas>()) found = c;
    return found;
}

bool Graphic::HitTest(Vector2 localPoint) const { return GetRectTransform().GetRect().Contains(localPoint); }

} // namespace host
