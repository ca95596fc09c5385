#pragma once
// A soft dark disc on the ground under a character: the cheap shadow of the look. It lies at
// GroundHeight below the object and fades as the object rises above it.

#include "host/core/Component.h"

namespace host {

class BlobShadow final : public Component {
public:
    BlobShadow() = default;
    BlobShadow(const BlobShadow&) = default;

    float Radius() const { return _radius; }
    void SetRadius(float r) { _radius = r > 0 ? r : _radius; }
    float Opacity() const { return _opacity; }
    void SetOpacity(float o) { _opacity = o < 0 ? 0 : (o > 1 ? 1 : o); }
    float GroundHeight() const { return _groundHeight; } // world y of the ground under the object
    void SetGroundHeight(float y) { _groundHeight = y; }

    void OnEnable() override;
    void OnDisable() override;

private:
    float _radius = 0.6f;
    float _opacity = 0.45f;
    float _groundHeight = 0;
};

} // namespace host
