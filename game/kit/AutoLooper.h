#pragma once
// An endless slide of the local x position to ToMoveX and back, started on the first frame.

#include "host/core/Component.h"
#include "host/tween/Easing.h"

class AutoLooper : public host::Component {
public:
    float ToMoveX = 200;
    float Duration = 2; // seconds one way; 0 or less puts the object at ToMoveX at once
    host::Ease Ease = host::Easing::Default;

    void OnStart() override;
};
