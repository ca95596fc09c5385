#pragma once
// A coin of the lane: a pick-up that also counts for the run on its course.

#include "framework/PickableObject.h"
#include "host/core/Object.h"

class LaneCourse;

class LaneCoin : public QVEngine::Scripts::PickableObjects::PickableObject {
public:
    host::Ref<LaneCourse> Course; // set in the scene

protected:
    void TriggerEnter(host::GameObject& collidingObject) override;
};
