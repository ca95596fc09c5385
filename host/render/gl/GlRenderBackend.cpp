/*
 * Draws camera passes and the overlay with OpenGL or OpenGL ES, through function pointers fetched
 * by a loader. A frame runs from BeginFrame through the passes and the overlay to EndFrame, with
 * the context current throughout. Meshes and textures are uploaded when a draw first needs them
 * and again when their version moves, and stay cached by Id until released. Several members mirror
 * OpenGL's own state (framebuffer, program, culling, winding) to skip repeated calls, so a new
 * direct call to OpenGL has to keep them in step.
 */
#include "host/render/gl/GlRenderBackend.h"

#include "host/render/gl/GlShaders.h"

#include "host/render/Material.h"
#include "host/render/Mesh.h"
#include "host/render/OverlayDrawList.h"
#include "host/render/PrimitiveMesh.h"
#include "host/render/RenderTexture.h"
#include "host/render/Texture.h"

#include <GL/glcorearb.h>

#include <cstddef>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace host {

namespace {

// The one list of OpenGL functions the backend calls, as pairs of pointer type and name without
// the gl prefix. GlFunctions expands it twice, to declare the pointers and to load them, so a
// function added here gets both. Loading treats every entry as required.
#define SR_GL_FUNCTIONS(X)                                                                                   \
    X(PFNGLGETSTRINGPROC, GetString)                                                                         \
    X(PFNGLGETERRORPROC, GetError)                                                                           \
    X(PFNGLVIEWPORTPROC, Viewport)                                                                           \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                                                       \
    X(PFNGLCLEARPROC, Clear)                                                                                 \
    X(PFNGLENABLEPROC, Enable)                                                                               \
    X(PFNGLDISABLEPROC, Disable)                                                                             \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                                                         \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                                                         \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                                         \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                                                                 \
    X(PFNGLFRONTFACEPROC, FrontFace)                                                                         \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                                   \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                                   \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                                 \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                                     \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                           \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                                                   \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                                 \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                                   \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                     \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                                   \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                                         \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                                                 \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                       \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                       \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                                                         \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                                                         \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                                                         \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                                                         \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                                                         \
    X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv)                                                           \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                                           \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                                             \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                             \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                                       \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                                       \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                                       \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                                       \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                                                 \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                     \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                             \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                                                   \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                                                       \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                                                     \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                                                     \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                                                       \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                                                 \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                                                 \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                                               \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                                                 \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                                                     \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                                             \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                                             \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                                                   \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)                                             \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                                               \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                                                       \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                                                           \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                                                           \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                                                     \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                                                     \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                                                       \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                                                             \
    X(PFNGLFINISHPROC, Finish)

// Each entry becomes a member with the bare name, so in a call such as gl.Clear(...) the gl is the
// backend's instance of this struct, not a namespace.
struct GlFunctions {
#define SR_GL_DECLARE(type, name) type name = nullptr;
    SR_GL_FUNCTIONS(SR_GL_DECLARE)
#undef SR_GL_DECLARE

