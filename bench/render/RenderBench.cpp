// Frames per second under Mesa's software renderer. Each frame ends with glFinish so that the GPU's
// work is counted. Run it with LP_NUM_THREADS=1, 2 and unset (every core) for llvmpipe's thread
// counts.
//
// BM_Sandbox: the sandbox at 960 x 540, with and without the camera that draws into the in-scene
// screen's texture (`fps`), against a bare OpenGL loop that makes the same draw calls (same
// triangles, shaders and targets) with everything prepared up front, so none of the scene, culling,
// interface or bookkeeping work (`bare_fps`); `fps_vs_bare` is their ratio.
//
// BM_Arena: the composed arena (GameScene::Build from assets/arena.json) in play at 540 x 960 in
// the tenth level (every obstacle, the panes, the water, the monster hunting; the laser beam is kept
// showing), played by the autopilot. Timed are the frames of play with a level camera live, so the
// scene is drawn twice (the screen and the live camera's 960 x 540 texture, shown on the in-level
// screen) under the interface and the name labels. Every such frame is recorded and drawn again by
// the bare loop right after it, untimed preparation apart: `fps_vs_bare` is what the game's whole
// frame (simulation, scene, culling, interface) keeps of the bare GL loop's rate for the same
// picture. With cast=0 the figures of the six runners and the monster are neither posed nor drawn,
// everything else the same: `fps` against that shows what the figures cost.

#include "app/AssetPaths.h"
#include "app/SandboxScene.h"
#include "autopilot/Autopilot.h"
#include "bench/common/BenchMain.h"
#include "characters/RunnerModel.h"
#include "flow/GameManager.h"
#include "framework/DataManager.h"
#include "hazards/Laser.h"
#include "host/core/Application.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/platform/Window.h"
#include "host/render/Material.h"
#include "host/render/Mesh.h"
#include "host/render/OverlayDrawList.h"
#include "host/render/PrimitiveMesh.h"
#include "host/render/RenderBackend.h"
#include "host/render/RenderSystem.h"
#include "host/render/RenderTexture.h"
#include "host/render/gl/GlRenderBackend.h"
#include "host/render/gl/GlShaders.h"
#include "level/LevelManager.h"
#include "scene/GameScene.h"
#include "scene/LevelLayout.h"

#include "bench/common/HeapCounter.h"
#include <GL/glcorearb.h>
#include <SDL.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

using namespace host;

namespace {
// Only BM_Sandbox opens this size; BM_Arena asks UseWindow for 540 x 960 itself.
constexpr int Width = 960, Height = 540;

// One window at a time, opened at the size a benchmark asks for.
std::unique_ptr<Window> g_window;
// Goes up once for each window that really opened. RecordEveryFrame compares it with the count it
// last saw to tell whether its recorder belongs to the present window.
int g_windowsOpened = 0;
// Keeps the open window when the size matches, so the runs of one benchmark share a window and its
// GL context. A new size closes the old window, and every GL object made in its context is gone
// with it. Failing to open ends the process.
void UseWindow(int width, int height) {
    static int openWidth = 0, openHeight = 0;
    if (g_window && openWidth == width && openHeight == height) return;
    // Closed before the next one is made: assigning the new window straight away would construct
    // it while the old one still existed.
    g_window.reset();
    g_window = std::make_unique<Window>();
    WindowOptions wo;
    wo.width = width;
    wo.height = height;
    // With vsync on, the frame rate would be held to the display's refresh and not show the cost
    // of a frame.
    wo.vsync = false;
    wo.hidden = true;
    std::string error;
    if (!g_window->Open(wo, error)) {
        std::fprintf(stderr, "render bench: %s\n", error.c_str());
        std::exit(1);
    }
    // Stored only once Open has succeeded, so these sizes describe a window that is really there.
    openWidth = width;
    openHeight = height;
    ++g_windowsOpened;
}
} // namespace

namespace {

// One recorded camera pass, with its lists copied (the meshes and materials stay alive with the scene).
struct RecordedPass {
    // The list pointers inside this copy still lead to the renderer's own lists, which may have
    // changed since. Read the vectors below for the draw items and use this member only for the
    // plain values such as the matrices, light and size.
    CameraPass pass;
    std::vector<DrawItem> opaque, transparent;
    std::vector<BlobItem> blobs;
};
// A frame as the renderer asked for it. Its buffers keep their capacity from frame to frame.
struct Recording {
    int screenWidth = 0, screenHeight = 0;
    std::vector<RecordedPass> passes;
    // How many entries of `passes` belong to this frame. After a frame of two passes and then one
    // of a single pass, `passes` still holds 2 entries but passCount is 1, and the second entry is
    // stale.
    size_t passCount = 0;
    std::vector<OverlayVertex> ui;
    std::vector<OverlayBatch> uiBatches;

