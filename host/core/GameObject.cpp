/*
 * Builds scene objects, attaches their components and carries active state down the tree. An
 * object's state in the hierarchy is its own switch combined with its parent's state, and a change
 * runs through its components first and then its children. The moments called on the way can
 * change the same tree, so the walks recheck state after calling out. Tree and layer changes also
 * raise epoch counters in the current Runtime.
 */
#include "host/core/GameObject.h"

#include "host/core/Layers.h"
#include "host/core/Scene.h"

namespace host {

GameObject::GameObject(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)) {
    auto t = std::make_unique<Transform>();
    t->_gameObject = this;
    // The Transform does not pass through Attach, so its owner and created mark are set by hand.
    t->_created = true;
    _transform = t.get();
    _components.push_back(std::move(t));
}

// Copies the object and its Transform but none of the other components. The copy starts inactive
// in the hierarchy whatever the source was, and its destroy and keep marks start cleared.
GameObject::GameObject(const GameObject& source, Scene& scene, CloneTag)
    : Object(source), _scene(&scene), _name(source._name), _tag(source._tag), _layer(source._layer),
      _activeSelf(source._activeSelf), _activeInHierarchy(false) {
    auto t = std::make_unique<Transform>(*source._transform);
    t->_gameObject = this;
    t->_created = true;
    _transform = t.get();
    _components.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component, Component::Cloner cloner) {
    Component* c = component.get();
    c->_gameObject = this;
    c->_cloner = cloner;
    _components.push_back(std::move(component));
    ++Runtime::Current().treeEpoch;
    _scene->RegisterComponent(c);
    // Comes last because activation can run the component's own code, which must find its owner
    // set and itself in the list. While the scene loads, or on an inactive or doomed object, the
    // component is only registered.
    if (!_scene->_loading && _activeInHierarchy && !_destroyMarked) _scene->ActivateComponent(c);
}

size_t GameObject::ChildCount() const {
    return _transform->_run->children.size();
}
GameObject& GameObject::Child(size_t index) const {
    return _transform->_run->children[index]->GetGameObject();
}
GameObject* GameObject::ParentObject() const {
    return _transform->Parent() ? &_transform->Parent()->GetGameObject() : nullptr;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    Transform* parent = _transform->Parent();
    // An object without a parent depends on its own switch alone. Switching on a child under an
    // inactive parent records the wish, but now stays false and nothing propagates.
    bool parentActive = !parent || parent->GetGameObject()._activeInHierarchy;
    bool now = active && parentActive;
    if (now != _activeInHierarchy) PropagateActive(now);
}

void GameObject::PropagateActive(bool active) {
    // Set before any moment runs, so handlers see the new state and a nested flip shows up in the
    // checks below.
    _activeInHierarchy = active;
    ++Runtime::Current().treeEpoch;
    // During loading only the flags travel down; no component is activated or deactivated here.
    if (!_scene->_loading) {
        // Components may be added by the moments we call; they are handled by Attach.
        size_t n = _components.size();
        // Starts past the Transform at 0, and goes by index because a component added by a moment
        // may move the vector's storage.
        for (size_t i = 1; i < n; ++i) {
            if (_activeInHierarchy != active) return; // a moment flipped us back
            Component* c = _components[i].get();
            if (active)
                _scene->ActivateComponent(c);
            else
                _scene->DeactivateComponent(c, true);
        }
    }
    // Catches a flip made by the last component, which the check inside the loop cannot see.
    if (_activeInHierarchy != active) return;
    // Handlers may re-parent children; walk a snapshot of them, on the scene's stack (a nested
    // call may grow it, so it is read by index).
    std::vector<Transform*>& stack = _scene->_propagating;
    const size_t base = stack.size();
    stack.insert(stack.end(), _transform->_run->children.begin(), _transform->_run->children.end());
    const size_t end = stack.size();
    for (size_t i = base; i < end; ++i) {
        Transform* child = stack[i];
        GameObject& go = child->GetGameObject();
        // A child that a handler moved elsewhere is no longer ours to change, and one switched off
        // itself stays inactive with all below it.
        if (child->Parent() != _transform || !go._activeSelf) continue;
        if (go._activeInHierarchy != active) go.PropagateActive(active);
    }
    // Each call cuts the stack back to its own base, so the entries of the callers beneath it
    // remain in place.
    stack.resize(base);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= Layers::Count) {
        Log::Warning("A layer must be between 0 and 31; " + std::to_string(layer) + " was ignored.");
        return;
    }
    // Setting the layer it already has does not raise the epoch.
    if (_layer != layer) ++Runtime::Current().layerEpoch;
    _layer = layer;
}

bool GameObject::SetLayer(std::string_view layerName) {
    int layer = Layers::NameToLayer(layerName);
    if (layer < 0) {
        Log::Warning("There is no layer named " + std::string(layerName));
        return false;
    }
    if (_layer != layer) ++Runtime::Current().layerEpoch;
    _layer = layer;
    return true;
}

} // namespace host
