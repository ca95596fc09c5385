#pragma once
// Marks a finish line in the scene. It notices runners crossing it and does nothing with them.

#include "host/core/Component.h"

class FinishLine : public host::Component {
protected:
    void OnTriggerEnter(host::Collider&) override {}
};