    // Leaves `passes` alone on purpose: resetting the count is enough, and the vectors inside the
    // old entries keep their storage for Add to fill again.
    void Clear(int width, int height) {
        screenWidth = width;
        screenHeight = height;
        passCount = 0;
        ui.clear();
        uiBatches.clear();
    }
    // Takes the next slot, growing `passes` only when a frame has more passes than any before it.
    // assign copies the items into storage the slot already owns, so a steady run of similar
    // frames stops allocating here.
    void Add(const CameraPass& p) {
        if (passCount == passes.size()) passes.emplace_back();
        RecordedPass& r = passes[passCount++];
        r.pass = p;
        r.opaque.assign(p.opaque->begin(), p.opaque->end());
        r.transparent.assign(p.transparent->begin(), p.transparent->end());
        r.blobs.assign(p.blobs->begin(), p.blobs->end());
    }
    // Three interface vertices make a triangle and each blob is a quad of two, so 6 interface
    // vertices and 3 blobs add 2 + 6 = 8 to the meshes' own counts. Reads the meshes through their
    // pointers, so the scene must still be alive.
    size_t Triangles() const {
        size_t n = ui.size() / 3;
        for (size_t i = 0; i < passCount; ++i) {
            const RecordedPass& p = passes[i];
            for (const auto* list : {&p.opaque, &p.transparent})
                for (const DrawItem& d : *list)
                    n += d.mesh->TriangleCount();
            n += p.blobs.size() * 2;
        }
        return n;
    }
};

// Passes everything to the real backend and keeps a copy of what it was asked to draw.
class RecordingBackend final : public RenderBackend {
public:
    // Borrows the backend: `_owned` stays empty and the caller keeps `inner` alive for as long as
    // the recorder is used. The recording is borrowed in both constructors.
    RecordingBackend(RenderBackend& inner, Recording& rec) : _inner(inner), _rec(rec) {}
    // Owning the backend it draws with, to be installed in its place.
    RecordingBackend(std::unique_ptr<RenderBackend> inner, Recording& rec)
        : _owned(std::move(inner)), _inner(*_owned), _rec(rec) {}
    // Emptying the recording here means it holds one frame at a time, the latest, and stays
    // readable from the end of that frame until the next one begins.
    void BeginFrame(int w, int h, int s) override {
        _rec.Clear(w, h);
        _inner.BeginFrame(w, h, s);
    }
    void DrawPass(const CameraPass& p) override {
        _rec.Add(p);
        _inner.DrawPass(p);
    }
    void DrawOverlay(const OverlayDrawList& list) override {
        // Copies the vertices and batches, since the draw list belongs to the caller and may be
        // refilled for the next frame.
        _rec.ui.assign(list.Vertices().begin(), list.Vertices().end());
        _rec.uiBatches.assign(list.Batches().begin(), list.Batches().end());
        _inner.DrawOverlay(list);
    }
    bool ReadScreen(int& w, int& h, std::vector<uint8_t>& px) override { return _inner.ReadScreen(w, h, px); }
    bool ReadTexture(const RenderTexture& t, int& w, int& h, std::vector<uint8_t>& px) override {
        return _inner.ReadTexture(t, w, h, px);
    }
    void EndFrame() override { _inner.EndFrame(); }
    void Finish() override { _inner.Finish(); }
    bool DrawsPixels() const override { return true; }
    const char* Name() const override { return "recording"; }
    void ReleaseMesh(uint64_t id) override { _inner.ReleaseMesh(id); }
    void ReleaseTexture(uint64_t id) override { _inner.ReleaseTexture(id); }

private:
    // Has to be declared before `_inner`: members are initialised in declaration order, and the
    // owning constructor binds `_inner` to what `_owned` points at.
    std::unique_ptr<RenderBackend> _owned;
    RenderBackend& _inner;
    Recording& _rec;
};

// The lookup goes through SDL for the current GL context, so a window must be open before this is
// used.
void* LoadGl(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

// From now on every frame of the open window is recorded: a GL backend of the bench's own, behind
// the recorder, takes the window's place (and goes with the window).
Recording& RecordEveryFrame() {
    // Static because the installed backend holds a reference to it long after this call returns,
    // and later runs in the same window go on filling the same buffers.
    static Recording rec;
    static int recorded = 0;
    // Equal counts mean no window was opened since the recorder went in, so it is still in place.
    // UseWindow must have run before: with no window yet both counts are 0 and nothing would be
    // installed. If the arena's window is the second, its first run finds 0 against 2 and
    // installs, and its next run finds 2 against 2 and returns.
    if (recorded == g_windowsOpened) return rec;
    std::string error;
    auto gl = CreateGlRenderBackend(&LoadGl, error);
    if (!gl) {
        std::fprintf(stderr, "render bench: %s\n", error.c_str());
        std::exit(1);
    }
    RenderBackend::Install(std::make_unique<RecordingBackend>(std::move(gl), rec));
    recorded = g_windowsOpened;
    return rec;
}

// Each entry pairs a function's pointer type with its name without the `gl` prefix. BareGl expands
// the list twice, once to declare the pointers and once to fill them, so a new GL function needs
// just one more line here.
#define BARE_GL(X)                                                                                           \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                                   \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                                   \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                                 \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                                 \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                                   \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                     \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                       \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                       \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                                           \
    X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv)                                                           \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                                                         \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                                                         \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                                                         \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                                                         \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                                                         \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                                             \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                             \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                                       \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                                       \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                                       \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                     \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                             \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                                                       \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                                                   \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                                                     \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                                                     \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                                                 \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                                                       \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                                                 \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                                                     \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                                             \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                                             \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                                                   \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                                                           \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                                                           \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                                                     \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)                                             \
    X(PFNGLVIEWPORTPROC, Viewport)                                                                           \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                                                       \
    X(PFNGLCLEARPROC, Clear)                                                                                 \
    X(PFNGLENABLEPROC, Enable)                                                                               \
    X(PFNGLDISABLEPROC, Disable)                                                                             \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                                                         \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                                         \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                                                                 \
    X(PFNGLFRONTFACEPROC, FrontFace)                                                                         \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                                                         \
    X(PFNGLFINISHPROC, Finish)

// The pointers are null until Load has run with a GL context current.
struct BareGl {
#define DECLARE(t, n) t n = nullptr;
    BARE_GL(DECLARE)
#undef DECLARE
    void Load() {
// #n turns the name into text and the two literals join, so the entry Finish is looked up as
// "glFinish".
#define LOAD(t, n) n = reinterpret_cast<t>(SDL_GL_GetProcAddress("gl" #n));
        BARE_GL(LOAD)
#undef LOAD
    }
};

