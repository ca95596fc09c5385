#pragma once
// The monster's zone: a sphere trigger on the same object (its radius set by the monster's reset)
// that keeps the characters inside it in the order they entered. Auxiliary runner colliders tagged
// "TriggerControl" are not characters.

#include "host/core/Component.h"
#include "host/core/Object.h"

#include <vector>

namespace host {
class Transform;
}

class AreaControl : public host::Component {
public:
    std::vector<host::Ref<host::Transform>> CharacterControllers; // earliest first

    // Removes that transform if it is listed.
    void RemovePlayer(const host::Transform& transform);
    // A character's collider: on layer "Character Controller" and not tagged "TriggerControl".
    static bool IsCharacter(const host::Collider& collider);

protected:
    void OnTriggerEnter(host::Collider& other) override;
    void OnTriggerExit(host::Collider& other) override;
};
