/*
 * Draws names from string pools, singly or as a batch. A batch either repeats the single draw or,
 * when names must differ, takes each name out of a private copy of the pool.
 */
#include "kit/RandomizePseudo.h"

#include "host/core/Log.h"
#include "host/core/Random.h"

namespace Quokka::Pattern::Random {

std::string RandomizePseudo::GetRandomPseudo(const PseudoPool* list, int min, int max) {
    if (!list || list->Strings().empty()) return {};
    return list->GetRandomString(min, max);
}

std::string RandomizePseudo::GetRandomPseudo(const std::vector<const PseudoPool*>* lists, int min, int max) {
    if (!lists || lists->empty()) return {};
    // The result is used as an index unchecked, so this relies on Range leaving out its upper
    // bound.
    const PseudoPool* pool =
        (*lists)[static_cast<size_t>(host::Random::Range(0, static_cast<int>(lists->size())))];
    // A null entry gives an empty name; no other pool is tried.
    return pool ? pool->GetRandomString(min, max) : std::string();
}

std::vector<std::string> RandomizePseudo::GetRandomPseudos(const PseudoPool* list, int numberRequired,
                                                           bool duplicateAllowed, int /*min*/, int /*max*/) {
    std::vector<std::string> result;
    if (!list || numberRequired < 1 || list->Strings().empty()) return result;
    // Five names from a pool of three can't all differ, so the whole request turns into
    // independent draws, and even the first three may repeat.
    if (static_cast<int>(list->Strings().size()) < numberRequired && !duplicateAllowed) {
        host::Log::Info("Not enough element in " + list->Name() + " to have no duplicate");
        duplicateAllowed = true;
    }
    result.reserve(static_cast<size_t>(numberRequired));
    if (duplicateAllowed) {
        // Each draw on its own, with the default bounds whatever the caller gave.
        for (int i = 0; i < numberRequired; ++i)
            result.push_back(GetRandomPseudo(list, 1, -1));
        return result;
    }
    // Erasing from a copy leaves the pool intact. The check above ensures that left still has an
    // entry at each draw. A string the pool holds twice can still come twice.
    std::vector<std::string> left = list->Strings();
    for (int i = 0; i < numberRequired; ++i) {
        const size_t index = static_cast<size_t>(host::Random::Range(0, static_cast<int>(left.size())));
        result.push_back(left[index]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(index));
    }
    return result;
}

} // namespace Quokka::Pattern::Random
