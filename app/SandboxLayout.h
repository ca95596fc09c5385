#pragma once
// Logs, on the sandbox's first frame, where the button and the in-scene screen are on the screen,
// in pixels from the bottom left, for the windowed test that clicks and checks pixels:
//   "Sandbox layout: button X Y W H, screen X Y W H"

#include "host/core/Component.h"
#include "host/core/Object.h"

namespace host {
class MeshRenderer;
class RectTransform;
} // namespace host

class SandboxLayout final : public host::Component {
public:
    host::Ref<host::RectTransform> button;
    host::Ref<host::MeshRenderer> screen;

    void OnUpdate() override;

private:
    bool _logged = false;
};
