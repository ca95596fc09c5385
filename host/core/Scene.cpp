/*
 * Keeps a scene's objects and components and takes them through their lives. Creation puts them
 * into lists at once; activation runs OnCreate and OnEnable and queues OnStart for RunStarts.
 * Destroy marks a tree and queues it, and FlushDestroyed later sends the last moments and frees
 * the memory, so pointers stay good between the two. The per-frame calls go through a list kept
 * for each moment, rebuilt when _componentsVersion changes. Instantiate copies a tree in full
 * before it activates any of it.
 */
#include "host/core/Scene.h"

#include "host/core/Runtime.h"

#include "host/core/ObjectRemap.h"

#include <algorithm>
#include <typeinfo>

namespace host {

namespace {
struct CurrentScene {
    Scene* scene = nullptr;
};
Scene*& CurrentScenePointer() {
    return Runtime::Current().Part<CurrentScene>().scene;
}

// Coroutine parameters live in the routine's frame, so target is kept through the wait. It is a
// Ref, not a plain reference, because the object may be destroyed meanwhile; then nothing happens.
Routine DestroyLater(Ref<GameObject> target, float seconds) {
    co_await WaitForSeconds(seconds);
    if (GameObject* o = target.Get()) o->GetScene().Destroy(*o);
}
} // namespace

Scene::Scene() {
    _objects.reserve(256);
    _components.reserve(1024);
    for (Moment* m : {&_physicsStep, &_update, &_lateUpdate})
        m->list.reserve(1024);
    _unusedKinds.reserve(512);
    _pendingStart.reserve(256);
    MakeCurrent();
}

// Makes itself current so that OnDestroy handlers reach this scene and its scheduler. Each pass
// destroys the roots and then unmarked leftovers, such as a child created under a parent that was
// already marked.
Scene::~Scene() {
    MakeCurrent();
    _routines.StopEverything();
    // Objects destroyed by OnDestroy handlers join the next pass.
    for (int pass = 0; pass < 8 && !_objects.empty(); ++pass) {
        std::vector<Transform*> roots = _roots;
        for (Transform* r : roots)
            Destroy(r->GetGameObject());
        for (auto& o : _objects)
            if (!o->_destroyMarked) Destroy(*o);
        FlushDestroyed();
        _routines.StopEverything();
    }
    // Systems go after the objects, so they still exist while OnDestroy runs.
    _systems.clear();
    if (CurrentScenePointer() == this) CurrentScenePointer() = nullptr;
}

Scene* Scene::Current() {
    return CurrentScenePointer();
}

void Scene::MakeCurrent() {
    CurrentScenePointer() = this;
    _routines.MakeCurrent();
}

// Links the object into the tree and takes ownership, but sends none of its moments. The
// references stay good after the move, since the pointer moves and not the object.
void Scene::Register(std::unique_ptr<GameObject> object, Transform* parent) {
    GameObject& go = *object;
    Transform& t = go.GetTransform();
    t._run->parent = parent;
    t.Moved();
    ++Runtime::Current().treeEpoch;
    if (parent)
        parent->_run->children.push_back(&t);
    else
        _roots.push_back(&t);
    go._activeInHierarchy = go._activeSelf && (!parent || parent->GetGameObject()._activeInHierarchy);
    _objects.push_back(std::move(object));
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject& ref = *go;
    Register(std::move(go), parent);
    return ref;
}

// The new version makes SendToStarted rebuild its lists at their next use.
void Scene::RegisterComponent(Component* c) {
    _components.push_back(c);
    ++_componentsVersion;
}

// OnCreate comes once, even to a switched-off component; OnEnable also needs the component and its
// object to be on. The flags are set before each call, so a handler that leads back here doesn't
// run twice.
void Scene::ActivateComponent(Component* c) {
    if (c->_destroyed) return;
    GameObject& go = c->GetGameObject();
    if (!c->_created) {
        c->_created = true;
        c->OnCreate();
    }
    if (c->_enabled && !c->_enableCalled && go._activeInHierarchy && !c->_destroyMarked) {
        c->_enableCalled = true;
        ++Runtime::Current().treeEpoch;
        if (!c->_started && !c->_startQueued) {
            c->_startQueued = true;
            _pendingStart.push_back(c);
        }
        c->OnEnable();
    }
}

void Scene::DeactivateComponent(Component* c, bool endRoutines) {
    if (c->_destroyed) return;
    if (c->_enableCalled) {
        c->_enableCalled = false;
        ++Runtime::Current().treeEpoch;
        c->OnDisable();
    }
    // Comes after OnDisable, so routines started there end too; delayed calls go on.
    if (endRoutines) _routines.StopAllOf(c, true, false);
}

void Scene::EndLoad() {
    _loading = false;
    // Creation first for every object, in creation order, then the enable moments: services found
    // early by another's creation step see their own step run later.
    std::vector<GameObject*> objects;
    objects.reserve(_objects.size());
    for (auto& o : _objects)
        objects.push_back(o.get());
    for (GameObject* go : objects) {
        if (go->_removed || !go->_activeInHierarchy) continue;
        size_t n = go->_components.size();
        // Index 0, the transform, is left out. Each component gets OnCreate and, if it is on,
        // OnEnable before the next one is reached; the loop ends early if a moment switches the
        // object off.
        for (size_t i = 1; i < n && go->_activeInHierarchy; ++i)
            ActivateComponent(go->_components[i].get());
    }
}

// Copies the object, then its components in order, then its children by recursion. Components that
// are destroyed, or have no cloner, are left out, so the copy may have fewer.
GameObject& Scene::CloneTree(const GameObject& source, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject(source, *this, GameObject::CloneTag{}));
    GameObject& ref = *go;
    Register(std::move(go), parent);
    ref._activeInHierarchy = false; // the whole copy is activated at once when it is complete
    for (size_t i = 1; i < source._components.size(); ++i) {
        const Component& sc = *source._components[i];
        if (sc._destroyed || !sc._cloner) continue;
        Component* c = sc._cloner(sc);
        if (!c) continue;
        c->_gameObject = &ref;
        c->_cloner = sc._cloner;
        ref._components.emplace_back(c);
        RegisterComponent(c);
    }
    for (Transform* child : source._transform->_run->children)
        if (!child->GetGameObject()._removed) CloneTree(child->GetGameObject(), &ref.GetTransform());
    return ref;
}

