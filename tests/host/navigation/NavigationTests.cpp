#include <gtest/gtest.h>

#include "host/core/Time.h"
#include "host/navigation/NavMeshAgent.h"
#include "host/navigation/NavMeshObstacle.h"
#include "host/navigation/NavigationSystem.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/Rigidbody.h"
#include "host/testing/World.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace host {
namespace {

// A small level: a floor slab with its top at y = 0 and walls on it, built from colliders as a
// level designer marks them.
struct Level {
    testing::World world;
    // Members are initialised in the order they are declared, so the world has to stand above this
    // reference, whose initialiser uses it.
    NavigationSystem& nav = world.GetScene().GetSystem<NavigationSystem>();
    // Stays null until the first wall is made; the walls that follow become children of the same
    // object.
    GameObject* walls = nullptr;

    // The size goes into the collider and the scale is left alone, so a child box is not stretched
    // by its parent. The position is set after parenting and is a world position.
    BoxCollider& Box(Vector3 center, Vector3 size, Transform* parent = nullptr) {
        GameObject& go = world.Create("Box", parent);
        go.GetTransform().SetPosition(center);
        BoxCollider& box = go.AddComponent<BoxCollider>();
        box.SetSize(size);
        return box;
    }
    // The slab is 0.5 thick and centred at -0.25, which puts its top at y = 0. A side of 20 covers
    // -10 to 10 in x and z.
    void Floor(float side) {
        Box({0, -0.25f, 0}, {side, 0.5f, side})
            .GetGameObject()
            .AddComponent<NavMeshStatic>(NavArea::Walkable);
    }
    // The blocking marker sits on the shared parent and applies to the colliders below it, so the
    // boxes need no marker of their own.
    void Wall(Vector3 center, Vector3 size) {
        if (!walls) {
            walls = &world.Create("Walls");
            walls->AddComponent<NavMeshStatic>(NavArea::Blocking);
        }
        Box(center, size, &walls->GetTransform());
    }

