#pragma once
// Points a camera at fresh off-screen textures and keeps every one of them. The camera draws into
// the latest until takeScreenshotOnNextFrame hands it back to the screen after its next picture.

#include "host/core/Component.h"
#include "host/core/Object.h"
#include "host/core/RunLocal.h"
#include "host/render/Camera.h"
#include "host/render/RenderTexture.h"

#include <memory>
#include <vector>

class ScreenshotHandler : public host::Component {
public:
    // The run's last created handler.
    static inline const host::RunLocal<ScreenshotHandler, host::Ref<ScreenshotHandler>> Instance;

    host::Ref<host::Camera> MyCamera;
    bool takeScreenshotOnNextFrame = false;
    std::vector<std::shared_ptr<host::RenderTexture>> PhotoTextures; // oldest first; never given back
    std::shared_ptr<host::RenderTexture> PhotoTexture;

    // A temporary width x height texture with a 16-bit depth buffer becomes MyCamera's target.
    void TakeScreenshot(int width, int height);
    static void TakeScreenshot_Static(int width, int height);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    host::Routine AfterRender();
    uint64_t _seenRenders = 0;
    host::RoutineHandle _watch;
};
