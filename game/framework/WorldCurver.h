#pragma once
// Bends the whole scene: every frame it sets the scene's "_CurveStrength", which every material
// reads, so the world drops away with the square of the distance ahead of the camera.

#include "host/core/Component.h"

namespace QVEngine::Scripts::Helpers {

class WorldCurver : public host::Component {
public:
    float CurveStrength = 0.01f; // drop in units per squared unit of distance ahead

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    int _curveStrengthId = -1;
};

} // namespace QVEngine::Scripts::Helpers
