#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context (OpenGL ES 3.0 where that is
// all there is), the OpenGL renderer installed while it is open, and the platform's events turned
// into the host's input, screen size, pause and quit. Game thread only.

#include <memory>
#include <string>

namespace host {

class Scene;

struct WindowOptions {
    int width = 540; // phone portrait unless asked otherwise
    int height = 960;
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false; // benchmarks draw without showing anything
    // False for a replay, where the recording feeds the game: the window then only shows the frames,
    // minimises and closes; input, size changes, F11 and focus reach nothing.
    bool feedsInput = true;
    // True where the caller's frames are paced for it (a browser calls one frame per display
    // refresh): Present and Idle then never wait, since waiting would stall the page.
#ifdef __EMSCRIPTEN__
    bool pacedByCaller = true;
#else
    bool pacedByCaller = false;
#endif
    // False where nobody sits at the window (the built-in player): focus changes pause nothing.
    // Being minimised always pauses.
    bool pausesOnFocusLoss = true;
    std::string title = "Shutter Run";
};

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and installs the OpenGL renderer; false with the reason (no display, no
    // usable OpenGL, an X server that refuses the context) in `error`.
    bool Open(const WindowOptions& options, std::string& error);
    // Puts the null renderer back and closes the window; also done by the destructor.
    void Close();
    bool IsOpen() const;

    // Feeds input, follows size changes, toggles full screen on F11, sends the scene the pause
    // moment when the window loses focus or is minimised (and when it comes back), and asks the
    // application to quit when the window is closed.
    void PollEvents(Scene* scene);
    // Shows the frame just drawn, then waits out the rest of the frame for the target frame rate
    // when vertical sync does not pace it.
    void Present();

    // Waits a little without drawing (a minimised window runs no frames).
    void Idle();

    // Full screen covers the display; with no window manager to ask (a bare X server) the window
    // itself is moved and sized, and switching back puts it where it was.
    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const;
    bool IsMinimized() const;
    bool VsyncActive() const;
    // Sets Screen's size; the drawable size in pixels, which may differ from the window's on high-DPI
    // screens.
    void UpdateScreenSize();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace host
