#pragma once
// A blinking hint ("Tap to Start"): its group fades in over blinkTime, out again, and so on, in
// game time, so a paused game holds the blink.

#include "host/core/Component.h"
#include "host/core/Object.h"
#include "host/ui/CanvasGroup.h"

namespace Quokka::Visual::UI {

class TextTutorial : public host::Component {
public:
    host::Ref<host::CanvasGroup> canvasGroup;
    bool isBlinking = true;
    float blinkTime = 0.5f; // seconds a fade; 0 or less: at once
    bool fadingIn = true;
    float timer = 0;        // game time the current fade began
    float tmpDeltaTime = 0; // progress of the current fade

    void OnStart() override;
    void OnUpdate() override;
};

} // namespace Quokka::Visual::UI
