#pragma once
// The level arena of the level tests with the hazards' parts around it: each runner gets a water
// probe on layer "SeaTrigger", a sound manager plays a clip named "Glass" for glass, and the hazards
// are built here as the arena builds them, small and posed where a test wants them.

#include "LevelArena.h"

#include "framework/SoundManager.h"
#include "hazards/BurstEffect.h"
#include "hazards/Glass.h"
#include "hazards/HazardLook.h"
#include "hazards/Laser.h"
#include "hazards/ObstaclePrefab.h"
#include "hazards/PunchButton.h"
#include "hazards/Puncher.h"
#include "hazards/Sea.h"
#include "host/audio/AudioSource.h"
#include "host/audio/Haptics.h"
#include "host/audio/Synth.h"
#include "host/render/MeshFilter.h"
#include "host/render/MeshRenderer.h"
#include "host/render/PrimitiveMesh.h"

#include <algorithm>

namespace hazards {

using QVEngine::Scripts::Managers::Sound;
using QVEngine::Scripts::Managers::SoundManager;

struct Pane {
    Glass* glass = nullptr;
    host::GameObject* shards = nullptr;
    host::GameObject* glint = nullptr;
};

struct LaserRig {
    Laser* laser = nullptr;
    host::GameObject* button = nullptr;
    host::GameObject* beam = nullptr;
};

struct PunchRig {
    PunchButton* pad = nullptr;
    Puncher* fist = nullptr;
    host::GameObject* spring = nullptr;
};

inline host::GameObject& Shape(host::testing::World& w, const char* name, host::Transform* parent,
                               host::PrimitiveType type, std::shared_ptr<host::Material> material) {
    host::GameObject& o = w.Create(name, parent);
    o.AddComponent<host::MeshFilter>(host::PrimitiveMesh::Get(type));
    o.AddComponent<host::MeshRenderer>(std::move(material));
    return o;
}

struct HazardArena : arena::LevelArena {
    SoundManager* sound = nullptr;

    // The hazards are added by the test between Begin and End, while the scene loads.
    explicit HazardArena(int bots) : LevelArena(bots) {
        host::Haptics::SetEnabled(true);
        for (Player* p : runners) {
            // As in the game: an agent's body is kinematic, and the agent moves it.
            if (p->NavigationAgent) p->GetComponent<host::Rigidbody>()->SetIsKinematic(true);
            host::GameObject& probe = w.Create("SeaProbe", &p->GetTransform());
            probe.SetLayer("SeaTrigger");
            probe.GetTransform().SetLocalPosition({0, -0.9f, 0});
            auto& sphere = probe.AddComponent<host::SphereCollider>();
            sphere.SetRadius(0.2f);
            sphere.SetIsTrigger(true);
        }
        // The start screen has met the sound service already; the test gives it its sources.
        sound = SoundManager::Instance();
        host::GameObject& go = sound->GetGameObject();
        auto source = [&](const char* name) {
            return &w.Create(name, &go.GetTransform()).AddComponent<host::AudioSource>();
        };
        sound->SetSources(source("Music"), source("Effects"), source("Special"));
        host::Synth synth(0.3f);
        synth.Tone(0, 0.3f, 2000, 0.5f, host::Synth::Wave::Sine, {});
        SoundManager::Sounds s;
        s.glass = {std::make_shared<Sound>(synth.ToClip("Glass"))};
        sound->SetSounds(s);
    }

    void Begin() { w.GetScene().BeginLoad(); }
    // Play starts; at the end of that frame the runners are back in play, bots' agents on.
    void Play() {
        LevelArena::Play();
        w.Step();
    }
    void End() {
        w.GetScene().EndLoad();
        w.Step();
    }

    // A pane of `cols` x `rows` shards, standing across x at `at` (its foot), turned by `yaw`.
    Pane MakePane(host::Vector3 at, float yaw = 0, int cols = 3, int rows = 2, host::Vector2 size = {3, 2}) {
        host::GameObject& place = w.Create("Glass Place");
        place.GetTransform().SetPosition(at);
        place.GetTransform().SetRotation(host::Quaternion::Euler(0, yaw, 0));
        host::Transform& p = place.GetTransform();
        host::GameObject& pane = Shape(w, "Pane", &p, host::PrimitiveType::Box, HazardLook::PaneMaterial());
        pane.GetTransform().SetLocalPosition({0, size.y / 2, 0});
        pane.GetTransform().SetLocalScale({size.x, size.y, 0.1f});
        pane.AddComponent<host::BoxCollider>().SetIsTrigger(true);
        host::GameObject& shards = w.Create("Shards", &p);
        shards.SetActive(false);
        Pane out;
        out.glass = &pane.AddComponent<Glass>();
        out.glass->_force = 300;
        out.glass->_radius = 4;
        const float sw = size.x / static_cast<float>(cols), sh = size.y / static_cast<float>(rows);
        auto shardMaterial = HazardLook::ShardMaterial();
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                host::GameObject& s =
                    Shape(w, "Shard", &shards.GetTransform(), host::PrimitiveType::Box, shardMaterial);
                s.GetTransform().SetLocalPosition({-size.x / 2 + sw * (static_cast<float>(c) + 0.5f),
                                                   sh * (static_cast<float>(r) + 0.5f), 0});
                s.GetTransform().SetLocalScale({sw * 0.95f, sh * 0.95f, 0.08f});
                s.AddComponent<host::BoxCollider>();
                auto& body = s.AddComponent<host::Rigidbody>();
                body.SetMass(0.5f);
                out.glass->_glasses.emplace_back(&body);
            }
        host::GameObject& glint =
            Shape(w, "Glint", &p, host::PrimitiveType::Quad, HazardLook::GlintMaterial());
        glint.GetTransform().SetLocalPosition({0, size.y / 2, -0.06f});
        glint.GetTransform().SetLocalScale({0.15f, size.y * 0.8f, 1});
        out.glass->_obstacle = &glint;
        out.shards = &shards;
        out.glint = &glint;
        levels->Glasses.emplace_back(out.glass);
        return out;
    }

