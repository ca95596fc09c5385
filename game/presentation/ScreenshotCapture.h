#pragma once
// Saves the screen to "Assets/Screenshots/Screenshot_dd-MM-yyyy-HH-mm-ss.png" inside the data folder
// when "s" goes down, or at twice the screen's size in each direction when "w" does, and logs the
// file's full path.

#include "host/core/Component.h"

#include <ctime>
#include <string>

class ScreenshotCapture : public host::Component {
public:
    static constexpr const char* Folder = "Assets/Screenshots/"; // inside the data folder
    // The data folder + Folder, where the next screenshot goes.
    static std::string FolderPath();
    // "Screenshot_" + the local date and time + ".png"; a capture is named after host::Clock's now.
    static std::string FileName(std::time_t when);

    void OnUpdate() override;
};
