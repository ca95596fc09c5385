#pragma once
// The scene's one directional light: it shines along its object's forward direction. With several
// enabled, the first enabled one lights the scene.

#include "host/core/Component.h"
#include "host/core/Math.h"

namespace host {

class Light final : public Component {
public:
    Light() = default;
    Light(const Light&) = default;

    Color GetColor() const { return _color; }
    void SetColor(Color c) { _color = c; }
    float Intensity() const { return _intensity; }
    void SetIntensity(float i) { _intensity = std::max(0.0f, i); }
    // The light that reaches every surface from all sides.
    Color Ambient() const { return _ambient; }
    void SetAmbient(Color c) { _ambient = c; }

    void OnEnable() override;
    void OnDisable() override;

private:
    Color _color{1, 0.96f, 0.9f, 1};
    float _intensity = 1;
    Color _ambient{0.38f, 0.40f, 0.48f, 1};
};

} // namespace host
