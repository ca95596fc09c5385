/*
 * Turns a camera's pose and lens into view and projection matrices and converts points between
 * world, viewport and pixels. World-to-screen goes through the two kept matrices, while
 * screen-to-world works straight from the lens and the transform. Both take their size from the
 * target texture, or from the screen without one. Enabling enters the camera in the scene's
 * RenderSystem, which Main later asks.
 */
#include "host/render/Camera.h"

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Scene.h"
#include "host/core/Transform.h"
#include "host/render/RenderSystem.h"
#include "host/render/RenderTexture.h"
#include "host/render/Screen.h"

namespace host {

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    // Written as negated comparisons so that NaN is refused too; a refused call leaves both old
    // planes in place.
    if (!(nearPlane > 0) || !(farPlane > nearPlane)) {
        Log::Error("Camera " + Name() + ": clip planes need 0 < near < far");
        return;
    }
    _near = nearPlane;
    _far = farPlane;
}

int Camera::PixelWidth() const {
    return _target ? _target->Width() : Screen::Width();
}
int Camera::PixelHeight() const {
    return _target ? _target->Height() : Screen::Height();
}
float Camera::Aspect() const {
    // A height of 0 counts as 1, which avoids dividing by zero; 540 by 960 gives 0.5625.
    return static_cast<float>(PixelWidth()) / static_cast<float>(std::max(1, PixelHeight()));
}

const Camera::Kept& Camera::Matrices() const {
    const Transform& t = GetTransform();
    const float aspect = Aspect();
    // Aspect is compared as well because the screen or target can change size without any setter
    // here being called.
    if (_kept.valid && !t.MovedSince(_kept.epoch) && _kept.fieldOfView == _fieldOfView &&
        _kept.aspect == aspect && _kept.nearPlane == _near && _kept.farPlane == _far)
        return _kept;
    _kept.valid = true;
    _kept.epoch = Transform::PoseEpoch();
    _kept.fieldOfView = _fieldOfView;
    _kept.aspect = aspect;
    _kept.nearPlane = _near;
    _kept.farPlane = _far;
    // Scale of the camera's object does not stretch the view.
    _kept.view = Matrix4x4::TRS(t.Position(), t.Rotation(), Vector3::one()).Inverse();
    _kept.projection = Matrix4x4::Perspective(_fieldOfView, aspect, _near, _far);
    return _kept;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    return Matrices().view;
}

Matrix4x4 Camera::ProjectionMatrix() const {
    return Matrices().projection;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Kept& m = Matrices();
    Vector3 view = m.view.MultiplyPoint3x4(world);
    Vector4 clip = m.projection.Multiply({view.x, view.y, view.z, 1});
    float w = clip.w;
    // A point level with the camera has w near 0; a tiny w of the same sign keeps the division
    // finite.
    if (std::fabs(w) < 1e-7f) w = w < 0 ? -1e-7f : 1e-7f;
    // Clip range -1 to 1 becomes 0 to 1, but z stays the view depth, which ScreenToWorldPoint
    // expects back.
    return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * PixelWidth(), v.y * PixelHeight(), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    // In the camera's space the pixel's direction has z = 1; scale it to depth z.
    float tanHalf = std::tan(_fieldOfView * Mathf::Deg2Rad * 0.5f);
    // Pixel 405 of 540 gives nx = 0.5, halfway from the centre to the right edge.
    float nx = screen.x / PixelWidth() * 2 - 1, ny = screen.y / PixelHeight() * 2 - 1;
    Vector3 local(nx * tanHalf * Aspect() * screen.z, ny * tanHalf * screen.z, screen.z);
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * local;
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, _near});
    // One unit deeper on the same pixel, so the difference is the ray's direction.
    Vector3 farPoint = ScreenToWorldPoint({screen.x, screen.y, _near + 1});
    return Ray(nearPoint, farPoint - nearPoint);
}

Camera* Camera::Main() {
    Scene* scene = Scene::Current();
    if (!scene) return nullptr;
    RenderSystem* rs = scene->FindSystem<RenderSystem>();
    return rs ? rs->MainCamera() : nullptr;
}

void Camera::OnEnable() {
    GetScene().GetSystem<RenderSystem>().Add(*this);
}

void Camera::OnDisable() {
    if (RenderSystem* rs = GetScene().FindSystem<RenderSystem>()) rs->Remove(*this);
}

} // namespace host
