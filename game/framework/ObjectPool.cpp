/*
 * Recycles copies of one template: Get pops the free stack or makes a copy, and Free pushes the
 * object back. _instances records what Get has handed out, so FreeAll can reach objects still in
 * use; copies made by Reserve enter it only when first handed out. Both lists hold references, so
 * an entry may outlive its object.
 */
#include "framework/ObjectPool.h"

#include "hazards/Die.h"
#include "host/core/Log.h"
#include "host/core/Scene.h"

#include <algorithm>

namespace QVEngine::Scripts::Pooling {

ObjectPool::ObjectPool(host::GameObject& objectToPool, int initialSize) : ObjectToPool(&objectToPool) {
    Reserve(initialSize);
}

void ObjectPool::Reserve(int count) {
    const size_t want = static_cast<size_t>(std::max(0, count));
    if (FreeInstances.capacity() < want) FreeInstances.reserve(want);
    if (_instances.capacity() < want) _instances.reserve(want);
    // With 3 free and a count of 5, two copies are made; with a count of 3 or less, none.
    while (FreeInstances.size() < want) {
        host::GameObject* copy = MakeCopy();
        // Without a template the stack cannot grow, so the loop would never end.
        if (!copy) break;
        copy->SetActive(false);
        FreeInstances.emplace_back(copy);
    }
}

host::GameObject* ObjectPool::MakeCopy() {
    host::GameObject* templ = ObjectToPool.Get();
    if (!templ) return nullptr;
    const host::Transform& t = templ->GetTransform();
    return &templ->GetScene().Instantiate(*templ, t.Position(), t.Rotation());
}

host::GameObject* ObjectPool::Get() {
    return Get(host::Vector3::zero(), host::Quaternion::identity());
}

host::GameObject* ObjectPool::Get(host::Vector3 position) {
    return Get(position, host::Quaternion::identity());
}

host::GameObject* ObjectPool::Get(host::Vector3 position, host::Quaternion rotation) {
    host::GameObject* obj = nullptr;
    // An object the scene destroyed while it waited on the stack is passed over, not handed out.
    while (!obj && !FreeInstances.empty()) {
        obj = FreeInstances.back().Get();
        FreeInstances.pop_back();
        if (obj && obj->IsMarkedForDestroy()) obj = nullptr;
    }
    if (!obj) obj = MakeCopy();
    if (!obj) {
        host::Log::Error("An object pool was asked for an object after its template was destroyed.");
        return nullptr;
    }
    host::Ref<host::GameObject> ref(obj);
    // A reused object is already listed, so only its first hand-out adds it.
    if (std::find(_instances.begin(), _instances.end(), ref) == _instances.end()) _instances.push_back(ref);
    obj->SetActive(true);
    obj->GetTransform().SetPosition(position);
    obj->GetTransform().SetRotation(rotation);
    return obj;
}

bool ObjectPool::HasFreeInstance() const {
    return !FreeInstances.empty();
}

bool ObjectPool::IsFree(const host::GameObject& obj) const {
    return std::any_of(FreeInstances.begin(), FreeInstances.end(),
                       [&](const host::Ref<host::GameObject>& r) { return r.Get() == &obj; });
}

void ObjectPool::Free(host::GameObject& obj) {
    // FreeAll relies on this, as it also visits objects that are already on the stack.
    if (IsFree(obj)) return;
    // Read before the detach below, which clears it.
    host::Transform* parent = obj.GetTransform().Parent();
    obj.GetTransform().SetParent(nullptr, true);
    obj.SetActive(false);
    FreeInstances.emplace_back(&obj);
    // Goes on only when this object was the parent's last child.
    if (!parent || parent->ChildCount() != 0) return;
    if (parent->GetGameObject().Name().find("Root") == std::string::npos) return;
    if (Die* die = parent->GetGameObject().GetComponent<Die>()) die->Destroy();
}

void ObjectPool::FreeAll() {
    for (size_t i = 0; i < _instances.size(); ++i)
        if (host::GameObject* obj = _instances[i].Get()) Free(*obj);
}

} // namespace QVEngine::Scripts::Pooling
