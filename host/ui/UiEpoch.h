#pragma once
// A count that moves on whenever a setting the interface's layout reads changes: a rectangle's
// anchors, pivot or size, a canvas's settings, a canvas group's. With the tree's own count
// (Runtime::treeEpoch) and the screen size, it tells the interface when a layout would come out
// as the last one did.

#include "host/core/Runtime.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace host {

namespace detail {
struct UiEpochCount {
    uint64_t value = 1;
};
// Off: every layout is made afresh and nothing is kept (UiSystem::SetKeepLayouts).
inline bool keepUiLayouts = true;
// Vector2's == forgives rounding; what is kept must be exactly what a fresh result would be.
template <class T> bool SameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
} // namespace detail

inline uint64_t UiEpoch() {
    return Runtime::Current().Part<detail::UiEpochCount>().value;
}

// Sets a layout setting, counting a change only when the value really is another one.
template <class T> void SetUiSetting(T& field, const T& value) {
    if (detail::SameBits(field, value)) return;
    field = value;
    ++Runtime::Current().Part<detail::UiEpochCount>().value;
}

} // namespace host
