#include "presentation/ScreenshotCapture.h"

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

void ScreenshotCapture::OnUpdate() {
    const bool small = host::Input::GetKeyDown(host::Key::S);
    if (!small && !host::Input::GetKeyDown(host::Key::W)) return;
    std::error_code ec;
    std::filesystem::create_directories(Folder, ec);
    if (ec) {
        host::Log::Error(std::string("Can't create the folder ") + Folder + ": " + ec.message());
        return;
    }
    const std::string name = FileName(static_cast<std::time_t>(host::Clock::UnixSeconds()));
    host::ScreenCapture::CaptureScreenshot(std::string(Folder) + name, small ? 1 : 2);
    host::Log::Info(std::string(Folder) + name);
}