    // The position is set before the component is added, so the agent starts out at its intended
    // place. It still needs a world step before it is on the mesh.
    NavMeshAgent& Agent(Vector3 at) {
        GameObject& go = world.Create("Bot");
        go.GetTransform().SetPosition(at);
        return go.AddComponent<NavMeshAgent>();
    }
    // Runs until the agent has arrived (a path whose remaining distance is within the stopping
    // distance), recording where it went.
    bool WalkUntilArrived(NavMeshAgent& a, std::vector<Vector3>& track, float timeout = 20.0f) {
        return world.RunUntil(
            [&] {
                // Runs each time the condition is tested, so the track holds the positions along
                // the way and not just the last one.
                track.push_back(a.GetTransform().Position());
                // The path has to be checked first: without one the remaining distance is 0, and
                // an idle agent would count as arrived. The speed limit also waits until the agent
                // has finished braking.
                return a.HasPath() && !a.PathPending() &&
                       a.RemainingDistance() <= a.StoppingDistance() + 1e-3f &&
                       a.Velocity().Magnitude() < 0.01f;
            },
            timeout);
    }
};

// Height is ignored and the comparison is strict, so a point exactly on the edge counts as
// outside.
bool Inside(Vector3 p, Vector3 center, Vector3 half) {
    return std::fabs(p.x - center.x) < half.x && std::fabs(p.z - center.z) < half.z;
}

TEST(Navigation, AgentWalksAroundAWallToItsTarget) {
    Level level;
    level.Floor(20);
    // A wall across the middle, open only at the +x end.
    const Vector3 wallCenter{-2, 1.5f, 0}, wallSize{16, 3, 3}; // taller than the agents, thick
    // The wall covers x from -10 to 6. The floor ends at x = 10, which leaves a gap 4 wide at the
    // +x end.
    level.Wall(wallCenter, wallSize);
    NavMeshAgent& a = level.Agent({-4, 0, -5});
    level.world.Step();
    ASSERT_TRUE(a.IsOnNavMesh());
    ASSERT_TRUE(a.SetDestination({-4, 0, 5}));

    float planned = 0;
    // The straight line would be 10 long. Round the corner at x = 6 each slanted leg is over 10,
    // and the wall's thickness of 3 comes on top.
    ASSERT_TRUE(level.nav.PathLength({-4, 0, -5}, {-4, 0, 5}, planned));
    EXPECT_GT(planned, 20.0f); // round the far end, not through
    // Its corners run from start to end round the wall's open end, each leg clear of the wall.
    std::vector<Vector3> corners;
    ASSERT_TRUE(level.nav.FindPath({-4, 0, -5}, {-4, 0, 5}, corners));
    ASSERT_GE(corners.size(), 3u);
    EXPECT_LT(Vector3::Distance(corners.front(), {-4, 0, -5}), 0.3f);
    EXPECT_LT(Vector3::Distance(corners.back(), {-4, 0, 5}), 0.3f);
    // The first and last corners are the end points themselves, so the loop skips them. Those
    // between must lie beyond x = -2 + 8 = 6.
    for (size_t i = 1; i + 1 < corners.size(); ++i)
        EXPECT_GT(corners[i].x, wallCenter.x + wallSize.x / 2) << i;
    // The list starts with a point in it, so that finding it empty afterwards proves a failed
    // search clears it.
    std::vector<Vector3> none{{1, 1, 1}};
    EXPECT_FALSE(level.nav.FindPath({-4, 0, -5}, {-4, 0, 40}, none)); // off the floor
    EXPECT_TRUE(none.empty());
    Vector3 inside;
    // The wall is 3 thick, so its faces are 1.5 from this point, well beyond the search distance
    // of 0.3.
    EXPECT_FALSE(level.nav.SamplePosition({-2, 0, 0}, 0.3f, inside)); // no floor left within the wall

    std::vector<Vector3> track;
    ASSERT_TRUE(level.WalkUntilArrived(a, track));
    EXPECT_LT(Vector3::Distance(a.GetTransform().Position(), {-4, 0, 5}), 0.05f);
    for (const Vector3& p : track)
        ASSERT_FALSE(Inside(p, wallCenter, wallSize * 0.5f + Vector3{0.3f, 0, 0.3f})) << p.x << ", " << p.z;
    // It faces the way it last walked, along the wall's far side back towards -x.
    EXPECT_LT(a.GetTransform().Forward().x, 0.0f);
}

TEST(Navigation, RunTimeObstacleIsWalkedAround) {
    Level level;
    level.Floor(24);
    NavMeshAgent& a = level.Agent({-8, 0, 0});
    level.world.Step();
    float before = 0;
    ASSERT_TRUE(level.nav.PathLength({-8, 0, 0}, {8, 0, 0}, before));
    EXPECT_NEAR(before, 16.0f, 0.1f);
    ASSERT_TRUE(a.SetDestination({8, 0, 0}));
    // Half a second gets the agent moving, so the crate lands across a path already in use.
    level.world.RunFor(0.5f);

    // A long crate dropped across its way while it walks.
    GameObject& crate = level.world.Create("Crate");
    crate.GetTransform().SetPosition({0, 1, 0});
    // The scale stretches the obstacle's unit box to x from -1 to 1 and z from -5 to 5.
    crate.GetTransform().SetLocalScale({2, 2, 10});
    NavMeshObstacle& obstacle = crate.AddComponent<NavMeshObstacle>();
    level.world.Step();
    EXPECT_TRUE(obstacle.IsCarved());
    float around = 0;
    ASSERT_TRUE(level.nav.PathLength({-8, 0, 0}, {8, 0, 0}, around));
    // With the 0.5 radius added, the way round passes near (-1.5, 5.5) and (1.5, 5.5): two legs of
    // about 8.5 and 3 between them, some 20 in all against 16.
    EXPECT_GT(around, before + 4.0f);

    std::vector<Vector3> track;
    ASSERT_TRUE(level.WalkUntilArrived(a, track));
    EXPECT_LT(Vector3::Distance(a.GetTransform().Position(), {8, 0, 0}), 0.05f);
    // Its centre keeps its radius (0.5) off the crate.
    for (const Vector3& p : track)
        ASSERT_FALSE(Inside(p, {0, 1, 0}, {1.45f, 1, 5.45f})) << p.x << ", " << p.z;

    // Gone again: the straight way is open.
    Destroy(crate);
    level.world.Step(2);
    float after = 0;
    // The same query as at the start must give the old length again, which shows that the hole was
    // filled and not merely left unused.
    ASSERT_TRUE(level.nav.PathLength({-8, 0, 0}, {8, 0, 0}, after));
    EXPECT_NEAR(after, before, 0.1f);
}

TEST(Navigation, MovedObstacleIsCutAgainWhereItComesToRest) {
    Level level;
    level.Floor(24);
    level.world.Step();
    GameObject& crate = level.world.Create("Crate");
    crate.GetTransform().SetPosition({0, 1, 0});
    crate.GetTransform().SetLocalScale({2, 2, 2});
    crate.AddComponent<NavMeshObstacle>();
    level.world.Step();
    Vector3 onMesh;
    // The crate reaches 1 from its centre, so a search of 0.2 finds no floor.
    EXPECT_FALSE(level.nav.SamplePosition({0, 0, 0}, 0.2f, onMesh));

    crate.GetTransform().SetPosition({6, 1, 0});
    level.world.Step(); // moving: the old cut stays until it stands still
    EXPECT_FALSE(level.nav.SamplePosition({0, 0, 0}, 0.2f, onMesh));
    // The obstacle has to rest for a while before it is cut anew. After 0.6 seconds the old hole
    // must be closed and the new one open, so both places are checked.
    level.world.RunFor(0.6f);
    EXPECT_TRUE(level.nav.SamplePosition({0, 0, 0}, 0.2f, onMesh));
    EXPECT_FALSE(level.nav.SamplePosition({6, 0, 0}, 0.2f, onMesh));
}

// Every cut rebuilds tiles, whose data Detour takes from blocks the old tiles gave back: many
// cuts, and the mesh built afresh meanwhile, leave each tile as its obstacles make it.
TEST(Navigation, ManyCutsInTurnLeaveEveryTileRight) {
    Level level;
    level.Floor(40); // several tiles
    level.world.Step();
    const std::vector<Vector3> spots = {{-12, 1, -12}, {12, 1, 12}, {0, 1, 0}, {-12, 1, 12}, {12, 1, -12}};
    std::vector<GameObject*> crates;
    for (int i = 0; i < 2; ++i) {
        GameObject& c = level.world.Create("Crate");
        c.GetTransform().SetLocalScale({2, 2, 2});
        c.GetTransform().SetPosition(spots[static_cast<size_t>(i)]);
        c.AddComponent<NavMeshObstacle>().SetCarveOnlyStationary(false);
        crates.push_back(&c);
    }
    Vector3 onMesh;
    auto blocked = [&](Vector3 p) { return !level.nav.SamplePosition({p.x, 0, p.z}, 0.2f, onMesh); };
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const size_t a = static_cast<size_t>(round) % spots.size(), b = (a + 2) % spots.size();
        crates[0]->GetTransform().SetPosition(spots[a]);
        crates[1]->GetTransform().SetPosition(spots[b]);
        if (round == 6) {
            ASSERT_TRUE(level.nav.Build());
        }
        level.world.Step(2);
        for (size_t k = 0; k < spots.size(); ++k)
            EXPECT_EQ(blocked(spots[k]), k == a || k == b) << k;
        float length = 0;
        ASSERT_TRUE(level.nav.PathLength({-18, 0, 0}, {18, 0, 0}, length));
        EXPECT_LT(length, 40.0f);
    }
}

