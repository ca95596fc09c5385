#pragma once
// Saves the screen to a PNG file. The picture is the frame being drawn: a request made during a
// frame's updates writes that frame's screen, interface included, when it has been drawn.

#include <string>
#include <vector>

namespace host {

class ScreenCapture {
public:
    // superSize 2 writes a picture twice as wide and twice as high, drawn at that size.
    // Errors (no scene, a file that cannot be written) are logged.
    static void CaptureScreenshot(const std::string& path, int superSize = 1);
    // RGBA rows from the bottom up; false (and an error logged) when the file cannot be written.
    static bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
};

} // namespace host
