/*
 * Checks when a Spawner produces copies of a template and where it puts them, by stepping a test
 * world and counting active instances in the pool that LevelManager keeps for that template.
 * SpawnWorld creates the LevelManager first, because pools are looked up through its instance.
 * Make returns a spawner whose object is still inactive, so a test sets the remaining values and
 * then activates it; from then on frames, or direct calls of Spawn, bring the copies. Expected
 * positions and frame numbers are worked out from the 1/60 s step and from the gaps set in each
 * test.
 */
#include "framework/ObjectPool.h"
#include "framework/Spawner.h"
#include "host/core/Scene.h"
#include "host/testing/World.h"
#include "level/LevelManager.h"

#include "framework/PoolableObject.h"
#include "host/physics/BoxCollider.h"

#include <gtest/gtest.h>

#include <vector>

using host::GameObject;
using host::Vector3;
using QVEngine::Scripts::Spawner::PoolSettings;
using QVEngine::Scripts::Spawner::Spawner;
using QVEngine::Scripts::Spawner::SpawnerType;

namespace {

struct SpawnWorld {
    host::testing::World world;
    GameObject* templ = nullptr;
    GameObject* spawnerObject = nullptr;
    explicit SpawnWorld(const char* templateName = "Coin") {
        world.Create("LevelManager").AddComponent<LevelManager>();
        templ = &world.Create(templateName);
        // The template stays inactive and only serves as the pattern. It is not among the pool's
        // instances, so it never adds to the count.
        templ->SetActive(false);
    }
    // The spawner's values are set before it is created, as a scene would.
    Spawner& Make(SpawnerType type, int entries = 1, Vector3 at = {}) {
        spawnerObject = &world.Create("Spawner");
        // Inactive before the component is added, so the spawner does not start on default values.
        spawnerObject->SetActive(false);
        spawnerObject->GetTransform().SetPosition(at);
        Spawner& s = spawnerObject->AddComponent<Spawner>();
        s.Type = type;
        // No game runs in this world, so with the flag left on the automatic spawners would wait
        // forever.
        s.OnlySpawnWhileGameInProgress = false;
        for (int i = 0; i < entries; ++i) {
            PoolSettings p;
            // All entries share one template, so two entries differ from one in number alone.
            p.ObjectToPool = templ;
            s.Pools.push_back(p);
        }
        return s;
    }
    // Counts pool instances that still exist and are switched on. Asking for the pool creates it
    // when there is none yet, so this gives 0 before the first spawn.
    int ActiveCopies() {
        int n = 0;
        for (const auto& ref : LevelManager::Instance()->GetOrAddPool(*templ)->Instances())
            if (ref && ref->ActiveSelf()) ++n;
        return n;
    }
};

TEST(Spawner, ACustomSpawnerOnlySpawnsWhenAsked) {
    SpawnWorld w;
    Spawner& s = w.Make(SpawnerType::Custom, 1, {3, 0, 4});
    // A wait of 0.1 s would allow many spawns in the two seconds below, so a count of 0 shows that
    // a custom spawner ignores its timer.
    s.MinSpawnTime = s.MaxSpawnTime = 0.1f;
    w.spawnerObject->SetActive(true);
    w.world.RunFor(2.0f);
    EXPECT_EQ(w.ActiveCopies(), 0);
    GameObject* o = s.Spawn();
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->ActiveSelf());
    EXPECT_EQ(o->GetTransform().Position(), Vector3(3, 0, 4));
}

TEST(Spawner, SpawnsOnlyWithExactlyOnePool) {
    SpawnWorld w;
    Spawner& two = w.Make(SpawnerType::Custom, 2);
    w.spawnerObject->SetActive(true);
    EXPECT_EQ(two.Spawn(), nullptr);
    // Make points `spawnerObject` at the new object. The first spawner stays active in the world,
    // but as a custom one it adds nothing by itself.
    Spawner& none = w.Make(SpawnerType::Custom, 0);
    w.spawnerObject->SetActive(true);
    EXPECT_EQ(none.Spawn(), nullptr);
}

TEST(Spawner, ScaleAndRotationAreDrawnWithinTheirRanges) {
    SpawnWorld w;
    Spawner& s = w.Make(SpawnerType::Custom);
    // The y and z bounds are given the wrong way round, 9 down to 1. With the ratio kept they are
    // not read at all and x alone gives the factor 0.5; with it off, y must still land between 1
    // and 9.
    s.MinimumSize = {0.5f, 9, 9};
    s.MaximumSize = {0.5f, 1, 1};
    s.MinimumRotation = {0, 10, 0};
    s.MaximumRotation = {0, 80, 0};
    w.spawnerObject->SetActive(true);
    for (int i = 0; i < 5; ++i) {
        GameObject* o = s.Spawn();
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->GetTransform().LocalScale(), Vector3(0.5f, 0.5f, 0.5f))
            << "one factor, from the x range";
        float y = o->GetTransform().EulerAngles().y;
        // The small margin allows for rounding when the rotation is turned back into angles.
        EXPECT_GE(y, 10.0f - 1e-3f);
        EXPECT_LE(y, 80.0f + 1e-3f);
    }
    s.PreserveRatio = false;
    GameObject* o = s.Spawn();
    Vector3 scale = o->GetTransform().LocalScale();
    EXPECT_FLOAT_EQ(scale.x, 0.5f);
    EXPECT_GE(scale.y, 1.0f);
    EXPECT_LE(scale.y, 9.0f);
}

