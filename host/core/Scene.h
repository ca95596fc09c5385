#pragma once
// The scene owns every object. Structural changes made while the frame iterates wait their turn:
// new components get their first update in the next frame, destroyed objects go at the frame's end.

#include "host/core/Frame.h"
#include "host/core/GameObject.h"
#include "host/core/Math.h"
#include "host/core/RoutineScheduler.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace host {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The loaded scene, searched by the services' Instance accessors.
    static Scene* Current();
    void MakeCurrent();

    GameObject& CreateGameObject(std::string name = GameObject::DefaultName, Transform* parent = nullptr);
    // Copies the whole tree; the copy is named after the original followed by "(Clone)". Refs
    // between objects of the tree point into the copy.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);

    // Marks the object (and its children) or the component; it goes at the end of the frame.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    void Destroy(GameObject& object, float delaySeconds);
    // Removes marked objects now; the frame calls it last.
    void FlushDestroyed();
    // Leaves the scene that is loaded: every root object not marked to survive scene changes goes
    // now, with its moments; the marked ones and the scene's systems stay for the next scene.
    // Call it between frames.
    void UnloadAllButPersistent();

    // First component of type T on an object active in the hierarchy, in creation order.
    template <class T> T* FindFirstObjectOfType(bool includeInactive = false) const {
        for (Component* c : _components) {
            if (!c || c->_destroyMarked) continue;
            if (!includeInactive && !c->GetGameObject().ActiveInHierarchy()) continue;
            if (T* t = dynamic_cast<T*>(c)) return t;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : _components) {
            if (!c || c->_destroyMarked) continue;
            if (!includeInactive && !c->GetGameObject().ActiveInHierarchy()) continue;
            if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
        }
        return out;
    }
    // The first active object with that name.
    GameObject* Find(std::string_view name) const;
    const std::vector<Transform*>& Roots() const { return _roots; }
    size_t ObjectCount() const { return _objects.size(); }

    // While loading, added components wait; EndLoad creates and enables them all in order, so
    // that services may find each other before their own creation step has run.
    void BeginLoad() { _loading = true; }
    void EndLoad();
    bool IsLoading() const { return _loading; }

    void RunFrame(float unscaledDeltaSeconds) { Frame::Run(*this, unscaledDeltaSeconds); }
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();

    RoutineScheduler& Routines() { return _routines; }

    // A subsystem's per-scene service, made on first use.
    template <class S> S& GetSystem() {
        if (S* s = FindSystem<S>()) return *s;
        auto owned = std::make_unique<S>(*this);
        S& ref = *owned;
        AddSystem(SystemKey<S>(), std::move(owned));
        return ref;
    }
    template <class S> S* FindSystem() const {
        for (const auto& e : _systems)
            if (e.key == SystemKey<S>()) return static_cast<S*>(e.system.get());
        return nullptr;
    }

private:
    // The components a frame moment may reach, in creation order: all but those whose kind was
    // found to leave it as Component has it. Made again when components come or go, or when a
    // call finds one more that does nothing, so a moment does not look over every component of
    // the scene (most have no part in most moments).
    struct Moment {
        std::vector<Component*> list;
        uint64_t version = 0; // of `_components` when made
        bool stale = true;
    };
    // A frame moment to every started, active component, skipping those whose kind leaves it as
    // Component has it.
    void SendToStarted(Moment& moment, void (Component::*call)(), uint8_t unused);
    uint8_t UnusedOfKind(const std::type_info& kind) const;
    void NoteUnusedOfKind(const std::type_info& kind, uint8_t unused);
    friend class Frame;
    friend class GameObject;
    friend class Component;
    friend class Transform;

    template <class S> static const void* SystemKey() {
        static const char key = 0;
        return &key;
    }
    struct SystemEntry {
        const void* key;
        std::unique_ptr<SceneSystem> system;
    };
    void AddSystem(const void* key, std::unique_ptr<SceneSystem> system);
    void RunSystems(FramePhase phase);

    void Register(std::unique_ptr<GameObject> object, Transform* parent);
    void RegisterComponent(Component* c);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c, bool endRoutines);
    void MarkTree(GameObject& object);
    void RunStarts();
    void CallPhysicsStep();
    void CallUpdate();
    void CallLateUpdate();
    GameObject& CloneTree(const GameObject& source, Transform* parent);
    GameObject& InstantiateTree(const GameObject& original, Transform* parent, const Vector3* position,
                                const Quaternion* rotation);

    std::vector<std::unique_ptr<GameObject>> _objects; // creation order
    std::vector<Transform*> _roots;                    // sibling order of the top level
    std::vector<Component*> _components;               // creation order, what the moments iterate
    uint64_t _componentsVersion = 1;                   // moves on when one comes or goes
    Moment _physicsStep, _update, _lateUpdate;
    // The moments a kind was found to leave undone, by kind (sorted; room made ahead for every
    // kind the game has, so a kind learned in play allocates nothing).
    std::vector<std::pair<const std::type_info*, uint8_t>> _unusedKinds;
    std::vector<Component*> _pendingStart;
    std::vector<GameObject*> _destroyObjects;
    // The children being walked by GameObject::PropagateActive, nested calls stacked on top; kept
    // so that switching an object on or off allocates nothing once it has grown.
    std::vector<Transform*> _propagating;
    std::vector<Component*> _destroyComponents;
    std::vector<SystemEntry> _systems;
    std::array<std::vector<SceneSystem*>, static_cast<size_t>(FramePhase::Count)> _phaseSystems;
    RoutineScheduler _routines;
    double _physicsAccumulator = 0;
    bool _loading = false;
};

// Shorthands for the object's own scene.
void Destroy(GameObject& object);
void Destroy(Component& component);
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

} // namespace host
