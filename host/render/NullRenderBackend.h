#pragma once
// Draws nothing. The screen it "reads" is the clear colour of the last screen camera, so a capture
// in a headless run writes a file of the right size.

#include "host/render/RenderBackend.h"

namespace host {

class NullRenderBackend final : public RenderBackend {
public:
    void BeginFrame(int screenWidth, int screenHeight, int scale) override;
    void DrawPass(const CameraPass& pass) override;
    void DrawOverlay(const OverlayDrawList&) override {}
    bool ReadScreen(int& width, int& height, std::vector<uint8_t>& rgba) override;
    void EndFrame() override {}
    bool DrawsPixels() const override { return false; }
    bool ReadsDrawLists() const override { return false; }
    const char* Name() const override { return "null"; }
    // The "_CurveStrength" of the last pass drawn, into the screen or a texture.
    float LastCurveStrength() const { return _curveStrength; }

private:
    int _width = 0, _height = 0;
    Color _clear = Color::black();
    float _curveStrength = 0;
};

} // namespace host
