#pragma once
// An entry point for scene events: destroys its own object. The pools also call it to remove an
// empty "Root" holder once its last pooled child has left.

#include "host/core/Component.h"

class Die : public host::Component {
public:
    void Destroy();
};
