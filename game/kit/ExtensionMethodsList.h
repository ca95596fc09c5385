#pragma once
// Random picks, shuffling, swapping, rotating and printing for lists of any element type. Nothing
// here fails loudly: a bad request logs a warning and leaves the list as it was. Random indexes
// come from the game's generator. The mutating operations take a pointer (a missing list is one
// of the requests they warn about). Random picks, Shuffle, Swap and ToString work on any indexable
// list (size() and operator[]); SwapRange and Shift work on a vector directly and on any other
// indexable list through a growable copy written back index by index.

#include "host/core/Log.h"
#include "host/core/Random.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Quokka::Utils {

class ExtensionMethodsList {
public:
    using Range = std::pair<int, int>; // start and end, both included

    // A uniformly random element; the element type's empty value when the list is empty.
    template <class List> static auto GetRandomValue(const List& list) -> std::decay_t<decltype(list[0])> {
        if (list.size() == 0) return {};
        return list[static_cast<size_t>(host::Random::Range(0, static_cast<int>(list.size())))];
    }

    // `amount` elements drawn without repetition; none when the source is too short.
    template <class T>
    static std::optional<std::vector<T>> GetDistinctRandomValues(const std::vector<T>& source, int amount) {
        if (static_cast<int>(source.size()) < amount) return std::nullopt;
        std::vector<T> pool = source, result;
        for (int i = 0; i < amount; ++i) {
            T picked = GetRandomValue(pool);
            pool.erase(std::find(pool.begin(), pool.end(), picked));
            result.push_back(std::move(picked));
        }
        return result;
    }

    template <class T> static bool ContainsAll(const std::vector<T>& source, const std::vector<T>& values) {
        std::vector<T> left = values;
        for (const T& v : values)
            if (std::find(source.begin(), source.end(), v) != source.end())
                if (auto at = std::find(left.begin(), left.end(), v); at != left.end()) left.erase(at);
        return left.empty();
    }

    // Each position swaps with a partner drawn from the whole list.
    template <class List> static void Shuffle(List* list) {
        if (!list) {
            host::Log::Warning("Can't shuffle, the list is null");
            return;
        }
        const int n = static_cast<int>(list->size());
        for (int i = 0; i < n; ++i)
            Swap(list, i, host::Random::Range(0, n));
    }

    template <class List> static void Swap(List* list, int firstIndex, int secondIndex) {
        if (!list) {
            host::Log::Warning("Can't swap indexes, the list is null");
            return;
        }
        const int count = static_cast<int>(list->size());
        const int larger = std::max(firstIndex, secondIndex), smaller = std::min(firstIndex, secondIndex);
        if (larger >= count || smaller < 0) {
            // A negative index is out of range too; it is the one named then.
            int named = larger >= count ? larger : smaller;
            host::Log::Warning("Can't swap indexes, the list is out of range : " + std::to_string(named) +
                               " > " + std::to_string(count));
            return;
        }
        using std::swap;
        swap((*list)[static_cast<size_t>(firstIndex)], (*list)[static_cast<size_t>(secondIndex)]);
    }

    // Exchanges two ranges (of any lengths); what lies between keeps its order, the count stays.
    template <class T> static void SwapRange(std::vector<T>* list, Range baseRange, Range destRange) {
        if (!list) {
            host::Log::Warning("Can't swap index range, the list is null");
            return;
        }
        const int count = static_cast<int>(list->size());
        const int largest = std::max({baseRange.first, baseRange.second, destRange.first, destRange.second});
        const int smallest = std::min({baseRange.first, baseRange.second, destRange.first, destRange.second});
        if (largest >= count || smallest < 0) {
            int named = largest >= count ? largest : smallest;
            host::Log::Warning("Can't swap index range, the list is out of range : " + std::to_string(named) +
                               " > " + std::to_string(count));
            return;
        }
        if (baseRange.second < baseRange.first || destRange.second < destRange.first) {
            host::Log::Warning(
                "Can't swap index range, baseRange.end < baseRange.start OR destRange.end < destRange.start");
            return;
        }
        Range first = baseRange, second = destRange;
        if (second.first < first.first) std::swap(first, second);
        if (second.first <= first.second) {
            // Overlapping ranges have no meaningful exchange; rebuilding would change the count.
            host::Log::Warning("Can't swap index range, the ranges overlap");
            return;
        }
        auto at = [&](int i) { return list->begin() + i; };
        std::vector<T> rebuilt;
        rebuilt.reserve(list->size());
        rebuilt.insert(rebuilt.end(), list->begin(), at(first.first));
        rebuilt.insert(rebuilt.end(), at(second.first), at(second.second + 1));
        rebuilt.insert(rebuilt.end(), at(first.second + 1), at(second.first));
        rebuilt.insert(rebuilt.end(), at(first.first), at(first.second + 1));
        rebuilt.insert(rebuilt.end(), at(second.second + 1), list->end());
        *list = std::move(rebuilt);
    }

    // Rotates right for a positive offset, left for a negative one. The offset is reduced modulo
    // count - 1 (so shifting 5 elements by 4 leaves them in place).
    template <class T> static void Shift(std::vector<T>* list, int offset) {
        if (offset == 0) return;
        if (!list) {
            host::Log::Warning("Can't shift, the list is null");
            return;
        }
        const int count = static_cast<int>(list->size());
        // Lists of 0 or 1 element cannot be reduced (count - 1 is not above 0); they are too short.
        // Reduced, the offset's size stays below count - 1, so it can always be negated.
        if (count <= 1) {
            host::Log::Warning("Can't shift, the list does not have enough elements");
            return;
        }
        const int r = offset % (count - 1);
        if (r > 0) std::rotate(list->begin(), list->end() - r, list->end());
        if (r < 0) std::rotate(list->begin(), list->begin() + (-r), list->end());
    }

    // Any indexable list: the work is done on a growable copy, written back element by element.
    template <class List>
    requires(!std::is_same_v<List, std::vector<typename List::value_type>>) static void SwapRange(
        List* list, Range baseRange, Range destRange) {
        if (!list) return SwapRange<typename List::value_type>(nullptr, baseRange, destRange);
        std::vector<typename List::value_type> copy(list->begin(), list->end());
        SwapRange(&copy, baseRange, destRange);
        for (size_t i = 0; i < copy.size(); ++i)
            (*list)[i] = copy[i];
    }
    template <class List>
    requires(!std::is_same_v<List, std::vector<typename List::value_type>>) static void Shift(List* list,
                                                                                              int offset) {
        if (!list) return Shift<typename List::value_type>(nullptr, offset);
        std::vector<typename List::value_type> copy(list->begin(), list->end());
        Shift(&copy, offset);
        for (size_t i = 0; i < copy.size(); ++i)
            (*list)[i] = copy[i];
    }

    // "[1,2,3]" with the content; otherwise the list's own description.
    template <class List> static std::string ToString(const List& list, bool showListContent) {
        std::ostringstream out;
        if (!showListContent) {
            out << "List(" << list.size() << ")";
            return out.str();
        }
        out << '[';
        for (size_t i = 0; i < list.size(); ++i)
            out << (i ? "," : "") << list[i];
        out << ']';
        return out.str();
    }
};

} // namespace Quokka::Utils