TEST(Navigation, TurnedObstacleIsCutAgainAlongItsNewHeading) {
    Level level;
    level.Floor(24);
    level.world.Step();
    GameObject& crate = level.world.Create("Crate");
    crate.GetTransform().SetPosition({0, 1, 0});
    crate.AddComponent<NavMeshObstacle>().SetSize({2, 2, 8}); // long along z
    level.world.Step();
    Vector3 onMesh;
    // A point counts as blocked when no mesh lies within 0.2 of it. The sampled position itself is
    // not used.
    auto blocked = [&](Vector3 p) { return !level.nav.SamplePosition(p, 0.2f, onMesh); };
    // The box reaches 4 along z but only 1 along x, so of two points 3.5 from the centre one is
    // inside and the other well clear.
    EXPECT_TRUE(blocked({0, 0, 3.5f}));
    EXPECT_FALSE(blocked({3.5f, 0, 0}));

    // Turned where it stands, and back: each heading is cut once it stands still.
    for (float degrees : {90.0f, 0.0f}) {
        SCOPED_TRACE(degrees);
        crate.GetTransform().SetRotation(Quaternion::Euler(0, degrees, 0));
        level.world.RunFor(0.6f);
        // At 90 degrees the long side lies along x and the first point is blocked; at 0 it lies
        // along z again and the second one is. Checking both catches an old cut left behind.
        EXPECT_EQ(blocked({3.5f, 0, 0}), degrees == 90.0f);
        EXPECT_EQ(blocked({0, 0, 3.5f}), degrees == 0.0f);
    }
}

