/*
 * Passes screenshot requests to the current scene's RenderSystem and writes pixel rows to PNG
 * files. CaptureScreenshot only checks its arguments and files the request; the picture comes with
 * the next render. WritePng works at once: it flips the rows, encodes them through a callback into
 * an open file, and returns true only if the encoding, the writes and the close all succeeded.
 */
#include "host/render/ScreenCapture.h"

#include "host/core/Log.h"
#include "host/core/Scene.h"
#include "host/render/RenderSystem.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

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
    // The cast makes the product a size_t, so a large picture does not overflow int. A buffer
    // longer than needed is accepted.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        Log::Error("ScreenCapture: nothing to write to " + path);
        return false;
    }
    // The rows are bottom up; PNG wants the top row first.
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> flipped(stride * height);
    // With a height of 3, output row 0 copies input row 2 and row 2 copies row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(rgba.data() + stride * (height - 1 - y), stride, flipped.data() + stride * y);
    // stb's own file writer ignores failed writes: a full disk would pass for a written picture.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        Log::Error("ScreenCapture: couldn't write " + path + ": " + std::strerror(errno));
        return false;
    }
    struct Sink {
        std::FILE* file;
        int error = 0;
    } sink{file};
    // After the first error nothing more is written, so the error reported is the one that came
    // first. EIO stands in when a short write leaves errno at 0.
    auto write = [](void* context, void* data, int size) {
        Sink& s = *static_cast<Sink*>(context);
        errno = 0;
        if (s.error == 0 &&
            std::fwrite(data, 1, static_cast<size_t>(size), s.file) != static_cast<size_t>(size))
            s.error = errno ? errno : EIO;
    };
    bool encoded =
        stbi_write_png_to_func(write, &sink, width, height, 4, flipped.data(), static_cast<int>(stride));
    errno = 0;
    // Closing flushes what the C library still buffers, so a full disk may show only here.
    if (std::fclose(file) != 0 && sink.error == 0) sink.error = errno ? errno : EIO;
    if (!encoded || sink.error != 0) {
        // A cut-off picture is worse than none; a device (such as /dev/full) is left as it is.
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
        Log::Error("ScreenCapture: couldn't write " + path + ": " +
                   (sink.error ? std::strerror(sink.error) : "the picture could not be encoded"));
        return false;
    }
    return true;
}

} // namespace host
