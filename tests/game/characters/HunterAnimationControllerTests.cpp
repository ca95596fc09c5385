/*
 * Puts one monster into a small arena and checks how it is reset, whom it chases and what its
 * touch kills. Each test builds a Hunted, which creates the monster, its zone and its start points
 * and wires them to the controller by hand. ResetVariables then places the monster, and the chase
 * and touch tests call Play afterwards. Results appear after the world has stepped, because zone
 * entries, contacts and the agent's return are handled in frames. The zone's character list links
 * the two halves: triggers fill it, and the controller picks its target from it.
 */
#include "LevelArena.h"

#include "characters/AreaControl.h"
#include "characters/HunterAnimationController.h"
#include "framework/DataManager.h"

#include <gtest/gtest.h>

using arena::LevelArena;
using QVEngine::Scripts::Managers::DataManager;

namespace {

// The arena with a monster far in the corner and two start points for it.
struct Hunted {
    LevelArena a;
    HunterAnimationController* hunter = nullptr;
    AreaControl* zone = nullptr;
    host::NavMeshAgent* agent = nullptr;
    host::Animator* animator = nullptr;
    // The constructor body reads this list, and the tests compare positions against it. Neither
    // point equals the place where the monster is created.
    std::vector<host::Vector3> starts{{24, 0, 24}, {24, 0, 20}};