namespace {
// Reserves a slot for each object and component of the tree before any is copied, so a reference
// to a part that is copied later already has a target: a component on the root may point to one on
// a child.
void ReserveTree(const GameObject& go, detail::RefRemap& remap) {
    auto reserve = [&](const Object& o) {
        detail::RemapEntry e{o.Generation(), 0, 0};
        e.slot = detail::ObjectRegistry::Reserve(&e.generation);
        remap.map.emplace(o.SlotId(), e);
    };
    reserve(go);
    for (size_t i = 0; i < go.ComponentCount(); ++i)
        reserve(go.ComponentAt(i));
    Transform& t = go.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i)
        ReserveTree(t.GetChild(i)->GetGameObject(), remap);
}
} // namespace

GameObject& Scene::InstantiateTree(const GameObject& original, Transform* parent, const Vector3* position,
                                   const Quaternion* rotation) {
    detail::RefRemap remap;
    ReserveTree(original, remap);
    const detail::RefRemap*& active = Runtime::Current().activeRemap;
    const detail::RefRemap* previous = active;
    active = &remap;
    GameObject& root = CloneTree(original, parent);
    // Must be put back before PropagateActive, whose OnCreate handlers may make copies that have
    // nothing to do with this tree.
    active = previous;
    // Slots reserved for parts that could not be copied are handed back.
    for (auto& [src, e] : remap.map)
        if (!detail::ObjectRegistry::Resolve(e.slot, e.generation)) detail::ObjectRegistry::Free(e.slot);
    // A copy of Coin is named Coin(Clone), and a copy of that Coin(Clone)(Clone).
    root.SetName(original.Name() + "(Clone)");
    // The pose is in place before the copy's creation moments run.
    if (position && rotation) root.GetTransform().SetPositionAndRotation(*position, *rotation);
    // While loading this only sets the flags down the tree; EndLoad runs the moments.
    if (root._activeSelf && (!parent || parent->GetGameObject()._activeInHierarchy))
        root.PropagateActive(true);
    return root;
}

