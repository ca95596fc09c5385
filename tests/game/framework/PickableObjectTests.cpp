/*
 * Checks what happens when a body meets a pick-up: the object goes inactive, a copy of its effect
 * appears where it stood, and a sound plays if sound is on. Lane sets up the scene; Pickup and
 * Walker then put a trigger and a body at the same spot, so that stepping the world brings about
 * the contact. Results are read from the one-shot count of the effects source, the number of
 * Sparkle copies and, for a pooled pick-up, the pool's free list.
 */
#include "framework/CharacterController.h"
#include "framework/ObjectPool.h"
#include "framework/PickableObject.h"
#include "framework/PoolableObject.h"
#include "framework/SoundManager.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/audio/Synth.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/SphereCollider.h"
#include "host/platform/Preferences.h"
#include "host/testing/World.h"
#include "level/LevelManager.h"

#include <gtest/gtest.h>

using host::GameObject;
using host::Vector3;
using QVEngine::Scripts::Characters::CharacterController;
using QVEngine::Scripts::Managers::Sound;
using QVEngine::Scripts::Managers::SoundManager;
using QVEngine::Scripts::PickableObjects::PickableObject;
using QVEngine::Scripts::Pooling::PoolableObject;

namespace {

// The tests tell clips apart by pointer, so two calls give two different sounds whatever their
// names or samples.
std::shared_ptr<host::AudioClip> Clip(const char* name) {
    host::Synth s(1.0f);
    s.Tone(0, 1.0f, 440, 0.5f, host::Synth::Wave::Sine, {});
    return s.ToClip(name);
}

// Marks the copies of the pick-up effect.
struct Sparkle : host::Component {};

// A lane with a sound manager (one effects source, a coin sound) and an effect template.
struct Lane {
    host::testing::World world;
    host::AudioSource* effects = nullptr;
    std::shared_ptr<host::AudioClip> coin = Clip("Coin");
    GameObject* effect = nullptr;

