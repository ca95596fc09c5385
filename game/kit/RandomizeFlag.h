#pragma once
// Random flags for the computer runners and the leaderboard's other players.

#include "kit/FlagPool.h"

#include <memory>
#include <vector>

namespace Quokka::Pattern::Random {

class RandomizeFlag {
public:
    // Null when the pool is missing or empty.
    static std::shared_ptr<host::Sprite> GetRandomFlagSprite(const FlagPool* _list);
    // Without duplicates a flag repeats only once every flag of the pool has been drawn.
    static std::vector<std::shared_ptr<host::Sprite>>
    GetRandomFlagSprites(const FlagPool* _list, int _numberRequired, bool _duplicateAllowed = false);
};

} // namespace Quokka::Pattern::Random