    // A button 1.5 x 1.5 at `buttonAt` wired to a beam 0.2 thick across x at `beamAt`, `length` long.
    LaserRig MakeLaser(host::Vector3 buttonAt, host::Vector3 beamAt, float length = 6) {
        LaserRig out;
        host::GameObject& root = w.Create("Laser");
        root.GetTransform().SetPosition(buttonAt);
        auto& area = root.AddComponent<host::BoxCollider>();
        area.SetIsTrigger(true);
        area.SetSize({1.5f, 1, 1.5f});
        area.SetCenter({0, 0.5f, 0});
        out.laser = &root.AddComponent<Laser>();
        out.button =
            &Shape(w, "Button", &root.GetTransform(), host::PrimitiveType::Box, HazardLook::PadMaterial());
        host::GameObject& beam =
            Shape(w, "Beam", nullptr, host::PrimitiveType::Box, HazardLook::BeamMaterial());
        beam.SetLayer("Laser");
        beam.GetTransform().SetPosition(beamAt);
        beam.GetTransform().SetLocalScale({length, 0.2f, 0.2f});
        auto& kill = beam.AddComponent<host::BoxCollider>();
        kill.SetIsTrigger(true);
        beam.SetActive(false);
        out.beam = &beam;
        out.laser->_enabledButton = out.button;
        out.laser->_laser = &beam;
        out.laser->_trigger = &kill;
        levels->Laser = out.laser;
        return out;
    }

    // Water `size` across with its surface at `at`.
    Sea& MakeWater(host::Vector3 at, host::Vector2 size) {
        host::GameObject& water =
            Shape(w, "Water", nullptr, host::PrimitiveType::Box, HazardLook::WaterMaterial());
        water.GetTransform().SetPosition(at);
        auto& volume = water.AddComponent<host::BoxCollider>();
        volume.SetIsTrigger(true);
        volume.SetSize({size.x, 1, size.y});
        volume.SetCenter({0, -0.5f, 0});
        return water.AddComponent<Sea>();
    }

    // A pad at `padAt` firing a fist whose base stands at `base`, punching along -x by `reach`.
    PunchRig MakePuncher(host::Vector3 padAt, host::Vector3 base, float reach = 3, float speed = 0.15f) {
        PunchRig out;
        host::GameObject& pad = w.Create("Punch Pad");
        pad.GetTransform().SetPosition({padAt.x, PunchButton::RaisedY, padAt.z});
        auto& area = pad.AddComponent<host::BoxCollider>();
        area.SetIsTrigger(true);
        area.SetSize({1.2f, 0.4f, 1.2f});
        area.SetCenter({0, padAt.y - PunchButton::RaisedY, 0});
        out.pad = &pad.AddComponent<PunchButton>();
        host::GameObject& machine = w.Create("Puncher");
        machine.GetTransform().SetPosition(base);
        const float rest = 0.5f;
        host::GameObject& spring = Shape(w, "Spring", &machine.GetTransform(), host::PrimitiveType::Box,
                                         HazardLook::SpringMaterial());
        spring.GetComponent<host::MeshFilter>()->SetMesh(HazardLook::SpringMesh(reach, 0.2f, 6));
        spring.GetTransform().SetLocalScale({rest / reach, 1, 1});
        host::GameObject& fist =
            Shape(w, "Fist", &machine.GetTransform(), host::PrimitiveType::Box, HazardLook::FistMaterial());
        fist.GetTransform().SetLocalPosition({-rest, 0, 0});
        fist.GetTransform().SetLocalScale({0.6f, 0.8f, 0.8f});
        fist.AddComponent<host::BoxCollider>();
        fist.AddComponent<host::Rigidbody>().SetIsKinematic(true);
        out.fist = &fist.AddComponent<Puncher>();
        out.fist->_spring = &spring;
        out.fist->_speed = speed;
        out.fist->_maxLeftPoint = reach;
        out.pad->_puncher = out.fist;
        out.spring = &spring;
        levels->AddPart(*out.pad);
        return out;
    }

    // A pushable box on layer "GameCube".
    ObstaclePrefab& MakeBox(host::Vector3 at, host::Vector3 size) {
        host::GameObject& box =
            Shape(w, "Box", nullptr, host::PrimitiveType::Box, HazardLook::MachineMaterial());
        box.SetLayer("GameCube");
        box.GetTransform().SetPosition(at);
        box.AddComponent<host::BoxCollider>().SetSize(size);
        box.AddComponent<host::Rigidbody>();
        auto& o = box.AddComponent<ObstaclePrefab>();
        levels->Obstacles.emplace_back(&o);
        return o;
    }

    size_t Count(std::string_view event, std::string_view part) const {
        const auto lines = Events(event);
        return static_cast<size_t>(std::count_if(
            lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; }));
    }
    void Drive(size_t i, host::Vector3 velocity) {
        runners[i]->GetComponent<host::Rigidbody>()->SetVelocity(velocity);
    }
};

} // namespace hazards
