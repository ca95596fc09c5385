#pragma once
// Draws a scene once a frame in FramePhase::Render: every enabled camera in order of its Depth, each
// with what lies in its view, then the overlay (the interface) over the screen, then pending screen
// captures.
// The visibility of renderers and the render counts of cameras and textures are worked out here
// with any backend, so headless runs see the same values.

#include "host/core/ComponentList.h"
#include "host/core/Frame.h"
#include "host/render/RenderBackend.h"

#include <string>
#include <vector>

namespace host {

class BlobShadow;
class Camera;
class Light;
class MeshRenderer;
class OverlaySource;
class Scene;

// What the last frame drew. With a backend that reads no draw lists (the null one) the overlay is
// neither built nor counted; the passes and their draws are counted as always.
struct RenderStats {
    int passes = 0;
    int drawCalls = 0;
    size_t triangles = 0;
};

class RenderSystem final : public SceneSystem {
public:
    explicit RenderSystem(Scene& scene);
    ~RenderSystem() override;

    uint32_t Phases() const override { return PhaseBit(FramePhase::Render); }
    void RunPhase(FramePhase phase, Scene& scene) override;

    // Draws the scene as it is now; the frame does this in its Render phase. The window draws again
    // with it when it needs a picture without running a frame (the capture at the end of a run).
    void Render();
    // The same with another backend than the installed one (a benchmark's recorder around it).
    void RenderWith(RenderBackend& backend);

    void Add(Camera& camera);
    void Remove(Camera& camera);
    void Add(MeshRenderer& renderer);
    void Remove(MeshRenderer& renderer);
    void Add(Light& light);
    void Remove(Light& light);
    void Add(BlobShadow& shadow);
    void Remove(BlobShadow& shadow);

    // What is drawn over the camera passes (the interface sets itself here); null for nothing. The
    // source is another system of the same scene, so it lives as long as this one.
    void SetOverlay(OverlaySource* source) { _overlay = source; }

    // Values every material of this scene sees at once, by Shader::PropertyToID number; 0 until set.
    // Setting a value already set allocates nothing. "_CurveStrength" bends every pass of the scene.
    void SetGlobalFloat(int id, float value);
    float GetGlobalFloat(int id) const;

    Camera* MainCamera() const;
    // Write the screen as drawn at the next render to a PNG file, `scale` times the screen's size.
    void RequestCapture(std::string path, int scale);
    size_t PendingCaptures() const { return _captures.size(); }

    const RenderStats& LastStats() const { return _stats; }
    uint64_t FrameCount() const { return _frames; }

private:
    struct Capture {
        std::string path;
        int scale;
    };
    // What a frame may draw, worked out once for all its cameras: each renderer's world matrix and
    // bounds.
    void Prepare();
    // Marks what the camera sees visible and counts it into the stats; the draw lists are made
    // (and sorted) only when `lists`.
    void Cull(const Camera& camera, const Matrix4x4& viewProjection, Vector3 eye, Vector3 forward,
              float curveStrength, bool lists);
    void WriteCaptures(RenderBackend& backend, int scale);

    Scene& _scene;
    OverlaySource* _overlay = nullptr;
    ComponentList<Camera> _cameras;
    ComponentList<MeshRenderer> _renderers;
    ComponentList<Light> _lights;
    ComponentList<BlobShadow> _shadows;
    std::vector<Camera*> _order;
    struct Drawable {
        MeshRenderer* renderer;
        const Mesh* mesh;
        const Material* material;
        const Matrix4x4* world; // kept by the renderer, which lives through the frame
        Bounds bounds;
        uint64_t boundsVersion;
        uint32_t layerBit;
    };
    std::vector<Drawable> _drawables; // this frame's, from Prepare
    std::vector<DrawItem> _opaque, _transparent;
    std::vector<BlobItem> _blobs;
    std::vector<Capture> _captures;
    std::vector<std::pair<int, float>> _globalFloats;
    int _curveStrengthId;
    std::vector<uint8_t> _pixels;
    RenderStats _stats;
    uint64_t _frames = 0;
    uint32_t _cameraSlots = 0; // handed out in turn to the cameras as they are first culled
};

} // namespace host