    explicit Lane(bool withLevelManager = true) {
        // Preferences outlive a world: without this, the sound switch stored by one table row
        // would carry over into the next Lane.
        host::Preferences::DeleteAll();
        if (withLevelManager) world.Create("LevelManager").AddComponent<LevelManager>();
        GameObject& sm = world.Create("SoundManager");
        auto& manager = sm.AddComponent<SoundManager>();
        effects = &world.Create("Effects", &sm.GetTransform()).AddComponent<host::AudioSource>();
        manager.SetSources(nullptr, effects);
        SoundManager::Sounds sounds;
        sounds.coin = std::make_shared<Sound>(coin);
        manager.SetSounds(sounds);
        effect = &world.Create("Sparkle");
        effect->AddComponent<Sparkle>();
        // Inactive, so that Sparkles() does not count the template itself; a contact that picks
        // nothing up must leave the count at 0.
        effect->SetActive(false);
        // Lets the manager start, and read its stored switches, before a test changes them.
        world.Step();
    }
    // A body that moves through triggers; a lane character when it carries the controller.
    GameObject& Walker(Vector3 at, bool laneCharacter = true) {
        GameObject& o = world.Create("Walker");
        o.GetTransform().SetPosition(at);
        o.AddComponent<host::BoxCollider>();
        // Kinematic, so the body stays where it was put instead of falling away from the trigger.
        o.AddComponent<host::Rigidbody>().SetIsKinematic(true);
        if (laneCharacter) o.AddComponent<CharacterController>();
        return o;
    }
    template <class P = PickableObject> P& Pickup(Vector3 at, bool pooled = false) {
        GameObject& o = world.Create("Gem");
        o.GetTransform().SetPosition(at);
        auto& trigger = o.AddComponent<host::SphereCollider>();
        trigger.SetIsTrigger(true);
        if (pooled) o.AddComponent<PoolableObject>();
        P& p = o.AddComponent<P>();
        // Set before the next step, so the pick-up has its effect by the time a contact can reach
        // it.
        p.PickEffect = effect;
        return p;
    }
    size_t Sparkles() { return world.GetScene().FindObjectsOfType<Sparkle>().size(); }
};

TEST(PickableObject, OnlyALaneCharacterPicksItUpWithEffectAndSound) {
    struct Case {
        const char* name;
        bool laneCharacter;
        bool ownSound;
        bool soundOn;
        bool picked;
        int plays;
    };
    const Case cases[] = {
        {"a body without the controller", false, false, true, false, 0},
        {"the coin sound by default", true, false, true, true, 1},
        {"its own sound", true, true, true, true, 1},
        {"sound off: effect and gone, silent", true, false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lane lane;
        SoundManager::Instance()->SetSoundOn(c.soundOn);
        auto own = Clip("Chime");
        PickableObject& gem = lane.Pickup({0, 0.5f, 3});
        if (c.ownSound) gem.PickSoundFx = own;
        // A turn of 45 degrees tells a copy that takes over the pick-up's rotation from one that
        // keeps the template's own.
        gem.GetTransform().SetRotation(host::Quaternion::Euler(0, 45, 0));
        lane.Walker({0, 0.5f, 3}, c.laneCharacter);
        // The body stays in place for several steps, which also shows that one pick-up pays once:
        // plays remains 1.
        lane.world.Step(3);

        EXPECT_EQ(gem.GetGameObject().ActiveSelf(), !c.picked);
        EXPECT_EQ(lane.effects->OneShotsPlayed(), c.plays);
        if (c.plays) {
            EXPECT_EQ(lane.effects->LastOneShot().clip, c.ownSound ? own : lane.coin);
        }
        // Asserted rather than expected, because the lines below dereference the first copy found.
        ASSERT_EQ(lane.Sparkles(), c.picked ? 1u : 0u);
        if (c.picked) {
            const host::Transform& at =
                lane.world.GetScene().FindFirstObjectOfType<Sparkle>()->GetTransform();
            EXPECT_EQ(at.Position(), Vector3(0, 0.5f, 3));
            EXPECT_NEAR(at.EulerAngles().y, 45.0f, 0.01f);
        }
    }
}

TEST(PickableObject, OwnSoundsOverlapWithoutLimit) {
    Lane lane;
    auto own = Clip("Chime");
    // One record shared by all ten would stop at seven overlapping plays, so a count of ten can
    // only come from separate records.
    for (int i = 0; i < 10; ++i)
        lane.Pickup({static_cast<float>(i), 0.5f, 0}).PickSoundFx = own;
    for (int i = 0; i < 10; ++i)
        lane.Walker({static_cast<float>(i), 0.5f, 0});
    lane.world.Step(3);
    EXPECT_EQ(lane.effects->OneShotsPlayed(), 10) << "each play is a fresh record, never over the limit";
}

TEST(PickableObject, APooledPickUpGoesBackToItsPoolAndIsUsedAgain) {
    Lane lane;
    PickableObject& gem = lane.Pickup({0, 0.5f, 0}, true);
    lane.world.Step(); // its first frame finds the pool
    auto pool = gem.GetComponent<PoolableObject>()->Pool();
    ASSERT_NE(pool, nullptr);
    lane.Walker({0, 0.5f, 0});
    lane.world.Step(3);
    EXPECT_FALSE(gem.GetGameObject().ActiveSelf());
    // Asserted first, since back() on an empty list is undefined.
    ASSERT_FALSE(pool->FreeInstances.empty());
    EXPECT_EQ(pool->FreeInstances.back().Get(), &gem.GetGameObject()) << "freed last, on top";

    // The new place is 8 units off because the first walker still stands at the origin and would
    // meet the pick-up there at once.
    EXPECT_EQ(pool->Get({8, 0.5f, 0}), &gem.GetGameObject());
    lane.Walker({8, 0.5f, 0});
    lane.world.Step(3);
    EXPECT_FALSE(gem.GetGameObject().ActiveSelf()) << "picked again after its reuse";
    EXPECT_EQ(lane.effects->OneShotsPlayed(), 2);
}

TEST(PickableObject, APooledPickUpWithNoPoolFoundIsTakenOutOfPlayAnyway) {
    Lane lane(false); // no level manager: the pick-up never finds a pool
    PickableObject& gem = lane.Pickup({0, 0.5f, 0}, true);
    lane.world.Step();
    // Confirms the setup: with a pool found, the test would only repeat the ordinary pooled case.
    ASSERT_EQ(gem.GetComponent<PoolableObject>()->Pool(), nullptr);
    lane.Walker({0, 0.5f, 0});
    lane.world.Step(3);
    EXPECT_FALSE(gem.GetGameObject().ActiveSelf());
    // A second body makes a fresh contact, which a pick-up that was merely hidden would answer
    // with another sound.
    lane.Walker({0, 0.5f, 0});
    lane.world.Step(3);
    EXPECT_EQ(lane.effects->OneShotsPlayed(), 1) << "not there to be picked a second time";
}

// Hands every contact on twice, as an extension that calls the pick-up more than once would.
struct EchoPickable : PickableObject {
    void TriggerEnter(GameObject& other) override {
        PickableObject::TriggerEnter(other);
        // This call comes before the world moves on, so a pick-up that counted as gone only from
        // the next frame would pay twice.
        PickableObject::TriggerEnter(other);
    }
};

TEST(PickableObject, ASecondContactOnceItIsGonePaysNothing) {
    Lane lane;
    PickableObject& both = lane.Pickup({0, 0.5f, 0});
    lane.Walker({0, 0.5f, 0});
    lane.Walker({0, 0.5f, 0}); // two characters reach it in the same step
    EchoPickable& echo = lane.Pickup<EchoPickable>({6, 0.5f, 0});
    lane.Walker({6, 0.5f, 0});
    lane.world.Step(3);
    EXPECT_FALSE(both.GetGameObject().ActiveSelf());
    EXPECT_FALSE(echo.GetGameObject().ActiveSelf());
    // Four attempts on two pick-ups, two characters on one and two calls on the other, give two
    // sounds and two effects. Two plays are also well under the limit of the coin record, so the
    // limit cannot be what hides a double payment.
    EXPECT_EQ(lane.effects->OneShotsPlayed(), 2);
    EXPECT_EQ(lane.Sparkles(), 2u);
}

} // namespace
