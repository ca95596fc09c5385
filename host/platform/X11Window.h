#pragma once
// What the window needs from X11 that SDL does not give: the X server's errors caught instead of
// ending the program, and whether a window manager is there to honour full screen. Elsewhere (no
// X11 at build time, or another video driver at run time) these do nothing.

#include <string>

struct SDL_Window;

namespace host {

// While it lives, an error the X server sends back (a refused OpenGL context) is kept instead of
// reaching Xlib's default handler, which prints it and exits. The handler before it comes back
// at the end. Game thread only; not nested.
class X11ErrorTrap {
public:
    X11ErrorTrap();
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for the server's answer to everything sent on the window's display, so that its
    // errors arrive while the trap is set.
    void Sync(SDL_Window* window);
    // The first error caught, as Xlib words it with the request that failed; empty when none.
    std::string FirstError() const;

private:
    [[maybe_unused]] void (*_previous)() = nullptr; // Xlib's handler type, kept without Xlib's header
};

// False when the window is on X11 and nothing on its screen manages windows: a full-screen
// request then changes no window, and the caller has to move and size it itself.
bool X11HasWindowManager(SDL_Window* window);

} // namespace host