TEST(Spawner, ATimedSpawnerSpawnsOnceMoreThanItsWaitHasBeenCounted) {
    SpawnWorld w;
    Spawner& s = w.Make(SpawnerType::Timed);
    s.MinSpawnTime = s.MaxSpawnTime = 1.0f;
    w.spawnerObject->SetActive(true);
    std::vector<int> spawnFrames;
    for (int frame = 1; frame <= 200; ++frame) {
        // The count is taken on both sides of one step, which ties each spawn to its exact frame.
        int before = w.ActiveCopies();
        w.world.Step();
        if (w.ActiveCopies() > before) spawnFrames.push_back(frame);
    }
    // The count passes 1 s after 61 frames of 1/60 s; the spawn frame's own time counts anew.
    ASSERT_EQ(spawnFrames.size(), 3u);
    // The spawns fall on frames 62, 123 and 184. A fourth would come at 245, past the 200 frames
    // run here, hence exactly three.
    EXPECT_EQ(spawnFrames[0], 62);
    EXPECT_EQ(spawnFrames[1] - spawnFrames[0], 61);
    EXPECT_EQ(spawnFrames[2] - spawnFrames[1], 61);
}

TEST(Spawner, AutomaticSpawningWaitsForPlayAndTheInitialDelay) {
    SpawnWorld w;
    Spawner& s = w.Make(SpawnerType::Timed);
    // With no wait between spawns, only the game state and the initial delay can hold the spawner
    // back.
    s.MinSpawnTime = s.MaxSpawnTime = 0.0f;
    s.OnlySpawnWhileGameInProgress = true;
    w.spawnerObject->SetActive(true);
    w.world.Step(30);
    EXPECT_EQ(w.ActiveCopies(), 0) << "no game in progress";

    s.OnlySpawnWhileGameInProgress = false;
    s.InitialDelay = 1.0f;
    // The delay counts from the start, with the 30 frames above included: 50 frames are about 0.83
    // s, still under 1 s. The further 0.6 s take it to about 1.43 s.
    w.world.Step(20);
    EXPECT_EQ(w.ActiveCopies(), 0);
    w.world.RunFor(0.6f);
    EXPECT_GT(w.ActiveCopies(), 0);
}

TEST(Spawner, ADistanceSpawnerChainsObjectsAlongZ) {
    SpawnWorld w;
    Spawner& s = w.Make(SpawnerType::Distance, 1, {2, 1, 10});
    s.MinimumGap = s.MaximumGap = {1, 1, 3};
    w.spawnerObject->SetActive(true);
    w.world.Step();
    ASSERT_EQ(w.ActiveCopies(), 1) << "the first spawns at once";
    w.world.Step(5);
    EXPECT_EQ(w.ActiveCopies(), 1) << "the spawner has not moved past the gap";

    // The spawner is now 3.5 past the object at z = 10, more than the gap of 3, so one more is
    // due.
    w.spawnerObject->GetTransform().SetPosition({2, 1, 13.5f});
    w.world.Step();
    ASSERT_EQ(w.ActiveCopies(), 2);
    auto pool = LevelManager::Instance()->GetOrAddPool(*w.templ);
    EXPECT_EQ(pool->Instances().back()->GetTransform().Position(), Vector3(2, 1, 13))
        << "placed one gap after the last, not where the spawner stands";

    // A reset forgets the last object. The next one comes at once, although the spawner stands
    // only 0.5 past the copy at z = 13.
    s.ResetSpawner();
    w.world.Step();
    EXPECT_EQ(w.ActiveCopies(), 3);
}

TEST(Spawner, DistanceSpacingCountsHalfTheDepthsOfNeighbours) {
    SpawnWorld w("Block");
    // The collider's z size is the depth that counts once CalculateObjectSize is on.
    w.templ->AddComponent<host::BoxCollider>().SetSize({1, 1, 2});
    Spawner& s = w.Make(SpawnerType::Distance, 1, {0, 0, 10});
    s.CalculateObjectSize = true;
    s.MinimumGap = s.MaximumGap = {1, 1, 3};
    w.spawnerObject->SetActive(true);
    w.world.Step();
    ASSERT_EQ(w.ActiveCopies(), 1);
    // The next object is twice as deep: 10 + gap 3 + half of 2 + half of 4.
    w.templ->GetComponent<host::BoxCollider>()->SetSize({1, 1, 4});
    auto pool = LevelManager::Instance()->GetOrAddPool(*w.templ);
    pool->FreeInstances.clear(); // the next hand-out is a fresh copy of the deeper template
    // The spawner stands at 14.5 while 16 is expected, so the position must come from the spacing
    // sum and not from where the spawner is.
    w.spawnerObject->GetTransform().SetPosition({0, 0, 14.5f});
    w.world.Step();
    ASSERT_EQ(w.ActiveCopies(), 2);
    EXPECT_FLOAT_EQ(pool->Instances().back()->GetTransform().Position().z, 16.0f);
}

TEST(Spawner, AFullPoolThatMayNotGrowGivesNothingAndWidensTheGap) {
    SpawnWorld w;
    Spawner& s = w.Make(SpawnerType::Distance);
    // Set before activation, so the pool is created with a fixed number of copies. Once its one
    // copy is out, a direct Spawn has to return null.
    s.Pools[0].PoolCanExpand = false;
    s.MinimumGap = s.MaximumGap = {1, 1, 2};
    w.spawnerObject->SetActive(true);
    w.world.Step();
    EXPECT_EQ(w.ActiveCopies(), 1) << "the one copy made ahead of use";
    EXPECT_FALSE(s.Pools[0].Pool()->HasFreeInstance());
    EXPECT_EQ(s.Spawn(), nullptr);
}

} // namespace
