/*
 * Covers three small behaviours: a volume that returns pooled objects leaving it, a component that
 * logs when it hits a wall, and a burst effect that plays and goes back to its pool. The pool
 * tests take a copy from a template, let time run and check that the copy is inactive and can be
 * reused. The physics tests give balls a velocity and let the simulation make the contacts.
 */
#include "HazardArena.h"

#include "framework/PoolableObject.h"
#include "framework/PoolableObjectDestroyer.h"
#include "hazards/WallControl.h"

#include <gtest/gtest.h>

using hazards::HazardArena;
using QVEngine::Scripts::Pooling::PoolableObject;
using QVEngine::Scripts::Pooling::PoolableObjectDestroyer;

namespace {

// Gravity is off so that a ball moves by the velocity a test gives it; a null parent makes it a
// root object.
host::GameObject& Ball(host::testing::World& w, host::Transform* parent) {
    host::GameObject& ball = w.Create("Ball", parent);
    ball.AddComponent<host::SphereCollider>().SetRadius(0.3f);
    ball.AddComponent<host::Rigidbody>().SetUseGravity(false);
    return ball;
}

TEST(PoolableObjectDestroyer, APooledObjectLeavingTheVolumeGoesBackToItsPool) {
    for (bool trigger : {true, false}) {
        SCOPED_TRACE(trigger ? "through the trigger" : "at the end of a collision");
        HazardArena a(0);
        host::GameObject& keeper = a.w.Create("Keeper");
        keeper.GetTransform().SetPosition({0, 5, 0});
        keeper.AddComponent<host::BoxCollider>().SetIsTrigger(trigger);
        keeper.AddComponent<PoolableObjectDestroyer>();
        host::GameObject& templ = Ball(a.w, a.effects[0]->GetTransform().Parent());
        templ.AddComponent<PoolableObject>();
        host::GameObject& loose = Ball(a.w, nullptr);
        auto pool = a.levels->GetOrAddPool(templ);
        host::GameObject* pooled = pool->Get({0, 5.6f, 0}, host::Quaternion::identity());
        // The balls are 0.8 apart and have a radius of 0.3, so they do not touch and cannot
        // disturb each other.
        loose.GetTransform().SetPosition({0.8f, 5.6f, 0});
        // The contact with the keeper has to be registered first, or there would be nothing to
        // leave.
        a.w.Step(2);
        for (host::GameObject* o : {pooled, &loose})
            o->GetComponent<host::Rigidbody>()->SetVelocity({0, 8, 0});
        a.w.RunFor(0.5f);
        EXPECT_FALSE(pooled->ActiveSelf());
        EXPECT_FALSE(pool->FreeInstances.empty());
        EXPECT_EQ(pool->FreeInstances.back().Get(), pooled);
        EXPECT_TRUE(loose.ActiveSelf()) << "an object of no pool is left alone";
    }
}

TEST(WallControl, SaysWallWhenItRunsIntoAWallAndOnlyThen) {
    for (const char* layer : {"Wall", "Default"}) {
        SCOPED_TRACE(layer);
        HazardArena a(0);
        host::GameObject& block = a.w.Create("Block");
        block.SetLayer(layer);
        block.GetTransform().SetPosition({0, 1, 3});
        block.AddComponent<host::BoxCollider>();
        host::GameObject& ball = Ball(a.w, nullptr);
        ball.GetTransform().SetPosition({0, 1, 0});
        ball.AddComponent<WallControl>();
        // 10 units a second for 0.5 s would cover 5 units, enough to reach the block at 3 in both
        // cases; just the layer differs.
        ball.GetComponent<host::Rigidbody>()->SetVelocity({0, 0, 10});
        a.w.RunFor(0.5f);
        // One line checks both cases: the log must be there for "Wall" and absent for "Default".
        // The std::string makes this a comparison of text, not of pointers.
        EXPECT_EQ(a.w.Logs().Has("Wall"), std::string(layer) == "Wall");
    }
}

TEST(BurstEffect, APooledEffectFliesApartShrinksAndGoesBackEachTime) {
    HazardArena a(0);
    host::GameObject& templ = BurstEffect::MakeTemplate(
        a.w.GetScene(), *a.effects[0]->GetTransform().Parent(), BurstEffect::Kind::Splash);
    templ.SetName("Test Splash"); // the arena's own "Splash" has a pool already
    auto pool = a.levels->GetOrAddPool(templ);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        host::GameObject* e = pool->Get({2, 0, 2}, host::Quaternion::identity());
        ASSERT_TRUE(e);
        // One piece stands for the burst, which therefore needs at least four children.
        host::Transform& piece = *e->GetTransform().GetChild(3);
        // Read before any time passes; in the second round it shows that a reused copy has been
        // put back to its start.
        EXPECT_EQ(piece.LocalPosition(), host::Vector3()) << "starts from the centre";
        a.w.RunFor(0.2f);
        EXPECT_GT(piece.LocalPosition().Magnitude(), 0.3f);
        EXPECT_LT(piece.LocalScale().x, templ.GetComponent<BurstEffect>()->_pieceSize);
        // 1.2 s after the start the effect must have ended and returned itself, as nothing here
        // releases it.
        a.w.RunFor(1.0f);
        EXPECT_FALSE(e->ActiveSelf()) << "back in its pool once played";
    }
    EXPECT_EQ(pool->Instances().size(), 1u) << "the second play reused the first copy";
}

} // namespace
