#include "host/platform/Window.h"

#include "host/core/Application.h"
#include "host/core/Input.h"
#include "host/core/InputEvent.h"
#include "host/core/Log.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/platform/X11Window.h"
#include "host/render/RenderBackend.h"
#include "host/render/Screen.h"
#include "host/render/gl/GlRenderBackend.h"

#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace host {

namespace {
// The three ranges count on consecutive values in both enums: SDLK_c is SDLK_a + 2 and so gives
// Key::A + 2. Reordering the letters, digits or function keys in Key would break this without a
// compile error.
Key KeyFromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Return;
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_DELETE:
        return Key::Delete;
    case SDLK_LEFT:
        return Key::LeftArrow;
    case SDLK_RIGHT:
        return Key::RightArrow;
    case SDLK_UP:
        return Key::UpArrow;
    case SDLK_DOWN:
        return Key::DownArrow;
    case SDLK_LSHIFT:
        return Key::LeftShift;
    case SDLK_RSHIFT:
        return Key::RightShift;
    case SDLK_LCTRL:
        return Key::LeftControl;
    case SDLK_RCTRL:
        return Key::RightControl;
    case SDLK_LALT:
        return Key::LeftAlt;
    case SDLK_RALT:
        return Key::RightAlt;
    case SDLK_HOME:
        return Key::Home;
    case SDLK_END:
        return Key::End;
    default:
        return Key::None;
    }
}

// Handed to the renderer as its function loader. A context must be current first, since on some
// systems the addresses belong to the context.
void* LoadGl(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

// A share of the stick's full travel: 0.2 of 32767 is 6553.4, so raw values from -6553 to 6553
// count as centred.
constexpr float StickDeadZone = 0.2f;
} // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_GameController* controller = nullptr;
    bool sdlStarted = false;
    bool fullscreen = false;
    // Full screen done by hand (no window manager): the window's place and size to go back to.
    bool byHand = false;
    SDL_Rect windowed{};
    bool minimized = false;
    bool focused = false;
    // A window that never had the focus (a virtual display without a window manager) is not left
    // by the player: only losing a focus it had pauses.
    bool hadFocus = false;
    bool pausesOnFocusLoss = true;
    bool paused = false;
    bool vsync = false;
    bool feedsInput = true;
    // Fingers by SDL id in the host's ten slots; the first finger down is also the pointer.
    std::array<SDL_FingerID, Input::MaxTouches> fingers{};
    std::array<bool, Input::MaxTouches> fingerUsed{};
    int pointerFinger = -1;
    uint64_t nextFrame = 0;
    bool pacedByCaller = false;

    Vector2 ToPixels(int x, int y) const {
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        float sx = static_cast<float>(dw) / std::max(1, ww), sy = static_cast<float>(dh) / std::max(1, wh);
        return {x * sx, dh - y * sy};
    }
    Vector2 FingerPixels(float nx, float ny) const {
        int dw = 1, dh = 1;
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        return {nx * dw, (1 - ny) * dh};
    }
    int FingerSlot(SDL_FingerID id, bool claim) {
        for (int i = 0; i < Input::MaxTouches; ++i)
            if (fingerUsed[static_cast<size_t>(i)] && fingers[static_cast<size_t>(i)] == id) return i;
        if (!claim) return -1;
        for (int i = 0; i < Input::MaxTouches; ++i)
            if (!fingerUsed[static_cast<size_t>(i)]) {
                fingerUsed[static_cast<size_t>(i)] = true;
                fingers[static_cast<size_t>(i)] = id;
                return i;
            }
        return -1;
    }
    void UpdatePause(Scene* scene) {
        bool shouldPause = minimized || (pausesOnFocusLoss && hadFocus && !focused);
        if (shouldPause == paused) return;
        paused = shouldPause;
        InputEvent pause;
        pause.kind = InputEvent::Kind::Pause;
        pause.down = paused;
        InputEvent::Notify(pause);
        Application::SetPaused(paused);
        if (scene) scene->SendApplicationPause(paused);
    }
    void Stick(SDL_GameControllerAxis axis, int16_t raw) {
        float v = Mathf::Clamp(raw / 32767.0f, -1.0f, 1.0f);
        // Inside the dead zone the keys steer again.
        float value = std::fabs(v) < StickDeadZone ? NAN : v;
        if (axis == SDL_CONTROLLER_AXIS_LEFTX) Input::SetAxisOverride("Horizontal", value);
        if (axis == SDL_CONTROLLER_AXIS_LEFTY)
            Input::SetAxisOverride("Vertical", std::isnan(value) ? NAN : -value);
    }
};

