#include "framework/CharacterManager.h"

#include "host/platform/Preferences.h"

namespace QVEngine::Scripts::Managers {

using QVEngine::Scripts::Characters::Character;

std::string CharacterManager::CurrentCharacterName() const {
    if (host::Preferences::HasKey(PpkCharacter)) return host::Preferences::GetString(PpkCharacter);
    for (const auto& ref : Characters)
        if (Character* c = ref.Get()) return c->CharacterName;
    return {};
}

void CharacterManager::SetCurrentCharacterName(std::string_view name) {
    host::Preferences::SetString(PpkCharacter, name);
    host::Preferences::Save();
}

Character* CharacterManager::CurrentCharacter() const {
    const std::string name = CurrentCharacterName();
    for (const auto& ref : Characters)
        if (Character* c = ref.Get(); c && c->CharacterName == name) return c;
    return nullptr;
}

} // namespace QVEngine::Scripts::Managers