TEST(Navigation, StoppingAndRemainingDistance) {
    struct Case {
        const char* name;
        float stopping;
    };
    for (const Case& c : {Case{"exact", 0.0f}, Case{"short", 1.5f}, Case{"far", 4.0f}}) {
        SCOPED_TRACE(c.name);
        Level level;
        level.Floor(30);
        NavMeshAgent& a = level.Agent({-10, 0, 0});
        a.SetStoppingDistance(c.stopping);
        level.world.Step();
        ASSERT_TRUE(a.SetDestination({10, 0, 0}));
        // The path may be worked out at once or during a later step, so either state is right
        // immediately after the request.
        EXPECT_TRUE(a.PathPending() || a.HasPath());
        level.world.Step(2);
        ASSERT_TRUE(a.HasPath());
        // The remaining distance runs to the destination itself, not to the stopping point, so it
        // is about 20 in all three cases.
        EXPECT_NEAR(a.RemainingDistance(), 20.0f, 0.3f);
        level.world.RunFor(1.0f);
        // The agent started at x = -10, so adding 10 turns its position into the distance walked.
        const float walked = a.GetTransform().Position().x + 10;
        EXPECT_NEAR(a.RemainingDistance(), 20.0f - walked, 0.1f);

        std::vector<Vector3> track;
        ASSERT_TRUE(level.WalkUntilArrived(a, track));
        const float gap = 10 - a.GetTransform().Position().x;
        EXPECT_LE(a.RemainingDistance(), c.stopping + 1e-3f);
        // With a stopping distance of 1.5 the agent should stand at about x = 8.5, and with 4 at
        // about x = 6.
        EXPECT_NEAR(gap, c.stopping, 0.1f); // brakes to stand at the stopping distance, no overshoot
        for (const Vector3& p : track)
            EXPECT_LE(p.x, 10 - c.stopping + 0.1f);
        EXPECT_TRUE(a.HasPath()); // arrived, not forgotten

        a.ResetPath();
        EXPECT_FALSE(a.HasPath());
        // A remaining distance of 0 also means that there is no path, so it cannot be taken alone
        // as a sign of arrival.
        EXPECT_EQ(a.RemainingDistance(), 0.0f);
    }
}

TEST(Navigation, RemainingDistanceFollowsThePathNotTheStraightLine) {
    Level level;
    level.Floor(20);
    level.Wall({-2, 1, 0}, {16, 2, 0.5f});
    NavMeshAgent& a = level.Agent({-4, 0, -5});
    level.world.Step();
    ASSERT_TRUE(a.SetDestination({-4, 0, 5}));
    level.world.Step(3);
    ASSERT_TRUE(a.HasPath());
    float planned = 0;
    // A fresh plan from the agent's present position serves as the yardstick for the agent's own
    // figure.
    ASSERT_TRUE(level.nav.PathLength(a.GetTransform().Position(), {-4, 0, 5}, planned));
    EXPECT_NEAR(a.RemainingDistance(), planned, 0.3f);
    EXPECT_GT(a.RemainingDistance(), 20.0f);
    // Asked every frame on the way round, as the game's bots ask it.
    for (int frame = 1; frame <= 240; ++frame) {
        level.world.Step();
        // The agent is asked on all 240 frames, but the answer is compared on every twentieth,
        // which makes 12 comparisons.
        const float remaining = a.RemainingDistance();
        if (frame % 20 != 0) continue;
        ASSERT_TRUE(level.nav.PathLength(a.GetTransform().Position(), {-4, 0, 5}, planned));
        ASSERT_NEAR(remaining, planned, 0.3f) << "frame " << frame;
    }
}

