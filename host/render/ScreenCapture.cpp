#include "host/render/ScreenCapture.h"

#include "host/core/Log.h"
#include "host/core/Scene.h"
#include "host/render/RenderSystem.h"

#include <stb_image_write.h>

#include <algorithm>

namespace host {

void ScreenCapture::CaptureScreenshot(const std::string& path, int superSize) {
    Scene* scene = Scene::Current();
    if (!scene) {
        Log::Error("ScreenCapture: no scene to capture");
        return;
    }
    if (superSize < 1 || superSize > 8) {
        Log::Error("ScreenCapture: the size factor must be 1 to 8, not " + std::to_string(superSize));
        return;
    }
    scene->GetSystem<RenderSystem>().RequestCapture(path, superSize);
}

bool ScreenCapture::WritePng(const std::string& path, int width, int height,
                             const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        Log::Error("ScreenCapture: nothing to write to " + path);
        return false;
    }
    // The rows are bottom up; PNG wants the top row first.
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> flipped(stride * height);
    for (int y = 0; y < height; ++y)
        std::copy_n(rgba.data() + stride * (height - 1 - y), stride, flipped.data() + stride * y);
    if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(stride))) {
        Log::Error("ScreenCapture: couldn't write " + path);
        return false;
    }
    return true;
}

} // namespace host
