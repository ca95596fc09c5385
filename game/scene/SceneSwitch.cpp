#include "scene/SceneSwitch.h"

#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/core/Scene.h"
#include "host/navigation/NavigationSystem.h"
#include "host/render/RenderSystem.h"
#include "host/render/Shader.h"
#include "kit/GameTrace.h"
#include "scene/GameScene.h"
#include "scene/LaneLayout.h"
#include "scene/LaneScene.h"
#include "scene/LevelLayout.h"

#include <string>

namespace SceneSwitch {

namespace {
// The run's scene switch: each test world starts with none loaded and nothing asked for.
struct SwitchState {
    const LevelLayout* arena = nullptr;
    const LaneLayout* lane = nullptr;
    std::optional<Which> loaded;
    std::optional<Which> request;
};
SwitchState& S() {
    return host::Runtime::Current().Part<SwitchState>();
}
} // namespace

std::string_view NameOf(Which which) {
    return which == Which::Arena ? "arena" : "lane";
}

void SetLayouts(const LevelLayout* arena, const LaneLayout* lane) {
    S().arena = arena;
    S().lane = lane;
}

bool CanLoad(Which which) {
    return which == Which::Arena ? S().arena != nullptr : S().lane != nullptr;
}

void Load(host::Scene& scene, Which which) {
    if (!CanLoad(which)) {
        host::Log::Error(std::string("There is no layout for the ") + std::string(NameOf(which)) + " scene.");
        return;
    }
    GameTrace::Scene(NameOf(which));
    if (which == Which::Arena)
        GameScene::Build(scene, *S().arena);
    else
        LaneScene::Build(scene, *S().lane);
    S().loaded = which;
}

std::optional<Which> Loaded() {
    return S().loaded;
}

void Request(Which which) {
    if (!CanLoad(which)) {
        host::Log::Warning(std::string("The ") + std::string(NameOf(which)) +
                           " scene can't be loaded in this run.");
        return;
    }
    S().request = which;
}

bool HasRequest() {
    return S().request.has_value();
}

bool ApplyPending(host::Scene& scene) {
    if (!S().request) return false;
    const Which next = *S().request;
    S().request.reset();
    scene.UnloadAllButPersistent();
    // The lane bends the world; the next scene starts flat until its own curver says otherwise.
    scene.GetSystem<host::RenderSystem>().SetGlobalFloat(
        host::Shader::PropertyToID(host::Shader::CurveStrength), 0);
    Load(scene, next);
    // The arena's walkable floor is another than the last one's (or none): the mesh is built anew.
    if (next == Which::Arena) scene.GetSystem<host::NavigationSystem>().Build();
    return true;
}

void Reset() {
    S().loaded.reset();
    S().request.reset();
}

} // namespace SceneSwitch
