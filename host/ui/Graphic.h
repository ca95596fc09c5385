#pragma once
// The base of every element that draws: a colour, whether the pointer can hit it, and the
// triangles it adds to the frame's draw list.

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

namespace host {

class RectTransform;
class UiMeshWriter;
class Canvas;

class Graphic : public Component {
public:
    // The designer's colour; a button's press tint multiplies it at draw time without changing it.
    Color GetColor() const { return _color; }
    void SetColor(Color c) { _color = c; }
    void SetAlpha(float a) { _color.a = a; }

    // False: the pointer passes through this element.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool v) { _raycastTarget = v; }

    Color Tint() const { return _tint; }
    void SetTint(Color c) { _tint = c; }

    RectTransform& GetRectTransform() const;
    // The root canvas above this element, or null when it is outside any canvas.
    Canvas* GetCanvas() const;

    // Adds the element's triangles; `pixelsPerUnit` is the canvas scale (screen pixels per canvas
    // unit), for graphics that rasterise (text). The writer carries colour x tint x group alpha.
    virtual void Populate(UiMeshWriter& mesh, float pixelsPerUnit) = 0;
    // Whether a point of the element's own space hits it (its rectangle by default).
    virtual bool HitTest(Vector2 localPoint) const;

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;

private:
    mutable Ref<RectTransform> _rectTransform;
    Color _color = Color::white();
    Color _tint = Color::white();
    bool _raycastTarget = true;
};

} // namespace host
