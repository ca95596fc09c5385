#include "scene/GameScene.h"

#include "flow/GameInProgressState.h"
#include "flow/GameManager.h"
#include "flow/GameOverState.h"
#include "flow/LoadoutState.h"
#include "flow/WinState.h"
#include "framework/AppInfo.h"
#include "framework/DataManager.h"
#include "framework/GeneratedSounds.h"
#include "framework/SoundManager.h"
#include "host/audio/AudioSource.h"
#include "host/core/Scene.h"
#include "scene/GameLayers.h"

namespace GameScene {

namespace {
template <class State> State& AddScreen(host::Scene& scene, host::Transform& parent, const char* name) {
    host::GameObject& screen = scene.CreateGameObject(name, &parent);
    screen.SetActive(false); // a screen shows only while its state is active
    return screen.AddComponent<State>();
}
host::AudioSource& AddSource(host::Scene& scene, host::Transform& parent, const char* name, float volume) {
    host::AudioSource& source = scene.CreateGameObject(name, &parent).AddComponent<host::AudioSource>();
    source.SetVolume(volume);
    return source;
}

// The sound service with its three sources and the generated clips.
void AddSoundManager(host::Scene& scene) {
    using namespace QVEngine::Scripts::Managers;
    host::GameObject& go = scene.CreateGameObject("SoundManager");
    SoundManager& sound = go.AddComponent<SoundManager>();
    host::Transform& t = go.GetTransform();
    // The music sits under the effects; foot steps are frequent, so they are quieter still.
    sound.SetSources(AddSource(scene, t, "Music", 0.45f), AddSource(scene, t, "Effects", 1.0f),
                     AddSource(scene, t, "SpecialEffects", 0.5f));

    const GeneratedSounds& clips = GeneratedSounds::Get();
    auto make = [](const GeneratedSounds::Clip& clip) { return std::make_shared<Sound>(clip); };
    SoundManager::Sounds s;
    s.backgroundMusic = make(clips.music);
    s.coin = make(clips.coin);
    s.gameOver = make(clips.gameOver);
    s.win = make(clips.win);
    s.countdown = make(clips.countdown);
    s.teleport = make(clips.teleport);
    s.death = make(clips.death);
    s.camera = make(clips.camera);
    s.warning = make(clips.warning);
    for (const auto& c : clips.glass)
        s.glass.push_back(make(c));
    for (const auto& c : clips.footsteps)
        s.footsteps.push_back(make(c));
    for (const auto& c : clips.hits)
        s.hits.push_back(make(c));
    sound.SetSounds(s);
}
} // namespace

LevelBuild Build(host::Scene& scene, const LevelLayout& layout) {
    using QVEngine::Scripts::Managers::GameManager;
    GameLayers::Define();
    scene.BeginLoad();

    LevelBuild level = LevelBuilder::Build(scene, layout);

    host::GameObject& screens = scene.CreateGameObject("Screens");
    auto& loadout = AddScreen<LoadoutState>(scene, screens.GetTransform(), "LoadoutScreen");
    auto& play = AddScreen<GameInProgressState>(scene, screens.GetTransform(), "GameInProgressScreen");
    auto& win = AddScreen<WinState>(scene, screens.GetTransform(), "WinScreen");
    auto& over = AddScreen<GameOverState>(scene, screens.GetTransform(), "GameOverScreen");

    // Until the level manager creates it on its own creation, the scene carries the save service:
    // every run loads the save file at start and writes it at quit.
    scene.CreateGameObject("DataManager").AddComponent<QVEngine::Scripts::Managers::DataManager>();

    host::GameObject& managers = scene.CreateGameObject("GameManager");
    GameManager& gm = managers.AddComponent<GameManager>();
    gm.states = {&loadout, &play, &win, &over};

    AddSoundManager(scene);
    scene.CreateGameObject("AppInfo").AddComponent<QVEngine::Scripts::Managers::AppInfo>();

    scene.EndLoad();
    return level;
}

} // namespace GameScene
