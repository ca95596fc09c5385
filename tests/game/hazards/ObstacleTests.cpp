/*
 * Checks how an obstacle sets itself up, with a mass taken from its collider and a navigation
 * obstacle added, and how ResetVariables returns it to its starting pose. The scenes are built
 * between Begin and End, and the results are read after End. Restoring is delayed by 0.1 s, so the
 * tests advance time after the call before they look at the pose.
 */
#include "HazardArena.h"

#include "host/navigation/NavMeshObstacle.h"

#include <gtest/gtest.h>

using hazards::HazardArena;

namespace {

TEST(ObstaclePrefab, MassFollowsTheCollidersOwnSizeAndEveryObstacleGetsANavObstacle) {
    HazardArena a(0);
    a.Begin();
    // The sides multiply to 1. With the scale of 3 below counted, the volume would be 27 times as
    // large and the mass would not be 500.
    ObstaclePrefab& box = a.MakeBox({0, 1, 0}, {1, 2, 0.5f});
    box.GetTransform().SetLocalScale({3, 3, 3}); // the object's scale does not count
    host::GameObject& ballObject = a.w.Create("Ball");
    ballObject.GetTransform().SetPosition({4, 0.5f, 0});
    ballObject.AddComponent<host::SphereCollider>().SetRadius(0.5f);
    ballObject.AddComponent<host::Rigidbody>();
    auto& ball = ballObject.AddComponent<ObstaclePrefab>();
    // No Rigidbody here: there is no mass to set, yet the navigation obstacle must still be added.
    host::GameObject& bare = a.w.Create("Bare");
    bare.AddComponent<host::BoxCollider>();
    auto& still = bare.AddComponent<ObstaclePrefab>();
    a.End();
    EXPECT_FLOAT_EQ(box._rigidbody->Mass(), 500.0f);
    EXPECT_TRUE(box._boxCollider);
    EXPECT_FLOAT_EQ(ball._rigidbody->Mass(), 397.5f);
    EXPECT_TRUE(ball._sphereCollider);
    EXPECT_FALSE(still._rigidbody);
    for (ObstaclePrefab* o : {&box, &ball, &still})
        EXPECT_TRUE(o->GetComponent<host::NavMeshObstacle>());
}

TEST(ObstaclePrefab, TheRestorePutsAPushedObstacleBackStillAfter0_1s) {
    HazardArena a(0);
    a.Begin();
    ObstaclePrefab& box = a.MakeBox({2, 0.5f, 3}, {1, 1, 1});
    box.GetTransform().SetRotation(host::Quaternion::Euler(0, 40, 0));
    a.End();
    const host::Vector3 start = box.GetTransform().Position();
    const host::Quaternion turn = box.GetTransform().Rotation();
    host::Rigidbody& body = *box._rigidbody.Get();
    body.SetVelocity({6, 0, 2});
    body.SetAngularVelocity({0, 5, 0});
    a.w.RunFor(0.5f);
    // Makes sure the push really moved the box, since otherwise the restore would have nothing to
    // undo.
    ASSERT_GT(host::Vector3::Distance(body.Position(), start), 1.0f);
    box.ResetVariables();
    a.w.RunFor(0.08f);
    EXPECT_GT(host::Vector3::Distance(body.Position(), start), 1.0f) << "not before 0.1 s";
    // Brings the time since the call to 0.12 s, just past the delay.
    a.w.RunFor(0.04f);
    EXPECT_LT(host::Vector3::Distance(box.GetTransform().Position(), start), 0.05f);
    // A quaternion and its negative are the same rotation, hence the absolute value; 0.999 allows
    // a turn of about 5 degrees.
    EXPECT_GT(std::abs(host::Quaternion::Dot(box.GetTransform().Rotation(), turn)), 0.999f);
    EXPECT_LT(body.Velocity().Magnitude(), 0.5f);
    EXPECT_LT(body.AngularVelocity().Magnitude(), 0.1f);
}

TEST(ObstaclePrefab, AnInactiveObstacleIsNotRestoredUntilItIsChosenAgain) {
    HazardArena a(0);
    a.Begin();
    ObstaclePrefab& box = a.MakeBox({0, 0.5f, 3}, {1, 1, 1});
    a.End();
    const host::Vector3 start = box.GetTransform().Position();
    box._rigidbody->SetPosition({5, 0.5f, 5});
    box.GetGameObject().SetActive(false);
    box.ResetVariables();
    // Three times the delay, so a restore that was merely late would show; the box stays about 5.4
    // from its start.
    a.w.RunFor(0.3f);
    EXPECT_GT(host::Vector3::Distance(box.GetTransform().Position(), start), 1.0f);
    box.GetGameObject().SetActive(true);
    // The call made while the box was inactive is not relied on; this one starts the restore.
    box.ResetVariables();
    a.w.RunFor(0.15f);
    EXPECT_LT(host::Vector3::Distance(box.GetTransform().Position(), start), 0.05f);
}

} // namespace
