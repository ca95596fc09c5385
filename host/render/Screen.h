#pragma once
// The size of the screen the game draws to, in pixels. The window sets it; headless runs keep the
// phone-portrait default. A change is told to InputEvent's listener, as input is.

namespace host {

class Screen {
public:
    static int Width();
    static int Height();
    static void SetSize(int width, int height);
    // Dots per inch; 0 when unknown.
    static float Dpi();
    static void SetDpi(float dpi);
};

} // namespace host