    explicit Hunted(int level, int bots = 2) : a(bots) {
        DataManager::Instance()->Level = level;
        host::GameObject& monster = a.w.Create("Monster");
        // Deliberately off both start points, so a reset that moved the monster can be told from
        // one that did not.
        monster.GetTransform().SetPosition({20, 0, 26});
        auto& kill = monster.AddComponent<host::SphereCollider>();
        kill.SetRadius(1);
        kill.SetIsTrigger(true);
        animator = &monster.AddComponent<host::Animator>(
            QVEngine::Scripts::Characters::CharacterControllers::Monster());
        agent = &monster.AddComponent<host::NavMeshAgent>();
        agent->SetSpeed(7);
        // A child of the monster, so the zone travels with it. It has its own collider, separate
        // from the small kill sphere above.
        host::GameObject& area = a.w.Create("Zone", &monster.GetTransform());
        auto& sphere = area.AddComponent<host::SphereCollider>();
        sphere.SetIsTrigger(true);
        zone = &area.AddComponent<AreaControl>();
        hunter = &monster.AddComponent<HunterAnimationController>();
        hunter->_navigationAgent = agent;
        hunter->_areaControl = zone;
        for (host::Vector3 p : starts) {
            host::GameObject& mark = a.w.Create("Hunter Start");
            mark.GetTransform().SetPosition(p);
            a.levels->HunterStartPosition.emplace_back(&mark.GetTransform());
        }
        a.levels->HunterAnimationController = hunter;
    }
    float Radius() const { return zone->GetComponent<host::SphereCollider>()->Radius(); }
    host::Vector3 At() const { return hunter->GetTransform().Position(); }
};

TEST(HunterAnimationController, TheZoneGrowsWithTheLevelUpTo100) {
    // The radius is the level plus 20, held at 100: level 3 gives 23, level 80 gives exactly 100,
    // and level 81 would give 101 but stays at 100.
    const std::pair<int, float> cases[] = {{3, 23}, {9, 29}, {80, 100}, {81, 100}, {500, 100}};
    for (auto [level, radius] : cases) {
        SCOPED_TRACE(level);
        Hunted h(level, 0);
        h.hunter->ResetVariables();
        EXPECT_EQ(h.Radius(), radius);
    }
}

TEST(HunterAnimationController, AResetPutsItIdleAtAStartPointAndTheAgentResumesAtTheFramesEnd) {
    Hunted h(3);
    // Leaves traces of an earlier chase, a walking animation and a character in the zone, so that
    // the reset has something to clear.
    h.animator->SetBool("Walk", true);
    h.zone->CharacterControllers.emplace_back(&h.a.Runner(0).GetTransform());
    h.hunter->ResetVariables();
    const host::Vector3 at = h.At();
    // The test does not fix which of the two points is drawn, so either one passes.
    EXPECT_TRUE(at == h.starts[0] || at == h.starts[1]) << at.x << " " << at.z;
    EXPECT_FALSE(h.animator->GetBool("Walk"));
    EXPECT_TRUE(h.zone->CharacterControllers.empty());
    // The fixture gave the agent a speed of 7, so 1.4 has to come from the reset.
    EXPECT_EQ(h.agent->Speed(), 1.4f);
    EXPECT_FALSE(h.agent->Enabled());
    h.a.w.Step(1);
    EXPECT_TRUE(h.agent->Enabled());
}

TEST(HunterAnimationController, WithoutStartPointsItLogsAndStaysWhereItIs) {
    Hunted h(3);
    h.a.levels->HunterStartPosition.clear();
    h.hunter->ResetVariables();
    EXPECT_TRUE(
        h.a.w.Logs().Has(host::LogLevel::Error, "The monster has no start position; it stays where it is."));
    EXPECT_EQ(h.At(), host::Vector3(20, 0, 26));
}

TEST(HunterAnimationController, AnInactiveMonsterIsLeftAlone) {
    Hunted h(2);
    h.hunter->GetGameObject().SetActive(false);
    // Start points exist here, so a reset that went ahead would have moved the monster away from
    // where it was created.
    h.hunter->ResetVariables();
    EXPECT_EQ(h.At(), host::Vector3(20, 0, 26));
    EXPECT_EQ(h.a.w.Logs().Count(host::LogLevel::Error), 0);
}

TEST(HunterAnimationController, ItChasesTheEarliestCharacterInItsZoneUntilTheZoneEmpties) {
    Hunted h(3);
    h.hunter->ResetVariables();
    h.a.Play();
    h.a.w.Step(3);
    ASSERT_TRUE(h.zone->CharacterControllers.empty()) << "the runners start beyond its reach";
    EXPECT_FALSE(h.animator->GetBool("Walk"));

    // The reset may have chosen either start point, so the runners are placed relative to the
    // monster. At level 3 the radius is 23, and an offset of 12 is well inside it.
    const host::Vector3 monster = h.At();
    h.a.Place(1, monster + host::Vector3(-12, 0, 0));
    h.a.w.Step(2);
    h.a.Place(2, monster + host::Vector3(0, 0, -12));
    // Runner 2 arrives two frames after runner 1, which makes runner 1 the earliest entry and the
    // expected target.
    h.a.w.Step(2);
    ASSERT_EQ(h.zone->CharacterControllers.size(), 2u);
    EXPECT_TRUE(h.animator->GetBool("Walk"));
    EXPECT_EQ(h.hunter->_target.Get(), &h.a.Runner(1).GetTransform());

    // The first leaves the zone but another is still in it: the chase goes on after the first.
    h.a.Place(1, {-25, 0, -25});
    // From either start point that corner is more than 60 units away, far outside the radius of
    // 23, so runner 1 has really left the zone.
    h.a.w.Step(2);
    EXPECT_EQ(h.hunter->_target.Get(), &h.a.Runner(1).GetTransform());
    EXPECT_NEAR((h.agent->Destination() - host::Vector3(-25, 0, -25)).Magnitude(), 0, 1.5f);

    // Runner 2 never walks out; it dies inside. The zone has to drop it all the same, or the
    // monster would go on chasing with nobody left.
    h.a.Runner(2).Dead(false, false, false); // the last one in the zone goes
    h.a.w.Step(1);
    EXPECT_FALSE(h.animator->GetBool("Walk"));
    EXPECT_EQ(h.hunter->_target.Get(), nullptr);
    EXPECT_FALSE(h.agent->HasPath());
}

TEST(HunterAnimationController, ATouchKillsARunnerButNotAuxiliaryOrRunnerlessColliders) {
    Hunted h(3, 1);
    h.hunter->ResetVariables();
    h.a.Play();
    h.a.w.Step(2);
    const host::Vector3 monster = h.At();

    // A character's collider without a runner, and a runner's collider marked as auxiliary.
    host::GameObject& stray = h.a.w.Create("Stray");
    stray.SetLayer("Character Controller");
    // One unit above the monster, a sphere of 0.3 overlaps the kill sphere of 1, since 1 is less
    // than 1.3. Both colliders therefore do touch the monster.
    stray.GetTransform().SetPosition(monster + host::Vector3(0, 1, 0));
    stray.AddComponent<host::Rigidbody>().SetIsKinematic(true);
    stray.AddComponent<host::SphereCollider>().SetRadius(0.3f);
    host::GameObject& aux = h.a.w.Create("Aux");
    aux.SetLayer("Character Controller");
    aux.SetTag("TriggerControl");
    aux.GetTransform().SetPosition(monster + host::Vector3(0, 1, 0));
    aux.AddComponent<host::Rigidbody>().SetIsKinematic(true);
    aux.AddComponent<host::SphereCollider>().SetRadius(0.3f);
    // With a Player on it, the tag is what keeps this collider from counting as a runner.
    aux.AddComponent<Player>();
    h.a.w.Step(2);
    EXPECT_TRUE(h.a.Events("death").empty());
    EXPECT_EQ(h.zone->CharacterControllers.size(), 1u) << "the stray is a character, the auxiliary is not";

    h.a.Place(1, monster);
    h.a.w.Step(2);
    EXPECT_FALSE(h.a.Root(1).ActiveSelf());
    EXPECT_EQ(h.a.Events("death"),
              std::vector<std::string>{R"("event":"death","runner":1,"name":"Bot1","cause":"hunter"})"});
    // The stray is still listed, so the test looks for the dead runner itself instead of expecting
    // an empty list.
    for (const auto& t : h.zone->CharacterControllers)
        EXPECT_NE(t.Get(), &h.a.Runner(1).GetTransform());
}

} // namespace