namespace {
// SDL tries a Wayland display even where none can be found (no socket named, no runtime folder to
// look in), and the Wayland library then prints its complaint about XDG_RUNTIME_DIR to the player.
// Such a display is left out of SDL's tries; false, with the reason, when no display is left.
bool ChooseVideoDriver(std::string& error) {
#ifdef __linux__
    if (std::getenv("SDL_VIDEODRIVER")) return true; // asked for by name
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if ((wayland && *wayland == '/') || (runtime && *runtime)) return true;
    const char* x11 = std::getenv("DISPLAY");
    if (!x11 || !*x11) {
        error = "no display for the window: neither an X11 nor a Wayland display is set";
        return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
#else
    (void)error;
#endif
    return true;
}
} // namespace

Window::Window() : _impl(std::make_unique<Impl>()) {}

Window::~Window() {
    Close();
}

bool Window::IsOpen() const {
    return _impl->window != nullptr;
}

bool Window::Open(const WindowOptions& options, std::string& error) {
    Close();
    Impl& w = *_impl;
    if (!ChooseVideoDriver(error)) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display for the window: ") + SDL_GetError();
        return false;
    }
    w.sdlStarted = true;
    // With no display SDL falls back to its invisible offscreen driver unless someone asked for it by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string_view(driver) == "offscreen" && !std::getenv("SDL_VIDEODRIVER")) {
        error = "no display for the window: neither an X11 nor a Wayland display is set";
        Close();
        return false;
    }
    // An X server that refuses the OpenGL context answers with an error that would end the program
    // inside SDL; caught, it becomes the reason this returns false. Set after SDL's own handler,
    // which it puts back.
    X11ErrorTrap xErrors;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warning(std::string("Game controllers are not available: ") + SDL_GetError());

    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Full screen is switched on once the window exists (hidden until then), the one path that also
    // works without a window manager.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden || options.fullscreen) flags |= SDL_WINDOW_HIDDEN;

    // Desktop OpenGL first; the same shaders run on OpenGL ES 3.0 where that is what the system has.
    // SHUTTER_RUN_GLES=1 asks for OpenGL ES first, to see the phones' path on a desktop.
    int attempts[2][3] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0}};
    if (const char* es = std::getenv("SHUTTER_RUN_GLES"); es && std::string_view(es) == "1")
        std::swap(attempts[0], attempts[1]);
    for (const auto& a : attempts) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a[0]);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a[1]);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a[2]);
        w.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(1, options.width), std::max(1, options.height), flags);
        if (!w.window) break;
        w.context = SDL_GL_CreateContext(w.window);
        xErrors.Sync(w.window);
        if (w.context) break;
        SDL_DestroyWindow(w.window);
        w.window = nullptr;
    }
    if (!w.window || !w.context) {
        std::string why = SDL_GetError();
        if (!xErrors.FirstError().empty())
            why += (why.empty() ? "" : "; ") + std::string("the X server refused a request: ") +
                   xErrors.FirstError();
        error = "could not open a window with OpenGL 3.3 or OpenGL ES 3.0: " + why;
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(w.window, w.context);
    w.vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    w.fullscreen = false; // switched on below, once the renderer runs
    w.byHand = false;
    w.feedsInput = options.feedsInput;
    w.pacedByCaller = options.pacedByCaller;
    w.pausesOnFocusLoss = options.pausesOnFocusLoss;
    w.focused = w.hadFocus = (SDL_GetWindowFlags(w.window) & SDL_WINDOW_INPUT_FOCUS) != 0;

    std::string glError;
    auto backend = CreateGlRenderBackend(&LoadGl, glError);
    if (!backend) {
        error = "the renderer could not start: " + glError;
        Close();
        return false;
    }
    using GetStringFn = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* renderer = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    const unsigned char* version = getString ? getString(0x1F02 /* GL_VERSION */) : nullptr;
    Log::Info(std::string("Renderer: ") + (renderer ? reinterpret_cast<const char*>(renderer) : "?") + ", " +
              (version ? reinterpret_cast<const char*>(version) : "?"));
    RenderBackend::Install(std::move(backend));
    if (options.fullscreen) SetFullscreen(true);
    if (!options.hidden) SDL_ShowWindow(w.window);
    UpdateScreenSize();
    w.nextFrame = SDL_GetPerformanceCounter();
    xErrors.Sync(w.window);
    // SDL probes GLX before the context it makes; a refused probe is why another kind of context runs.
    if (!xErrors.FirstError().empty())
        Log::Info("The X server refused a request while the window opened: " + xErrors.FirstError());
    return true;
}

