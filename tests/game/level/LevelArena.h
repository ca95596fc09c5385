#pragma once
// A small arena for the level and runner tests: a walkable floor, the four screens under a real
// GameManager, the level services, a row of status icons, an album, the effect templates, and
// runners built as the game builds them (a root holding the animated character, which carries the
// Player, its body, animator and ragdoll, and a view probe). The view surface is a flat square on
// the "FOV" layer, switched on with ShowView. Trace lines are kept in `trace`.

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

#include <string>
#include <string_view>
#include <vector>

namespace arena {

using QVEngine::Scripts::Managers::GameManager;

inline host::testing::World::Options Steps() {
    host::testing::World::Options o;
    o.frameTime = 0.02f; // one physics step a frame
    return o;
}

struct LevelArena {
    host::testing::World w{Steps()};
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
        screen.SetActive(false);
        gm->states.emplace_back(&screen.AddComponent<S>());
    }

    Player& MakeRunner(int index, host::Vector3 at) {
        const bool isPlayer = index == 0;
        host::GameObject& root = w.Create(isPlayer ? "PlayerRunner" : "Bot " + std::to_string(index));
        host::GameObject& body = w.Create("Character", &root.GetTransform());
        body.SetLayer("Character Controller");
        body.GetTransform().SetPosition(at + host::Vector3(0, 1, 0));
        auto& rb = body.AddComponent<host::Rigidbody>();
        rb.SetFreezeRotation(true);
        auto& capsule = body.AddComponent<host::CapsuleCollider>();
        capsule.SetRadius(0.4f);
        capsule.SetHeight(2);
        auto& animator =
            body.AddComponent<host::Animator>(QVEngine::Scripts::Characters::CharacterControllers::Runner());
        auto& ragdoll = body.AddComponent<host::Ragdoll>();
        ragdoll.SetSettings(QVEngine::Scripts::Characters::CharacterControllers::RunnerRagdoll());
        auto& p = body.AddComponent<Player>();
        p.IsPlayer = isPlayer;
        p._currentMoveSpeed = 300;
        p._animator = &animator;
        p._ragdoll = &ragdoll;
        p._nameText = &w.Create("Name", &body.GetTransform()).AddComponent<host::Text>();
        p._nameText->SetText(isPlayer ? "You" : "Bot" + std::to_string(index));
        if (isPlayer) {
            p._dynamicJoystick = joystick;
        } else {
            auto& agent = body.AddComponent<host::NavMeshAgent>();
            agent.SetSpeed(5);
            p.NavigationAgent = &agent;
        }
        host::GameObject& probe = w.Create("Probe", &body.GetTransform());
        probe.SetLayer(std::string_view("ViewProbe"));
        probe.GetTransform().SetLocalPosition({0, -0.9f, 0});
        auto& sphere = probe.AddComponent<host::SphereCollider>();
        sphere.SetRadius(0.3f);
        sphere.SetIsTrigger(true);
        sphere.GetGameObject().SetTag("TriggerControl");
        probe.AddComponent<FovTrigger>()._player = &p;
        return p;
    }

    Player& Runner(size_t i) { return *runners[i]; }
    host::GameObject& Root(size_t i) { return runners[i]->RootObject(); }

    // The start screen names the bots from its pool (none here) as play starts: they get their
    // test names back, so that traces read by name.
    void Play() {
        gm->SwitchState("GameInProgress");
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
    // Puts a runner's character at a place on the floor, stopped.
    void Place(size_t i, host::Vector3 at) {
        auto* rb = runners[i]->GetComponent<host::Rigidbody>();
        rb->SetPosition(at + host::Vector3(0, 1, 0));
        rb->SetVelocity({});
    }

    std::vector<std::string> Events(std::string_view name) const {
        std::vector<std::string> out;
        const std::string key = "\"event\":\"" + std::string(name) + "\"";
        for (const auto& line : trace)
            if (line.find(key) != std::string::npos) out.push_back(line.substr(line.find(key)));
        return out;
    }
    std::vector<bool> Green() const {
        std::vector<bool> out;
        for (const auto& ref : icons->_images)
            out.push_back(ref->GetColor() == PlayerStatusImages::Green);
        return out;
    }
    size_t ActiveEffects(size_t template_) const {
        auto pool = levels->Pools().at(LevelManager::PoolKey(effects[template_]->Name()));
        size_t n = 0;
        for (const auto& o : pool->Instances())
            if (o && o->ActiveSelf()) ++n;
        return n;
    }
};

} // namespace arena