TEST(Navigation, BadRequestsLogAndChangeNothing) {
    Level level;
    level.Floor(10);
    NavMeshAgent& a = level.Agent({0, 0, 0});
    level.world.Step();
    // The floor reaches 5 from the origin, so nothing walkable is near this point. The request
    // fails with a warning and leaves no path.
    EXPECT_FALSE(a.SetDestination({100, 0, 100}));
    EXPECT_TRUE(
        level.world.Logs().Has(LogLevel::Warning, "No part of the nav mesh is near the destination of Bot."));
    EXPECT_FALSE(a.HasPath());

    a.SetEnabled(false);
    EXPECT_FALSE(a.IsOnNavMesh());
    // The point is on the floor, so the refusal comes from the disabled agent alone. This is
    // logged as an error, where a distant destination was a warning.
    EXPECT_FALSE(a.SetDestination({2, 0, 2}));
    EXPECT_TRUE(level.world.Logs().Has(LogLevel::Error,
                                       "SetDestination needs an enabled agent on the nav mesh (Bot)."));
    a.ResetPath(); // harmless when disabled

    a.SetObstacleAvoidanceQuality(7);
    // The out-of-range 7 leaves the agent at high quality, and the log names the number.
    EXPECT_EQ(a.ObstacleAvoidance(), ObstacleAvoidanceType::HighQualityObstacleAvoidance);
    EXPECT_TRUE(level.world.Logs().Contains("Obstacle avoidance quality 7 is not 0 to 4"));

    // Far off the mesh the agent stays off it, with one warning.
    NavMeshAgent& lost = level.Agent({50, 0, 50});
    level.world.Step(3);
    EXPECT_FALSE(lost.IsOnNavMesh());
    // Three steps have passed, yet the warning must appear once and not once per step.
    EXPECT_EQ(level.world.Logs().Count("The agent on Bot is not close enough to the nav mesh."), 1);
    // Carried back onto it, it is placed.
    lost.GetTransform().SetPosition({1, 0, 1});
    level.world.Step();
    EXPECT_TRUE(lost.IsOnNavMesh());
}

TEST(Navigation, AvoidanceQualityDecidesWhetherAgentsPassThroughEachOther) {
    struct Case {
        const char* name;
        ObstacleAvoidanceType quality;
        bool keepApart;
    };
    for (const Case& c : {Case{"none", ObstacleAvoidanceType::NoObstacleAvoidance, false},
                          Case{"low", ObstacleAvoidanceType::LowQualityObstacleAvoidance, true},
                          Case{"medium", ObstacleAvoidanceType::MedQualityObstacleAvoidance, true},
                          Case{"good", ObstacleAvoidanceType::GoodQualityObstacleAvoidance, true},
                          Case{"high", ObstacleAvoidanceType::HighQualityObstacleAvoidance, true}}) {
        SCOPED_TRACE(c.name);
        Level level;
        level.Floor(24);
        NavMeshAgent& a = level.Agent({-6, 0, 0});
        NavMeshAgent& b = level.Agent({6, 0, 0});
        a.SetObstacleAvoidance(c.quality);
        b.SetObstacleAvoidance(c.quality);
        level.world.Step();
        ASSERT_TRUE(a.SetDestination({6, 0, 0}));
        ASSERT_TRUE(b.SetDestination({-6, 0, 0}));
        // Starts above any distance possible on this floor, whose diagonal is about 34, so the
        // first frame replaces it.
        float closest = 100;
        level.world.RunUntil(
            [&] {
                closest = std::min(
                    closest, Vector3::Distance(a.GetTransform().Position(), b.GetTransform().Position()));
                // Never reports success, so the run lasts the full 5 seconds and the condition
                // serves only to measure the gap on each frame.
                return false;
            },
            5.0f);
        // The two meet head on along the same line. Bodies of radius 0.5 touch at a distance of 1,
        // so 0.8 allows a slight squeeze, while agents without avoidance nearly coincide.
        if (c.keepApart)
            EXPECT_GT(closest, 0.8f);
        else
            EXPECT_LT(closest, 0.2f);
        // Avoidance must not cost the agent its goal: it still has to cover the 12 units within
        // the 5 seconds.
        EXPECT_LT(Vector3::Distance(a.GetTransform().Position(), {6, 0, 0}), 0.3f);
    }
}

