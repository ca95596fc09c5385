#pragma once
// The base of everything that sits on a scene object. The host calls the moments below in the
// frame order written down in host/core/Frame.h.

#include "host/core/Object.h"
#include "host/core/Routine.h"

#include <cstdint>
#include <functional>
#include <string>

namespace host {

class Collider;
class Collision;
class GameObject;
class Scene;
class Transform;

class Component : public Object {
public:
    ~Component() override;

    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;
    Scene& GetScene() const;
    const std::string& Name() const;

    bool Enabled() const { return _enabled; }
    // Enabling on an active object runs OnEnable (and OnCreate first if it has not run yet).
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy: the component receives its moments.
    bool IsActiveAndEnabled() const { return _enableCalled; }
    bool IsCreated() const { return _created; }
    bool IsStarted() const { return _started; }
    bool IsMarkedForDestroy() const { return _destroyMarked; }

    template <class T> T* GetComponent() const;

    // Routines: run at once up to their first wait; end when this object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

    // Delayed calls in game time. They outlive deactivation; CancelInvokes or destruction ends them.
    RoutineHandle Invoke(std::function<void()> call, float seconds);
    RoutineHandle InvokeRepeating(std::function<void()> call, float seconds, float repeatRate);
    void CancelInvoke(RoutineHandle handle);
    void CancelInvokes();
    bool IsInvoking() const;

    // --- Moments. ---
    // When added to an active object, or when its object first becomes active. Once.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Before its first update, in the frame after it was first enabled.
    virtual void OnStart() {}
    // Every physics step, before the simulation advances. A component whose kind leaves one of
    // the three per-frame moments as it is here is passed over from its first call on.
    virtual void OnPhysicsStep() { _unused |= UnusedPhysicsStep; }
    // After the step, in a stable order; handlers may destroy objects.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}
    virtual void OnCollisionExit(Collision&) {}
    virtual void OnUpdate() { _unused |= UnusedUpdate; }
    virtual void OnLateUpdate() { _unused |= UnusedLateUpdate; }
    // When the object goes; only for components whose OnCreate ran.
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

protected:
    Component() = default;
    // Copies carry the designer's values; lifecycle and ownership start fresh.
    Component(const Component& other);
    Component& operator=(const Component&) = delete;

private:
    friend class GameObject;
    friend class Scene;
    using Cloner = Component* (*)(const Component&);
    static constexpr uint8_t UnusedPhysicsStep = 1, UnusedUpdate = 2, UnusedLateUpdate = 4;

    GameObject* _gameObject = nullptr;
    Cloner _cloner = nullptr;
    bool _enabled = true;
    bool _created = false;
    bool _enableCalled = false;
    bool _started = false;
    bool _startQueued = false;
    bool _destroyMarked = false;
    bool _destroyed = false;
    uint8_t _unused = 0; // the moments its kind does nothing in
};

} // namespace host

// GetComponent needs the full GameObject; the header guards make this include order-safe.
#include "host/core/GameObject.h"
