#pragma once
// Shader property names as numbers: a name gets its number on first use and keeps it for the whole
// run, so a component looks its name up once and sets the value by number every frame. The values
// themselves are kept per scene by its render system (RenderSystem::SetGlobalFloat), so a scene
// that goes takes its values with it.

#include <string_view>

namespace host {

class Shader {
public:
    static int PropertyToID(std::string_view name);

    // The world drops by this times the square of the distance ahead of the camera (scene units).
    static constexpr std::string_view CurveStrength = "_CurveStrength";
};

} // namespace host
