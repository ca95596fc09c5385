/*
 * Keeps the screen's size and density with the current Runtime and tells InputEvent's listener, if
 * there is one, of every set, changed or not. The setters store first, so a listener asking Screen
 * reads the new values.
 */
#include "host/render/Screen.h"

#include "host/core/Runtime.h"

#include "host/core/InputEvent.h"

#include <algorithm>

namespace host {

namespace {
struct ScreenState {
    int width = 540;
    int height = 960;
    float dpi = 0;
};
ScreenState& S() {
    return Runtime::Current().Part<ScreenState>();
}
} // namespace

int Screen::Width() {
    return S().width;
}
int Screen::Height() {
    return S().height;
}
void Screen::SetSize(int width, int height) {
    ScreenState& s = S();
    // At least 1 each way: 0 x 960 is stored and reported as 1 x 960.
    s.width = std::max(1, width);
    s.height = std::max(1, height);
    if (InputEvent::Listening()) {
        InputEvent e;
        e.kind = InputEvent::Kind::ScreenSize;
        e.width = s.width;
        e.height = s.height;
        InputEvent::Notify(e);
    }
}
float Screen::Dpi() {
    return S().dpi;
}
void Screen::SetDpi(float dpi) {
    S().dpi = dpi;
    if (InputEvent::Listening()) {
        InputEvent e;
        e.kind = InputEvent::Kind::ScreenDpi;
        e.position.x = dpi;
        InputEvent::Notify(e);
    }
}

} // namespace host
