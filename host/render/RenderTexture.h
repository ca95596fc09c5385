#pragma once
// A picture a camera draws into. It keeps the last picture after its camera stops: that is a photo.
// GetTemporary hands out pooled textures; one is reused only after ReleaseTemporary gave it back.

#include "host/render/Texture.h"

#include <memory>

namespace host {

class RenderTexture final : public Texture {
public:
    // depthBits: 0, 16, 24 or 32.
    RenderTexture(int width, int height, int depthBits);
    ~RenderTexture() override;

    int DepthBits() const { return _depthBits; }
    // How many camera passes have drawn into it (the null renderer counts them too).
    uint64_t RenderCount() const { return _renderCount; }
    void MarkRendered() { ++_renderCount; }

    // A texture of that size from the pool of temporary textures: a released one if one fits,
    // else a new one. Sizes outside 1..8192 or other depths log an error and give null.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 0);
    // Gives a temporary texture back for reuse; holders that kept it still see valid pixels until then.
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    // Textures waiting in the pool for reuse.
    static size_t PooledCount();
    static void ClearPool();

private:
    int _depthBits;
    uint64_t _renderCount = 0;
};

} // namespace host
