#include "host/render/Screen.h"

#include "host/core/InputEvent.h"

#include <algorithm>

namespace host {

namespace {
int g_width = 540;
int g_height = 960;
float g_dpi = 0;
} // namespace

int Screen::Width() {
    return g_width;
}
int Screen::Height() {
    return g_height;
}
void Screen::SetSize(int width, int height) {
    g_width = std::max(1, width);
    g_height = std::max(1, height);
    if (InputEvent::Listening()) {
        InputEvent e;
        e.kind = InputEvent::Kind::ScreenSize;
        e.width = g_width;
        e.height = g_height;
        InputEvent::Notify(e);
    }
}
float Screen::Dpi() {
    return g_dpi;
}
void Screen::SetDpi(float dpi) {
    g_dpi = dpi;
    if (InputEvent::Listening()) {
        InputEvent e;
        e.kind = InputEvent::Kind::ScreenDpi;
        e.position.x = dpi;
        InputEvent::Notify(e);
    }
}

} // namespace host
