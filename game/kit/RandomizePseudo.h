#pragma once
// Random pseudonyms for the computer runners and the leaderboard's other players.

#include "kit/PseudoPool.h"

#include <string>
#include <vector>

namespace Quokka::Pattern::Random {

class RandomizePseudo {
public:
    // Empty when the pool is missing or holds no strings.
    static std::string GetRandomPseudo(const PseudoPool* _list, int _minCharacterCount = 1,
                                       int _maxCharacterCount = -1);
    // From one pool chosen at random.
    static std::string GetRandomPseudo(const std::vector<const PseudoPool*>* _lists,
                                       int _minCharacterCount = 1, int _maxCharacterCount = -1);
    // `_numberRequired` names, distinct while the pool lasts. The length bounds are accepted and
    // take no part in the draw.
    static std::vector<std::string> GetRandomPseudos(const PseudoPool* _list, int _numberRequired,
                                                     bool _duplicateAllowed = false,
                                                     int _minCharacterCount = 1, int _maxCharacterCount = -1);
};

} // namespace Quokka::Pattern::Random