GameObject& Scene::Instantiate(const GameObject& original, Transform* parent) {
    return InstantiateTree(original, parent, nullptr, nullptr);
}

GameObject& Scene::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                               Transform* parent) {
    return InstantiateTree(original, parent, &position, &rotation);
}

// Marks the whole subtree at once, so a later Destroy on a part of it does nothing and
// ActivateComponent no longer enables its components.
void Scene::MarkTree(GameObject& object) {
    ++Runtime::Current().treeEpoch;
    object._destroyMarked = true;
    for (size_t i = 0; i < object._components.size(); ++i)
        object._components[i]->_destroyMarked = true;
    for (Transform* child : object._transform->_run->children)
        MarkTree(child->GetGameObject());
}

void Scene::Destroy(GameObject& object) {
    if (object._destroyMarked) return;
    MarkTree(object);
    _destroyObjects.push_back(&object);
}

void Scene::Destroy(Component& component) {
    if (dynamic_cast<Transform*>(&component)) {
        Log::Error("A Transform can't be destroyed on its own; destroy its object instead.");
        return;
    }
    if (component._destroyMarked) return;
    ++Runtime::Current().treeEpoch;
    component._destroyMarked = true;
    _destroyComponents.push_back(&component);
}

// The object isn't marked until the delay is over, so it lives on as usual until then. The delay
// runs on game time, and the routine is detached, so no component's deactivation ends it.
void Scene::Destroy(GameObject& object, float delaySeconds) {
    if (delaySeconds <= 0) {
        Destroy(object);
        return;
    }
    _routines.StartDetached(DestroyLater(Ref<GameObject>(object), delaySeconds), CancellationToken{});
}

namespace {
// Routines stop after OnDisable and before OnDestroy; unlike deactivation this ends delayed calls
// too. A component that never had OnCreate gets no OnDestroy.
void TearDownComponent(Component& c, RoutineScheduler& routines) {
    if (c.IsActiveAndEnabled()) c.OnDisable();
    routines.StopAllOf(&c, true, true);
    if (c.IsCreated()) c.OnDestroy();
}
} // namespace

// Looks at the flag on the roots, so a child goes or stays with its root. The objects are freed
// before this returns.
void Scene::UnloadAllButPersistent() {
    const std::vector<Transform*> roots = _roots;
    for (Transform* t : roots)
        if (!t->GetGameObject().IsDontDestroyOnLoad()) Destroy(t->GetGameObject());
    FlushDestroyed();
}