// May be called at any time and more than once: each step is guarded and clears its own handle.
// The order matters, as the renderer has to let go of its GL objects while the context exists, and
// the context goes before its window.
void Window::Close() {
    Impl& w = *_impl;
    if (w.context) {
        // Open can fail after making the context but before installing a backend, so Uninstall
        // must accept that nothing is installed.
        RenderBackend::Uninstall();
        SDL_GL_DeleteContext(w.context);
        w.context = nullptr;
    }
    if (w.controller) {
        SDL_GameControllerClose(w.controller);
        w.controller = nullptr;
    }
    if (w.window) {
        SDL_DestroyWindow(w.window);
        w.window = nullptr;
    }
    if (w.sdlStarted) {
        // SDL counts the users of each subsystem, so other code in the process that started one
        // keeps it.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        if (SDL_WasInit(0) == 0) SDL_Quit(); // the last user of SDL: its D-Bus connection goes too
        w.sdlStarted = false;
    }
}

// Reports drawable pixels, which exceed the window's units on a high-DPI display. Needs an open
// window. If the display or its DPI cannot be found, Screen keeps the DPI it had.
void Window::UpdateScreenSize() {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(_impl->window, &dw, &dh);
    Screen::SetSize(dw, dh);
    float dpi = 0;
    int display = SDL_GetWindowDisplayIndex(_impl->window);
    if (display >= 0 && SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) == 0) Screen::SetDpi(dpi);
}

// Takes one of three routes: cover the display by hand, undo that, or ask SDL. The fullscreen flag
// changes only after the switch went through, so a failed one can be tried again.
void Window::SetFullscreen(bool fullscreen) {
    Impl& w = *_impl;
    if (!w.window || fullscreen == w.fullscreen) return;
    if (fullscreen && !X11HasWindowManager(w.window)) {
        // Nobody would honour SDL's request: SDL would report the display's size while the window
        // keeps its own, and only its corner would be drawn. Cover the display with the window.
        SDL_Rect display;
        // An unknown display comes back as a negative index; the first display is used then.
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w.window)), &display) != 0) {
            Log::Warning(std::string("Full screen could not be switched: ") + SDL_GetError());
            return;
        }
        // Saved before the window is moved and resized, or the way back would be lost.
        SDL_GetWindowPosition(w.window, &w.windowed.x, &w.windowed.y);
        SDL_GetWindowSize(w.window, &w.windowed.w, &w.windowed.h);
        SDL_SetWindowPosition(w.window, display.x, display.y);
        SDL_SetWindowSize(w.window, display.w, display.h);
        w.byHand = true;
    } else if (!fullscreen && w.byHand) {
        // The way back follows byHand, not a new look for a window manager: one may have started
        // meanwhile, but SDL was never asked for this full screen and has nothing to undo.
        SDL_SetWindowSize(w.window, w.windowed.w, w.windowed.h);
        SDL_SetWindowPosition(w.window, w.windowed.x, w.windowed.y);
        w.byHand = false;
    } else if (SDL_SetWindowFullscreen(w.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Full screen could not be switched: ") + SDL_GetError());
        return;
    }
    w.fullscreen = fullscreen;
    UpdateScreenSize();
}

