#pragma once
// The playable characters: one Character a roster entry under the character service, which
// survives scene changes with them. Every scene that shows the player's character builds through
// here; a service that already exists (from the scene before) is kept as it is.

#include "host/core/Math.h"

#include <vector>

namespace host {
class Scene;
}
namespace QVEngine::Scripts::Managers {
class CharacterManager;
}

class CharactersBuilder {
public:
    struct Entry {
        const char* name; // upper case, as characters keep their names
        int price;        // coins; 0: free
        host::Color color;
    };
    // The first is the default selection; the first two are free.
    static const std::vector<Entry>& Roster();

    static QVEngine::Scripts::Managers::CharacterManager& Build(host::Scene& scene);
};