// A recorded frame's draw calls with everything worked out before the frame: the renderer's own
// shaders, buffers and textures uploaded, every matrix and uniform value ready (Prepare). What is
// left for the frame is the GL calls (Frame): the interface's vertices go up there, as any loop that
// draws a changing interface must.
class BareLoop {
public:
    // Needs the GL context to be current, since it compiles the programs and makes the shared
    // objects straight away. What depends on a particular frame is left to Prepare.
    BareLoop() {
        gl.Load();
        // The index used here is the number glsl::SceneVariant gives for a draw, so a Call's
        // variant picks its program directly out of `_scene`.
        for (int variant = 0; variant < glsl::SceneVariants; ++variant) {
            ScenePrograms& p = _scene[variant];
            p.id = Program(glsl::SceneHeader(false, variant), glsl::SceneVertex, glsl::SceneFragment);
            auto u = [&](const char* n) { return gl.GetUniformLocation(p.id, n); };
            p.model = u("uModel");
            p.vp = u("uViewProjection");
            p.normal = u("uNormalMatrix");
            p.time = u("uTime");
            p.color = u("uColor");
            p.emission = u("uEmission");
            p.lightDir = u("uLightDir");
            p.lightColor = u("uLightColor");
            p.ambient = u("uAmbient");
            p.eye = u("uEye");
            // glUniform calls act on the program in use, hence the switch first. The sampler units
            // never change afterwards: 0 for the main texture and 1 for the emission map, the
            // units Draw binds to.
            gl.UseProgram(p.id);
            gl.Uniform1i(u("uMainTex"), 0);
            gl.Uniform1i(u("uEmissionMap"), 1);
        }
        _overlay = Program(glsl::Header(false), glsl::OverlayVertex, glsl::OverlayFragment);
        gl.UseProgram(_overlay);
        gl.Uniform1i(gl.GetUniformLocation(_overlay, "uTex"), 0);
        _uScreen = gl.GetUniformLocation(_overlay, "uScreen");

        const uint8_t white[4] = {255, 255, 255, 255}, black[4] = {0, 0, 0, 255};
        _white = Upload(0, 1, 1, white, false);
        _black = Upload(0, 1, 1, black, false);

        gl.GenVertexArrays(1, &_overlayVao);
        gl.GenBuffers(1, &_overlayVbo);
        gl.BindVertexArray(_overlayVao);
        gl.BindBuffer(GL_ARRAY_BUFFER, _overlayVbo);
        // The vertex array remembers the buffer bound at this moment, so the buffer is bound
        // first. The offsets follow OverlayVertex: two floats at 0, two floats at 8 and four bytes
        // at 16, which GL_TRUE scales from 0..255 to 0..1. Changing that struct means changing
        // these lines.
        gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), nullptr);
        gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(8));
        gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(OverlayVertex),
                               reinterpret_cast<void*>(16));
        for (GLuint i = 0; i < 3; ++i)
            gl.EnableVertexAttribArray(i);
        gl.BindVertexArray(0);
    }

    // Turns a recording into ready GL calls, uploading the meshes and textures that are new or
    // changed. It must run before Frame, and the recording must stay alive and unchanged until
    // Frame is done, because the interface's vertices are pointed to and not copied.
    void Prepare(const Recording& rec) {
        _width = rec.screenWidth;
        _height = rec.screenHeight;
        _passCount = rec.passCount;
        // Only ever grows, so the call lists of earlier frames keep their storage. `_passCount`
        // says how many entries count.
        if (_passes.size() < _passCount) _passes.resize(_passCount);
        const Mesh& quad = *PrimitiveMesh::Get(PrimitiveType::Quad);
        // The blobs scale the quad along x and y; a quarter turn about x lays that plane level, so
        // a blob lies flat.
        const Quaternion flat = Quaternion::Euler(90, 0, 0);
        for (size_t i = 0; i < _passCount; ++i) {
            const RecordedPass& rp = rec.passes[i];
            Pass& p = _passes[i];
            // Framebuffer 0 is the window itself. For a render texture the loop draws into a
            // target of its own, not the renderer's.
            p.framebuffer = rp.pass.target ? TargetOf(*rp.pass.target).framebuffer : 0;
            p.width = rp.pass.width;
            p.height = rp.pass.height;
            p.clearColor = rp.pass.clearColor;
            p.clear = rp.pass.background;
            // The view is applied first, then the projection. Multiplied once here, so the frame
            // sends a finished matrix.
            p.vp = rp.pass.projection * rp.pass.view;
            p.eye = rp.pass.eye;
            p.light = rp.pass.light;
            p.time = rp.pass.time;
            // The id of the texture this pass draws into, or 0 for the screen. It travels through
            // Item to TextureOf, which must not hand that same texture back for sampling.
            const uint64_t into = rp.pass.target ? rp.pass.target->Id() : 0;
            p.opaque.clear();
            p.transparent.clear();
            p.blobs.clear();
            for (const DrawItem& d : rp.opaque)
                p.opaque.push_back(Item(d.mesh, d.material, d.model, into, d.backFacesHidden));
            for (const DrawItem& d : rp.transparent)
                p.transparent.push_back(Item(d.mesh, d.material, d.model, into));
            for (const BlobItem& b : rp.blobs) {
                // The scale is the diameter: a radius of 0.4 gives a quad scaled to 0.8 by 0.8.
                // With no material, Item leaves variant 0 and white textures, so the variant and
                // colour are filled in below.
                Call c = Item(&quad, nullptr,
                              Matrix4x4::TRS(b.position, flat, {b.radius * 2, b.radius * 2, 1}), into);
                c.variant = glsl::SceneVariant(glsl::BlobKind, false, false);
                // Black, with the blob's strength carried in alpha alone.
                c.color = {0, 0, 0, b.opacity};
                p.blobs.push_back(c);
            }
        }
        // Points into the recording, so a frame recorded after this would change what the next
        // Frame uploads, while the batches below would still describe the old one.
        _uiVertices = &rec.ui;
        _uiBatches.clear();
        for (const OverlayBatch& b : rec.uiBatches)
            _uiBatches.push_back(
                {b.texture ? TextureOf(b.texture, 0) : _white, b.firstVertex, b.vertexCount});
    }

    // Issues only GL calls from what Prepare left, in the order of the recorded passes with the
    // interface last. Besides Prepare and the constructor, this is the other place that touches GL
    // state. It sets what it needs anew, because the renderer draws in the same context between
    // two calls.
    void Frame() {
        // The screen starts black: a camera's clear or one of its own.
        bool screenCleared = false;
        // Does its work at most once a frame, however often it is called. It leaves the screen
        // bound and the viewport changed, so a pass binds its own target after it.
        auto clearScreen = [&] {
            if (screenCleared) return;
            screenCleared = true;
            gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
            gl.Viewport(0, 0, _width, _height);
            // glClear leaves the depth buffer alone while depth writes are off, so they are
            // switched on before clearing.
            gl.DepthMask(GL_TRUE);
            gl.ClearColor(0, 0, 0, 1);
            gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        };
        for (size_t i = 0; i < _passCount; ++i) {
            const Pass& p = _passes[i];
            // A screen pass that clears its colour starts the screen itself. One that doesn't gets
            // black underneath if it is the first, and draws over the earlier picture if it is
            // not. Either way the screen counts as started from here on.
            if (p.framebuffer == 0) {
                if (!p.clearColor) clearScreen();
                screenCleared = true;
            }
            gl.BindFramebuffer(GL_FRAMEBUFFER, p.framebuffer);
            gl.Viewport(0, 0, p.width, p.height);
            gl.DepthMask(GL_TRUE);
            if (p.clearColor) {
                gl.ClearColor(p.clear.r, p.clear.g, p.clear.b, p.clear.a);
                gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            } else {
                // The colours below stay, but the depth starts afresh, so this pass is never
                // hidden by what an earlier one drew.
                gl.Clear(GL_DEPTH_BUFFER_BIT);
            }
            gl.Enable(GL_DEPTH_TEST);
            gl.DepthFunc(GL_LEQUAL);
            gl.Disable(GL_BLEND);
            // Uniform values belong to a program, not to the context, so each variant needs the
            // pass's camera, light and time, whichever ones its draws go on to use.
            for (const ScenePrograms& s : _scene) {
                gl.UseProgram(s.id);
                gl.UniformMatrix4fv(s.vp, 1, GL_FALSE, p.vp.Data());
                gl.Uniform3f(s.lightDir, p.light.direction.x, p.light.direction.y, p.light.direction.z);
                gl.Uniform3f(s.lightColor, p.light.color.r, p.light.color.g, p.light.color.b);
                gl.Uniform3f(s.ambient, p.light.ambient.r, p.light.ambient.g, p.light.ambient.b);
                gl.Uniform3f(s.eye, p.eye.x, p.eye.y, p.eye.z);
                gl.Uniform1f(s.time, p.time);
            }
            // The loop above left the last variant in use without Draw knowing. -1 matches no
            // variant and makes the first Draw select its program and send its material, and
            // `_cull` is set to agree with the glDisable that follows.
            _current = -1;
            _material = nullptr;
            _cull = false;
            gl.Disable(GL_CULL_FACE);
            for (const Call& c : p.opaque)
                Draw(c);
            gl.Enable(GL_BLEND);
            // Colour blends by the source's alpha, but alpha itself adds up as coverage: 0.5 over
            // 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, and anything over 1 stays 1. With GL_SRC_ALPHA for
            // both, 0.5 over an opaque 1 would drop to 0.75 and leave render textures partly
            // see-through.
            gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // Blended surfaces are still tested against the opaque ones but write no depth, so
            // they don't cut out what is drawn after them. Their order is the recorded one;
            // nothing is sorted here.
            gl.DepthMask(GL_FALSE);
            if (!p.blobs.empty()) {
                gl.Enable(GL_POLYGON_OFFSET_FILL);
                // Negative offsets pull the blobs slightly towards the viewer in depth, so that
                // they win against the surface they lie on and don't flicker with it.
                gl.PolygonOffset(-1, -4);
                for (const Call& c : p.blobs)
                    Draw(c);
                gl.Disable(GL_POLYGON_OFFSET_FILL);
            }
            for (const Call& c : p.transparent)
                Draw(c);
            gl.DepthMask(GL_TRUE);
            gl.Disable(GL_BLEND);
        }
        // Still needed when no pass went to the screen, as when there are none or all draw into
        // textures. Otherwise it does nothing, which is why the screen is bound again below.
        clearScreen();
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        // The last Draw may have left culling on, and the interface's triangles are drawn
        // whichever way they wind.
        gl.Disable(GL_CULL_FACE);
        if (!_uiVertices->empty()) {
            gl.Viewport(0, 0, _width, _height);
            // The interface covers the picture in batch order, whatever depth the scene left
            // behind.
            gl.Disable(GL_DEPTH_TEST);
            gl.Enable(GL_BLEND);
            gl.UseProgram(_overlay);
            gl.Uniform2f(_uScreen, static_cast<float>(_width), static_cast<float>(_height));
            gl.BindVertexArray(_overlayVao);
            gl.BindBuffer(GL_ARRAY_BUFFER, _overlayVbo);
            gl.BufferData(GL_ARRAY_BUFFER,
                          static_cast<GLsizeiptr>(_uiVertices->size() * sizeof(OverlayVertex)),
                          _uiVertices->data(), GL_STREAM_DRAW);
            gl.ActiveTexture(GL_TEXTURE0);
            for (const UiBatch& b : _uiBatches) {
                gl.BindTexture(GL_TEXTURE_2D, b.texture);
                gl.DrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
            }
            gl.BindVertexArray(0);
            gl.Disable(GL_BLEND);
            gl.Enable(GL_DEPTH_TEST);
        }
        // Waits until everything above has been carried out, so a clock read after Frame covers
        // the drawing and not just the queueing of calls.
        gl.Finish();
    }

