#pragma once
// A view into the scene. Cameras draw in the order of their Depth (lower first; ties in the order
// they were enabled), into the screen or into their target texture. Screen coordinates are pixels
// from the bottom left of what the camera draws into.

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Ray.h"

#include "host/core/Fresh.h"

#include <cstdint>
#include <memory>

namespace host {

class RenderTexture;

class Camera final : public Component {
public:
    enum class ClearFlags { SolidColor, Depth, Nothing };

    Camera() = default;
    Camera(const Camera& other) = default;

    float FieldOfView() const { return _fieldOfView; } // vertical, degrees
    void SetFieldOfView(float degrees) { _fieldOfView = Mathf::Clamp(degrees, 1.0f, 179.0f); }
    float NearClipPlane() const { return _near; }
    float FarClipPlane() const { return _far; }
    void SetClipPlanes(float nearPlane, float farPlane);
    float Depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }
    Color BackgroundColor() const { return _background; }
    void SetBackgroundColor(Color c) { _background = c; }
    ClearFlags GetClearFlags() const { return _clearFlags; }
    void SetClearFlags(ClearFlags f) { _clearFlags = f; }
    // Layers (bits of 1 << layer) this camera draws.
    uint32_t CullingMask() const { return _cullingMask; }
    void SetCullingMask(uint32_t mask) { _cullingMask = mask; }

    // Null: the camera draws to the screen.
    const std::shared_ptr<RenderTexture>& TargetTexture() const { return _target; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { _target = std::move(texture); }

    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 ProjectionMatrix() const;
    // x, y in pixels from the bottom left; z the distance in front of the camera (negative behind it,
    // where x and y come out mirrored, as the projection gives them).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // As WorldToScreenPoint, x and y from 0 to 1 across the view.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    // The point at distance z in front of the camera under the pixel (x, y).
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // From the near plane through the pixel.
    Ray ScreenPointToRay(Vector2 screen) const;

    // Camera passes drawn (with any backend).
    uint64_t RenderCount() const { return _renderCount; }
    void MarkRendered() { ++_renderCount; }

    // The first enabled camera tagged "MainCamera" in the current scene, else null.
    static Camera* Main();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    // The view the render system last culled against, and its version, a new one each time any
    // camera's view changes: a still camera looking at still things sees the same again. Slot:
    // where in each renderer it notes what it saw (cameras may share one: each then tests afresh).
    struct Culled {
        int slot = -1;
        bool valid = false;
        Matrix4x4 viewProjection;
        Vector3 eye, forward;
        float curveStrength = 0;
        uint64_t version = 0;
    };
    mutable Fresh<Culled> _culled;

    float _fieldOfView = 60;
    float _near = 0.3f;
    float _far = 1000;
    float _depth = 0;
    Color _background{0.19f, 0.30f, 0.47f, 1};
    ClearFlags _clearFlags = ClearFlags::SolidColor;
    uint32_t _cullingMask = 0xffffffffu;
    std::shared_ptr<RenderTexture> _target;
    uint64_t _renderCount = 0;

    // The view and projection as last worked out, while the camera's pose and lens stay as they
    // were then (labels, the autopilot and the renderer ask many times a frame). A copy of the
    // camera works its own out.
    struct Kept {
        bool valid = false;
        uint64_t epoch = 0; // Transform::PoseEpoch() when worked out
        float fieldOfView = 0, aspect = 0, nearPlane = 0, farPlane = 0;
        Matrix4x4 view, projection;
        Kept() = default;
        Kept(const Kept&) {}
        Kept& operator=(const Kept&) {
            valid = false;
            return *this;
        }
    };
    mutable Kept _kept;
    const Kept& Matrices() const;
};

} // namespace host
