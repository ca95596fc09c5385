#pragma once
// A body of water. A runner whose water probe (layer "SeaTrigger") falls in dies, with a splash
// from the level manager's pool for Particals[2] at the water's height under the probe.

#include "host/core/Component.h"

class Sea : public host::Component {
protected:
    void OnTriggerEnter(host::Collider& other) override;
};
