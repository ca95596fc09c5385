#pragma once
// Writes "Wall" to the log when its object runs into a wall; nothing else.

#include "host/core/Component.h"

class WallControl : public host::Component {
protected:
    void OnCollisionEnter(host::Collision& collision) override;
};
