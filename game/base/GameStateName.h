#pragma once

#include <string>

namespace QVEngine::Scripts::Variables {

// The names of the four screens; every switch in the game uses exactly these.
struct GameStateName {
    static inline const std::string GameInProgress = "GameInProgress";
    static inline const std::string GameOver = "GameOver";
    static inline const std::string Loadout = "Loadout";
    static inline const std::string Win = "Win";
};

} // namespace QVEngine::Scripts::Variables