private:
    struct Call {
        GLuint vao = 0;
        GLsizei count = 0;
        Matrix4x4 model;
        // Nine floats in the same index order as the model matrix, so both go to GL without
        // transposing.
        float normal[9] = {};
        int variant = 0;
        const void* material = nullptr; // calls of one material share their uniforms and textures
        Color color, emission;
        GLuint main = 0, emissionMap = 0;
        bool cull = false;
        // The winding that counts as the front face, worked out in Item. Draw uses it only when
        // `cull` is set.
        GLenum front = GL_CW;
    };
    struct Pass {
        GLuint framebuffer = 0;
        int width = 0, height = 0;
        bool clearColor = true;
        Color clear;
        Matrix4x4 vp;
        Vector3 eye;
        LightState light;
        float time = 0;
        std::vector<Call> opaque, blobs, transparent;
    };
    struct UiBatch {
        GLuint texture;
        uint32_t first, count;
    };
    struct Target {
        GLuint texture = 0, framebuffer = 0;
    };
    struct Uploaded {
        // 0 until the first upload, which tells Upload to create the texture. The matching version
        // of 0 means nothing has been uploaded, so a texture is taken to have a version other than
        // 0.
        GLuint id = 0;
        uint64_t version = 0;
    };
    struct GpuMesh {
        // buffers[0] holds the vertices and buffers[1] the indices. A vao of 0 means the objects
        // don't exist yet.
        GLuint vao = 0, buffers[2] = {};
        GLsizei count = 0;
        uint64_t version = 0;
    };

    // Sends only what differs from the call before, as remembered in `_current`, `_material` and
    // `_cull`. Those must match the real GL state, so Frame resets them at each pass and nothing
    // else may change program or culling between two draws.
    void Draw(const Call& c) {
        const ScenePrograms& p = _scene[c.variant];
        if (_current != c.variant) gl.UseProgram(p.id);
        // A blob (no material) has an opacity of its own.
        if (_current != c.variant || !c.material || _material != c.material) {
            // Also sent when only the program changed, because the new program still holds
            // whatever its own last draw left there.
            gl.Uniform4f(p.color, c.color.r, c.color.g, c.color.b, c.color.a);
            gl.Uniform3f(p.emission, c.emission.r, c.emission.g, c.emission.b);
            gl.ActiveTexture(GL_TEXTURE0);
            gl.BindTexture(GL_TEXTURE_2D, c.main);
            gl.ActiveTexture(GL_TEXTURE1);
            gl.BindTexture(GL_TEXTURE_2D, c.emissionMap);
            // Back to unit 0, which is the unit other code here expects when it binds a texture.
            gl.ActiveTexture(GL_TEXTURE0);
        }
        _current = c.variant;
        _material = c.material;
        gl.UniformMatrix4fv(p.model, 1, GL_FALSE, c.model.Data());
        gl.UniformMatrix3fv(p.normal, 1, GL_FALSE, c.normal);
        if (c.cull != _cull) {
            if (c.cull)
                gl.Enable(GL_CULL_FACE);
            else
                gl.Disable(GL_CULL_FACE);
            _cull = c.cull;
        }
        // The winding matters only while faces are culled, so it is left alone otherwise.
        if (c.cull) gl.FrontFace(c.front);
        gl.BindVertexArray(c.vao);
        // The indices come from the buffer remembered by the vertex array; the null pointer is an
        // offset of 0 into it.
        gl.DrawElements(GL_TRIANGLES, c.count, GL_UNSIGNED_INT, nullptr);
    }

    // Works out everything a draw needs and may upload its mesh and textures on the way, so it
    // belongs in Prepare and not in the timed frame. `into` is the id of the texture being drawn
    // into. Without a material the call keeps variant 0, white textures and a null material.
    Call Item(const Mesh* mesh, const Material* material, const Matrix4x4& model, uint64_t into,
              bool cull = false) {
        Call c;
        c.cull = cull;
        const GpuMesh& m = MeshOf(*mesh);
        c.vao = m.vao;
        c.count = m.count;
        c.model = model;
        const auto& a = model.m;
        // The cofactors of the upper 3 x 3, which equal the inverse transpose times the
        // determinant. They need no division, so a model flattened to zero along an axis is no
        // trouble. Scaling x by 2 gives the diagonal 1, 2, 2: the normal (1, 1, 0) becomes (1, 2,
        // 0), still square to the slope (1, -1, 0), which has become (2, -1, 0). The length is not
        // kept.
        const float n[9] = {a[1][1] * a[2][2] - a[1][2] * a[2][1], a[1][2] * a[2][0] - a[1][0] * a[2][2],
                            a[1][0] * a[2][1] - a[1][1] * a[2][0], a[2][1] * a[0][2] - a[2][2] * a[0][1],
                            a[2][2] * a[0][0] - a[2][0] * a[0][2], a[2][0] * a[0][1] - a[2][1] * a[0][0],
                            a[0][1] * a[1][2] - a[0][2] * a[1][1], a[0][2] * a[1][0] - a[0][0] * a[1][2],
                            a[0][0] * a[1][1] - a[0][1] * a[1][0]};
        std::copy(n, n + 9, c.normal);
        // The sum is the determinant, expanded along the first row. A mirrored model has a
        // negative one and its triangles wind the other way: scaling x by -1 gives -1 * 1 = -1 and
        // GL_CCW, while an unscaled model gives 1 and GL_CW.
        c.front = a[0][0] * n[0] + a[0][1] * n[1] + a[0][2] * n[2] < 0 ? GL_CCW : GL_CW;
        c.main = c.emissionMap = _white;
        if (material) {
            c.material = material;
            // The numbers are the ones glsl::SceneVariant takes as its kind, so the two have to
            // change together. Kinds not named here fall through to 3.
            const int kind = material->Kind() == MaterialKind::Lit           ? 0
                             : material->Kind() == MaterialKind::Unlit       ? 1
                             : material->Kind() == MaterialKind::Transparent ? 2
                                                                             : 3;
            c.color = material->GetColor();
            c.emission = material->EmissionColor();
            // One channel above zero is enough. This picks the shader variant and also decides
            // whether the emission map is looked up at all.
            const bool emissive = c.emission.r > 0 || c.emission.g > 0 || c.emission.b > 0;
            c.variant = glsl::SceneVariant(kind, material->MainTexture() != nullptr, emissive);
            if (material->MainTexture()) c.main = TextureOf(material->MainTexture().get(), into);
            if (auto e = emissive ? material->GetTexture("_EmissionMap") : nullptr)
                c.emissionMap = TextureOf(e.get(), into);
        }
        return c;
    }

    // Finds the GL texture for one of the engine's, uploading it first if needed. Anything that is
    // neither a render texture nor a filled Texture2D, a null pointer included, comes back as
    // white.
    GLuint TextureOf(const Texture* t, uint64_t into) {
        // GL leaves it undefined to sample a texture while drawing into it, which would happen
        // when a camera sees the surface showing its own picture. That surface turns black in this
        // pass and shows the texture in the others.
        if (const auto* rt = dynamic_cast<const RenderTexture*>(t))
            return rt->Id() == into ? _black : TargetOf(*rt).texture;
        const auto* t2 = dynamic_cast<const Texture2D*>(t);
        if (!t2 || t2->Width() == 0 || t2->Height() == 0) return _white;
        Uploaded& u = _textures[t2->Id()];
        // Uploads only when the pixels have changed since the last time. The same GL name is kept,
        // so calls already prepared with it stay valid.
        if (u.version != t2->Version()) {
            u.id = Upload(u.id, t2->Width(), t2->Height(), t2->Pixels().data(), !t2->filterPoint);
            u.version = t2->Version();
        }
        return u.id;
    }

    // Builds the loop's own colour texture, framebuffer and depth buffer the first time an id is
    // seen, and keeps its size from then on. Nothing is copied from the renderer's texture: the
    // picture appears when Frame runs the pass that draws into it. The reference stays good as the
    // map grows, since unordered_map doesn't move its elements.
    const Target& TargetOf(const RenderTexture& rt) {
        Target& t = _targets[rt.Id()];
        if (t.framebuffer) return t;
        gl.GenTextures(1, &t.texture);
        gl.BindTexture(GL_TEXTURE_2D, t.texture);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.Width(), rt.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      nullptr);
        // There is just one mip level, and GL's default minifying filter expects a full chain,
        // without which the texture could not be sampled.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.GenFramebuffers(1, &t.framebuffer);
        gl.BindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
        GLuint depth = 0;
        gl.GenRenderbuffers(1, &depth);
        gl.BindRenderbuffer(GL_RENDERBUFFER, depth);
        const int bits = rt.DepthBits();
        // Rounds up to the next format GL offers: 16 bits or fewer give 16, up to 24 give 24, more
        // give a 32-bit float. With 0 no depth is attached, and the depth test then always passes.
        if (bits > 0) {
            gl.RenderbufferStorage(GL_RENDERBUFFER,
                                   bits <= 16   ? GL_DEPTH_COMPONENT16
                                   : bits <= 24 ? GL_DEPTH_COMPONENT24
                                                : GL_DEPTH_COMPONENT32F,
                                   rt.Width(), rt.Height());
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        return t;
    }

    // An id of 0 creates a texture; any other has its contents and size replaced. Returns the id
    // either way. Expects four bytes a pixel.
    GLuint Upload(GLuint id, int w, int h, const uint8_t* px, bool linear) {
        if (!id) gl.GenTextures(1, &id);
        gl.BindTexture(GL_TEXTURE_2D, id);
        // The rows follow each other without padding, and this setting is shared by all code in
        // the context. A row of one texel is 4 bytes, which a leftover alignment of 8 would read
        // as 8.
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return id;
    }

    // Looks the mesh up by id and uploads it again only when its version has moved. The array and
    // buffers are made once, so a changed mesh keeps its vao.
    const GpuMesh& MeshOf(const Mesh& mesh) {
        GpuMesh& m = _meshes[mesh.Id()];
        if (m.vao && m.version == mesh.Version()) return m;
        _vertices.clear();
        for (size_t i = 0; i < mesh.VertexCount(); ++i) {
            Vector3 p = mesh.Vertices()[i];
            // A mesh may have fewer normals or texture coordinates than vertices. The missing ones
            // become straight up and zero, so each vertex still fills its eight floats, the
            // 32-byte stride set below.
            Vector3 n = i < mesh.Normals().size() ? mesh.Normals()[i] : Vector3::up();
            Vector2 t = i < mesh.Uvs().size() ? mesh.Uvs()[i] : Vector2::zero();
            _vertices.insert(_vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
        }
        // Widened to 32 bits, to match the GL_UNSIGNED_INT in Draw.
        _indices.assign(mesh.Triangles().begin(), mesh.Triangles().end());
        if (!m.vao) {
            gl.GenVertexArrays(1, &m.vao);
            gl.GenBuffers(2, m.buffers);
            gl.BindVertexArray(m.vao);
            gl.BindBuffer(GL_ARRAY_BUFFER, m.buffers[0]);
            // The index buffer's binding is stored in the vertex array, so it has to be bound
            // while that array is. The vertex buffer is remembered through the
            // glVertexAttribPointer calls instead.
            gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.buffers[1]);
            gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
            gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
            gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
            for (GLuint i = 0; i < 3; ++i)
                gl.EnableVertexAttribArray(i);
        } else {
            // Binding the array brings its index buffer back but not the vertex buffer, which must
            // be bound by hand or the upload below would go into whichever buffer was bound last.
            gl.BindVertexArray(m.vao);
            gl.BindBuffer(GL_ARRAY_BUFFER, m.buffers[0]);
        }
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(float)),
                      _vertices.data(), GL_STATIC_DRAW);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_indices.size() * 4), _indices.data(),
                      GL_STATIC_DRAW);
        // Unbound so that a later index buffer binding can't end up in this mesh's array.
        gl.BindVertexArray(0);
        m.count = static_cast<GLsizei>(_indices.size());
        m.version = mesh.Version();
        return m;
    }

    // Builds a program from a vertex and a fragment shader that share a header.
    GLuint Program(const std::string& header, const char* vs, const char* fs) {
        GLuint p = gl.CreateProgram();
        for (auto [type, src] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
            GLuint s = gl.CreateShader(type);
            // GL joins the two strings into one source, so the header comes before the shader's
            // own text. The null lengths mean that both end at their terminating zero.
            const char* sources[2] = {header.c_str(), src};
            gl.ShaderSource(s, 2, sources, nullptr);
            gl.CompileShader(s);
            gl.AttachShader(p, s);
        }
        gl.LinkProgram(p);
        return p;
    }

    struct ScenePrograms {
        GLuint id = 0;
        // Uniform locations in this program. A variant whose shader doesn't use a uniform has -1
        // there, which the glUniform calls silently ignore, so Frame and Draw can send every value
        // to every variant.
        GLint model, vp, normal, time, color, emission, lightDir, lightColor, ambient, eye;
    };

    BareGl gl;
    ScenePrograms _scene[glsl::SceneVariants];
    // What Draw last set in GL: program, material and culling. These are only meaningful inside a
    // pass.
    int _current = -1;
    const void* _material = nullptr;
    bool _cull = false;
    GLuint _overlay = 0, _white = 0, _black = 0, _overlayVao = 0, _overlayVbo = 0;
    GLint _uScreen;
    int _width = 0, _height = 0;
    std::vector<Pass> _passes;
    size_t _passCount = 0;
    // Borrowed from the recording given to Prepare, and null before that, so Frame can't be called
    // first.
    const std::vector<OverlayVertex>* _uiVertices = nullptr;
    std::vector<UiBatch> _uiBatches;
    std::unordered_map<uint64_t, Uploaded> _textures;
    std::unordered_map<uint64_t, Target> _targets;
    std::unordered_map<uint64_t, GpuMesh> _meshes;
    std::vector<float> _vertices;
    std::vector<uint32_t> _indices;
};

