#include "host/render/RenderSystem.h"

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/render/BlobShadow.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/render/Material.h"
#include "host/render/Mesh.h"
#include "host/render/MeshRenderer.h"
#include "host/render/OverlaySource.h"
#include "host/render/RenderTexture.h"
#include "host/render/Screen.h"
#include "host/render/ScreenCapture.h"
#include "host/render/Shader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace host {

namespace {
// Stable and allocation-free (std::stable_sort takes a buffer from the heap); the lists are short.
template <class T, class Less> void InsertionSort(std::vector<T>& v, Less less) {
    // The comparison must be strict: equal elements are then not swapped and keep their order. The
    // cost grows with the square of the length when the input is badly out of order.
    for (size_t i = 1; i < v.size(); ++i)
        for (size_t j = i; j > 0 && less(v[j], v[j - 1]); --j)
            std::swap(v[j], v[j - 1]);
}

// The six clip planes of a view: a point is beyond plane k when Planes[k] . (x, y, z, 1) < 0
// (clip x < -w, x > w, y < -w, y > w, z < -w, z > w).
struct ClipPlanes {
    Vector4 planes[6];
    Vector3 spans[6]; // the normals' absolute values, by which a box's half size reaches across
    explicit ClipPlanes(const Matrix4x4& viewProjection) {
        auto row = [&](int j) {
            const auto& m = viewProjection.m;
            return Vector4{m[0][j], m[1][j], m[2][j], m[3][j]};
        };
        const Vector4 x = row(0), y = row(1), z = row(2), w = row(3);
        auto add = [](Vector4 a, Vector4 b, float sign) {
            return Vector4{a.x + sign * b.x, a.y + sign * b.y, a.z + sign * b.z, a.w + sign * b.w};
        };
        planes[0] = add(w, x, 1);
        planes[1] = add(w, x, -1);
        planes[2] = add(w, y, 1);
        planes[3] = add(w, y, -1);
        planes[4] = add(w, z, 1);
        planes[5] = add(w, z, -1);
        for (int k = 0; k < 6; ++k)
            spans[k] = {std::fabs(planes[k].x), std::fabs(planes[k].y), std::fabs(planes[k].z)};
    }
};

// Whether a world box can be seen: it is out only when all eight corners lie beyond one clip plane,
// that is when even its corner furthest along the plane's normal does.
bool InFrustum(const ClipPlanes& clip, const Bounds& b) {
    const Vector3 c = b.center, e = b.extents;
    for (int k = 0; k < 6; ++k) {
        const Vector4& p = clip.planes[k];
        const Vector3& a = clip.spans[k];
        const float atCentre = p.x * c.x + p.y * c.y + p.z * c.z + p.w;
        const float reach = a.x * e.x + a.y * e.y + a.z * e.z;
        if (atCentre + reach < 0) return false;
    }
    return true;
}

// The box as the curved world draws it: each point drops by curve * ahead^2, so the box reaches
// down by the drop of its furthest corner and up to the drop of its nearest.
Bounds Curved(const Bounds& b, Vector3 eye, Vector3 forward, float curve) {
    const Vector3 mn = b.Min(), mx = b.Max();
    // Dot(corner - eye, forward) summed as Dot sums it, from the two values each axis's term takes.
    const float ax[2] = {(mn.x - eye.x) * forward.x, (mx.x - eye.x) * forward.x};
    const float ay[2] = {(mn.y - eye.y) * forward.y, (mx.y - eye.y) * forward.y};
    const float az[2] = {(mn.z - eye.z) * forward.z, (mx.z - eye.z) * forward.z};
    const float axy[4] = {ax[0] + ay[0], ax[1] + ay[0], ax[0] + ay[1], ax[1] + ay[1]};
    float nearest = 0, furthest = 0;
    for (int i = 0; i < 8; ++i) {
        const float ahead = std::max(0.0f, axy[i & 3] + az[i >> 2]);
        nearest = i == 0 ? ahead : std::min(nearest, ahead);
        furthest = std::max(furthest, ahead);
    }
    const float lowDrop = curve * furthest * furthest, highDrop = curve * nearest * nearest;
    // A negative strength lifts instead: the drops swap ends.
    Bounds out;
    out.SetMinMax({mn.x, mn.y - std::max(lowDrop, highDrop), mn.z},
                  {mx.x, mx.y - std::min(lowDrop, highDrop), mx.z});
    return out;
}
} // namespace

