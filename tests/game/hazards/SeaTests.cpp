/*
 * Checks that water kills a runner whose probe enters it, with one splash on the surface, and that
 * other bodies do not set it off. Each test builds a patch of water, starts play, puts something
 * in the water and looks at the logged deaths and active effects after a few steps. Effect index 2
 * is the splash.
 */
#include "HazardArena.h"

#include <gtest/gtest.h>

using hazards::HazardArena;

namespace {

TEST(Sea, ARunnerWhoseProbeFallsInDiesWithOneSplashAtTheWaterUnderIt) {
    for (size_t runner : {0u, 1u}) {
        SCOPED_TRACE(runner == 0 ? "the player's runner" : "a bot");
        HazardArena a(1);
        a.Begin();
        a.MakeWater({0, 0.05f, 5}, {4, 4});
        a.End();
        a.Play();
        // A bot's agent is switched off so that it does not steer the bot out of the water.
        if (host::NavMeshAgent* agent = a.Runner(runner).NavigationAgent.Get()) agent->SetEnabled(false);
        a.Place(runner, {0.5f, 0, 5.5f});
        a.w.Step(2);
        EXPECT_FALSE(a.Root(runner).ActiveSelf());
        EXPECT_EQ(a.Count("death", "\"cause\":\"water\""), 1u);
        ASSERT_EQ(a.ActiveEffects(2), 1u);
        EXPECT_EQ(a.ActiveEffects(0) + a.ActiveEffects(1), 0u) << "the death adds no effect of its own";
        // Finds the copy in use: x and z must come from the runner, but y from the water, which
        // lies at 0.05 while the runner was placed at 0.
        for (const auto& o : a.levels->Pools().at("Splash")->Instances())
            if (o && o->ActiveSelf()) {
                const host::Vector3 at = o->GetTransform().Position();
                EXPECT_NEAR(at.x, 0.5f, 0.05f);
                EXPECT_FLOAT_EQ(at.y, 0.05f);
                EXPECT_NEAR(at.z, 5.5f, 0.05f);
            }
    }
}

TEST(Sea, WithoutASplashTemplateTheRunnerStillDrowns) {
    HazardArena a(0);
    a.Begin();
    a.MakeWater({0, 0, 5}, {4, 4});
    a.End();
    // Emptied after setup and before play, so the death has to go through without an effect to
    // spawn.
    a.levels->Particals[2] = {};
    a.Play();
    a.Place(0, {0, 0, 5});
    a.w.Step(2);
    EXPECT_EQ(a.Count("death", "\"cause\":\"water\""), 1u);
}

TEST(Sea, OnlyTheWaterProbeCounts) {
    HazardArena a(0);
    a.Begin();
    a.MakeWater({0, 0, 5}, {4, 4});
    a.End();
    a.Play();
    host::GameObject& body = a.w.Create("Body");
    body.SetLayer("Character Controller");
    // The box spans -0.55 to -0.05, wholly below the surface at 0, so it is ignored for what it is
    // and not for missing the water.
    body.GetTransform().SetPosition({0, -0.3f, 5});
    body.AddComponent<host::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    body.AddComponent<host::Rigidbody>().SetIsKinematic(true);
    a.w.Step(3);
    EXPECT_EQ(a.ActiveEffects(2), 0u);
    EXPECT_TRUE(a.Root(0).ActiveSelf());
}

} // namespace
