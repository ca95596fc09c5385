#pragma once
// The in-level screen on the start screen: before any level camera goes live, a camera of its own
// shows the arena as it stands (the runners coming back, the bots' names), so the screen is
// neither an empty slab nor the last level's photo. Off once play starts: the level cameras take
// the screen over.

#include "host/core/Component.h"
#include "host/core/Object.h"

#include <memory>

namespace host {
class Camera;
class Material;
class RenderTexture;
} // namespace host

class IdleFeed : public host::Component {
public:
    static constexpr int Width = 960, Height = 540, DepthBits = 16; // as a level camera's picture

    // Set in the scene.
    host::Ref<host::Camera> Camera;
    std::shared_ptr<host::Material> ScreenMaterial;

    bool IsShowing() const { return _showing; }
    const std::shared_ptr<host::RenderTexture>& Texture() const { return _texture; }

    void OnLateUpdate() override;

private:
    bool _showing = false;
    std::shared_ptr<host::RenderTexture> _texture;
};