TEST(Navigation, FrozenTimeHoldsAgentsAndHandMovesCarryThem) {
    Level level;
    level.Floor(20);
    NavMeshAgent& a = level.Agent({-5, 0, 0});
    level.world.Step();
    ASSERT_TRUE(a.SetDestination({5, 0, 0}));
    level.world.RunFor(0.5f);
    Time::SetTimeScale(0);
    const Vector3 held = a.GetTransform().Position();
    level.world.RunFor(1.0f);
    // Exact equality is intended: with time frozen the agent must not drift even by a rounding
    // error.
    EXPECT_EQ(a.GetTransform().Position(), held);
    // The time scale is static, so leaving it at 0 would freeze the rest of this test and those
    // after it.
    Time::SetTimeScale(1);

    // Put back at a spawn point by hand: it walks on from there to the same destination.
    a.GetTransform().SetPosition({0, 0, -5});
    level.world.Step();
    EXPECT_LT(Vector3::Distance(a.GetTransform().Position(), {0, 0, -5}), 0.2f);
    EXPECT_TRUE(a.HasPath() || a.PathPending());
    std::vector<Vector3> track;
    ASSERT_TRUE(level.WalkUntilArrived(a, track));
    EXPECT_LT(Vector3::Distance(a.GetTransform().Position(), {5, 0, 0}), 0.05f);

    // Speed 0 halts it where it stands, path kept.
    ASSERT_TRUE(a.SetDestination({-5, 0, 5}));
    level.world.RunFor(0.5f);
    a.SetSpeed(0);
    // Leaves time to brake, so that the position recorded next is one of rest.
    level.world.RunFor(0.5f);
    const Vector3 halted = a.GetTransform().Position();
    level.world.RunFor(1.0f);
    EXPECT_LT(Vector3::Distance(a.GetTransform().Position(), halted), 0.01f);
    EXPECT_TRUE(a.HasPath());
}

TEST(Navigation, WarpPlacesTheAgentAndDropsItsPath) {
    Level level;
    level.Floor(20);
    NavMeshAgent& a = level.Agent({0, 0, 0});
    level.world.Step();
    ASSERT_TRUE(a.SetDestination({5, 0, 5}));
    level.world.Step(2);
    // The height of 3 is dropped: the agent ends on the floor at y = 0 beneath the given point.
    EXPECT_TRUE(a.Warp({-5, 3, -5})); // above the floor: lands on it
    EXPECT_LT(Vector3::Distance(a.GetTransform().Position(), {-5, 0, -5}), 0.05f);
    EXPECT_FALSE(a.HasPath());
    EXPECT_FALSE(a.Warp({80, 0, 0}));
    // Ten more steps show that neither the dropped path nor the refused warp moves the agent
    // afterwards.
    level.world.Step(10);
    EXPECT_LT(Vector3::Distance(a.GetTransform().Position(), {-5, 0, -5}), 0.05f);
}

TEST(Navigation, BlockingTriggerIsCutOutWithTheAgentsMargin) {
    Level level;
    level.Floor(20);
    // Water: a trigger volume sunk in the floor.
    BoxCollider& water = level.Box({0, -0.1f, 0}, {4, 0.4f, 4});
    water.SetIsTrigger(true);
    water.GetGameObject().AddComponent<NavMeshStatic>(NavArea::Blocking);
    level.world.Step();
    Vector3 onMesh;
    // The nearest edge is 2 away, out of reach of the 0.5 search.
    EXPECT_FALSE(level.nav.SamplePosition({0, 0, 0}, 0.5f, onMesh));
    // The hole ends at 2 + 0.5 = 2.5, so 2.45 is still inside it and 3.0 is clear. The tiny search
    // distance keeps the sample from sliding to the edge.
    EXPECT_FALSE(level.nav.SamplePosition({2.45f, 0, 0}, 0.01f, onMesh)); // within the radius of its edge
    EXPECT_TRUE(level.nav.SamplePosition({3.0f, 0, 0}, 0.01f, onMesh));
    float around = 0;
    ASSERT_TRUE(level.nav.PathLength({-5, 0, 0}, {5, 0, 0}, around));
    // The straight way is 10 long. Passing the corners at about 2.5 makes it roughly 12.
    EXPECT_GT(around, 10.5f);
}

