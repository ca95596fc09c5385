/*
 * Turns the stored pick into one of the listed characters and its colour. Searches run in list
 * order and skip empty references. A name is stored without being checked against the list, so
 * readers must expect one that matches nothing.
 */
#include "framework/CharacterManager.h"

#include "host/platform/Preferences.h"

namespace QVEngine::Scripts::Managers {

using QVEngine::Scripts::Characters::Character;

std::string CharacterManager::CurrentCharacterName() const {
    std::string first;
    for (const auto& ref : Characters)
        if (Character* c = ref.Get()) {
            first = c->CharacterName;
            break;
        }
    // A value of another type under the key is no stored name.
    return host::Preferences::GetString(PpkCharacter, first);
}

void CharacterManager::SetCurrentCharacterName(std::string_view name) {
    host::Preferences::SetString(PpkCharacter, name);
    host::Preferences::Save();
}

void CharacterManager::CurrentCharacterName(std::string_view name) {
    SetCurrentCharacterName(name);
}

Character* CharacterManager::CurrentCharacter() const {
    const std::string name = CurrentCharacterName();
    // The comparison is case-sensitive, and characters put their names in upper case on creation.
    for (const auto& ref : Characters)
        if (Character* c = ref.Get(); c && c->CharacterName == name) return c;
    return nullptr;
}

host::Color CharacterManager::CurrentCharColor(host::Color fallback) const {
    // A pick that is not owned falls through to the first listed character, whose own ownership is
    // not checked.
    if (const Character* c = CurrentCharacter(); c && c->IsUnlocked()) return c->CharColor;
    for (const auto& ref : Characters)
        if (const Character* first = ref.Get()) return first->CharColor;
    return fallback;
}

} // namespace QVEngine::Scripts::Managers
