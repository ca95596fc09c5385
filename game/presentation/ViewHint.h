#pragma once
// The first level's hint: while the saved level is 1, a camera is live and the player's runner is
// not yet in its view, a blinking line over the live view on the floor says what to do, with a
// pointer down at the view. It stands over the
// view's middle as the playing screen shows it, held inside the screen, and hides under the album
// and the pause.

#include "host/core/Component.h"
#include "host/core/Object.h"

#include <string_view>

namespace host {
class Camera;
class Canvas;
class RectTransform;
} // namespace host
class PauseControl;
class ShotClock;

class ViewHint : public host::Component {
public:
    static constexpr std::string_view Text = "Get into the camera's view\nbefore the time runs out!";
    static constexpr int ForLevel = 1;

    // Set in the scene.
    host::Ref<host::Camera> Camera;
    host::Ref<host::Canvas> Canvas;
    host::Ref<host::RectTransform> Hint; // the blinking line and its pointer, pivot at the pointer's tip
    host::Ref<PauseControl> Pause;
    host::Ref<ShotClock> Clock;

    bool IsShown() const;
    void OnLateUpdate() override;
};