RenderSystem::RenderSystem(Scene& scene)
    : _scene(scene), _curveStrengthId(Shader::PropertyToID(Shader::CurveStrength)) {
    _cameras.Reserve(16);
    _renderers.Reserve(256);
    _order.reserve(16);
    _opaque.reserve(256);
    _transparent.reserve(64);
    _blobs.reserve(16);
    _globalFloats.reserve(8);
}

void RenderSystem::SetGlobalFloat(int id, float value) {
    for (auto& [key, v] : _globalFloats)
        if (key == id) {
            v = value;
            return;
        }
    _globalFloats.emplace_back(id, value);
}

float RenderSystem::GetGlobalFloat(int id) const {
    for (const auto& [key, v] : _globalFloats)
        if (key == id) return v;
    return 0;
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::Add(Camera& c) {
    _cameras.Add(c);
}
void RenderSystem::Remove(Camera& c) {
    _cameras.Remove(c);
}
void RenderSystem::Add(MeshRenderer& r) {
    _renderers.Add(r);
}
void RenderSystem::Remove(MeshRenderer& r) {
    _renderers.Remove(r);
}
void RenderSystem::Add(Light& l) {
    _lights.Add(l);
}
void RenderSystem::Remove(Light& l) {
    _lights.Remove(l);
}
void RenderSystem::Add(BlobShadow& s) {
    _shadows.Add(s);
}
void RenderSystem::Remove(BlobShadow& s) {
    _shadows.Remove(s);
}

Camera* RenderSystem::MainCamera() const {
    return _cameras.Find(
        [](const Camera& c) { return c.IsActiveAndEnabled() && c.GetGameObject().CompareTag("MainCamera"); });
}

// Only queues the request; the file is written at the end of a later render drawn at this scale.
void RenderSystem::RequestCapture(std::string path, int scale) {
    _captures.push_back({std::move(path), scale});
}

void RenderSystem::RunPhase(FramePhase phase, Scene&) {
    if (phase == FramePhase::Render) Render();
}

void RenderSystem::Prepare() {
    _drawables.clear();
    _renderers.ForEach([&](MeshRenderer& r) {
        r.SetVisible(false);
        if (!r.IsActiveAndEnabled()) return;
        auto& placed = *r._run;
        // The filter GetMesh would find: the object's first, kept while it lives.
        MeshFilter* filter = placed.filter.Get();
        if (!filter) {
            filter = r.GetComponent<MeshFilter>();
            placed.filter = filter;
        }
        const Mesh* mesh = filter ? filter->GetMesh().get() : nullptr;
        const Material* material = r.GetMaterial().get();
        if (!mesh || !material || mesh->TriangleCount() == 0) return;
        // The same box as MeshRenderer::GetBounds, from the one world matrix the draw uses too;
        // worked out again only when the transform or the mesh changed.
        const Transform& t = r.GetTransform();
        if (!placed.valid || placed.meshId != mesh->Id() || placed.meshVersion != mesh->Version() ||
            t.MovedSince(placed.epoch)) {
            placed.world = t.LocalToWorldMatrix();
            placed.bounds = placed.world.MultiplyBounds(mesh->GetBounds());
            placed.meshId = mesh->Id();
            placed.meshVersion = mesh->Version();
            placed.boundsVersion = ++Runtime::Current().renderVersions;
            placed.valid = true;
        }
        placed.epoch = Transform::PoseEpoch();
        _drawables.push_back({&r, mesh, material, &placed.world, placed.bounds, placed.boundsVersion,
                              1u << (r.GetGameObject().Layer() & 31)});
    });
}

void RenderSystem::Cull(const Camera& camera, const Matrix4x4& viewProjection, Vector3 eye, Vector3 forward,
                        float curveStrength, bool lists) {
    _opaque.clear();
    _transparent.clear();
    const ClipPlanes clip(viewProjection);
    // How far the near plane's corners lie from the eye: a box further away than that is not cut open.
    const float tanHalf = std::tan(camera.FieldOfView() * 0.5f * Mathf::Deg2Rad);
    const float reach =
        camera.NearClipPlane() * std::sqrt(1 + tanHalf * tanHalf * (1 + camera.Aspect() * camera.Aspect()));
    const uint32_t mask = camera.CullingMask();
    // A box tested from this very view before is seen or not as it was.
    Camera::Culled& view = *camera._culled;
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    if (!view.valid || !same(view.viewProjection, viewProjection) || !same(view.eye, eye) ||
        !same(view.forward, forward) || !same(view.curveStrength, curveStrength)) {
        view.valid = true;
        view.viewProjection = viewProjection;
        view.eye = eye;
        view.forward = forward;
        view.curveStrength = curveStrength;
        view.version = ++Runtime::Current().renderVersions;
    }
    if (view.slot < 0) view.slot = static_cast<int>(_cameraSlots++ % MeshRenderer::SeenSlots);
    for (const Drawable& d : _drawables) {
        if (!(mask & d.layerBit)) continue;
        auto* slot = &d.renderer->_run->seen[view.slot];
        if (slot->view != view.version || slot->bounds != d.boundsVersion)
            *slot = {view.version, d.boundsVersion,
                     InFrustum(clip, curveStrength != 0 ? Curved(d.bounds, eye, forward, curveStrength)
                                                        : d.bounds)};
        const bool seen = slot->in;
        if (!seen) continue;
        d.renderer->SetVisible(true);
        ++_stats.drawCalls;
        _stats.triangles += d.mesh->TriangleCount();
        if (!lists) continue;
        DrawItem item{d.mesh, d.material, *d.world, Vector3::Distance(eye, d.bounds.center)};
        // Glass shows its far side through the near one.
        item.backFacesHidden = !d.material->IsTransparent() && d.mesh->IsClosed() &&
                               Vector3::Distance(eye, d.bounds.ClosestPoint(eye)) > reach * 1.01f;
        (d.material->IsTransparent() ? _transparent : _opaque).push_back(item);
    }
    if (!lists) return;
    // Opaque surfaces by kind (a shader each), then by what their materials set, keep state changes
    // few: materials that look the same (every runner's limbs, the level's machines) come together,
    // so the values the pixels are shaded with stay as they are from one to the next. A software
    // rasteriser pays for each change in every tile the next draw touches. Transparent ones far to
    // near.
    std::sort(_opaque.begin(), _opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        const Material &ma = *a.material, &mb = *b.material;
        if (ma.Kind() != mb.Kind()) return ma.Kind() < mb.Kind();
        if (ma.MainTexture() != mb.MainTexture()) return ma.MainTexture() < mb.MainTexture();
        const Color ca = ma.GetColor(), cb = mb.GetColor(), ea = ma.EmissionColor(), eb = mb.EmissionColor();
        const float va[8] = {ca.r, ca.g, ca.b, ca.a, ea.r, ea.g, ea.b, ea.a};
        const float vb[8] = {cb.r, cb.g, cb.b, cb.a, eb.r, eb.g, eb.b, eb.a};
        for (int i = 0; i < 8; ++i)
            if (va[i] != vb[i]) return va[i] < vb[i];
        return a.material != b.material ? a.material < b.material : a.mesh < b.mesh;
    });
    // Far to near, and in the order they came among equals: the same as a stable sort, without a
    // stable sort's buffer or an insertion sort's square of the count on a first frame.
    for (size_t i = 0; i < _transparent.size(); ++i)
        _transparent[i].order = static_cast<uint32_t>(i);
    // A distance that is no number (a transform gone wrong) sorts as the nearest.
    auto distance = [](const DrawItem& d) { return std::isnan(d.distance) ? -INFINITY : d.distance; };
    std::sort(_transparent.begin(), _transparent.end(), [&](const DrawItem& a, const DrawItem& b) {
        const float da = distance(a), db = distance(b);
        return da != db ? da > db : a.order < b.order;
    });
}

