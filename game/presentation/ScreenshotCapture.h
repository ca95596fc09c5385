#pragma once
// Saves the screen to "Assets/Screenshots/Screenshot_dd-MM-yyyy-HH-mm-ss.png" (under the working
// folder) when "s" goes down, or at twice the screen's size in each direction when "w" does.

#include "host/core/Component.h"

#include <ctime>
#include <string>

class ScreenshotCapture : public host::Component {
public:
    static constexpr const char* Folder = "Assets/Screenshots/";
    // "Screenshot_" + the local date and time + ".png"; a capture is named after host::Clock's now.
    static std::string FileName(std::time_t when);

    void OnUpdate() override;
};