void BM_Sandbox(benchmark::State& state) {
    UseWindow(Width, Height);
    const bool sceneCamera = state.range(0) != 0;
    auto scene = std::make_unique<Scene>();
    scene->MakeCurrent();
    SandboxScene::Options options;
    options.sceneCamera = sceneCamera;
    SandboxScene::Build(*scene, options);
    RenderSystem& renderer = scene->GetSystem<RenderSystem>();
    RenderBackend& gl = RenderBackend::Current();
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 10; ++i)
        scene->RunFrame(dt); // textures uploaded, text drawn
    // The warm-up frames' work is finished here and can't spill into later timings.
    gl.Finish();

    // The frame as the renderer draws it, recorded for the bare loop.
    Recording rec;
    // Used for one extra draw of the scene. The timed frames go straight to the backend, without
    // the cost of copying their lists, and the bare loop repeats this one recorded picture
    // throughout.
    RecordingBackend recorder(gl, rec);
    renderer.RenderWith(recorder);
    gl.Finish();
    BareLoop bare;
    bare.Prepare(rec);
    // A first frame outside the clock, so that what the driver does when a program or buffer is
    // first used is not charged to the bare loop.
    bare.Frame();

    // Renderer frames and bare frames take turns, so both see the same load on a shared machine.
    using Clock = std::chrono::steady_clock;
    double seconds = 0, bareSeconds = 0;
    long allocs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        long before = bench::HeapAllocations();
        scene->RunFrame(dt);
        // Inside the timed stretch, so the renderer's time ends at the same point as the bare
        // loop's, whose Frame ends with a glFinish too.
        gl.Finish();
        allocs += bench::HeapAllocations() - before;
        auto t1 = Clock::now();
        bare.Frame();
        auto t2 = Clock::now();
        double frame = std::chrono::duration<double>(t1 - t0).count();
        // Only the renderer's frame counts as the iteration. The bare frame makes the benchmark
        // run longer but appears in neither its time nor its minimum time.
        state.SetIterationTime(frame);
        seconds += frame;
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const auto frames = state.iterations();

    // 300 frames in 3 seconds give 100; if the bare loop needed 2 seconds it made 150, and the
    // ratio below is 0.67.
    const double fps = static_cast<double>(frames) / seconds;
    const double bareFps = static_cast<double>(frames) / bareSeconds;
    state.counters["fps"] = fps;
    state.counters["bare_fps"] = bareFps;
    state.counters["fps_vs_bare"] = fps / bareFps;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    // This recording was filled once, from empty, so its size is also its pass count. For a
    // recording used for many frames passCount is the number to read.
    state.counters["passes"] = static_cast<double>(rec.passes.size());
    state.counters["triangles"] = static_cast<double>(rec.Triangles());
    state.SetLabel(sceneCamera ? "with the render-texture camera" : "without the render-texture camera");
    scene.reset();
}
// UseManualTime makes the benchmark go by SetIterationTime, so the 3 seconds are seconds of
// renderer frames only.
BENCHMARK(BM_Sandbox)
    ->ArgName("scene_camera")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// Hides the figures (and stops their posing): what stays is the arena with its runners as bodies
