#pragma once
// Clips everything below its element to the element's rectangle (on the screen, the rectangle's
// bounding box): rows scrolling through a list panel vanish at its edges, and the pointer cannot
// reach the parts that are cut away. Masks nest: children are clipped to all of them.

#include "host/core/Component.h"

namespace host {

class RectMask final : public Component {
public:
    RectMask() = default;
    RectMask(const RectMask&) = default;
};

} // namespace host
