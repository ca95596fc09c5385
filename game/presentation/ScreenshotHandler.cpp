#include "presentation/ScreenshotHandler.h"

#include "host/core/Log.h"

void ScreenshotHandler::OnCreate() {
    *Instance = this;
}

void ScreenshotHandler::OnEnable() {
    if (host::Camera* cam = MyCamera.Get()) _seenRenders = cam->RenderCount();
    _watch = StartRoutine(AfterRender());
}

// A disabled handler does not look at the camera's pictures, and enabling it again watches once.
void ScreenshotHandler::OnDisable() {
    StopRoutine(_watch);
}

void ScreenshotHandler::TakeScreenshot(int width, int height) {
    host::Camera* cam = MyCamera.Get();
    if (!cam) {
        host::Log::Error("ScreenshotHandler: MyCamera is not set");
        return;
    }
    auto texture = host::RenderTexture::GetTemporary(width, height, 16);
    if (!texture) return; // the engine said why
    cam->SetTargetTexture(texture);
    PhotoTexture = texture;
    PhotoTextures.push_back(std::move(texture));
}

void ScreenshotHandler::TakeScreenshot_Static(int width, int height) {
    ScreenshotHandler* handler = Instance->Get();
    if (!handler) {
        host::Log::Error("ScreenshotHandler: there is no handler to take a screenshot");
        return;
    }
    handler->TakeScreenshot(width, height);
}

host::Routine ScreenshotHandler::AfterRender() {
    for (;;) {
        co_await host::WaitForEndOfFrame();
        host::Camera* cam = MyCamera.Get();
        if (!cam) continue;
        // Only once the camera has drawn a picture since the last look is it handed back.
        bool rendered = cam->RenderCount() != _seenRenders;
        _seenRenders = cam->RenderCount();
        if (rendered && takeScreenshotOnNextFrame) {
            takeScreenshotOnNextFrame = false;
            cam->SetTargetTexture(nullptr);
        }
    }
}