// only, their shadows and labels included.
void HideFigures(Scene& scene) {
    for (RunnerModel* model : scene.FindObjectsOfType<RunnerModel>()) {
        // An already hidden model is skipped, so calling this after each frame costs little and
        // still catches models that appear later.
        if (!model->Enabled()) continue;
        model->SetEnabled(false);
        // Disabling the model leaves its parts in the scene, so the root joint, the ring and the
        // zone disc are switched off as well. Parts a model doesn't have are null and passed over.
        for (Transform* part :
             {model->_joints[RunnerModel::Root].Get(), model->_ring.Get(), model->_zoneDisc.Get()})
            if (part) part->GetGameObject().SetActive(false);
    }
}

// Processor time added up over all threads, so only differences between two readings mean
// anything, and they can exceed the clock's: four threads busy for 10 ms add 40 ms.
double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The beam shows whatever the button does: the level's every hazard is in the picture. Only its look
// is switched on; its kill volume still follows the button.
void ShowLaserBeam() {
    // Each link of the chain may be missing, for instance before a level exists, and then nothing
    // happens. Called ahead of every frame, since the game may have switched the beam off during
    // the last one.
    LevelManager* levels = LevelManager::Existing();
    Laser* laser = levels ? levels->Laser.Get() : nullptr;
    GameObject* beam = laser ? laser->_laser.Get() : nullptr;
    if (beam && !beam->ActiveSelf()) beam->SetActive(true);
}

