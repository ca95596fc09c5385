// Frames per second of the sandbox at 960 x 540 under Mesa's software renderer, with and without
// the camera that draws into the in-scene screen's texture (`fps`), against a bare OpenGL loop that
// draws the same triangles into the same targets with everything prepared up front (`bare_fps`);
// `fps_vs_bare` is their ratio. Each frame ends with glFinish so that the GPU's work is counted.
// Run it once with LP_NUM_THREADS=1 and once with LP_NUM_THREADS=2 for llvmpipe's thread counts.

#include "app/SandboxScene.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/platform/Window.h"
#include "host/render/Material.h"
#include "host/render/Mesh.h"
#include "host/render/RenderBackend.h"
#include "host/render/RenderSystem.h"
#include "host/render/RenderTexture.h"
#include "host/ui/UiDrawList.h"

#include <GL/glcorearb.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace host;

namespace {
constexpr int Width = 960, Height = 540;

struct BareVertex {
    float x, y, z, nx, ny, nz, u, v, r, g, b, a;
};
struct BarePass {
    bool toTexture = false;
    int width = 0, height = 0;
    Color clear;
    Matrix4x4 viewProjection;
    std::vector<BareVertex> vertices;
};
struct Recording {
    bool on = false;
    std::vector<BarePass> passes;
    std::vector<UiVertex> ui;
};

// Passes everything to the real backend; on the frame it records, it also keeps the triangles
// in world space for the bare loop.
class RecordingBackend final : public RenderBackend {
public:
    RecordingBackend(RenderBackend& inner, Recording& rec) : _inner(inner), _rec(rec) {}
    void BeginFrame(int w, int h, int s) override { _inner.BeginFrame(w, h, s); }
    void DrawPass(const CameraPass& p) override {
        if (_rec.on) Record(p);
        _inner.DrawPass(p);
    }
    void DrawUi(const UiDrawList& list) override {
        if (_rec.on) _rec.ui = list.Vertices();
        _inner.DrawUi(list);
    }
    bool ReadScreen(int& w, int& h, std::vector<uint8_t>& px) override { return _inner.ReadScreen(w, h, px); }
    void EndFrame() override { _inner.EndFrame(); }
    void Finish() override { _inner.Finish(); }
    bool DrawsPixels() const override { return true; }
    const char* Name() const override { return "recording"; }
    void ReleaseMesh(uint64_t id) override { _inner.ReleaseMesh(id); }
    void ReleaseTexture(uint64_t id) override { _inner.ReleaseTexture(id); }

private:
    void Record(const CameraPass& p) {
        BarePass bare;
        bare.toTexture = p.target != nullptr;
        bare.width = p.width;
        bare.height = p.height;
        bare.clear = p.background;
        bare.viewProjection = p.projection * p.view;
        for (const auto* list : {p.opaque, p.transparent})
            for (const DrawItem& d : *list) {
                Color c = d.material->GetColor();
                const auto& v = d.mesh->Vertices();
                const auto& n = d.mesh->Normals();
                const auto& uv = d.mesh->Uvs();
                for (int i : d.mesh->Triangles()) {
                    Vector3 w = d.model.MultiplyPoint3x4(v[i]);
                    Vector3 nn = d.model.MultiplyVector(i < static_cast<int>(n.size()) ? n[i] : Vector3::up()).Normalized();
                    Vector2 t = i < static_cast<int>(uv.size()) ? uv[i] : Vector2::zero();
                    bare.vertices.push_back({w.x, w.y, w.z, nn.x, nn.y, nn.z, t.x, t.y, c.r, c.g, c.b, c.a});
                }
            }
        _rec.passes.push_back(std::move(bare));
    }
    RenderBackend& _inner;
    Recording& _rec;
};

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
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                                                         \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                                             \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                             \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                                       \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                                       \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                                       \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                     \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                             \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                                                       \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                                                     \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                                                     \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                                                       \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                                                 \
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
    X(PFNGLBLENDFUNCPROC, BlendFunc)                                                                         \
    X(PFNGLFINISHPROC, Finish)

struct BareGl {
#define DECLARE(t, n) t n = nullptr;
    BARE_GL(DECLARE)
#undef DECLARE
    void Load() {
#define LOAD(t, n) n = reinterpret_cast<t>(SDL_GL_GetProcAddress("gl" #n));
        BARE_GL(LOAD)
#undef LOAD
    }
};

const char* BareVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vNormal; out vec2 vUv; out vec4 vColor;
void main() { vNormal = aNormal; vUv = aUv; vColor = aColor; gl_Position = uViewProjection * vec4(aPosition, 1.0); }
)";
const char* BareFragmentShader = R"(#version 330 core
in vec3 vNormal; in vec2 vUv; in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    float d = max(dot(normalize(vNormal), vec3(0.4, 0.8, 0.3)), 0.0);
    fragColor = vec4(vColor.rgb * texture(uTex, vUv).rgb * (0.4 + d), vColor.a);
}
)";
const char* BareUiVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv; out vec4 vColor;
void main() { vUv = aUv; vColor = aColor; gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0); }
)";
const char* BareUiFragmentShader = R"(#version 330 core
in vec2 vUv; in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// The recorded frame, prepared once: one buffer a pass, the texture target made, the shaders built.
class BareLoop {
public:
    BareLoop(const Recording& rec) : _rec(rec) {
        gl.Load();
        _scene = Program(BareVertexShader, BareFragmentShader);
        _ui = Program(BareUiVertexShader, BareUiFragmentShader);
        uint8_t white[4] = {255, 255, 255, 255};
        gl.GenTextures(1, &_white);
        gl.BindTexture(GL_TEXTURE_2D, _white);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.GenTextures(1, &_targetTexture);
        gl.BindTexture(GL_TEXTURE_2D, _targetTexture);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 960, 540, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.GenFramebuffers(1, &_fbo);
        gl.BindFramebuffer(GL_FRAMEBUFFER, _fbo);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _targetTexture, 0);
        GLuint depth = 0;
        gl.GenRenderbuffers(1, &depth);
        gl.BindRenderbuffer(GL_RENDERBUFFER, depth);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 960, 540);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        for (const BarePass& p : rec.passes) {
            GLuint vao = 0, vbo = 0;
            gl.GenVertexArrays(1, &vao);
            gl.GenBuffers(1, &vbo);
            gl.BindVertexArray(vao);
            gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
            gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.vertices.size() * sizeof(BareVertex)), p.vertices.data(), GL_STATIC_DRAW);
            const GLsizei stride = sizeof(BareVertex);
            gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
            gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
            gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
            gl.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(32));
            for (GLuint i = 0; i < 4; ++i)
                gl.EnableVertexAttribArray(i);
            _vaos.push_back(vao);
        }
        gl.GenVertexArrays(1, &_uiVao);
        GLuint vbo = 0;
        gl.GenBuffers(1, &vbo);
        gl.BindVertexArray(_uiVao);
        gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(rec.ui.size() * sizeof(UiVertex)), rec.ui.data(), GL_STATIC_DRAW);
        gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
        gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(8));
        gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), reinterpret_cast<void*>(16));
        for (GLuint i = 0; i < 3; ++i)
            gl.EnableVertexAttribArray(i);
        gl.BindVertexArray(0);
    }

    void Frame() {
        gl.UseProgram(_scene);
        gl.Enable(GL_DEPTH_TEST);
        gl.Disable(GL_BLEND);
        GLint vp = gl.GetUniformLocation(_scene, "uViewProjection");
        for (size_t i = 0; i < _rec.passes.size(); ++i) {
            const BarePass& p = _rec.passes[i];
            gl.BindFramebuffer(GL_FRAMEBUFFER, p.toTexture ? _fbo : 0);
            gl.Viewport(0, 0, p.width, p.height);
            gl.ClearColor(p.clear.r, p.clear.g, p.clear.b, 1);
            gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            gl.UniformMatrix4fv(vp, 1, GL_FALSE, p.viewProjection.Data());
            // The screen pass samples the picture of the texture pass, as the in-scene screen does.
            gl.BindTexture(GL_TEXTURE_2D, p.toTexture ? _white : _targetTexture);
            gl.BindVertexArray(_vaos[i]);
            gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(p.vertices.size()));
        }
        gl.Disable(GL_DEPTH_TEST);
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.UseProgram(_ui);
        gl.Uniform2f(gl.GetUniformLocation(_ui, "uScreen"), Width, Height);
        gl.BindTexture(GL_TEXTURE_2D, _white);
        gl.BindVertexArray(_uiVao);
        gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_rec.ui.size()));
        gl.BindVertexArray(0);
        gl.Finish();
    }