    bool Load(GlProcLoader loader, std::string& error) {
// For the entry Clear this asks the loader for "glClear" and casts the answer to PFNGLCLEARPROC.
// The first null answer ends the loading with that name in error; the entries after it keep their
// null pointers.
#define SR_GL_LOAD(type, name)                                                                               \
    name = reinterpret_cast<type>(loader("gl" #name));                                                       \
    if (!name) {                                                                                             \
        error = "the OpenGL function gl" #name " is missing";                                                \
        return false;                                                                                        \
    }
        SR_GL_FUNCTIONS(SR_GL_LOAD)
#undef SR_GL_LOAD
        return true;
    }
};

// vao 0 means that nothing has been made yet; version is the Mesh version the buffers hold.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint64_t version = 0;
};

// Serves both uploaded images and render targets. An uploaded Texture2D leaves framebuffer and
// depth at 0; a render target leaves version and filter at 0. Version 0 never matches a Texture2D,
// whose count starts at 1, so its first use uploads.
struct GpuTexture {
    GLuint texture = 0;
    GLuint framebuffer = 0, depth = 0;
    uint64_t version = 0;
    int width = 0, height = 0;
    GLint filter = 0; // the sampling set on it, 0 for none yet
};

// Start fills this by position from a list of names, so the order of the fields and of that list
// must change together. A uniform the linked program does not use has location -1, which OpenGL
// ignores when a value is set.
struct SceneUniforms {
    GLint model, viewProjection, normalMatrix, time, color, emission, mainTex, emissionMap, lightDir,
        lightColor, ambient, eye, forward, curveStrength;
};

// The scene shader built for one kind of surface, and the pass its pass-wide values were set for.
struct SceneProgram {
    GLuint id = 0;
    SceneUniforms u{};
    // Compared with _passSerial; 0 is older than any pass, as the first one gets number 1.
    uint64_t pass = 0;
};

// The kinds of the scene shader (host/render/gl/GlShaders.h).
int KindOf(MaterialKind kind) {
    switch (kind) {
    case MaterialKind::Lit:
        return 0;
    case MaterialKind::Unlit:
        return 1;
    case MaterialKind::Transparent:
        return 2;
    case MaterialKind::Water:
        return 3;
    }
    // Only a value outside the cases above gets here; it is drawn as Lit.
    return 0;
}

class GlRenderBackend final : public RenderBackend {
public:
    // Builds what does not depend on a scene: the shader programs, the two single-pixel textures
    // and the overlay's vertex layout. Needs a current context. The game's own meshes and textures
    // follow when they are first drawn.
    bool Start(GlProcLoader loader, std::string& error) {
        if (!gl.Load(loader, error)) return false;
        const char* version = reinterpret_cast<const char*>(gl.GetString(GL_VERSION));
        if (!version) {
            error = "no OpenGL context is current";
            return false;
        }
        // OpenGL ES names itself in its version string. The answer picks the shader header and
        // what Name reports.
        _es = std::strstr(version, "OpenGL ES") != nullptr;
        const char* header = glsl::Header(_es);
        for (int variant = 0; variant < glsl::SceneVariants; ++variant) {
            SceneProgram& p = _scene[variant];
            p.id = Program(glsl::SceneHeader(_es, variant).c_str(), glsl::SceneVertex, glsl::SceneFragment,
                           error);
            if (!p.id) return false;
            auto u = [&](const char* name) { return gl.GetUniformLocation(p.id, name); };
            p.u = {u("uModel"),    u("uViewProjection"), u("uNormalMatrix"), u("uTime"),
                   u("uColor"),    u("uEmission"),       u("uMainTex"),      u("uEmissionMap"),
                   u("uLightDir"), u("uLightColor"),     u("uAmbient"),      u("uEye"),
                   u("uForward"),  u("uCurveStrength")};
            gl.UseProgram(p.id);
            // A sampler's unit is kept by the program, so setting it once is enough: 0 for the
            // main texture and 1 for the emission map, the units Draw binds to.
            gl.Uniform1i(p.u.mainTex, 0);
            gl.Uniform1i(p.u.emissionMap, 1);
        }
        _overlay = Program(header, glsl::OverlayVertex, glsl::OverlayFragment, error);
        if (!_overlay) return false;
        gl.UseProgram(_overlay);
        gl.Uniform1i(gl.GetUniformLocation(_overlay, "uTex"), 0);
        _overlayScreen = gl.GetUniformLocation(_overlay, "uScreen");

        _white = SolidTexture(255);
        _black = SolidTexture(0);
        gl.GenVertexArrays(1, &_overlayVao);
        gl.GenBuffers(1, &_overlayVbo);
        gl.BindVertexArray(_overlayVao);
        // VertexAttribPointer records the buffer bound at this moment in the vertex array.
        // DrawOverlay refills this same buffer, so the layout set here holds for every frame.
        gl.BindBuffer(GL_ARRAY_BUFFER, _overlayVbo);
        const GLsizei stride = sizeof(OverlayVertex);
        gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<void*>(offsetof(OverlayVertex, position)));
        gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
        // Four normalised bytes: 255 reaches the shader as 1.0 and 51 as 0.2.
        gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                               reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
        for (GLuint i = 0; i < 3; ++i)
            gl.EnableVertexAttribArray(i);
        gl.BindVertexArray(0);
        _blobQuad = PrimitiveMesh::Get(PrimitiveType::Quad);
        // Counted in floats, at 8 a vertex: room for 512 vertices before MeshFor has to grow it.
        _scratch.reserve(4096);
        return true;
    }

    // Needs Start's context to be current, because the deletions go to whichever context is
    // current.
    ~GlRenderBackend() override {
        for (auto& [id, m] : _meshes)
            FreeMesh(m);
        for (auto& [id, t] : _textures)
            FreeTexture(t);
        FreeTexture(_screenTarget);
        gl.DeleteTextures(1, &_white);
        gl.DeleteTextures(1, &_black);
        gl.DeleteBuffers(1, &_overlayVbo);
        gl.DeleteVertexArrays(1, &_overlayVao);
        for (SceneProgram& p : _scene)
            gl.DeleteProgram(p.id);
        gl.DeleteProgram(_overlay);
    }

