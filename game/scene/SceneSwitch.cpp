#include "scene/SceneSwitch.h"

#include "host/core/Log.h"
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
const LevelLayout* g_arena = nullptr;
const LaneLayout* g_lane = nullptr;
std::optional<Which> g_loaded;
std::optional<Which> g_request;
} // namespace

std::string_view NameOf(Which which) {
    return which == Which::Arena ? "arena" : "lane";
}

void SetLayouts(const LevelLayout* arena, const LaneLayout* lane) {
    g_arena = arena;
    g_lane = lane;
}

bool CanLoad(Which which) {
    return which == Which::Arena ? g_arena != nullptr : g_lane != nullptr;
}

void Load(host::Scene& scene, Which which) {
    if (!CanLoad(which)) {
        host::Log::Error(std::string("There is no layout for the ") + std::string(NameOf(which)) + " scene.");
        return;
    }
    GameTrace::Scene(NameOf(which));
    if (which == Which::Arena)
        GameScene::Build(scene, *g_arena);
    else
        LaneScene::Build(scene, *g_lane);
    g_loaded = which;
}

std::optional<Which> Loaded() {
    return g_loaded;
}

void Request(Which which) {
    if (!CanLoad(which)) {
        host::Log::Warning(std::string("The ") + std::string(NameOf(which)) +
                           " scene can't be loaded in this run.");
        return;
    }
    g_request = which;
}

bool HasRequest() {
    return g_request.has_value();
}

bool ApplyPending(host::Scene& scene) {
    if (!g_request) return false;
    const Which next = *g_request;
    g_request.reset();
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
    g_loaded.reset();
    g_request.reset();
}

} // namespace SceneSwitch
