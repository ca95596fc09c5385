#pragma once
// A small arena for the level, runner and hazard tests: a walkable floor, the four screens under a
// real GameManager, the level services, a row of status icons, an album, the effect templates, and
// the game's own runners, built by its RunnerBuilder from a small layout made in code with the
// game's runner (its body, animator and driver, ragdoll, figure, view and water probes, label).
// The view surface is a flat square on the "FOV" layer, switched on with ShowView. Trace lines
// are kept in `trace`.

#include "characters/CharacterControllers.h"
#include "characters/DynamicJoystick.h"
#include "characters/Player.h"
#include "flow/GameInProgressState.h"
#include "flow/GameManager.h"
#include "flow/GameOverState.h"
#include "flow/LoadoutState.h"
#include "flow/WinState.h"
#include "host/animation/Animator.h"
#include "host/core/Scene.h"
#include "host/core/Trace.h"
#include "host/navigation/NavMeshAgent.h"
#include "host/navigation/NavMeshStatic.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/Ragdoll.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/SphereCollider.h"
#include "host/render/Mesh.h"
#include "host/render/RenderTexture.h"
#include "host/testing/World.h"
#include "host/ui/Image.h"
#include "host/ui/RawImage.h"
#include "host/ui/Text.h"
#include "level/FovTrigger.h"
#include "level/LevelManager.h"
#include "level/PhotoAlbume.h"
#include "level/PlayerStatusImages.h"
#include "scene/GameLayers.h"
#include "scene/LevelLayout.h"
#include "scene/RunnerBuilder.h"

#include "TheArena.h"

#include <string>
#include <string_view>
#include <vector>

namespace arena {

using QVEngine::Scripts::Managers::GameManager;

// The game's arena's runner, bots, monster, coin and hazard shapes, and no places: a test lays
// out its own, so that it plays the game's parts wherever it wants them.
inline LevelLayout SmallLayout() {
    const LevelLayout& game = TheArena();
    LevelLayout l;
    l.name = "Small";
    l.runner = game.runner;
    l.bots = game.bots;
    l.hunter = game.hunter;
    l.coin = game.coin;
    l.glassShards = game.glassShards;
    l.hazardShapes = game.hazardShapes;
    l.initialObjectCount = 1;
    l.photoCount = 3;
    return l;
}

// A function, because the options have to be complete when the world is constructed in its member
// initialiser.
inline host::testing::World::Options Steps() {
    host::testing::World::Options o;
    o.frameTime = 0.02f; // one physics step a frame
    return o;
}

struct LevelArena {
    host::testing::World w{Steps()};
    LevelLayout layout = SmallLayout();
    host::GameObject* root = nullptr;           // "Arena": the runners stand under it
    host::GameObject* runnerTemplate = nullptr; // under the inactive templates
    std::vector<std::string> trace;
    int listener = 0;
    GameManager* gm = nullptr;
    LevelManager* levels = nullptr;
    PlayerStatusImages* icons = nullptr;
    PhotoAlbume* album = nullptr;
    DynamicJoystick* joystick = nullptr;
    std::vector<Player*> runners; // runners[0] is the player's
    std::vector<host::GameObject*> effects;
    host::GameObject* view = nullptr;

    // `order` lists the runners as Players holds them (0 = the player's runner, as built).
    explicit LevelArena(int bots, std::vector<int> order = {}) {
        listener = host::Trace::AddListener([this](std::string_view line) { trace.emplace_back(line); });
        GameLayers::Define();
        host::Scene& s = w.GetScene();
        s.BeginLoad();
        host::GameObject& floor = w.Create("Floor");
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<host::BoxCollider>().SetSize({60, 1, 60});
        floor.AddComponent<host::NavMeshStatic>(host::NavArea::Walkable);

        gm = &w.Create("GameManager").AddComponent<GameManager>();
        AddScreen<LoadoutState>("Loadout");
        AddScreen<GameInProgressState>("GameInProgress");
        AddScreen<WinState>("Win");
        AddScreen<GameOverState>("GameOver");

        host::GameObject& canvas = w.Create("Canvas");
        icons = &w.Create("Icons", &canvas.GetTransform()).AddComponent<PlayerStatusImages>();
        for (int i = 0; i <= bots; ++i)
            icons->_images.emplace_back(
                &w.Create("Icon", &icons->GetTransform()).AddComponent<host::Image>());
        album = &w.Create("Album", &canvas.GetTransform()).AddComponent<PhotoAlbume>();
        for (int i = 0; i < 3; ++i)
            album->_photos.emplace_back(
                &w.Create("Slot", &album->GetTransform()).AddComponent<host::RawImage>());
        host::GameObject& frame = w.Create("GameOverFrame", &album->GetTransform());
        frame.SetActive(false);
        album->_gameOverPhoto =
            &w.Create("GameOverPhoto", &frame.GetTransform()).AddComponent<host::RawImage>();
        joystick = &w.Create("Joystick", &canvas.GetTransform()).AddComponent<DynamicJoystick>();

        host::GameObject& templates = w.Create("Templates");
        templates.SetActive(false);
        for (const char* name : {"LaserBurst", "DeathBurst", "Splash"})
            effects.push_back(&w.Create(name, &templates.GetTransform()));
        runnerTemplate = &RunnerBuilder::Template(s, templates.GetTransform(), layout.runner);

        root = &w.Create("Arena");
        for (int i = 0; i <= bots; ++i)
            runners.push_back(&MakeRunner(i, {static_cast<float>(i) * 3 - 10, 0, -10}));

        levels = &w.Create("LevelManager").AddComponent<LevelManager>();
        levels->Player = runners[0];
        if (order.empty())
            for (int i = 0; i <= bots; ++i)
                order.push_back(i);
        for (int i : order)
            levels->Players.emplace_back(runners[static_cast<size_t>(i)]);
        levels->PlayerStatus = icons;
        levels->PhotoAlbume = album;
        for (host::GameObject* e : effects)
            levels->Particals.emplace_back(e);
        s.EndLoad();
    }
    ~LevelArena() { host::Trace::RemoveListener(listener); }

