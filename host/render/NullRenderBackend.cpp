#include "host/render/NullRenderBackend.h"

#include "host/render/Texture.h"

namespace host {

namespace {
RenderBackend* g_installed = nullptr;
RenderBackend& NullInstance() {
    // Never destroyed: meshes and textures held by statics may go after everything else.
    static RenderBackend* instance = new NullRenderBackend();
    return *instance;
}
} // namespace

RenderBackend& RenderBackend::Current() {
    return g_installed ? *g_installed : NullInstance();
}

void RenderBackend::Install(std::unique_ptr<RenderBackend> backend) {
    Uninstall();
    g_installed = backend.release();
}

void RenderBackend::Uninstall() {
    RenderBackend* old = g_installed;
    g_installed = nullptr;
    delete old;
}

void RenderBackend::NotifyMeshDestroyed(uint64_t meshId) {
    if (g_installed) g_installed->ReleaseMesh(meshId);
}

void RenderBackend::NotifyTextureDestroyed(uint64_t textureId) {
    if (g_installed) g_installed->ReleaseTexture(textureId);
}

void NullRenderBackend::BeginFrame(int screenWidth, int screenHeight, int scale) {
    _width = screenWidth * scale;
    _height = screenHeight * scale;
    _clear = Color::black();
}

void NullRenderBackend::DrawPass(const CameraPass& pass) {
    _curveStrength = pass.curveStrength;
    if (!pass.target && pass.clearColor) _clear = pass.background;
}

bool NullRenderBackend::ReadScreen(int& width, int& height, std::vector<uint8_t>& rgba) {
    width = _width;
    height = _height;
    Color32 c = Color32::From(_clear);
    c.a = 255;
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