// Works in passes because handlers may destroy more: swapping the queues out sends those to the
// next pass, and what is left after 16 waits for the next call. Don't call it from a per-frame
// moment, as the loop in SendToStarted would go on over freed components.
void Scene::FlushDestroyed() {
    for (int pass = 0; pass < 16 && (!_destroyObjects.empty() || !_destroyComponents.empty()); ++pass) {
        ++Runtime::Current().treeEpoch;
        std::vector<GameObject*> objects;
        std::vector<Component*> components;
        objects.swap(_destroyObjects);
        components.swap(_destroyComponents);

        // Moments first, while everything still exists.
        std::vector<GameObject*> tree;
        // Parents come before their children, level by level: A with children B and C, and D under
        // B, gives A, B, C, D.
        for (GameObject* root : objects) {
            size_t from = tree.size();
            tree.push_back(root);
            for (size_t i = from; i < tree.size(); ++i)
                for (Transform* child : tree[i]->_transform->_run->children)
                    tree.push_back(&child->GetGameObject());
        }
        for (GameObject* go : tree) {
            // An object can be listed twice, when a child was destroyed first and its parent
            // after; the second entry is skipped.
            if (go->_removed) continue;
            go->_removed = true;
            for (size_t i = 1; i < go->_components.size(); ++i) {
                Component* c = go->_components[i].get();
                if (c->_destroyed) continue;
                TearDownComponent(*c, _routines);
                c->_enableCalled = false;
                c->_destroyed = true;
            }
            go->_transform->_destroyed = true;
        }
        for (Component* c : components) {
            if (c->_destroyed) continue;
            TearDownComponent(*c, _routines);
            c->_enableCalled = false;
            c->_destroyed = true;
        }

        // Then removal.
        auto gone = [](Component* c) { return c->_destroyed; };
        // These lists hold plain pointers and the test reads the component, so they are cleaned up
        // before anything is freed.
        _components.erase(std::remove_if(_components.begin(), _components.end(), gone), _components.end());
        ++_componentsVersion;
        _pendingStart.erase(std::remove_if(_pendingStart.begin(), _pendingStart.end(), gone),
                            _pendingStart.end());
        for (Component* c : components) {
            GameObject& go = c->GetGameObject();
            if (go._removed) continue;
            auto& list = go._components;
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
        }
        for (GameObject* root : objects) {
            Transform& t = *root->_transform;
            if (t._run->parent && !t._run->parent->GetGameObject()._removed) {
                auto& siblings = t._run->parent->_run->children;
                siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
            }
        }
        _roots.erase(std::remove_if(_roots.begin(), _roots.end(),
                                    [](Transform* t) { return t->GetGameObject()._removed; }),
                     _roots.end());
        // Last, because this frees the objects that the steps above still read.
        _objects.erase(
            std::remove_if(_objects.begin(), _objects.end(), [](const auto& o) { return o->_removed; }),
            _objects.end());
    }
}

// With several objects of one name the first in creation order wins; inactive ones are not found.
GameObject* Scene::Find(std::string_view name) const {
    for (const auto& o : _objects)
        if (!o->_removed && o->_activeInHierarchy && o->_name == name) return o.get();
    return nullptr;
}

namespace {
// By index, as a moment may add components (the list only grows until the flush). The frame's
// moments reach those present when the loop began, so one added meanwhile starts next frame; pause
// and quit reach the added ones too.
enum class Added { Wait, Reached };
template <class Send> void EachComponent(const std::vector<Component*>& list, Added added, Send send) {
    const size_t present = list.size();
    for (size_t i = 0; i < (added == Added::Reached ? list.size() : present); ++i)
        send(*list[i]);
}

} // namespace

namespace {
// Where `kind` stands, or would stand, in the sorted list of kinds.
template <class List> auto KindPlace(List& kinds, const std::type_info& kind) {
    return std::lower_bound(
        kinds.begin(), kinds.end(), &kind,
        [](const auto& entry, const std::type_info* k) { return entry.first->before(*k); });
}
} // namespace

uint8_t Scene::UnusedOfKind(const std::type_info& kind) const {
    auto at = KindPlace(_unusedKinds, kind);
    return at != _unusedKinds.end() && *at->first == kind ? at->second : 0;
}

void Scene::NoteUnusedOfKind(const std::type_info& kind, uint8_t unused) {
    auto at = KindPlace(_unusedKinds, kind);
    if (at != _unusedKinds.end() && *at->first == kind)
        at->second |= unused;
    else
        _unusedKinds.insert(at, {&kind, unused});
}

