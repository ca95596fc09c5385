/*
 * Inserts the current position at the front of a vector each frame, then trims the tail to the
 * limit.
 */
#include "presentation/PositionRecorder.h"

#include "host/core/Log.h"
#include "host/core/Transform.h"

#include <algorithm>
#include <cstddef>
#include <string>

void PositionRecorder::OnEnable() {
    _positionHistory.clear();
    // Room for the one extra entry a frame holds before the oldest goes: frames allocate nothing.
    _positionHistory.reserve(static_cast<size_t>(std::max(_maxHistory, 0)) + 1);
}

void PositionRecorder::OnUpdate() {
    if (_maxHistory < 0 && !_warned) {
        // Stays set across re-enabling, so one component warns once.
        _warned = true;
        host::Log::Warning("PositionRecorder: _maxHistory is " + std::to_string(_maxHistory) +
                           "; it keeps no positions");
    }
    const size_t max = static_cast<size_t>(std::max(_maxHistory, 0));
    _positionHistory.insert(_positionHistory.begin(), GetTransform().Position());
    // At 200 the vector briefly holds 201; at 0 the entry just inserted goes again, leaving it
    // empty.
    if (_positionHistory.size() > max)
        _positionHistory.erase(_positionHistory.begin() + static_cast<std::ptrdiff_t>(max));
}
