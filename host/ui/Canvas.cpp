/*
 * Works out how many screen pixels one canvas unit takes and shapes a root screen canvas's object
 * so that its rectangle covers the screen. FitToScreen takes the factor from ScaleFactorFor, turns
 * it into a size delta in canvas units, then gives the Transform the scale, rotation and position
 * that undo its parent's. Creation numbers the canvas and fits it once; enabling and disabling add
 * it to and remove it from the scene's UiSystem.
 */
#include "host/ui/Canvas.h"

#include "host/core/Runtime.h"

#include "host/core/Scene.h"
#include "host/core/Transform.h"
#include "host/render/Screen.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"

#include <cmath>

namespace host {

using detail::SameBits;

// A side of zero or less (or NaN) leaves the old value, because ScaleFactorFor divides by both
// sides.
void Canvas::SetReferenceResolution(Vector2 r) {
    if (r.x > 0 && r.y > 0) SetUiSetting(_settings.referenceResolution, r);
}

// Must stay above zero: FitToScreen divides the screen size by it under ConstantPixelSize.
void Canvas::SetConstantScaleFactor(float s) {
    if (s > 0) SetUiSetting(_settings.constantScale, s);
}

// With a 1080 x 1920 reference, a 2160 x 1920 screen gives w = 2 and h = 1: Expand returns 1,
// Shrink 2, and a match of 0.5 returns 2^0.5, about 1.41.
float Canvas::ScaleFactorFor(int screenWidth, int screenHeight) const {
    if (_settings.scaleMode == ScaleMode::ConstantPixelSize || IsWorldSpace()) return _settings.constantScale;
    // A screen side below one pixel counts as one, which keeps the ratios above zero and their
    // logarithms finite.
    const float w = std::max(1, screenWidth) / _settings.referenceResolution.x;
    const float h = std::max(1, screenHeight) / _settings.referenceResolution.y;
    switch (_settings.screenMatch) {
    case ScreenMatch::Expand:
        return std::min(w, h);
    case ScreenMatch::Shrink:
        return std::max(w, h);
    case ScreenMatch::MatchWidthOrHeight:
        break;
    }
    // Logarithmic, so that doubling one side and halving the other balance out.
    return std::exp2(Mathf::LerpUnclamped(std::log2(w), std::log2(h), _settings.match));
}

float Canvas::ScaleFactor() const {
    return ScaleFactorFor(Screen::Width(), Screen::Height());
}

bool Canvas::IsRootCanvas() const {
    for (Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (FindExact<Canvas>(t->GetGameObject())) return false;
    return true;
}

// Walks to the top without stopping, so the highest canvas wins; with none above, it is this one.
Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    for (Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (Canvas* c = FindExact<Canvas>(t->GetGameObject())) root = c;
    return root;
}

RectTransform& Canvas::GetRectTransform() const {
    return RectTransform::Of(GetGameObject());
}

void Canvas::FitToScreen(int screenWidth, int screenHeight) {
    if (!IsRootCanvas() || IsWorldSpace()) return;
    const float s = ScaleFactorFor(screenWidth, screenHeight);
    RectTransform& rt = GetRectTransform();
    // With both anchors at zero the size delta alone is the size, whatever the parent's rectangle.
    if (!(rt.AnchorMin() == Vector2::zero()) || !(rt.AnchorMax() == Vector2::zero()))
        rt.SetAnchors(Vector2::zero(), Vector2::zero());
    if (!(rt.Pivot() == Vector2(0.5f, 0.5f))) rt.SetPivot({0.5f, 0.5f});
    // A 540 x 960 screen at s = 0.5 gives 1080 x 1920 units.
    rt.SetSizeDelta({screenWidth / s, screenHeight / s});
    Transform& t = GetTransform();
    // The canvas's own space is the screen in canvas units, its world space screen pixels.
    Vector3 parentScale = t.Parent() ? t.Parent()->LossyScale() : Vector3::one();
    auto safe = [](float v) { return std::fabs(v) > 1e-6f ? v : 1.0f; };
    // A pose set again unchanged would still count as a move, and everything kept for the
    // interface's world corners would be worked out again every frame.
    const Vector3 scale{s / safe(parentScale.x), s / safe(parentScale.y), s / safe(parentScale.z)};
    if (!SameBits(scale, t.LocalScale())) t.SetLocalScale(scale);
    const Quaternion world = Quaternion::identity().Normalized();
    const Quaternion rotation =
        t.Parent() ? (Quaternion::Inverse(t.Parent()->Rotation()) * world).Normalized() : world;
    if (!SameBits(rotation, t.LocalRotation())) t.SetRotation(Quaternion::identity());
    const Vector3 centre{screenWidth * 0.5f, screenHeight * 0.5f, 0};
    const Vector3 position = t.Parent() ? t.Parent()->InverseTransformPoint(centre) : centre;
    // Placed last, since the anchor and pivot setters above also write the local position.
    if (!SameBits(position, t.LocalPosition())) t.SetPosition(centre);
}

void Canvas::OnCreate() {
    // Canvases made earlier in the run draw first among equals.
    struct Made {
        uint64_t count = 0;
    };
    // The first canvas gets 1; 0 means not created yet.
    _run->creationIndex = ++Runtime::Current().Part<Made>().count;
    FitToScreen(Screen::Width(), Screen::Height());
}

void Canvas::OnEnable() {
    GetScene().GetSystem<UiSystem>().AddCanvas(*this);
}

void Canvas::OnDisable() {
    // The scene may have no UiSystem here, hence the null test.
    if (UiSystem* ui = GetScene().FindSystem<UiSystem>()) ui->RemoveCanvas(*this);
}

} // namespace host
