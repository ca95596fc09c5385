#pragma once
// The playable characters and which one the player picked (kept in the preferences store).

#include "base/PersistentSingleton.h"
#include "framework/Character.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

#include <string>
#include <string_view>
#include <vector>

namespace QVEngine::Scripts::Managers {

class CharacterManager : public QVEngine::Scripts::Tools::PersistentSingleton<CharacterManager> {
public:
    std::vector<host::Ref<QVEngine::Scripts::Characters::Character>> Characters; // the first is the default
    static inline const std::string PpkCharacter = "CURRENT_CHARACTER";

    // The stored name, else the first character's name; empty when there are no characters.
    std::string CurrentCharacterName() const;
    // Stores the name and writes the preferences file at once.
    void SetCurrentCharacterName(std::string_view name);
    void CurrentCharacterName(std::string_view name); // the same, in the form of the getter
    // The first character whose name equals the current name exactly; null if none does.
    QVEngine::Scripts::Characters::Character* CurrentCharacter() const;
    // The colour the player's character wears, in every scene: the current character's; the first
    // character's when the stored name matches none (or names one not owned, as an edited
    // preferences file may); `fallback` when there are no characters.
    host::Color CurrentCharColor(host::Color fallback = host::Color::white()) const;
};

} // namespace QVEngine::Scripts::Managers
