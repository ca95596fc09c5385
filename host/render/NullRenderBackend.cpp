/*
 * Keeps one backend slot per runtime and falls back to a null backend held beside it, so Current()
 * can always return a reference. Resource release notices go only to an installed backend. The
 * null backend remembers the frame's scaled size and last screen clear colour, which ReadScreen
 * turns into a flat picture.
 */
#include "host/render/NullRenderBackend.h"

#include "host/core/Runtime.h"

#include "host/render/Texture.h"

namespace host {

namespace {
// The run's drawing backend: the null one until a window installs its own.
struct InstalledBackend {
    NullRenderBackend null;
    std::unique_ptr<RenderBackend> installed;
};
InstalledBackend& Backends() {
    return Runtime::Current().Part<InstalledBackend>();
}
// Meshes and textures held in caches may go after every runtime, and with it every backend.
RenderBackend* InstalledOrNone() {
    Runtime* r = Runtime::Active();
    InstalledBackend* b = r ? r->Find<InstalledBackend>() : nullptr;
    return b ? b->installed.get() : nullptr;
}
} // namespace

RenderBackend& RenderBackend::Current() {
    InstalledBackend& b = Backends();
    return b.installed ? *b.installed : b.null;
}

void RenderBackend::Install(std::unique_ptr<RenderBackend> backend) {
    // Emptying the slot first means the old backend's destructor runs while Current() already
    // gives the null one.
    Uninstall();
    Backends().installed = std::move(backend);
}

void RenderBackend::Uninstall() {
    Backends().installed.reset();
}

void RenderBackend::NotifyMeshDestroyed(uint64_t meshId) {
    if (RenderBackend* b = InstalledOrNone()) b->ReleaseMesh(meshId);
}

void RenderBackend::NotifyTextureDestroyed(uint64_t textureId) {
    if (RenderBackend* b = InstalledOrNone()) b->ReleaseTexture(textureId);
}

void NullRenderBackend::BeginFrame(int screenWidth, int screenHeight, int scale) {
    _width = screenWidth * scale;
    _height = screenHeight * scale;
    _clear = Color::black();
}

void NullRenderBackend::DrawPass(const CameraPass& pass) {
    _curveStrength = pass.curveStrength;
    // Passes into a texture, or without a colour clear, leave the remembered colour alone.
    if (!pass.target && pass.clearColor) _clear = pass.background;
}

bool NullRenderBackend::ReadScreen(int& width, int& height, std::vector<uint8_t>& rgba) {
    width = _width;
    height = _height;
    Color32 c = Color32::From(_clear);
    c.a = 255;
    // A 4 x 3 screen at scale 2 gives 8 x 6 pixels, so 192 bytes. Before any BeginFrame the size
    // is 0 x 0 and the result is false.
    rgba.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = c.r;
        rgba[i + 1] = c.g;
        rgba[i + 2] = c.b;
        rgba[i + 3] = c.a;
    }
    return width > 0 && height > 0;
}

} // namespace host