    const char* Name() const override { return _es ? "OpenGL ES" : "OpenGL"; }
    bool DrawsPixels() const override { return true; }
    void Finish() override { gl.Finish(); }

    // Chooses what stands for the screen in this frame. At scale 1 it is framebuffer 0, the
    // window's own; at scale 2 a 540 x 960 screen is drawn into a 1080 x 1920 target, which
    // EndFrame shrinks onto the window. The target is kept for later frames of the same size.
    void BeginFrame(int screenWidth, int screenHeight, int scale) override {
        _screenWidth = screenWidth;
        _screenHeight = screenHeight;
        _scale = scale;
        if (scale > 1) {
            EnsureTarget(_screenTarget, screenWidth * scale, screenHeight * scale, 24);
            _screenFbo = _screenTarget.framebuffer;
        } else {
            _screenFbo = 0;
        }
        // Cleared with the first thing drawn on it: a camera that clears it anyway spares a clear
        // of every pixel, which a software rasteriser pays for.
        _screenCleared = false;
    }

    // Black, as at the start of every frame, unless a pass cleared it already.
    void ClearScreen() {
        // BeginFrame lowers the flag and the first call or screen pass raises it, so a later call
        // leaves what is already drawn alone.
        if (_screenCleared) return;
        _screenCleared = true;
        BindTarget(_screenFbo);
        gl.Viewport(0, 0, _screenWidth * _scale, _screenHeight * _scale);
        // glClear obeys the depth mask, so writing must be on for the depth to be cleared.
        gl.DepthMask(GL_TRUE);
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Draws in three stages: opaque items with depth writes, then the blobs, then the transparent
    // items, the last two blended and only tested against depth. The order within each list is
    // taken as given. The pass need only live as long as the call, as _pass is dropped at the end.
    void DrawPass(const CameraPass& pass) override {
        uint64_t targetId = 0;
        if (pass.target) {
            // Making the target binds its framebuffer for a moment and then returns to the old
            // one, so this comes before the lasting bind.
            GpuTexture& t = RenderTarget(*pass.target);
            BindTarget(t.framebuffer);
            gl.Viewport(0, 0, t.width, t.height);
            targetId = pass.target->Id();
        } else {
            // A pass that keeps the colour needs the frame's black beneath it, or it would draw
            // over whatever the framebuffer held. One that clears the colour skips this, and
            // raising the flag stops a later ClearScreen from wiping its picture.
            if (!pass.clearColor) ClearScreen();
            _screenCleared = true;
            BindTarget(_screenFbo);
            gl.Viewport(0, 0, _screenWidth * _scale, _screenHeight * _scale);
        }
        // TextureFor compares with this to keep a pass from sampling its own target; 0 stands for
        // the screen.
        _currentTarget = targetId;
        gl.DepthMask(GL_TRUE);
        if (pass.clearColor) {
            gl.ClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
            gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            // Depth goes even when the colour stays, so this camera's objects are drawn over those
            // of earlier cameras instead of being hidden by them.
            gl.Clear(GL_DEPTH_BUFFER_BIT);
        }
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(GL_LEQUAL);
        gl.Disable(GL_CULL_FACE);
        // Set along with the direct call above, because SetCulling skips its call when the flag
        // already matches.
        _culling = false;
        gl.Disable(GL_BLEND);
        _pass = &pass;
        _passViewProjection = pass.projection * pass.view;
        // The new number makes the pass stored in each program stale, so UseProgram sets the
        // camera and light values again on first use.
        ++_passSerial;
        // DrawOverlay switches programs without updating _program, and a material may have changed
        // since the last pass. Forgetting both makes the first Draw set everything.
        _program = nullptr;
        _boundMaterial = nullptr;

        if (pass.opaque)
            for (const DrawItem& d : *pass.opaque)
                Draw(d);

        gl.Enable(GL_BLEND);
        // Colour is mixed by source alpha. Alpha has its own factors so that an opaque target
        // stays opaque: 0.5 drawn over 1 gives 0.5 + 0.5 * 1 = 1, where the colour factors would
        // give 0.25 + 0.5 = 0.75.
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Depth is still tested, so solid things hide what lies behind them, but blended things
        // write none and so do not cut each other out.
        gl.DepthMask(GL_FALSE);
        if (pass.blobs && !pass.blobs->empty()) {
            // Pulled towards the camera so that the disc never fights the floor it lies on.
            gl.Enable(GL_POLYGON_OFFSET_FILL);
            gl.PolygonOffset(-1, -4);
            UseProgram(glsl::SceneVariant(glsl::BlobKind, false, false));
            // The blobs change the program without a material. Were the first transparent item to
            // share the last opaque item's material, Draw would otherwise take it as bound and
            // keep the blob program.
            _boundMaterial = nullptr;
            const Quaternion flat = Quaternion::Euler(90, 0, 0);
            for (const BlobItem& b : *pass.blobs) {
                // The quad is turned to lie level and scaled by the diameter: radius 0.6 gives a
                // scale of 1.2 both ways.
                Matrix4x4 m = Matrix4x4::TRS(b.position, flat, {b.radius * 2, b.radius * 2, 1});
                gl.Uniform4f(_program->u.color, 0, 0, 0, b.opacity);
                DrawMesh(*_blobQuad, m);
            }
            gl.Disable(GL_POLYGON_OFFSET_FILL);
        }
        if (pass.transparent)
            for (const DrawItem& d : *pass.transparent)
                Draw(d);
        // glClear obeys this mask and EnsureTarget does not set it, so between passes it stays on.
        gl.DepthMask(GL_TRUE);
        gl.Disable(GL_BLEND);
        SetCulling(false);
        // With no pass running, the overlay can sample the texture that was just drawn into.
        _currentTarget = 0;
        _pass = nullptr;
    }

    // Draws the batches in list order, without depth, over what the passes left. An empty list
    // returns before any state changes; the black of an untouched screen is then left to
    // ReadScreen or EndFrame.
    void DrawOverlay(const OverlayDrawList& list) override {
        if (list.Empty()) return;
        ClearScreen();
        BindTarget(_screenFbo);
        gl.Viewport(0, 0, _screenWidth * _scale, _screenHeight * _scale);
        gl.Disable(GL_DEPTH_TEST);
        gl.Enable(GL_BLEND);
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl.UseProgram(_overlay);
        // The size of the list's own coordinates, not of the framebuffer: at scale 2 the viewport
        // grows while the list's numbers stay as they are. Held at 1 or more, so the shader is
        // never given a size of 0.
        gl.Uniform2f(_overlayScreen, static_cast<float>(std::max(1, list.Width())),
                     static_cast<float>(std::max(1, list.Height())));
        gl.BindVertexArray(_overlayVao);
        gl.BindBuffer(GL_ARRAY_BUFFER, _overlayVbo);
        const auto& v = list.Vertices();
        // A fresh store each frame lets the driver keep drawing last frame's while this one fills.
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(OverlayVertex)), v.data(),
                      GL_STREAM_DRAW);
        gl.ActiveTexture(GL_TEXTURE0);
        for (const OverlayBatch& b : list.Batches()) {
            gl.BindTexture(GL_TEXTURE_2D, b.texture ? TextureFor(*b.texture) : _white);
            gl.DrawArrays(GL_TRIANGLES, static_cast<GLint>(b.firstVertex),
                          static_cast<GLsizei>(b.vertexCount));
        }
        gl.BindVertexArray(0);
        gl.Disable(GL_BLEND);
        gl.Enable(GL_DEPTH_TEST);
    }

    // Reads the framebuffer that stands for the screen, at its scaled size: 540 x 960 at scale 2
    // gives 1080 x 1920 and 8,294,400 bytes, rows from the bottom up. False before the first
    // BeginFrame, when the size is still 0.
    bool ReadScreen(int& width, int& height, std::vector<uint8_t>& rgba) override {
        width = _screenWidth * _scale;
        height = _screenHeight * _scale;
        if (width <= 0 || height <= 0) return false;
        ClearScreen();
        rgba.resize(static_cast<size_t>(width) * height * 4);
        BindTarget(_screenFbo);
        gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // What is on the screen is opaque, whatever alpha the framebuffer kept.
        for (size_t i = 3; i < rgba.size(); i += 4)
            rgba[i] = 255;
        return gl.GetError() == GL_NO_ERROR;
    }

    // Works only for a texture this backend has made a framebuffer for; one that no pass has drawn
    // and no draw has sampled gives false. The earlier binding is put back, so a read in the
    // middle of a frame does not redirect later drawing.
    bool ReadTexture(const RenderTexture& texture, int& width, int& height,
                     std::vector<uint8_t>& rgba) override {
        auto it = _textures.find(texture.Id());
        if (it == _textures.end() || !it->second.framebuffer) return false;
        width = it->second.width;
        height = it->second.height;
        if (width <= 0 || height <= 0) return false;
        rgba.resize(static_cast<size_t>(width) * height * 4);
        const GLuint previous = _boundFbo;
        BindTarget(it->second.framebuffer);
        gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        BindTarget(previous);
        for (size_t i = 3; i < rgba.size(); i += 4)
            rgba[i] = 255;
        return gl.GetError() == GL_NO_ERROR;
    }

    void EndFrame() override {
        // A frame in which nothing was drawn still shows black.
        ClearScreen();
        if (_screenFbo != 0) {
            // The two sides are bound apart for the copy from the scaled target to the window, and
            // linear filtering shrinks the picture. Only colour is copied; OpenGL does not allow
            // linear filtering for depth.
            gl.BindFramebuffer(GL_READ_FRAMEBUFFER, _screenFbo);
            gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            gl.BlitFramebuffer(0, 0, _screenWidth * _scale, _screenHeight * _scale, 0, 0, _screenWidth,
                               _screenHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        }
        // Joins both sides on the window again and brings _boundFbo in line with the direct binds
        // above.
        BindTarget(0);
    }

    void ReleaseMesh(uint64_t id) override {
        auto it = _meshes.find(id);
        // A mesh that was never drawn has no entry, so there is nothing to free.
        if (it == _meshes.end()) return;
        FreeMesh(it->second);
        _meshes.erase(it);
    }

    void ReleaseTexture(uint64_t id) override {
        auto it = _textures.find(id);
        if (it == _textures.end()) return;
        FreeTexture(it->second);
        _textures.erase(it);
    }

private:
    // Records the binding that EnsureTarget and ReadTexture return to. A direct bind elsewhere has
    // to be undone or followed by a call to this.
    void BindTarget(GLuint framebuffer) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        _boundFbo = framebuffer;
    }

    // OpenGL joins the two strings in order, so the header's lines come before the body. On
    // failure gives 0 and puts the log in error, cut to fit 1024 characters.
    GLuint Compile(GLenum type, const char* header, const char* body, std::string& error) {
        GLuint s = gl.CreateShader(type);
        const char* sources[2] = {header, body};
        gl.ShaderSource(s, 2, sources, nullptr);
        gl.CompileShader(s);
        GLint ok = 0;
        gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            gl.GetShaderInfoLog(s, sizeof log, nullptr, log);
            error = std::string("a shader did not compile: ") + log;
            gl.DeleteShader(s);
            return 0;
        }
        return s;
    }

    GLuint Program(const char* header, const char* vertex, const char* fragment, std::string& error) {
        GLuint vs = Compile(GL_VERTEX_SHADER, header, vertex, error);
        if (!vs) return 0;
        GLuint fs = Compile(GL_FRAGMENT_SHADER, header, fragment, error);
        if (!fs) {
            gl.DeleteShader(vs);
            return 0;
        }
        GLuint p = gl.CreateProgram();
        gl.AttachShader(p, vs);
        gl.AttachShader(p, fs);
        gl.LinkProgram(p);
        // Deleting an attached shader only marks it; OpenGL frees it together with the program, so
        // the link below is not affected.
        gl.DeleteShader(vs);
        gl.DeleteShader(fs);
        GLint ok = 0;
        gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            gl.GetProgramInfoLog(p, sizeof log, nullptr, log);
            error = std::string("a shader program did not link: ") + log;
            gl.DeleteProgram(p);
            return 0;
        }
        return p;
    }

    // One opaque pixel with the same value in red, green and blue. The filter has to be set,
    // because OpenGL's default for minification expects mipmaps and this texture has none.
    GLuint SolidTexture(uint8_t value) {
        GLuint t = 0;
        gl.GenTextures(1, &t);
        gl.BindTexture(GL_TEXTURE_2D, t);
        const uint8_t px[4] = {value, value, value, 255};
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return t;
    }

    void FreeMesh(GpuMesh& m) {
        gl.DeleteBuffers(1, &m.vbo);
        gl.DeleteBuffers(1, &m.ibo);
        gl.DeleteVertexArrays(1, &m.vao);
        m = {};
    }

    void FreeTexture(GpuTexture& t) {
        if (t.framebuffer) gl.DeleteFramebuffers(1, &t.framebuffer);
        if (t.depth) gl.DeleteRenderbuffers(1, &t.depth);
        if (t.texture) gl.DeleteTextures(1, &t.texture);
        // Zeros mark the entry as unmade, so a later use builds it anew instead of using deleted
        // names.
        t = {};
    }

    // Colour texture, depth buffer and framebuffer of one size; made again when the size changes.
    void EnsureTarget(GpuTexture& t, int width, int height, int depthBits) {
        // Depth is not compared: a RenderTexture keeps its depth for life, and the screen target
        // is always asked for with 24 bits.
        if (t.framebuffer && t.width == width && t.height == height) return;
        FreeTexture(t);
        t.width = width;
        t.height = height;
        gl.GenTextures(1, &t.texture);
        gl.BindTexture(GL_TEXTURE_2D, t.texture);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.GenFramebuffers(1, &t.framebuffer);
        // Bound directly and not through BindTarget, so _boundFbo still names the caller's
        // framebuffer and the last line can return to it.
        gl.BindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
        // Without a depth buffer (0 bits) the depth test passes everything, so the order of
        // drawing alone decides what covers what.
        if (depthBits > 0) {
            GLenum format = depthBits <= 16
                                ? GL_DEPTH_COMPONENT16
                                : (depthBits <= 24 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT32F);
            gl.GenRenderbuffers(1, &t.depth);
            gl.BindRenderbuffer(GL_RENDERBUFFER, t.depth);
            gl.RenderbufferStorage(GL_RENDERBUFFER, format, width, height);
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        }
        // A texture no camera has drawn yet shows black, not whatever the memory held.
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT | (depthBits > 0 ? GL_DEPTH_BUFFER_BIT : 0));
        gl.BindFramebuffer(GL_FRAMEBUFFER, _boundFbo);
    }

    GpuTexture& RenderTarget(const RenderTexture& rt) {
        // A new id gets an empty entry, which EnsureTarget then fills. References into the map
        // survive its growth, so the caller may hold this one while other textures are added.
        GpuTexture& t = _textures[rt.Id()];
        EnsureTarget(t, rt.Width(), rt.Height(), rt.DepthBits());
        return t;
    }

    // Gives the OpenGL name to bind, uploading first if needed. An upload binds to the active
    // unit, so callers select their unit before calling. A render texture no camera has drawn is
    // made here; an image without pixels or of another kind shows white.
    GLuint TextureFor(const Texture& texture) {
        if (const auto* rt = dynamic_cast<const RenderTexture*>(&texture)) {
            // Sampling the texture being drawn into is undefined; it shows black for that pass.
            if (rt->Id() == _currentTarget) return _black;
            return RenderTarget(*rt).texture;
        }
        const auto* t2 = dynamic_cast<const Texture2D*>(&texture);
        if (!t2 || t2->Width() == 0 || t2->Height() == 0) return _white;
        GpuTexture& t = _textures[t2->Id()];
        // Nothing changed since the upload. The filter is looked at only past this line, so a
        // change of filterPoint alone shows after the next Apply.
        if (t.texture && t.version == t2->Version()) return t.texture;
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const GLint filter = t2->filterPoint ? GL_NEAREST : GL_LINEAR;
        if (t.texture && t.width == t2->Width() && t.height == t2->Height()) {
            // The same size (a text that changed its words, not its box): new pixels into the
            // storage the texture has, which the driver neither frees nor makes again.
            gl.BindTexture(GL_TEXTURE_2D, t.texture);
            gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE,
                             t2->Pixels().data());
        } else {
            if (!t.texture) gl.GenTextures(1, &t.texture);
            gl.BindTexture(GL_TEXTURE_2D, t.texture);
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2->Width(), t2->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                          t2->Pixels().data());
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            t.width = t2->Width();
            t.height = t2->Height();
            t.filter = 0;
        }
        // New storage arrives with filter 0 and so gets its filter set here, replacing OpenGL's
        // default that expects mipmaps.
        if (t.filter != filter) {
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            t.filter = filter;
        }
        t.version = t2->Version();
        return t.texture;
    }

    // Gives the mesh's buffers, filled again when its version has moved. The vertex array and its
    // layout are made once; a changed mesh only gets new contents.
    GpuMesh& MeshFor(const Mesh& mesh) {
        GpuMesh& m = _meshes[mesh.Id()];
        if (m.vao && m.version == mesh.Version()) return m;
        if (!m.vao) {
            gl.GenVertexArrays(1, &m.vao);
            gl.GenBuffers(1, &m.vbo);
            gl.GenBuffers(1, &m.ibo);
            gl.BindVertexArray(m.vao);
            gl.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
            gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
            const GLsizei stride = 8 * sizeof(float);
            // Eight floats a vertex, 32 bytes: position at byte 0, normal at 12, texture
            // coordinates at 24. The loop that fills _scratch must keep this order.
            gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
            gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<void*>(3 * sizeof(float)));
            gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<void*>(6 * sizeof(float)));
            for (GLuint i = 0; i < 3; ++i)
                gl.EnableVertexAttribArray(i);
        } else {
            // The vertex array brings its index buffer along but not the array buffer binding,
            // which the upload below needs.
            gl.BindVertexArray(m.vao);
            gl.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
        }
        const auto& v = mesh.Vertices();
        const auto& n = mesh.Normals();
        const auto& uv = mesh.Uvs();
        _scratch.clear();
        for (size_t i = 0; i < v.size(); ++i) {
            // Missing entries are filled in, so a mesh with 4 vertices and 3 normals gets an
            // upward normal on the last; missing coordinates become 0, 0.
            Vector3 normal = i < n.size() ? n[i] : Vector3::up();
            Vector2 t = i < uv.size() ? uv[i] : Vector2::zero();
            _scratch.insert(_scratch.end(), {v[i].x, v[i].y, v[i].z, normal.x, normal.y, normal.z, t.x, t.y});
        }
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_scratch.size() * sizeof(float)),
                      _scratch.data(), GL_STATIC_DRAW);
        const auto& tris = mesh.Triangles();
        // Copied as 32-bit unsigned values, the type DrawElements is told to read.
        _indices.assign(tris.begin(), tris.end());
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_indices.size() * sizeof(uint32_t)),
                      _indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<GLsizei>(_indices.size());
        m.version = mesh.Version();
        return m;
    }

    // Makes the variant's program current, with this pass's values set on it once.
    void UseProgram(int variant) {
        // Works only within a pass, as it reads _pass. Uniforms stay with their program, so going
        // from variant 0 to 1 and back sets the pass's values once on each, and the return costs
        // only the switch.
        SceneProgram& p = _scene[variant];
        if (_program != &p) {
            gl.UseProgram(p.id);
            _program = &p;
        }
        if (p.pass == _passSerial) return;
        p.pass = _passSerial;
        const CameraPass& pass = *_pass;
        gl.UniformMatrix4fv(p.u.viewProjection, 1, GL_FALSE, _passViewProjection.Data());
        const Vector3 l = pass.light.direction;
        gl.Uniform3f(p.u.lightDir, l.x, l.y, l.z);
        gl.Uniform3f(p.u.lightColor, pass.light.color.r, pass.light.color.g, pass.light.color.b);
        gl.Uniform3f(p.u.ambient, pass.light.ambient.r, pass.light.ambient.g, pass.light.ambient.b);
        gl.Uniform3f(p.u.eye, pass.eye.x, pass.eye.y, pass.eye.z);
        gl.Uniform1f(p.u.time, pass.time);
        gl.Uniform3f(p.u.forward, pass.forward.x, pass.forward.y, pass.forward.z);
        gl.Uniform1f(p.u.curveStrength, pass.curveStrength);
    }

    void SetCulling(bool cull) {
        if (cull == _culling) return;
        if (cull)
            gl.Enable(GL_CULL_FACE);
        else
            gl.Disable(GL_CULL_FACE);
        _culling = cull;
    }

    // Skipping the faces turned away (when they are hidden) halves a solid's triangles.
    void DrawMesh(const Mesh& mesh, const Matrix4x4& model, bool backFacesHidden = false) {
        // A scene program must be current by now, since the uniform locations come from _program;
        // Draw and the blob loop see to that through UseProgram.
        GpuMesh& m = MeshFor(mesh);
        const SceneUniforms& u = _program->u;
        gl.UniformMatrix4fv(u.model, 1, GL_FALSE, model.Data());
        // Cofactors of the upper 3 x 3: the inverse transpose up to a scale the shader normalises away.
        const auto& a = model.m;
        // Uneven scales need this for their normals. A scale of 2, 1, 1 gives the diagonal 1, 2,
        // 2, which is twice the inverse transpose 0.5, 1, 1. Nothing is divided, so a model
        // flattened to determinant 0 causes no division by zero.
        float c[9] = {a[1][1] * a[2][2] - a[1][2] * a[2][1], a[1][2] * a[2][0] - a[1][0] * a[2][2],
                      a[1][0] * a[2][1] - a[1][1] * a[2][0], a[2][1] * a[0][2] - a[2][2] * a[0][1],
                      a[2][2] * a[0][0] - a[2][0] * a[0][2], a[2][0] * a[0][1] - a[2][1] * a[0][0],
                      a[0][1] * a[1][2] - a[0][2] * a[1][1], a[0][2] * a[1][0] - a[0][0] * a[1][2],
                      a[0][0] * a[1][1] - a[0][1] * a[1][0]};
        gl.UniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, c);
        SetCulling(backFacesHidden);
        if (backFacesHidden) {
            // A mirroring transform turns the winding over.
            const GLenum front = a[0][0] * c[0] + a[0][1] * c[1] + a[0][2] * c[2] < 0 ? GL_CCW : GL_CW;
            if (front != _frontFace) {
                gl.FrontFace(front);
                _frontFace = front;
            }
        }
        gl.BindVertexArray(m.vao);
        gl.DrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
    }

    void Draw(const DrawItem& d) {
        // Neighbouring items with one material share its program, colours and textures, and only
        // mesh and matrix change. Materials are compared by address, so a change to one in the
        // middle of a pass would not be noticed between such items.
        if (d.material != _boundMaterial) {
            const Material& mat = *d.material;
            _boundMaterial = d.material;
            const Color c = mat.GetColor(), e = mat.EmissionColor();
            // Black glow adds nothing whatever its map.
            const bool emissive = e.r > 0 || e.g > 0 || e.b > 0;
            UseProgram(glsl::SceneVariant(KindOf(mat.Kind()), mat.MainTexture() != nullptr, emissive));
            const SceneUniforms& u = _program->u;
            gl.Uniform4f(u.color, c.r, c.g, c.b, c.a);
            gl.Uniform3f(u.emission, e.r, e.g, e.b);
            // The unit is selected before TextureFor, so an upload of one texture cannot replace
            // the binding of the other.
            gl.ActiveTexture(GL_TEXTURE0);
            gl.BindTexture(GL_TEXTURE_2D, mat.MainTexture() ? TextureFor(*mat.MainTexture()) : _white);
            gl.ActiveTexture(GL_TEXTURE1);
            auto emissionMap = emissive ? mat.GetTexture("_EmissionMap") : nullptr;
            gl.BindTexture(GL_TEXTURE_2D, emissionMap ? TextureFor(*emissionMap) : _white);
            gl.ActiveTexture(GL_TEXTURE0);
        }
        DrawMesh(*d.mesh, d.model, d.backFacesHidden);
    }

    GlFunctions gl;
    bool _es = false;
    SceneProgram _scene[glsl::SceneVariants];
    SceneProgram* _program = nullptr;  // current, within a pass
    const CameraPass* _pass = nullptr; // the one being drawn
    // Multiplied once in DrawPass and shared by the programs that the pass uses.
    Matrix4x4 _passViewProjection;
    uint64_t _passSerial = 0;
    bool _culling = false;
    GLenum _frontFace = GL_CCW; // OpenGL's own to begin with
    GLuint _overlay = 0;
    GLint _overlayScreen = -1;
    GLuint _white = 0, _black = 0;
    GLuint _overlayVao = 0, _overlayVbo = 0;
    // Keyed by Id. Entries stay until ReleaseMesh or ReleaseTexture is called, whether or not they
    // are still drawn.
    std::unordered_map<uint64_t, GpuMesh> _meshes;
    std::unordered_map<uint64_t, GpuTexture> _textures;
    // Used by frames with a scale above 1 and kept between them.
    GpuTexture _screenTarget;
    GLuint _screenFbo = 0;
    // True until the first BeginFrame, so ClearScreen does nothing while no frame has begun.
    bool _screenCleared = true;
    GLuint _boundFbo = 0;
    int _screenWidth = 0, _screenHeight = 0, _scale = 1;
    uint64_t _currentTarget = 0;
    const Material* _boundMaterial = nullptr;
    std::shared_ptr<Mesh> _blobQuad;
    // Working space of MeshFor, kept to reuse its capacity; the contents matter only during one
    // upload.
    std::vector<float> _scratch;
    std::vector<uint32_t> _indices;
};

} // namespace

// Hands the caller sole ownership of a backend that is ready to draw. The context must be current
// here and whenever the backend is used or destroyed, because its OpenGL objects belong to that
// context.
std::unique_ptr<RenderBackend> CreateGlRenderBackend(GlProcLoader loader, std::string& error) {
    auto backend = std::make_unique<GlRenderBackend>();
    if (!backend->Start(loader, error)) return nullptr;
    return backend;
}

} // namespace host
