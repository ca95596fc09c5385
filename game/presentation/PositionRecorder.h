#pragma once
// A bounded history of its object's world positions, one a frame, newest first. The history
// starts again at each enabling.

#include "host/core/Component.h"
#include "host/core/Math.h"

#include <vector>

class PositionRecorder : public host::Component {
public:
    std::vector<host::Vector3> _positionHistory;
    int _maxHistory = 200; // below 0 counts as 0, with a warning
    int Multiplier = 5;    // kept for the scene; not read

    const std::vector<host::Vector3>& PositionHistory() const { return _positionHistory; }

    void OnEnable() override;
    void OnUpdate() override;

private:
    bool _warned = false;
};

// Kept for scenes that carry it: no fields and no behaviour.
class PositionRecordFollower : public host::Component {};