private:
    GLuint Program(const char* vs, const char* fs) {
        GLuint p = gl.CreateProgram();
        for (auto [type, src] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
            GLuint s = gl.CreateShader(type);
            gl.ShaderSource(s, 1, &src, nullptr);
            gl.CompileShader(s);
            gl.AttachShader(p, s);
        }
        gl.LinkProgram(p);
        return p;
    }
    BareGl gl;
    const Recording& _rec;
    GLuint _scene = 0, _ui = 0, _white = 0, _targetTexture = 0, _fbo = 0, _uiVao = 0;
    std::vector<GLuint> _vaos;
};

void BM_Sandbox(benchmark::State& state) {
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
    gl.Finish();

    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    for (auto _ : state) {
        scene->RunFrame(dt);
        gl.Finish();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const auto frames = state.iterations();

    // The last frame once more through a recorder, then the bare loop for as many frames.
    Recording rec;
    RecordingBackend recorder(gl, rec);
    rec.on = true;
    renderer.RenderWith(recorder);
    rec.on = false;
    gl.Finish();
    BareLoop bare(rec);
    bare.Frame();
    auto bareStart = Clock::now();
    for (benchmark::IterationCount i = 0; i < frames; ++i)
        bare.Frame();
    const double bareSeconds = std::chrono::duration<double>(Clock::now() - bareStart).count();

    const double fps = static_cast<double>(frames) / seconds;
    const double bareFps = static_cast<double>(frames) / bareSeconds;
    size_t triangles = 0;
    for (const BarePass& p : rec.passes)
        triangles += p.vertices.size() / 3;
    state.counters["fps"] = fps;
    state.counters["bare_fps"] = bareFps;
    state.counters["fps_vs_bare"] = fps / bareFps;
    state.counters["passes"] = static_cast<double>(rec.passes.size());
    state.counters["triangles"] = static_cast<double>(triangles + rec.ui.size() / 3);
    state.SetLabel(sceneCamera ? "with the render-texture camera" : "without the render-texture camera");
    scene.reset();
}
BENCHMARK(BM_Sandbox)->ArgName("scene_camera")->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
} // namespace

int main(int argc, char** argv) {
    // Mesa's software renderer, in a window of its own when there is a display, else off screen.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Window window;
    WindowOptions wo;
    wo.width = Width;
    wo.height = Height;
    wo.vsync = false;
    wo.hidden = true;
    std::string error;
    if (!window.Open(wo, error)) {
        std::fprintf(stderr, "render bench: %s\n", error.c_str());
        return 1;
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    benchmark::AddCustomContext("LP_NUM_THREADS", threads ? threads : "(Mesa's default)");
    benchmark::AddCustomContext("size", std::to_string(Width) + "x" + std::to_string(Height));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