// Calls one moment on the started components. When a component's _unused bit turns out to be set
// after its call, the bit is noted for its kind, and the next rebuild leaves out the components of
// that kind.
void Scene::SendToStarted(Moment& moment, void (Component::*call)(), uint8_t unused) {
    if (moment.stale || moment.version != _componentsVersion) {
        // Grown when components come (a frame that allocates anyway), never in a steady frame.
        if (moment.list.capacity() < _components.size()) moment.list.reserve(2 * _components.size());
        moment.list.clear();
        for (Component* c : _components) {
            if (c->_unused & unused) continue;
            // What one of a kind was found to leave undone, all of that kind leave undone: an
            // inactive copy in a pool never gets the call that would tell.
            c->_unused |= UnusedOfKind(typeid(*c));
            if (c->_unused & unused) continue;
            moment.list.push_back(c);
        }
        moment.version = _componentsVersion;
        moment.stale = false;
    }
    // A copy of the list as the moment began: one added meanwhile starts next frame.
    EachComponent(moment.list, Added::Wait, [this, &moment, call, unused](Component& c) {
        // Tested right before each call, as an earlier component in the loop may have switched
        // this one off. Inactive ones stay in the list, so switching on or off needs no rebuild.
        if (!(c._unused & unused) && c.IsActiveAndEnabled() && c.IsStarted()) {
            (c.*call)();
            if (c._unused & unused) {
                moment.stale = true;
                NoteUnusedOfKind(typeid(c), unused);
            }
        }
    });
}

// Reaches switched-off and unstarted components too, as long as their object is active.
void Scene::SendApplicationPause(bool paused) {
    EachComponent(_components, Added::Reached, [paused](Component& c) {
        if (!c._destroyed && c.GetGameObject()._activeInHierarchy) c.OnApplicationPause(paused);
    });
}

void Scene::SendApplicationQuit() {
    EachComponent(_components, Added::Reached, [](Component& c) {
        if (!c._destroyed && c.GetGameObject()._activeInHierarchy) c.OnApplicationQuit();
    });
}

// _systems owns the system; the phase lists hold plain pointers in the order of adding. Phases
// gives a bit mask: 5 puts a system into lists 0 and 2.
void Scene::AddSystem(const void* key, std::unique_ptr<SceneSystem> system) {
    SceneSystem* s = system.get();
    _systems.push_back({key, std::move(system)});
    uint32_t phases = s->Phases();
    for (size_t p = 0; p < _phaseSystems.size(); ++p)
        if (phases & (1u << p)) _phaseSystems[p].push_back(s);
}

void Scene::RunSystems(FramePhase phase) {
    auto& list = _phaseSystems[static_cast<size_t>(phase)];
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->RunPhase(phase, *this);
}

void Scene::RunStarts() {
    // Components enabled by an OnStart get theirs in the same pass.
    for (size_t i = 0; i < _pendingStart.size(); ++i) {
        Component* c = _pendingStart[i];
        if (c->_destroyed || c->_started) continue;
        if (!c->_enableCalled) continue; // disabled before its first frame; queued again on enable
        c->_started = true;
        c->OnStart();
    }
    // Keeps just those that are on but not started: one passed over as off and then switched on by
    // a later OnStart is still marked as queued, so it stays for the next call.
    for (Component* c : _pendingStart)
        if (!c->_enableCalled || c->_started) c->_startQueued = false;
    _pendingStart.erase(std::remove_if(_pendingStart.begin(), _pendingStart.end(),
                                       [](Component* c) { return !c->_startQueued; }),
                        _pendingStart.end());
}

void Scene::CallPhysicsStep() {
    SendToStarted(_physicsStep, &Component::OnPhysicsStep, Component::UnusedPhysicsStep);
}

void Scene::CallUpdate() {
    SendToStarted(_update, &Component::OnUpdate, Component::UnusedUpdate);
}

void Scene::CallLateUpdate() {
    SendToStarted(_lateUpdate, &Component::OnLateUpdate, Component::UnusedLateUpdate);
}

// Goes to the scene the object belongs to, which need not be the current one.
void Destroy(GameObject& object) {
    object.GetScene().Destroy(object);
}
void Destroy(Component& component) {
    component.GetScene().Destroy(component);
}
GameObject& Instantiate(const GameObject& original, Transform* parent) {
    return original.GetScene().Instantiate(original, parent);
}
GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    return original.GetScene().Instantiate(original, position, rotation, parent);
}

} // namespace host