TEST(Navigation, OnlyMarkedStaticCollidersMakeTheMesh) {
    Level level;
    level.Floor(20);
    // Not marked: agents walk through where it stands.
    level.Box({0, 1, 0}, {2, 2, 2});
    // Under a walkable marker but with a body: it moves, so it is no level.
    BoxCollider& crate =
        level.Box({0, 1, 4}, {2, 2, 2}, &level.Box({0, 3, 4}, {0.1f, 0.1f, 0.1f}).GetTransform());
    // The marker goes on the crate's parent, a tiny box hanging at y = 3. It is a blocking one, so
    // if the crate counted as level, the floor at z = 4 would be cut.
    crate.GetTransform().Parent()->GetGameObject().AddComponent<NavMeshStatic>(NavArea::Blocking);
    // The body is what takes the crate out of the level, even though the marker above it would
    // otherwise apply.
    crate.GetGameObject().AddComponent<Rigidbody>().SetIsKinematic(true);
    // A marked wall stands at -4.
    level.Wall({0, 1, -4}, {2, 2, 2});
    level.world.Step();
    Vector3 onMesh;
    EXPECT_TRUE(level.nav.SamplePosition({0, 0, 0}, 0.05f, onMesh));
    EXPECT_TRUE(level.nav.SamplePosition({0, 0, 4}, 0.05f, onMesh));
    EXPECT_FALSE(level.nav.SamplePosition({0, 0, -4}, 0.5f, onMesh));
    // The wall's top is at y = 2. A blocking collider must not offer its upper face as a second
    // floor.
    EXPECT_FALSE(level.nav.SamplePosition({0, 2, -4}, 0.5f, onMesh)); // not on its top either
    // A box has 6 faces of 2 triangles, so three boxes give 36. Counting the two crates as well
    // would give 60.
    EXPECT_EQ(level.nav.GetStats().sourceTriangles, 12 * 3); // floor, wall, and the marker's own little box
}

TEST(Navigation, NothingMarkedWalkableIsReported) {
    testing::World world;
    // The floor is made by hand here because the level's own helper would add the marker whose
    // absence is being tested.
    world.Create("Floor").AddComponent<BoxCollider>().SetSize({10, 1, 10});
    GameObject& bot = world.Create("Bot");
    NavMeshAgent& agent = bot.AddComponent<NavMeshAgent>();
    world.Step();
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_TRUE(world.Logs().Has(LogLevel::Warning, "The nav mesh has nothing walkable to build on: mark the "
                                                    "floor's colliders with a NavMeshStatic."));
}

// A bot moved by its agent is a kinematic body, seen by the triggers it walks through (glass breaks).
class TriggerLog final : public Component {
public:
    // One name is added per enter event, in order, so repeated entries show up as duplicates.
    std::vector<std::string> entered;
    void OnTriggerEnter(Collider& other) override { entered.push_back(other.GetGameObject().Name()); }
};

TEST(Navigation, AgentCarriesItsKinematicBodyThroughTriggers) {
    Level level;
    level.Floor(20);
    // The pane stands across the straight way from -5 to 5. It carries no marker, so it leaves the
    // mesh whole and the agent walks through it.
    BoxCollider& glass = level.Box({0, 1, 0}, {0.2f, 2, 4});
    glass.SetIsTrigger(true);
    TriggerLog& log = glass.GetGameObject().AddComponent<TriggerLog>();
    NavMeshAgent& a = level.Agent({-5, 0, 0});
    GameObject& bot = a.GetGameObject();
    CapsuleCollider& body = bot.AddComponent<CapsuleCollider>();
    // The agent's position is at its feet, so the capsule is raised by 1 to stand on the floor.
    body.SetCenter({0, 1, 0});
    Rigidbody& rb = bot.AddComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    level.world.Step();
    ASSERT_TRUE(a.SetDestination({5, 0, 0}));
    std::vector<Vector3> track;
    ASSERT_TRUE(level.WalkUntilArrived(a, track));
    // Comparing the whole list demands exactly one entry: a body that jumped over the pane would
    // give none, and one that flickered in and out would give several.
    EXPECT_EQ(log.entered, std::vector<std::string>{"Bot"});
    // The physics body must end where the agent walked, not stay behind at its start.
    EXPECT_NEAR(rb.Position().x, 5.0f, 0.05f);
}

TEST(Navigation, ObstacleTakesTheShapeOfItsCollider) {
    Level level;
    level.Floor(24);
    level.world.Step();
    // A long crate: the default obstacle would be a unit box.
    BoxCollider& crate = level.Box({0, 1, 0}, {2, 2, 8});
    crate.GetGameObject().AddComponent<Rigidbody>().SetMass(100);
    // The collider has to be there first, since the obstacle takes its size when it is added. The
    // size is checked before any step runs.
    NavMeshObstacle& obstacle = crate.GetGameObject().AddComponent<NavMeshObstacle>();
    EXPECT_EQ(obstacle.Size(), Vector3(2, 2, 8));
    level.world.Step();
    Vector3 onMesh;
    // The crate reaches z = 4 and the cut about 4.5 with the radius, so 3.5 is blocked and 5.5 is
    // open. A unit box would leave both open.
    EXPECT_FALSE(level.nav.SamplePosition({0, 0, 3.5f}, 0.2f, onMesh));
    EXPECT_TRUE(level.nav.SamplePosition({0, 0, 5.5f}, 0.2f, onMesh));
}

