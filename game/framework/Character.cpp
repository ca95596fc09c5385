#include "framework/Character.h"

#include "base/GameStateName.h"
#include "flow/GameManager.h"
#include "framework/DataManager.h"
#include "host/physics/Collider.h"
#include "host/physics/Collision.h"

namespace QVEngine::Scripts::Characters {

namespace {
using QVEngine::Scripts::Managers::DataManager;

// Names are ASCII identifiers set by designers; other letters are left as they are.
std::string ToUpper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}
} // namespace

void Character::OnCreate() {
    CharacterName = ToUpper(std::move(CharacterName));
}

bool Character::IsUnlocked() const {
    // A negative price would pay the player for buying: it counts as free.
    if (Price <= 0) return true;
    DataManager* data = DataManager::Instance();
    return data && data->CheckPlayer(CharacterName);
}

bool Character::Unlock() {
    if (IsUnlocked()) return true;
    DataManager* data = DataManager::Instance();
    if (!data || data->Coins < Price) return false;
    data->RemoveCoins(Price, false);
    data->UnlockPlayer(CharacterName, true);
    return true;
}

void Character::OnTriggerEnter(host::Collider& other) {
    TriggerEnter(other.GetGameObject());
}

void Character::OnTriggerExit(host::Collider& other) {
    TriggerExit(other.GetGameObject());
}

// The other collider's own object, not its body's: a part of a compound is told apart.
void Character::OnCollisionEnter(host::Collision& collision) {
    CollisionEnter(collision.GetCollider().GetGameObject());
}

void Character::OnCollisionExit(host::Collision& collision) {
    CollisionExit(collision.GetCollider().GetGameObject());
}

void Character::Disable() {
    GetGameObject().SetActive(false);
}

void Character::Die() {
    Disable();
    if (auto* gm = QVEngine::Scripts::Managers::GameManager::Instance())
        gm->SwitchState(QVEngine::Scripts::Variables::GameStateName::GameOver);
}

} // namespace QVEngine::Scripts::Characters