    template <class S> void AddScreen(const char* name) {
        host::GameObject& screen = w.Create(std::string(name) + "Screen");
        // Off before the state component is added, so a screen does not start as active. `gm` must
        // be set by now, and screens enter its list in the order of the calls.
        screen.SetActive(false);
        gm->states.emplace_back(&screen.AddComponent<S>());
    }

    // Runner `index` standing at `at`: the player's (0) or a bot, as the game copies them.
    Player& MakeRunner(int index, host::Vector3 at) {
        host::Scene& s = w.GetScene();
        if (index == 0)
            return RunnerBuilder::PlayerRunner(s, root->GetTransform(), *runnerTemplate, at, joystick);
        Player& bot = RunnerBuilder::Bot(s, root->GetTransform(), *runnerTemplate, index, at, layout);
        bot.SetName("Bot" + std::to_string(index));
        return bot;
    }

    Player& Runner(size_t i) { return *runners[i]; }
    host::GameObject& Root(size_t i) { return runners[i]->RootObject(); }

    // The start screen names the bots from its pool (none here) as play starts: they get their
    // test names back, so that traces read by name.
    void Play() {
        gm->SwitchState("GameInProgress");
        // Starts at 1 because the player's runner keeps its name.
        for (size_t i = 1; i < runners.size(); ++i)
            runners[i]->SetName("Bot" + std::to_string(i));
    }
    const std::string& State() const { return gm->CurrentState->GetName(); }

    // A flat square view surface of side `side` centred at `at`, on the "FOV" layer.
    host::MeshCollider& ShowView(host::Vector3 at, float side = 12) {
        host::GameObject& go = w.Create("View");
        go.SetLayer("FOV");
        go.GetTransform().SetPosition(at);
        auto mesh = host::Mesh::Create("View Mesh");
        const float h = side / 2;
        mesh->SetVertices({{-h, 0, -h}, {h, 0, -h}, {-h, 0, h}, {h, 0, h}});
        mesh->SetTriangles({0, 2, 1, 1, 2, 3});
        mesh->RecalculateNormals();
        auto& mc = go.AddComponent<host::MeshCollider>();
        mc.SetSharedMesh(mesh);
        view = &go;
        return mc;
    }
    // Puts a runner's feet at a place on the floor, stopped.
    void Place(size_t i, host::Vector3 at) {
        auto* rb = runners[i]->GetComponent<host::Rigidbody>();
        rb->SetPosition(at);
        rb->SetVelocity({});
    }

    // Returns the matching lines from the event key onwards, dropping what stands before it, so
    // tests can compare exact text. The closing quote in the key keeps one name from matching a
    // longer one that starts with it.
    std::vector<std::string> Events(std::string_view name) const {
        std::vector<std::string> out;
        const std::string key = "\"event\":\"" + std::string(name) + "\"";
        for (const auto& line : trace)
            if (line.find(key) != std::string::npos) out.push_back(line.substr(line.find(key)));
        return out;
    }
    // One flag per icon, in the order of `_images`, true only for an exact match with the green
    // colour.
    std::vector<bool> Green() const {
        std::vector<bool> out;
        for (const auto& ref : icons->_images)
            out.push_back(ref->GetColor() == PlayerStatusImages::Green);
        return out;
    }
    // Counts the copies now switched on for one template: 0 is LaserBurst, 1 DeathBurst, 2 Splash.
    // The lookup throws if the manager has no pool under that name.
    size_t ActiveEffects(size_t template_) const {
        auto pool = levels->Pools().at(LevelManager::PoolKey(effects[template_]->Name()));
        size_t n = 0;
        // An instance may be null, so it is tested before its flag is read.
        for (const auto& o : pool->Instances())
            if (o && o->ActiveSelf()) ++n;
        return n;
    }
};

} // namespace arena
