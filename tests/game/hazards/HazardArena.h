#pragma once
// The level arena of the level tests with the game's own hazards, built by the game's builders
// (PaneBuilder, BeamBuilder, PadBuilder, HazardsBuilder) from values made in code, small and posed
// where a test wants them, with the game's hazard shapes: a sound manager plays a clip named
// "Glass" for glass, and the runners carry the game's water probe.

#include "LevelArena.h"

#include "framework/SoundManager.h"
#include "hazards/BurstEffect.h"
#include "hazards/Glass.h"
#include "hazards/Laser.h"
#include "hazards/ObstaclePrefab.h"
#include "hazards/PunchButton.h"
#include "hazards/Puncher.h"
#include "hazards/Sea.h"
#include "host/audio/AudioSource.h"
#include "host/audio/Haptics.h"
#include "host/audio/Synth.h"
#include "host/render/MeshRenderer.h"
#include "scene/BeamBuilder.h"
#include "scene/HazardsBuilder.h"
#include "scene/PadBuilder.h"
#include "scene/PaneBuilder.h"

#include <algorithm>

namespace hazards {

using QVEngine::Scripts::Managers::Sound;
using QVEngine::Scripts::Managers::SoundManager;

// `shards` is the parent of all the shards, so switching that one object shows or hides them
// together. `glint` is also what the Glass component holds as its obstacle.
struct Pane {
    Glass* glass = nullptr;
    host::GameObject* shards = nullptr;
    host::GameObject* glint = nullptr;
};

// The beam is an object of its own and not a child of the button, so its position is given in
// world space.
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

struct HazardArena : arena::LevelArena {
    SoundManager* sound = nullptr;
    host::Transform* machines = nullptr; // the punch pads' machines, made with the first

    // The hazards are added by the test between Begin and End, while the scene loads.
    explicit HazardArena(int bots) : LevelArena(bots) {
        host::Haptics::SetEnabled(true);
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

    // Pairs with End. Whatever is created between the two starts only when the load ends, by which
    // time a builder has filled in its fields.
    void Begin() { w.GetScene().BeginLoad(); }
    // Play starts; at the end of that frame the runners are back in play, bots' agents on.
    void Play() {
        // Hides the base method of the same name, so the extra frame runs only when the call is
        // made on a HazardArena.
        LevelArena::Play();
        w.Step();
    }
    void End() {
        w.GetScene().EndLoad();
        w.Step();
    }

    // An empty object at `at` turned `yaw` about y: where a hazard is built.
    host::Transform& PlaceAt(const char* name, host::Vector3 at, float yaw = 0) {
        host::GameObject& place = w.Create(name, &root->GetTransform());
        place.GetTransform().SetPosition(at);
        place.GetTransform().SetRotation(host::Quaternion::Euler(0, yaw, 0));
        return place.GetTransform();
    }

    // A pane of `cols` x `rows` shards, 0.1 thick, standing across x at `at` (its foot), turned by
    // `yaw`: its shards weigh 0.5 kg and are blown apart with a force of 300 within 4 m.
    Pane MakePane(host::Vector3 at, float yaw = 0, int cols = 3, int rows = 2, host::Vector2 size = {3, 2}) {
        LevelLayout::GlassShards grid;
        grid.columns = cols;
        grid.rows = rows;
        grid.mass = 0.5f;
        grid.force = 300;
        grid.radius = 4;
        host::Transform& place = PlaceAt("Glass Place", at + host::Vector3(0, size.y / 2, 0), yaw);
        Pane out;
        out.glass =
            &PaneBuilder::Build(w.GetScene(), place, {size.x, size.y, 0.1f}, grid, layout.hazardShapes.glass);
        out.shards = out.glass->ShardGroup();
        out.glint = out.glass->_obstacle.Get();
        levels->Glasses.emplace_back(out.glass);
        return out;
    }

    // A button 1.5 x 1.5 at `buttonAt` wired to a beam 0.2 thick across x at `beamAt`, `length` long.
    LaserRig MakeLaser(host::Vector3 buttonAt, host::Vector3 beamAt, float length = 6) {
        LevelLayout::Laser values;
        values.button = {buttonAt, {1.5f, 1.5f}};
        values.beam = {"Beam", beamAt, {length, 0.2f, 0.2f}, 0};
        LaserRig out;
        out.laser = &BeamBuilder::Build(w.GetScene(), PlaceAt("Laser Button", buttonAt),
                                        PlaceAt("Laser Beam", beamAt), values, layout.hazardShapes.laser);
        out.button = out.laser->_enabledButton.Get();
        out.beam = out.laser->_laser.Get();
        levels->Laser = out.laser;
        return out;
    }

    // Water `size` across with its surface at `at`; bots' paths run across it, as through a way in.
    Sea& MakeWater(host::Vector3 at, host::Vector2 size) {
        LevelLayout::Water values;
        values.area = {at, size};
        values.wayIn = true;
        return HazardsBuilder::Water(w.GetScene(), PlaceAt("Water", at), values, layout.hazardShapes.water);
    }

    // A pad 1.2 x 1.2 at `padAt` firing a fist that rests at `fist` and punches along -x by `reach`
    // (its near face that far past the base's front) in `speed` seconds, from a machine standing
    // under it.
    PunchRig MakePuncher(host::Vector3 padAt, host::Vector3 fist, float reach = 3, float speed = 0.15f) {
        const LevelLayout::HazardShapes::PunchPad& shape = layout.hazardShapes.punchPad;
        LevelLayout::PunchPad values;
        values.pad = {padAt, {1.2f, 1.2f}};
        values.puncherPosition = {fist.x + shape.fistRest + shape.fistSize.x / 2, fist.y - shape.fistHeight,
                                  fist.z};
        values.puncherHeading = -90; // the machine's -x is the world's -x
        values.reach = reach;
        values.duration = speed;
        if (!machines) machines = &HazardsBuilder::Punchers(w.GetScene(), root->GetTransform());
        PunchRig out;
        out.pad = &PadBuilder::Build(w.GetScene(), PlaceAt("Punch Pad", padAt), *machines,
                                     "Puncher " + std::to_string(levels->Parts().size()), values, shape);
        out.fist = out.pad->_puncher.Get();
        out.spring = out.fist->_spring.Get();
        levels->AddPart(*out.pad);
        return out;
    }

    // A pushable box on layer "GameCube".
    ObstaclePrefab& MakeBox(host::Vector3 at, host::Vector3 size) {
        LevelLayout::Obstacle values;
        values.shape = LevelLayout::Obstacle::Shape::Box;
        values.position = at;
        values.size = size;
        ObstaclePrefab& o = HazardsBuilder::Obstacle(w.GetScene(), PlaceAt("Box", at), values);
        levels->Obstacles.emplace_back(&o);
        return o;
    }

    // Counts the lines of one event that contain `part`. A quoted fragment such as "name":"Glass"
    // matches that name alone, while a bare word matches anywhere in the line.
    size_t Count(std::string_view event, std::string_view part) const {
        const auto lines = Events(event);
        return static_cast<size_t>(std::count_if(
            lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; }));
    }
    // Sets the velocity once and does not keep it up. It suits a dynamic body; a bot is kinematic
    // here and has to be changed to dynamic first or led by its agent.
    void Drive(size_t i, host::Vector3 velocity) {
        runners[i]->GetComponent<host::Rigidbody>()->SetVelocity(velocity);
    }
};

} // namespace hazards
