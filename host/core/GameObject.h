#pragma once
// A scene object: a name, a layer, a tag, one Transform and its other components, in order.

#include "host/core/Component.h"
#include "host/core/Log.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace host {

class Scene;
class Transform;

class GameObject final : public Object {
public:
    static constexpr const char* DefaultName = "New Game Object";
    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    Transform& GetTransform() const { return *_transform; }
    Scene& GetScene() const { return *_scene; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Deactivating runs OnDisable and ends the routines of every component below; activating runs
    // OnCreate (the first time) and OnEnable.
    void SetActive(bool active);

    int Layer() const { return _layer; }
    void SetLayer(int layer);
    // Logs a warning and changes nothing for a name the layer table lacks.
    bool SetLayer(std::string_view layerName);
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    // Survives a change of scene (the game has one scene; the mark is kept for its services).
    void MarkDontDestroyOnLoad() { _dontDestroyOnLoad = true; }
    bool IsDontDestroyOnLoad() const { return _dontDestroyOnLoad; }
    bool IsMarkedForDestroy() const { return _destroyMarked; }

    // On an active object the component's OnCreate and OnEnable run before this returns.
    template <class T, class... Args> T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from host::Component");
        static_assert(!std::is_same_v<T, Transform>, "every object already has its Transform");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned), &CloneOf<T>);
        return ref;
    }

    template <class T> T* GetComponent() const {
        for (const auto& c : _components)
            if (!c->_destroyed)
                if (T* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : _components)
            if (!c->_destroyed)
                if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (size_t i = 0, n = ChildCount(); i < n; ++i)
            if (T* t = Child(i).template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return;
        GetComponents(out);
        for (size_t i = 0, n = ChildCount(); i < n; ++i)
            Child(i).template GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T> T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->ParentObject())
            if (T* found = o->template GetComponent<T>()) return found;
        return nullptr;
    }

    size_t ComponentCount() const { return _components.size(); }
    // The objects of the children of this object's transform, in sibling order.
    size_t ChildCount() const;
    GameObject& Child(size_t index) const;
    GameObject* ParentObject() const;
    Component& ComponentAt(size_t index) const { return *_components[index]; }

private:
    friend class Scene;
    friend class Component;
    friend class Transform;
    struct CloneTag {};
    GameObject(Scene& scene, std::string name);
    GameObject(const GameObject& source, Scene& scene, CloneTag);

    template <class T> static Component* CloneOf(const Component& source) {
        if constexpr (std::is_copy_constructible_v<T>) {
            return new T(static_cast<const T&>(source));
        } else {
            Log::Error("A component that cannot be copied was left out of a copy of its object.");
            return nullptr;
        }
    }
    void Attach(std::unique_ptr<Component> component, Component::Cloner cloner);
    void PropagateActive(bool active);

    Scene* _scene;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _dontDestroyOnLoad = false;
    bool _destroyMarked = false;
    bool _removed = false;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components; // [0] is the Transform
};

template <class T> T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

} // namespace host

#include "host/core/Transform.h"
