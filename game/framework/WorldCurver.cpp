/*
 * Looks up the shader property's id when enabled and sends CurveStrength through it on each
 * update, so a changed value shows from the next update.
 */
#include "framework/WorldCurver.h"

#include "host/core/Scene.h"
#include "host/render/RenderSystem.h"
#include "host/render/Shader.h"

namespace QVEngine::Scripts::Helpers {

void WorldCurver::OnEnable() {
    _curveStrengthId = host::Shader::PropertyToID(host::Shader::CurveStrength);
}

void WorldCurver::OnUpdate() {
    GetScene().GetSystem<host::RenderSystem>().SetGlobalFloat(_curveStrengthId, CurveStrength);
}

} // namespace QVEngine::Scripts::Helpers
