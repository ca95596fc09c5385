#pragma once
// Position, rotation and scale of a scene object, relative to its parent; children in sibling order.

#include "host/core/Component.h"
#include "host/core/Fresh.h"
#include "host/core/Math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace host {

// Which axes Translate and Rotate use: the world's or the object's own.
enum class Space { World, Self };

class Transform final : public Component {
public:
    // The designer's values, carried whole by a copy: the pose in the parent's space.
    struct Settings {
        Vector3 localPosition;    // units
        Quaternion localRotation; // unit length
        Vector3 localScale = Vector3::one();
        bool operator==(const Settings&) const = default;
    };

    Transform() = default;
    Transform(const Transform&) = default;
    const Settings& GetSettings() const { return _settings; }

    Vector3 LocalPosition() const { return _settings.localPosition; }
    void SetLocalPosition(Vector3 p) {
        _settings.localPosition = p;
        Moved();
    }
    Quaternion LocalRotation() const { return _settings.localRotation; }
    void SetLocalRotation(Quaternion q) {
        _settings.localRotation = q.Normalized();
        Moved();
    }
    Vector3 LocalScale() const { return _settings.localScale; }
    void SetLocalScale(Vector3 s) {
        _settings.localScale = s;
        Moved();
    }
    Vector3 LocalEulerAngles() const { return _settings.localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 LossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 Forward() const { return Rotation() * Vector3::forward(); }
    Vector3 Right() const { return Rotation() * Vector3::right(); }
    Vector3 Up() const { return Rotation() * Vector3::up(); }
    // Sets the whole rotation, so any roll about the old forward axis is lost.
    void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }

    void Translate(Vector3 delta, Space relativeTo = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
    void LookAt(Vector3 worldPoint, Vector3 up = Vector3::up());

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(Rotation()) * world; }
    // Kept while neither it nor an ancestor moved, so that the objects under one parent share the
    // parent's matrix and a still object is not worked out again when others move.
    Matrix4x4 LocalToWorldMatrix() const { return WorldMatrix(); }
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }

    Transform* Parent() const { return _run->parent; }
    // worldPositionStays keeps the world pose; otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& Root();
    bool IsChildOf(const Transform& ancestor) const;
    int ChildCount() const { return static_cast<int>(_run->children.size()); }
    Transform* GetChild(int index) const;
    // A direct child by name, or a path "a/b/c".
    Transform* Find(std::string_view name) const;
    // A count that moves on whenever any transform's pose changes; with MovedSince, a system that
    // keeps world poses (the physics world, the renderer) finds the ones to bring up to date.
    static uint64_t PoseEpoch() { return Runtime::Current().poseEpoch; }
    // Whether its world pose may have changed since `epoch`: it or an ancestor moved, turned,
    // scaled or changed parent after it.
    bool MovedSince(uint64_t epoch) const {
        for (const Transform* t = this; t; t = t->_run->parent)
            if (t->_run->movedAt > epoch) return true;
        return false;
    }
    // Like PoseEpoch, but it moves on only when a transform that carries physics (one with a
    // collider or body, or above one) moves: the physics world's queries need not look over its
    // bodies while only labels, cameras and the interface moved.
    static uint64_t PhysicsPoseEpoch() { return Runtime::Current().physicsPoseEpoch; }
    // Told by the physics world when a collider or body on this transform joins it. Kept for good:
    // at worst a later move looks over the bodies for nothing.
    void NoteCarriesPhysics() {
        for (Transform* t = this; t && !t->_run->carriesPhysics; t = t->_run->parent)
            t->_run->carriesPhysics = true;
    }

    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

private:
    friend class GameObject;
    friend class Scene;
    std::vector<Transform*>& SiblingList() const;
    const Matrix4x4& WorldMatrix() const;
    const Quaternion::Matrix3& LocalTurn() const; // of the local rotation, kept while it stays
    // This pose changed, and so every kept matrix is stale. Scenes are driven from one thread.
    void Moved() {
        Runtime& rt = Runtime::Current();
        _run->movedAt = ++rt.poseEpoch;
        if (_run->carriesPhysics) ++rt.physicsPoseEpoch;
    }

    Settings _settings;
    // The scene links a copy into its tree itself; its world pose is worked out afresh.
    // Each kept value carries the epoch it was last known good at (0: never worked out); it is
    // good while MovedSince that epoch is false, and is the same to the bit as worked out afresh.
    struct Run {
        Transform* parent = nullptr;
        std::vector<Transform*> children;
        uint64_t movedAt = 0; // the epoch its own local pose or parent last changed at
        uint64_t worldEpoch = 0, localEpoch = 0, rotationEpoch = 0, turnEpoch = 0, positionEpoch = 0;
        Matrix4x4 world, local; // local: TRS of the settings, kept while they stay
        Quaternion rotation;    // world rotation and position, when it has a parent
        Vector3 position;
        Quaternion::Matrix3 turn;
        bool carriesPhysics = false; // it or one below it has a collider or body (see NoteCarriesPhysics)
    };
    mutable Fresh<Run> _run; // the world pose is kept by const readers
};

} // namespace host
