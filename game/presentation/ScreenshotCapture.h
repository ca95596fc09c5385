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
    // The local time the file is named after; tests fix it.
    static inline std::time_t (*Now)() = [] { return std::time(nullptr); };
    // "Screenshot_" + the local date and time + ".png".
    static std::string FileName(std::time_t when);

    void OnUpdate() override;
};