// Counts a model only when it is both posed (enabled) and drawn (its root joint active), the two
// things HideFigures turns off. The result goes into the `figures` counter, which shows whether
// the cast setting took hold.
int FiguresShown(Scene& scene) {
    int n = 0;
    for (RunnerModel* model : scene.FindObjectsOfType<RunnerModel>()) {
        Transform* root = model->_joints[RunnerModel::Root].Get();
        if (model->IsActiveAndEnabled() && root && root->GetGameObject().ActiveInHierarchy()) ++n;
    }
    return n;
}

void BM_Arena(benchmark::State& state) {
    const bool cast = state.range(0) != 0;
    UseWindow(540, 960);
    // Must follow UseWindow, which may have just replaced the window the recorder was installed
    // for. The renderer's frames fill `rec` by themselves from here on.
    Recording& rec = RecordEveryFrame();
    // Loaded once and shared by all runs, as the benchmark calls this function several times.
    static const LevelLayoutResult arena = LoadLevelLayout(app::FindAssetsDir() / "arena.json");
    if (!arena.ok()) {
        state.SkipWithError(arena.error.c_str());
        return;
    }
    // A folder of this process's own, so two benches running at once don't share saved data. It is
    // removed at the end, so the next run starts without any.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("render-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    Application::SetPersistentDataPath(data.string());
    Application::SetIsPlaying(true);
    // The same seed for each run, so that runs with and without the figures draw on the same
    // random numbers.
    Random::InitState(2);
    Random::SetDeterministic(true);
    // The tenth level: every obstacle takes part and the monster hunts.
    QVEngine::Scripts::Managers::DataManager::SetStartLevel(10);

    auto scene = std::make_unique<Scene>();
    scene->MakeCurrent();
    GameScene::Build(*scene, arena.layout);
    RenderSystem& renderer = scene->GetSystem<RenderSystem>();
    RenderBackend& gl = RenderBackend::Current();
    Autopilot pilot(2);
    // Lives for the whole run, so after the first few frames Prepare uploads only meshes and
    // textures that are new or have changed.
    BareLoop bare;
    const float dt = 1.0f / 60.0f;
    // Seconds of one frame as the program runs it; the figures are hidden after it, untimed.
    // The processor time of all the program's threads (llvmpipe's included) as well: on a shared
    // machine it moves less with the load than the frame rate does.
    double cpu = 0;
    // Like `cpu`, written anew by each call of `frame`: it describes the last frame only and has
    // to be read before the next.
    long allocs = 0;
    auto frame = [&] {
        ShowLaserBeam();
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = ProcessSeconds();
        const long a0 = bench::HeapAllocations();
        g_window->PollEvents(scene.get());
        pilot.Act(dt);
        scene->RunFrame(dt);
        gl.Finish();
        // The clock stops here, before the processor time is read and the figures are hidden, so
        // neither is part of the frame's time.
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu = ProcessSeconds() - c0;
        allocs = bench::HeapAllocations() - a0;
        // Repeated after each frame, because models can be created while the game runs.
        if (!cast) HideFigures(*scene);
        return took;
    };
    // A frame counts when the game is in progress and at least two passes were drawn, the screen's
    // and a live camera's. It judges the frame just run, so it is asked after `frame` and not
    // before.
    auto inPlay = [&] {
        const auto* gm = QVEngine::Scripts::Managers::GameManager::Existing();
        return gm && gm->CurrentState && gm->CurrentState->GetName() == "GameInProgress" &&
               renderer.LastStats().passes >= 2;
    };

    // Frames of the game and bare frames of what it drew take turns, so both see the same load.
    double seconds = 0, bareSeconds = 0, cpuSeconds = 0, bareCpu = 0;
    long frames = 0, drawCalls = 0, triangles = 0, skipped = 0, allocations = 0, bareAllocations = 0,
         figures = 0;
    for (auto _ : state) {
        // Frames off play (screens, album, between cameras) are not counted.
        double took = frame();
        // Plays on until a frame qualifies; `took` then belongs to that frame alone. `skipped`
        // adds up over the whole run, so the 100000 limits the total and keeps a game that never
        // gets into play from looping for ever. Past it, frames are counted as they come.
        while (!inPlay() && skipped < 100000) {
            ++skipped;
            took = frame();
        }
        // Skipped frames are not reported, so the minimum time is reached with frames of play
        // only.
        state.SetIterationTime(took);
        seconds += took;
        cpuSeconds += cpu;
        allocations += allocs;
        ++frames;
        drawCalls += renderer.LastStats().drawCalls;
        triangles += static_cast<long>(renderer.LastStats().triangles);
        figures += FiguresShown(*scene);
        // The recording still holds the frame just timed, as no other has begun. The uploads and
        // matrix work happen here, ahead of the bare loop's clock.
        bare.Prepare(rec);
        const auto b0 = std::chrono::steady_clock::now();
        const double bc0 = ProcessSeconds();
        const long ba0 = bench::HeapAllocations();
        bare.Frame();
        bareAllocations += bench::HeapAllocations() - ba0;
        bareCpu += ProcessSeconds() - bc0;
        bareSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - b0).count();
    }
    const double n = static_cast<double>(frames);
    state.counters["fps"] = n / seconds;
    state.counters["bare_fps"] = n / bareSeconds;
    // The same as fps divided by bare_fps, since both share the frame count: 8 seconds against 4
    // bare ones give 0.5.
    state.counters["fps_vs_bare"] = bareSeconds / seconds;
    // Milliseconds a frame: 6 processor seconds over 300 frames give 20. With several rendering
    // threads this can be more than the frame took by the clock.
    state.counters["cpu_ms"] = cpuSeconds / n * 1000;
    state.counters["bare_cpu_ms"] = bareCpu / n * 1000;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    // Mesa's own, for the same draw calls: its vertex pipeline takes storage from the heap for each.
    state.counters["bare_allocs_per_frame"] = static_cast<double>(bareAllocations) / n;
    state.counters["draw_calls"] = static_cast<double>(drawCalls) / n;
    state.counters["triangles"] = static_cast<double>(triangles) / n;
    state.counters["figures"] = static_cast<double>(figures) / n;
    state.SetLabel(cast ? "six runners and the monster" : "the figures hidden");
    // The scene hears of the quit while its objects still exist, then goes, and only then is the
    // data folder deleted, so nothing written on the way out is left behind.
    scene->SendApplicationQuit();
    scene.reset();
    std::error_code ec;
    // The overload with an error code doesn't throw, so a folder that can't be removed doesn't end
    // the bench.
    std::filesystem::remove_all(data, ec);
}
// Both runs ask for the same window size, so the second reuses the window and the recorder of the
// first.
BENCHMARK(BM_Arena)
    ->ArgName("cast")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(8.0);

// Has to run before SDL and the GL driver start, as they read these variables then. The last
// argument of 0 keeps a value that is already set, so the caller's environment wins.
void PrepareProcess() {
    // Mesa's software renderer, in a window of its own when there is a display, else off screen.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY is treated like a missing one.
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* threads = std::getenv("LP_NUM_THREADS");
    // Written into the report's header, so results taken with different thread counts can be told
    // apart.
    benchmark::AddCustomContext("LP_NUM_THREADS", threads ? threads : "(Mesa's default)");
}

// The window goes before the process ends, while SDL and the GL driver are still there.
const bench::ProcessHooks g_hooks(PrepareProcess, [] { g_window.reset(); });
} // namespace
