/*
 * Polls two keys each frame and, on a press, makes the folder, builds a time-stamped path and asks
 * the host to capture the screen there.
 */
#include "presentation/ScreenshotCapture.h"

#include "host/core/Application.h"
#include "host/core/Input.h"
#include "host/core/Log.h"
#include "host/platform/Clock.h"
#include "host/render/ScreenCapture.h"

#include <filesystem>
#include <system_error>

std::string ScreenshotCapture::FileName(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%d-%m-%Y-%H-%M-%S", &local);
    return std::string("Screenshot_") + stamp + ".png";
}

std::string ScreenshotCapture::FolderPath() {
    return (std::filesystem::path(host::Application::PersistentDataPath()) / Folder).string();
}

void ScreenshotCapture::OnUpdate() {
    const bool small = host::Input::GetKeyDown(host::Key::S);
    // If both keys go down in one frame, S wins and the size factor is 1.
    if (!small && !host::Input::GetKeyDown(host::Key::W)) return;
    const std::string folder = FolderPath();
    std::error_code ec;
    // An existing folder is no error; filesystem failures arrive in ec instead of being thrown.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        host::Log::Error("Can't create the folder " + folder + ": " + ec.message());
        return;
    }
    // Folder ends in a slash, so the name is appended directly.
    const std::string path = folder + FileName(static_cast<std::time_t>(host::Clock::UnixSeconds()));
    host::ScreenCapture::CaptureScreenshot(path, small ? 1 : 2);
    host::Log::Info(path);
}
