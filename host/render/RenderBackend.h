#pragma once
// What draws. The render system works out each frame (cameras in order, what each sees, the
// overlay on top) and hands it to the installed backend. The null backend, installed by default,
// draws nothing, so tests and headless runs need no window or GL context; the window installs the
// OpenGL backend. Everything here runs on the game thread.

#include "host/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace host {

class Material;
class Mesh;
class OverlayDrawList;
class RenderTexture;

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Matrix4x4 model;
    float distance = 0; // from the camera, for back-to-front order of transparent surfaces
    // An opaque closed mesh (Mesh::IsClosed) wholly beyond the near plane, so that its faces turned
    // away are hidden behind the others: the backend may skip them.
    bool backFacesHidden = false;
    uint32_t order = 0; // among the transparent ones, the place it was gathered in
};

struct BlobItem {
    Vector3 position; // on the ground
    float radius = 0.5f;
    float opacity = 0.5f;
};

struct LightState {
    Vector3 direction{0.3f, -1, 0.5f}; // the way the light travels, unit length
    Color color{1, 1, 1, 1};           // times intensity
    Color ambient{0.35f, 0.38f, 0.45f, 1};
};

struct CameraPass {
    const RenderTexture* target = nullptr; // null: the screen
    int width = 0, height = 0;             // pixels of the target (of the screen before super-sizing)
    bool clearColor = true;
    Color background;
    Matrix4x4 view, projection;
    Vector3 eye;
    Vector3 forward{0, 0, 1}; // the camera's view direction, unit length
    LightState light;
    const std::vector<DrawItem>* opaque = nullptr;
    const std::vector<DrawItem>* transparent = nullptr; // far to near
    const std::vector<BlobItem>* blobs = nullptr;
    float time = 0; // seconds, for the water's ripples
    // The scene's "_CurveStrength": a point d units ahead of the camera (along `forward`) is drawn
    // curveStrength * d * d lower, so the world falls away with distance. 0: flat.
    float curveStrength = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // The screen is drawn `scale` times larger this frame (a super-sized capture).
    virtual void BeginFrame(int screenWidth, int screenHeight, int scale) = 0;
    virtual void DrawPass(const CameraPass& pass) = 0;
    virtual void DrawOverlay(const OverlayDrawList& list) = 0;
    // The screen as drawn so far this frame, RGBA rows from the bottom up, at the frame's scale.
    virtual bool ReadScreen(int& width, int& height, std::vector<uint8_t>& rgba) = 0;
    virtual void EndFrame() = 0;
    // The last picture a camera drew into the texture, RGBA rows from the bottom up; false when
    // nothing has drawn it or the backend keeps no pixels (the null backend).
    virtual bool ReadTexture(const RenderTexture& /*texture*/, int& /*width*/, int& /*height*/,
                             std::vector<uint8_t>& /*rgba*/) {
        return false;
    }
    // Waits until the GPU has finished this frame (benchmarks).
    virtual void Finish() {}
    virtual bool DrawsPixels() const = 0;
    // False for a backend that reads neither the passes' draw lists nor the overlay (the null
    // backend): the render system then culls and counts as always, but builds, sorts and fills
    // nothing for it.
    virtual bool ReadsDrawLists() const { return true; }
    virtual const char* Name() const = 0;

    // GPU copies of CPU resources that are gone.
    virtual void ReleaseMesh(uint64_t /*meshId*/) {}
    virtual void ReleaseTexture(uint64_t /*textureId*/) {}

    // The installed backend; the null backend when none is installed.
    static RenderBackend& Current();
    static void Install(std::unique_ptr<RenderBackend> backend);
    // Back to the null backend (the window does this before its context goes).
    static void Uninstall();
    static void NotifyMeshDestroyed(uint64_t meshId);
    static void NotifyTextureDestroyed(uint64_t textureId);
};

} // namespace host