void RenderSystem::Render() {
    RenderWith(RenderBackend::Current());
}

void RenderSystem::RenderWith(RenderBackend& backend) {
    ++_frames;
    _stats = {};

    const int width = Screen::Width(), height = Screen::Height();
    const int scale = _captures.empty() ? 1 : _captures.front().scale;
    backend.BeginFrame(width, height, scale);

    LightState light;
    if (const Light* l = _lights.Find([](const Light& each) { return each.IsActiveAndEnabled(); })) {
        light.direction = l->GetTransform().Forward().Normalized();
        Color c = l->GetColor() * l->Intensity();
        light.color = {c.r, c.g, c.b, 1};
        light.ambient = l->Ambient();
    }

    _blobs.clear();
    _shadows.ForEach([&](BlobShadow& s) {
        if (!s.IsActiveAndEnabled()) return;
        Vector3 p = s.GetTransform().Position();
        float above = std::max(0.0f, p.y - s.GroundHeight());
        // Higher up, the shadow grows a little and fades.
        float fade = Mathf::Clamp01(1 - above / 4);
        if (fade <= 0) return;
        _blobs.push_back(
            {{p.x, s.GroundHeight() + 0.02f, p.z}, s.Radius() * (1 + above * 0.15f), s.Opacity() * fade});
    });

    Prepare();
    const bool lists = backend.ReadsDrawLists();

    _order.clear();
    _cameras.ForEach([&](Camera& c) {
        if (c.IsActiveAndEnabled()) _order.push_back(&c);
    });
    InsertionSort(_order, [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });

    for (Camera* camera : _order) {
        CameraPass pass;
        pass.target = camera->TargetTexture().get();
        pass.width = camera->PixelWidth();
        pass.height = camera->PixelHeight();
        pass.clearColor = camera->GetClearFlags() == Camera::ClearFlags::SolidColor;
        pass.background = camera->BackgroundColor();
        pass.view = camera->WorldToCameraMatrix();
        pass.projection = camera->ProjectionMatrix();
        pass.eye = camera->GetTransform().Position();
        pass.forward = camera->GetTransform().Forward().Normalized();
        pass.light = light;
        pass.time = static_cast<float>(Time::TimeAsDouble());
        pass.curveStrength = GetGlobalFloat(_curveStrengthId);
        Cull(*camera, pass.projection * pass.view, pass.eye, pass.forward, pass.curveStrength, lists);
        pass.opaque = &_opaque;
        pass.transparent = &_transparent;
        pass.blobs = &_blobs;
        backend.DrawPass(pass);
        camera->MarkRendered();
        if (RenderTexture* target = camera->TargetTexture().get()) target->MarkRendered();
        ++_stats.passes;
        _stats.drawCalls += static_cast<int>(_blobs.size());
    }

    // The overlay is built only for a backend that draws it; the interface is laid out as always.
    if (_overlay && !lists) _overlay->LayOut(width, height);
    if (_overlay && lists) {
        // Things the overlay places in the world are seen through the camera the player looks through.
        Camera* view = MainCamera();
        if (!view || view->TargetTexture())
            for (Camera* c : _order)
                if (!c->TargetTexture()) view = c;
        Matrix4x4 worldToClip;
        const bool onScreen = view && !view->TargetTexture();
        if (onScreen) worldToClip = view->ProjectionMatrix() * view->WorldToCameraMatrix();
        const OverlayDrawList& overlay =
            _overlay->BuildOverlay(width, height, onScreen ? &worldToClip : nullptr);
        if (!overlay.Empty()) {
            backend.DrawOverlay(overlay);
            ++_stats.drawCalls;
            _stats.triangles += overlay.TriangleCount();
        }
    }

    if (!_captures.empty()) WriteCaptures(backend, scale);
    backend.EndFrame();
}

void RenderSystem::WriteCaptures(RenderBackend& backend, int scale) {
    int w = 0, h = 0;
    // One read serves every request at this scale.
    bool read = backend.ReadScreen(w, h, _pixels);
    // Requests of another size wait for a frame drawn at theirs.
    std::vector<Capture> later;
    for (Capture& c : _captures) {
        if (c.scale != scale) {
            later.push_back(std::move(c));
            continue;
        }
        if (!read) {
            Log::Error("ScreenCapture: the screen could not be read for " + c.path);
            // A failed request is dropped, not retried, so it cannot hold later frames at its
            // scale.
            continue;
        }
        ScreenCapture::WritePng(c.path, w, h, _pixels);
    }
    _captures = std::move(later);
}

} // namespace host