TEST(Navigation, ChaserGivenAMovingTargetEveryFrameCatchesUp) {
    Level level;
    level.Floor(30);
    level.Wall({0, 1, 3}, {10, 2, 0.5f});
    NavMeshAgent& chaser = level.Agent({-10, 0, 0});
    chaser.SetSpeed(5);
    level.world.Step();
    Vector3 prey{-2, 0, 0};
    // The prey covers 0.05 per frame: about 160 frames take x from -2 to 6, and the other 80 take
    // z to about 4, behind the wall that ends at x = 5.
    for (int frame = 0; frame < 240; ++frame) {
        // The prey walks along the wall and round its end to the other side.
        if (prey.x < 6)
            prey.x += 0.05f;
        else if (prey.z < 6)
            prey.z += 0.05f;
        // A new destination comes on every frame, so the agent must keep its speed and path while
        // planning again, or it would never get going.
        ASSERT_TRUE(chaser.SetDestination(prey));
        level.world.Step();
    }
    // The prey now stands still, which gives the chaser time to close the last of the gap.
    level.world.RunFor(1.0f);
    EXPECT_LT(Vector3::Distance(chaser.GetTransform().Position(), prey), 0.1f);
    EXPECT_TRUE(chaser.HasPath());
}

TEST(Navigation, UnreachableDestinationEndsAtTheNearestPointAndStaysThere) {
    Level level;
    level.Floor(30);
    // A closed pen round the destination.
    level.Wall({5, 1, 0}, {6, 2, 0.5f});
    level.Wall({5, 1, 6}, {6, 2, 0.5f});
    // The side walls are 6.5 long and overlap the ends of the other two, so the pen has no gap at
    // its corners.
    level.Wall({2, 1, 3}, {0.5f, 2, 6.5f});
    level.Wall({8, 1, 3}, {0.5f, 2, 6.5f});
    NavMeshAgent& a = level.Agent({-8, 0, 3});
    level.world.Step();
    // The floor inside the pen is still mesh, so the destination is accepted although no route
    // leads to it.
    ASSERT_TRUE(a.SetDestination({5, 0, 3}));
    std::vector<Vector3> track;
    ASSERT_TRUE(level.WalkUntilArrived(a, track));
    EXPECT_TRUE(a.PathIsPartial());
    // The outer face of the near wall is at x = 1.75. Less the radius of 0.5, the agent should
    // stand at about 1.25.
    EXPECT_LT(a.GetTransform().Position().x, 2.0f); // outside the pen, at its wall
    EXPECT_GT(a.GetTransform().Position().x, 0.5f);
    const Vector3 stood = a.GetTransform().Position();
    level.world.RunFor(2.0f);
    EXPECT_LT(Vector3::Distance(a.GetTransform().Position(), stood), 0.01f);
    EXPECT_TRUE(a.HasPath());
    // The distance is measured to the end of the partial path. Measured to the destination at x =
    // 5 it would never fall within the stopping distance.
    EXPECT_LE(a.RemainingDistance(), a.StoppingDistance() + 1e-3f);
}

TEST(Navigation, SecondTripAfterArrivalGoesAtFullSpeed) {
    Level level;
    level.Floor(30);
    level.Wall({0, 1, 3}, {0.5f, 2, 16}); // hides the second destination round its end
    NavMeshAgent& a = level.Agent({-10, 0, 0});
    level.world.Step();
    // A short trip of 2 units that ends in braking, so that any slowdown left over from the
    // arrival would show on the next one.
    ASSERT_TRUE(a.SetDestination({-8, 0, 0}));
    std::vector<Vector3> track;
    ASSERT_TRUE(level.WalkUntilArrived(a, track));
    ASSERT_TRUE(a.SetDestination({8, 0, 0}));
    // The wall covers z from -5 to 11, so the second trip leads round its near end. One second is
    // enough to reach full speed but not to arrive.
    level.world.RunFor(1.0f);
    EXPECT_NEAR(a.Velocity().Magnitude(), a.Speed(), 0.05f);
}

} // namespace
} // namespace host
