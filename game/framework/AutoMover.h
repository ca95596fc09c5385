#pragma once
// Moves its object along a direction every frame, at a speed that may grow. Every enabling starts
// again from the configured speed.

#include "host/core/Component.h"
#include "host/core/Fresh.h"
#include "host/core/Math.h"
#include "host/core/Transform.h"

namespace QVEngine::Scripts::Helpers {

class AutoMover : public host::Component {
public:
    float Speed = 0;                   // tenths of a unit per second
    float Acceleration = 0;            // change of Speed per second
    host::Vector3 Direction{-1, 0, 0}; // not normalised: its length scales the speed
    host::Space MovementSpace = host::Space::World;

    host::Vector3 Movement() const { return _run->movement; } // the step of the last frame
    void SetDirection(host::Vector3 newDirection) { Direction = newDirection; }

    virtual void Move();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;

private:
    struct Run {
        host::Vector3 movement;
        float initialSpeed = 0;
    };
    host::Fresh<Run> _run;
};

} // namespace QVEngine::Scripts::Helpers
