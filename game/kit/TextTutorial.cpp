#include "kit/TextTutorial.h"

#include "host/core/Time.h"

#include <limits>

namespace Quokka::Visual::UI {

void TextTutorial::OnStart() {
    // The first fade starts now, not at the start of the run.
    timer = host::Time::TimeSinceStart();
}

void TextTutorial::OnUpdate() {
    if (!isBlinking) return;
    const float now = host::Time::TimeSinceStart();
    tmpDeltaTime = blinkTime > 0 ? (now - timer) / blinkTime : std::numeric_limits<float>::infinity();
    const float t = host::Mathf::Clamp01(tmpDeltaTime);
    if (host::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(fadingIn ? t : 1 - t);
    if (tmpDeltaTime > 1) {
        fadingIn = !fadingIn;
        timer = now;
    }
}

} // namespace Quokka::Visual::UI
