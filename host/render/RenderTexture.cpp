/*
 * Hands out temporary render textures and takes them back through a pool kept with the current
 * Runtime. GetTemporary checks the request, then takes an exact match out of the pool or makes a
 * new texture; ReleaseTemporary puts one back. The pool holds only textures waiting for reuse, so
 * one handed out belongs to its holders alone.
 */
#include "host/render/RenderTexture.h"

#include "host/core/Runtime.h"

#include "host/core/Log.h"

#include <algorithm>
#include <string>
#include <vector>

namespace host {

namespace {
struct TemporaryPool {
    std::vector<std::shared_ptr<RenderTexture>> textures;
};
std::vector<std::shared_ptr<RenderTexture>>& Pool() {
    return Runtime::Current().Part<TemporaryPool>().textures;
}
} // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : Texture(width, height, "RenderTexture"), _depthBits(depthBits) {}

RenderTexture::~RenderTexture() = default;

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits) {
    constexpr int MaxSize = 8192;
    if (width < 1 || height < 1 || width > MaxSize || height > MaxSize) {
        Log::Error("RenderTexture::GetTemporary: size " + std::to_string(width) + " x " +
                   std::to_string(height) + " is outside 1..8192");
        return nullptr;
    }
    if (depthBits != 0 && depthBits != 16 && depthBits != 24 && depthBits != 32) {
        Log::Error("RenderTexture::GetTemporary: depth buffer of " + std::to_string(depthBits) +
                   " bits; use 0, 16, 24 or 32");
        return nullptr;
    }
    auto& pool = Pool();
    for (auto it = pool.begin(); it != pool.end(); ++it) {
        if ((*it)->Width() == width && (*it)->Height() == height && (*it)->DepthBits() == depthBits) {
            // Copied first, because erase destroys the pool's own pointer. A reused texture keeps
            // its old picture and render count.
            auto texture = *it;
            pool.erase(it);
            return texture;
        }
    }
    return std::make_shared<RenderTexture>(width, height, depthBits);
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture) return;
    auto& pool = Pool();
    // A texture released twice is stored once; otherwise two later callers would be given the same
    // one.
    if (std::find(pool.begin(), pool.end(), texture) == pool.end()) pool.push_back(texture);
}

size_t RenderTexture::PooledCount() {
    return Pool().size();
}

void RenderTexture::ClearPool() {
    Pool().clear();
}

} // namespace host
