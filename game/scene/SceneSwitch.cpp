/*
 * Holds a wanted scene in one optional until the frame is over: Request fills it, ApplyPending
 * empties it, clears the old scene and has the matching builder fill the new one. Request and Load
 * both test the layout pointer, so a builder is never handed a null layout.
 */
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

std::string_view SceneSwitch::NameOf(Which which) {
    return which == Which::Arena ? "arena" : "lane";
}

bool SceneSwitch::CanLoad(Which which) const {
    return which == Which::Arena ? _arena != nullptr : _lane != nullptr;
}

void SceneSwitch::Load(host::Scene& scene, Which which) {
    if (!CanLoad(which)) {
        host::Log::Error(std::string("There is no layout for the ") + std::string(NameOf(which)) + " scene.");
        return;
    }
    GameTrace::Scene(NameOf(which));
    if (which == Which::Arena)
        GameScene::Build(scene, *_arena, this);
    else
        LaneScene::Build(scene, *_lane, this);
    // Set after the builder returns; a refused Load leaves the earlier value.
    _loaded = which;
}

void SceneSwitch::Refuse(Which which) {
    host::Log::Warning(std::string("The ") + std::string(NameOf(which)) +
                       " scene can't be loaded in this run.");
}

void SceneSwitch::Request(Which which) {
    // A refusal leaves a request that already waits in place.
    if (!CanLoad(which)) {
        Refuse(which);
        return;
    }
    // The last request wins, and asking for the scene already loaded rebuilds it.
    _request = which;
}

bool SceneSwitch::ApplyPending(host::Scene& scene) {
    if (!_request) return false;
    const Which next = *_request;
    // Emptied before the build, so a request made during it waits for the next call instead of
    // being wiped.
    _request.reset();
    scene.UnloadAllButPersistent();
    // The lane bends the world; the next scene starts flat until its own curver says otherwise.
    scene.GetSystem<host::RenderSystem>().SetGlobalFloat(
        host::Shader::PropertyToID(host::Shader::CurveStrength), 0);
    Load(scene, next);
    // The arena's walkable floor is another than the last one's (or none): the mesh is built anew.
    if (next == Which::Arena) scene.GetSystem<host::NavigationSystem>().Build();
    return true;
}
