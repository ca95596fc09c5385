/*
 * Catches errors the X server sends back while an X11ErrorTrap lives, and tells whether a window
 * manager is running. The constructor clears one string shared by the whole process and installs
 * Keep; Sync brings outstanding errors in, FirstError reads the string, and the destructor
 * restores the earlier handler. Without SR_HAVE_X11 the same functions are stubs that report no
 * error and a window manager present.
 */
#include "host/platform/X11Window.h"

#ifdef SR_HAVE_X11

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>

namespace host {

namespace {
std::string g_firstError;

// Returning, whatever the value, lets the program go on. Later errors are dropped until the next
// trap clears the string.
int Keep(Display* display, XErrorEvent* event) {
    if (g_firstError.empty()) {
        char text[160] = "";
        XGetErrorText(display, event->error_code, text, sizeof text);
        char request[64];
        std::snprintf(request, sizeof request, " in request %d.%d", event->request_code, event->minor_code);
        g_firstError = std::string(text) + request;
    }
    return 0;
}

Display* DisplayOf(SDL_Window* window) {
    if (!window) return nullptr;
    SDL_SysWMinfo info;
    // SDL checks this version to know the struct's layout, so it must be set before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}
} // namespace

X11ErrorTrap::X11ErrorTrap() {
    g_firstError.clear();
    _previous = reinterpret_cast<void (*)()>(XSetErrorHandler(&Keep));
}

X11ErrorTrap::~X11ErrorTrap() {
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(_previous));
}

void X11ErrorTrap::Sync(SDL_Window* window) {
    // False leaves the queued events in place for SDL to read.
    if (Display* display = DisplayOf(window)) XSync(display, False);
}

std::string X11ErrorTrap::FirstError() const {
    return g_firstError;
}

bool X11HasWindowManager(SDL_Window* window) {
    Display* display = DisplayOf(window);
    if (!display) return true;
    // A window manager that follows the desktop conventions names its check window on the root.
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    // With True the atom is looked up but not created, so None means that no client has ever named
    // it on this server.
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A missing property also returns Success, but with type None and no items, so type and count
    // are tested too.
    bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                    &format, &count, &after, &data) == Success &&
                 type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return found;
}

} // namespace host

#else

namespace host {

X11ErrorTrap::X11ErrorTrap() {}
X11ErrorTrap::~X11ErrorTrap() {}
void X11ErrorTrap::Sync(SDL_Window*) {}
std::string X11ErrorTrap::FirstError() const {
    return {};
}
bool X11HasWindowManager(SDL_Window*) {
    return true;
}

} // namespace host

#endif
