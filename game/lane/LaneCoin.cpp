#include "lane/LaneCoin.h"

#include "framework/CharacterController.h"
#include "host/core/GameObject.h"
#include "lane/LaneCourse.h"

void LaneCoin::TriggerEnter(host::GameObject& collidingObject) {
    // Counted once: a coin already taken this step is no longer in the level.
    const bool counts = GetGameObject().ActiveInHierarchy() &&
                        collidingObject.GetComponent<QVEngine::Scripts::Characters::CharacterController>();
    PickableObject::TriggerEnter(collidingObject);
    if (counts)
        if (LaneCourse* course = Course.Get()) course->CoinPicked();
}
