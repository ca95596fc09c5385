/*
 * Keeps an ordered list of the characters inside a trigger: entering appends, leaving or a call to
 * RemovePlayer erases, and IsCharacter filters both callbacks alike.
 */
#include "characters/AreaControl.h"

#include "host/core/GameObject.h"
#include "host/core/Layers.h"
#include "host/physics/Collider.h"

#include <algorithm>

bool AreaControl::IsCharacter(const host::Collider& collider) {
    const host::GameObject& go = collider.GetGameObject();
    return go.Layer() == host::Layers::NameToLayer("Character Controller") &&
           !go.CompareTag("TriggerControl");
}

// Compares by address and erases in place, so the others keep their order of entry.
void AreaControl::RemovePlayer(const host::Transform& transform) {
    auto it = std::find_if(CharacterControllers.begin(), CharacterControllers.end(),
                           [&](const host::Ref<host::Transform>& t) { return t.Get() == &transform; });
    if (it != CharacterControllers.end()) CharacterControllers.erase(it);
}

void AreaControl::OnTriggerEnter(host::Collider& other) {
    if (!IsCharacter(other)) return;
    host::Transform& t = other.GetTransform();
    // A character already listed keeps its place: with A, B listed, another entry by A leaves A,
    // B.
    for (const auto& listed : CharacterControllers)
        if (listed.Get() == &t) return;
    CharacterControllers.emplace_back(&t);
}

void AreaControl::OnTriggerExit(host::Collider& other) {
    if (IsCharacter(other)) RemovePlayer(other.GetTransform());
}