bool Window::IsFullscreen() const {
    return _impl->fullscreen;
}
bool Window::IsMinimized() const {
    return _impl->minimized;
}
bool Window::VsyncActive() const {
    return _impl->vsync;
}

void Window::PollEvents(Scene* scene) {
    Impl& w = *_impl;
    if (!w.window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (!w.feedsInput) {
            if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
                Application::Quit();
            else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                w.minimized = true;
            else if (e.type == SDL_WINDOWEVENT &&
                     (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN))
                w.minimized = false;
            continue;
        }
        switch (e.type) {
        case SDL_QUIT:
            Application::Quit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                Application::Quit();
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                UpdateScreenSize();
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN: // a browser's page sent to the background
                w.minimized = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN:
                w.minimized = false;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                w.focused = false;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                w.focused = w.hadFocus = true;
                break;
            default:
                break;
            }
            w.UpdatePause(scene);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            if (down && !e.key.repeat && e.key.keysym.sym == SDLK_F11) SetFullscreen(!w.fullscreen);
            if (!e.key.repeat || down) Input::SetKey(KeyFromSdl(e.key.keysym.sym), down);
            break;
        }
        case SDL_TEXTINPUT:
            Input::AddText(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            // Touches arrive as fingers; SDL's mouse copies of them would press twice.
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                Input::SetPointerPosition(w.ToPixels(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int button =
                e.button.button == SDL_BUTTON_LEFT
                    ? 0
                    : (e.button.button == SDL_BUTTON_RIGHT ? 1
                                                           : (e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1));
            if (button < 0) break;
            Input::SetPointerPosition(w.ToPixels(e.button.x, e.button.y));
            Input::SetPointer(button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            bool down = e.type != SDL_FINGERUP;
            int slot = w.FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) break;
            Vector2 p = w.FingerPixels(e.tfinger.x, e.tfinger.y);
            Input::SetTouch(slot, p, down);
            if (e.type == SDL_FINGERDOWN && w.pointerFinger < 0) w.pointerFinger = slot;
            if (slot == w.pointerFinger) {
                Input::SetPointerPosition(p);
                Input::SetPointer(0, down);
                if (!down) w.pointerFinger = -1;
            }
            if (!down) w.fingerUsed[static_cast<size_t>(slot)] = false;
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (!w.controller) w.controller = SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (w.controller &&
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(w.controller)) == e.cdevice.which) {
                SDL_GameControllerClose(w.controller);
                w.controller = nullptr;
                Input::SetAxisOverride("Horizontal", NAN);
                Input::SetAxisOverride("Vertical", NAN);
                Input::SetControllerButton(0, false);
                Input::SetControllerButton(1, false);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            w.Stick(static_cast<SDL_GameControllerAxis>(e.caxis.axis), e.caxis.value);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A)
                Input::SetControllerButton(0, e.type == SDL_CONTROLLERBUTTONDOWN);
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B)
                Input::SetControllerButton(1, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default:
            break;
        }
    }
    if (!w.feedsInput) return;
    // A size can change with no event for it (a display change, a window manager that sends none):
    // the picture is drawn at the size the window has now.
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(w.window, &dw, &dh);
    if (dw != Screen::Width() || dh != Screen::Height()) UpdateScreenSize();
}

void Window::Idle() {
    if (_impl->pacedByCaller) return;
    SDL_Delay(50);
}

void Window::Present() {
    Impl& w = *_impl;
    if (!w.window) return;
    SDL_GL_SwapWindow(w.window);
    if (w.pacedByCaller) return;
    // Vertical sync paces the loop; without it (or for a lower rate) the target frame rate does.
    int fps = Time::TargetFrameRate();
    if (fps <= 0) fps = w.vsync ? 0 : 60;
    if (fps <= 0) return;
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t period = freq / static_cast<uint64_t>(fps);
    uint64_t now = SDL_GetPerformanceCounter();
    w.nextFrame += period;
    if (w.nextFrame + period < now) w.nextFrame = now; // fell behind: do not rush to catch up
    if (now < w.nextFrame) {
        uint32_t ms = static_cast<uint32_t>((w.nextFrame - now) * 1000 / freq);
        if (ms > 0) SDL_Delay(ms);
    }
}

} // namespace host
