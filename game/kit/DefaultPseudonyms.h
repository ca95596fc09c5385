#pragma once
// The game's pool of pseudonyms for the computer runners and the leaderboard: gamer-style tags of
// 2 to 15 characters.

#include "kit/PseudoPool.h"

#include <string>
#include <vector>

class DefaultPseudonyms {
public:
    static const std::vector<std::string>& Names();
    static Quokka::Pattern::Random::PseudoPool MakePool();
};
