/*
 * Draws random flag sprites from a pool, one or a requested number, without changing the pool; a
 * missing or empty pool gives null or an empty list.
 */
#include "kit/RandomizeFlag.h"

#include "host/core/Log.h"
#include "host/core/Random.h"
#include "kit/ExtensionMethodsList.h"

namespace Quokka::Pattern::Random {

std::shared_ptr<host::Sprite> RandomizeFlag::GetRandomFlagSprite(const FlagPool* list) {
    if (!list || list->flags.empty()) return nullptr;
    return Utils::ExtensionMethodsList::GetRandomValue(list->flags);
}

std::vector<std::shared_ptr<host::Sprite>>
RandomizeFlag::GetRandomFlagSprites(const FlagPool* list, int numberRequired, bool duplicateAllowed) {
    std::vector<std::shared_ptr<host::Sprite>> result;
    if (!list || numberRequired <= 0 || list->flags.empty()) return result;
    // A copy, because draws without duplicates erase from it.
    std::vector<std::shared_ptr<host::Sprite>> left = list->flags;
    result.reserve(static_cast<size_t>(numberRequired));
    for (int i = 0; i < numberRequired; ++i) {
        const size_t index = static_cast<size_t>(host::Random::Range(0, static_cast<int>(left.size())));
        result.push_back(left[index]);
        if (duplicateAllowed) continue;
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(index));
        // Refilling keeps the next draw from facing an empty list. With 3 flags and 5 required,
        // the first three entries are all different, then two more come from a full list.
        if (left.empty()) {
            host::Log::Info("Not enough element in " + list->Name() + " to have no duplicate");
            left = list->flags;
        }
    }
    return result;
}

} // namespace Quokka::Pattern::Random
