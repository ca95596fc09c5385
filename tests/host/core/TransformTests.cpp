/*
 * Checks that the world poses a Transform keeps stay equal to poses worked out anew from local
 * values. The Fresh functions climb the parents on each call and store nothing, so they cannot go
 * stale. One test builds two small trees and runs a table of changes on them, each starting from
 * the state the last one left. After each change the trees are gathered again and every transform
 * found is compared bit for bit.
 */
#include "host/core/GameObject.h"
#include "host/core/Scene.h"
#include "host/core/Transform.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace host;
using host::testing::World;

namespace {

// The world pose worked out from the local values alone, every time, up to the root.
Matrix4x4 FreshMatrix(const Transform& t) {
    const Matrix4x4 local = Matrix4x4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    return t.Parent() ? FreshMatrix(*t.Parent()) * local : local;
}
// The product is normalized at each level below the root, while a root's rotation is returned as
// it is. Since results are compared to the bit, changing where this happens would change the
// rounding and fail the test.
Quaternion FreshRotation(const Transform& t) {
    return t.Parent() ? (FreshRotation(*t.Parent()) * t.LocalRotation()).Normalized() : t.LocalRotation();
}
// Scales, rotates, then shifts the point, one level at a time up to the root. Going through the
// combined matrix would be equal on paper but could round differently, and the comparison allows
// no tolerance.
Vector3 FreshPoint(const Transform& t, Vector3 p) {
    p = t.LocalPosition() + t.LocalRotation() * Vector3::Scale(p, t.LocalScale());
    return t.Parent() ? FreshPoint(*t.Parent(), p) : p;
}

// Stricter than ==: 0.0 and -0.0 count as different, and a NaN matches one with the same bits. It
// suits only types without padding, whose bytes would be arbitrary.
template <class T> bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Every transform's kept world values against fresh ones, to the bit.
void ExpectFresh(const std::vector<Transform*>& all) {
    // The components are non-zero and differ in size, so an error in any axis of scale or rotation
    // shows up in the result.
    const Vector3 probe{0.3f, -1.7f, 2.9f};
    for (const Transform* t : all) {
        SCOPED_TRACE(t->GetGameObject().Name());
        EXPECT_TRUE(SameBits(t->LocalToWorldMatrix(), FreshMatrix(*t)));
        EXPECT_TRUE(SameBits(t->Rotation(), FreshRotation(*t)));
        // A transform's own rotation and scale do not affect where it stands, so only its local
        // position is carried, starting from the parent.
        const Vector3 position =
            t->Parent() ? FreshPoint(*t->Parent(), t->LocalPosition()) : t->LocalPosition();
        EXPECT_TRUE(SameBits(t->Position(), position));
        EXPECT_TRUE(SameBits(t->TransformPoint(probe), FreshPoint(*t, probe)));
    }
}

void AddTree(Transform& t, std::vector<Transform*>& out) {
    out.push_back(&t);
    for (int i = 0; i < t.ChildCount(); ++i)
        AddTree(*t.GetChild(i), out);
}

TEST(Transform, KeptWorldPosesMatchFreshOnesThroughEveryChange) {
    World w;
    Scene& scene = w.GetScene();
    // arm > elbow > hand under a moving body; a still post with a sign beside it.
    GameObject& body = scene.CreateGameObject("body");
    GameObject& arm = scene.CreateGameObject("arm", &body.GetTransform());
    GameObject& elbow = scene.CreateGameObject("elbow", &arm.GetTransform());
    GameObject& hand = scene.CreateGameObject("hand", &elbow.GetTransform());
    GameObject& post = scene.CreateGameObject("post");
    GameObject& sign = scene.CreateGameObject("sign", &post.GetTransform());
    body.GetTransform().SetLocalPosition({1, 0, 2});
    arm.GetTransform().SetLocalPosition({0.3f, 1.4f, 0});
    arm.GetTransform().SetLocalScale({1.5f, 0.5f, 2});
    elbow.GetTransform().SetLocalPosition({0, -0.34f, 0});
    elbow.GetTransform().SetLocalRotation(Quaternion::Euler(-80, 0, 0));
    hand.GetTransform().SetLocalPosition({0, -0.3f, 0.02f});
    post.GetTransform().SetLocalPosition({-4, 0, 7});
    post.GetTransform().SetLocalRotation(Quaternion::Euler(0, 33, 0));
    sign.GetTransform().SetLocalPosition({0, 2, 0.1f});

    // Declared outside the steps because the copy made in one of them must also be checked after
    // all later ones.
    std::vector<GameObject*> copies;
    struct Step {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"nothing moved", [] {}},
        {"the root moves",
         [&] {
             // Every descendant's kept pose must follow although only the root was touched. The
             // body has no turn or scale yet, so the arm moves to (1.25 + 0.3, 0.1 + 1.4, 2.5) =
             // (1.55, 1.5, 2.5).
             body.GetTransform().SetLocalPosition({1.25f, 0.1f, 2.5f});
         }},
        {"a middle joint turns", [&] { arm.GetTransform().SetLocalRotation(Quaternion::Euler(38, 0, -8)); }},
        {"the root turns and scales",
         [&] {
             body.GetTransform().Rotate({0, 17, 0});
             body.GetTransform().SetLocalScale({1, 1.2f, 1});
         }},
        {"another tree moves",
         [&] {
             post.GetTransform().Translate({0.5f, 0, -0.25f}, Space::World);
         }},
        {"a leaf is set in world space",
         [&] {
             // A world pose is stored as local values under a turned and scaled parent. The check
             // asks that the world values read back agree with those local ones, not that they
             // equal {2, 1, 3} exactly.
             hand.GetTransform().SetPosition({2, 1, 3});
             hand.GetTransform().SetRotation(Quaternion::Euler(10, 20, 30));
         }},
        {"a child moves to another parent, keeping its world pose",
         [&] { elbow.GetTransform().SetParent(&sign.GetTransform(), true); }},
        {"and back, keeping its local pose",
         [&] { elbow.GetTransform().SetParent(&arm.GetTransform(), false); }},
        {"a child becomes a root", [&] { hand.GetTransform().SetParent(nullptr, true); }},
        {"a root becomes a child again", [&] { hand.GetTransform().SetParent(&elbow.GetTransform(), true); }},
        {"a joint with parts below becomes a root and turns",
         [&] {
             arm.GetTransform().SetParent(nullptr, true);
             arm.GetTransform().Rotate({0, 0, 25});
         }},
        {"and a child again", [&] { arm.GetTransform().SetParent(&body.GetTransform(), false); }},
        {"an inactive part moves with its parent",
         [&] {
             // The parent moves while the arm is inactive, so a change passed on only to active
             // children would leave the arm with its old pose once it is switched on again.
             arm.SetActive(false);
             body.GetTransform().SetLocalPosition({0, 0, 0});
             arm.SetActive(true);
         }},
        {"a copy of the tree is made and moved",
         [&] {
             GameObject& copy = scene.Instantiate(body);
             copies.push_back(&copy);
             copy.GetTransform().SetLocalPosition({9, 0, 9});
             // Child 0 is the copy's arm, the body's only child at this point. Turning it must
             // move the copy's own joints and leave the original tree alone.
             copy.GetTransform().GetChild(0)->SetLocalRotation(Quaternion::Euler(0, 0, 90));
         }},
        {"the old parent of a moved child is destroyed",
         [&] {
             // The sign leaves the post first, so it outlives it and is reached through the body
             // from here on.
             sign.GetTransform().SetParent(&body.GetTransform(), true);
             host::Destroy(post);
             w.Step();
         }},
        {"frames go by", [&] { w.Step(3); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // Gathered anew after each change, because the steps move transforms between parents and
        // add or destroy some.
        std::vector<Transform*> all;
        AddTree(body.GetTransform(), all);
        // While the arm is a root, walking down from the body no longer reaches it or the parts
        // below it.
        if (!arm.GetTransform().Parent()) AddTree(arm.GetTransform(), all);
        if (!post.IsMarkedForDestroy()) AddTree(post.GetTransform(), all);
        for (GameObject* copy : copies)
            AddTree(copy->GetTransform(), all);
        // Twice: worked out, then as kept.
        ExpectFresh(all);
        ExpectFresh(all);
    }
}

} // namespace
