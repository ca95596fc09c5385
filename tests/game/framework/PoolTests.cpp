/*
 * Tests object pools and the component that sends objects back to them. LevelManager keeps pools
 * under cleaned-up names; a pool copies its template, hands copies out active through Get, and on
 * Free or FreeAll switches them off and stacks them on FreeInstances. PoolableObject finds its
 * pool in its first frame and returns its object through Destroy or when its LifeTime runs out.
 * Tests that rely on that link therefore step the world before using it.
 */
#include "framework/ObjectPool.h"
#include "framework/PoolableObject.h"
#include "hazards/Die.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/physics/BoxCollider.h"
#include "host/testing/World.h"
#include "level/LevelManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using host::GameObject;
using host::Vector3;
using QVEngine::Scripts::Pooling::ObjectPool;
using QVEngine::Scripts::Pooling::PoolableObject;

namespace {

// The world owns the manager, so levels is valid as long as this struct lives. The world member
// comes first because the constructor body creates the manager inside it.
struct PoolWorld {
    host::testing::World world;
    LevelManager* levels = nullptr;
    PoolWorld() { levels = &world.Create("LevelManager").AddComponent<LevelManager>(); }
};

TEST(LevelManagerPools, NamesAreCleanedIntoOneKeyPerTemplate) {
    PoolWorld w;
    struct Case {
        const char* name;
        std::optional<std::string> poolName;
        const char* poolableName; // a PoolableObject with this PoolName, or none
        const char* key;
    };
    // The cleaning drops spaces, "(Clone)" and "(1)" but keeps other numbers, so "Spark (2)"
    // becomes "Spark(2)". A pool name passed in wins over the component's PoolName, which wins
    // over the object's own name: "Given" beats "Coin", and "Coin" beats "Gold".
    const Case cases[] = {
        {"Spark", std::nullopt, nullptr, "Spark"},
        {"Spark(Clone)", std::nullopt, nullptr, "Spark"},
        {"Spark (1)", std::nullopt, nullptr, "Spark"},
        {"Spark(Clone)(Clone)", std::nullopt, nullptr, "Spark"},
        {"Spark (2)", std::nullopt, nullptr, "Spark(2)"},
        {"Big Spark", std::nullopt, nullptr, "BigSpark"},
        {"Gold(Clone)", std::nullopt, "Coin", "Coin"},
        {"Gold", std::nullopt, "", "Gold"},
        {"Gold", std::string("Given (Clone)"), "Coin", "Given"},
        {"Anything", std::string(""), nullptr, ""},
    };
    GameObject* sparkTemplate = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& go = w.world.Create(c.name);
        if (c.poolableName) go.AddComponent<PoolableObject>().PoolName = c.poolableName;
        auto pool = w.levels->GetOrAddPool(go, c.poolName);
        ASSERT_TRUE(w.levels->Pools().count(c.key));
        EXPECT_EQ(w.levels->Pools().at(c.key), pool);
        if (std::string(c.key) == "Spark") {
            // The first row with this key made the pool; the later ones must get it back
            // unchanged, even though they pass other objects.
            if (!sparkTemplate) sparkTemplate = &go;
            EXPECT_EQ(pool->ObjectToPool.Get(), sparkTemplate) << "a pool keeps its first template";
        }
    }
    // Ten rows give seven pools because four of them share the key "Spark".
    EXPECT_EQ(w.levels->Pools().size(), 7u);
    // A null name is no name: the object's own name gives the key.
    auto ember = w.levels->GetOrAddPool(w.world.Create("Ember (1)"), nullptr);
    EXPECT_EQ(w.levels->Pools().at("Ember"), ember);
}

TEST(LevelManagerPools, ANewPoolMakesItsCopiesAheadOfUse) {
    PoolWorld w;
    // Must be set before GetOrAddPool, which makes the copies as it creates the pool.
    w.levels->InitialObjectCount = 3;
    GameObject& spark = w.world.Create("Spark");
    spark.GetTransform().SetPosition({1, 2, 3});
    auto pool = w.levels->GetOrAddPool(spark);
    ASSERT_EQ(pool->FreeInstances.size(), 3u);
    for (const auto& ref : pool->FreeInstances) {
        EXPECT_FALSE(ref->ActiveSelf());
        EXPECT_EQ(ref->Name(), "Spark(Clone)");
        EXPECT_EQ(ref->GetTransform().Position(), Vector3(1, 2, 3));
        EXPECT_EQ(ref->GetTransform().Parent(), nullptr);
    }
}

// Records where its object stood when it was enabled.
struct EnableProbe : host::Component {
    // Starts at a position that the test does not use, so a probe that was never enabled can be
    // told apart.
    Vector3 seenAt{-1, -1, -1};
    void OnEnable() override { seenAt = GetTransform().Position(); }
};

TEST(ObjectPool, HandsOutTheLastFreedFirstAndGrowsWhenEmpty) {
    PoolWorld w;
    GameObject& templ = w.world.Create("Burst");
    templ.AddComponent<EnableProbe>();
    // With no copies made ahead, both Get calls below have to create one.
    ObjectPool pool(templ, 0);

    GameObject* a = pool.Get({5, 0, 0}, host::Quaternion::Euler(0, 90, 0));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_EQ(a->GetTransform().Position(), Vector3(5, 0, 0));
    EXPECT_NEAR(a->GetTransform().EulerAngles().y, 90.0f, 0.01f);
    EXPECT_FALSE(pool.HasFreeInstance());
    GameObject* b = pool.Get({7, 0, 0});

    pool.Free(*a);
    pool.Free(*b);
    pool.Free(*b);
    EXPECT_EQ(pool.FreeInstances.size(), 2u) << "freeing a free object changes nothing";
    // The stack is a, then b on top, so b comes out first.
    EXPECT_EQ(pool.Get({1, 1, 1}), b);
    // (7, 0, 0) is where b stood when it was freed. OnEnable code in a pooled object therefore
    // sees the old position, not the one passed to Get.
    EXPECT_EQ(b->GetComponent<EnableProbe>()->seenAt, Vector3(7, 0, 0))
        << "the object is enabled before it is moved";
    EXPECT_EQ(pool.Get(), a);
    // Get without a position moves the object to the origin; a was last at (5, 0, 0).
    EXPECT_EQ(a->GetTransform().Position(), Vector3::zero());
}

TEST(ObjectPool, FreeAllReturnsEveryObjectEverHandedOutOnce) {
    PoolWorld w;
    GameObject& templ = w.world.Create("Piece");
    GameObject& holder = w.world.Create("Holder");
    // One copy is ready for a, and b has to be created, so the pool ends up with two objects.
    ObjectPool pool(templ, 1);
    GameObject* a = pool.Get();
    GameObject* b = pool.Get();
    pool.Free(*a);
    a = pool.Get(); // handed out twice
    // A holder stands in for the scene objects that pooled pieces get attached to; FreeAll has to
    // detach them as well as switch them off.
    a->GetTransform().SetParent(&holder.GetTransform());
    b->GetTransform().SetParent(&holder.GetTransform());
    pool.FreeAll();
    EXPECT_EQ(pool.FreeInstances.size(), 2u);
    EXPECT_EQ(pool.Instances().size(), 2u);
    for (GameObject* o : {a, b}) {
        EXPECT_FALSE(o->ActiveSelf());
        EXPECT_EQ(o->GetTransform().Parent(), nullptr);
    }
    EXPECT_EQ(holder.ChildCount(), 0u);
}

TEST(ObjectPool, AnEmptyRootHolderWithDieGoesWithItsLastChild) {
    struct Case {
        const char* parentName;
        bool die;
        bool otherChild;
        bool destroyed;
    };
    // The parent goes when three things hold: its name contains "Root" with that capital, it has a
    // Die component, and no other child is left. Each false row breaks one of them.
    const Case cases[] = {
        {"ShardsRoot", true, false, true},   {"MyRootHolder", true, false, true},
        {"Shards", true, false, false},      {"shardsroot", true, false, false},
        {"ShardsRoot", false, false, false}, {"ShardsRoot", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parentName) + (c.die ? " die" : "") + (c.otherChild ? " other" : ""));
        PoolWorld w;
        GameObject& templ = w.world.Create("Shard");
        ObjectPool pool(templ, 0);
        GameObject& parent = w.world.Create(c.parentName);
        if (c.die) parent.AddComponent<Die>();
        if (c.otherChild) w.world.Create("Other", &parent.GetTransform());
        GameObject* shard = pool.Get();
        shard->GetTransform().SetParent(&parent.GetTransform());
        // Taken before Free, so the parent's destruction can be observed without touching a dead
        // object.
        host::Ref<GameObject> parentRef(parent);
        pool.Free(*shard);
        w.world.Step();
        EXPECT_EQ(parentRef.IsNull(), c.destroyed);
    }
}

TEST(ObjectPool, AnObjectDestroyedWhileFreeIsNeverHandedOut) {
    PoolWorld w;
    GameObject& templ = w.world.Create("Puff");
    ObjectPool pool(templ, 2);
    // The back of FreeInstances is what the next Get would take, so destroying it puts a dead
    // entry in the way.
    host::Ref<GameObject> top = pool.FreeInstances.back();
    host::Destroy(*top);
    w.world.Step();
    GameObject* got = pool.Get();
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(got->ActiveSelf());
    got = pool.Get();
    ASSERT_NE(got, nullptr) << "a new copy when the stack held only the destroyed one";
}

TEST(PoolableObject, LifetimeRunsFromEachHandOutAndIsCancelledWhenDisabled) {
    PoolWorld w;
    GameObject& templ = w.world.Create("Splash");
    // Switched off before the component is added, so the template is not enabled and does not
    // start a countdown of its own.
    templ.SetActive(false);
    auto& poolable = templ.AddComponent<PoolableObject>();
    // Set before the pool exists, so that the copies carry it.
    poolable.LifeTime = 2;
    auto pool = w.levels->GetOrAddPool(templ);
    GameObject* o = pool->Get();
    w.world.Step(); // its first frame: it finds its pool
    EXPECT_EQ(o->GetComponent<PoolableObject>()->Pool(), pool);
    EXPECT_EQ(o->GetComponent<PoolableObject>()->Size(), Vector3::zero());

    w.world.RunFor(1.0f);
    o->SetActive(false);
    // 1.0 + 1.5 seconds is past the lifetime of 2, yet nothing comes back. Switching an object off
    // by hand does not return it to the pool either.
    w.world.RunFor(1.5f);
    EXPECT_FALSE(pool->HasFreeInstance()) << "the cancelled lifetime never fires";

    // The countdown starts again from the full 2 seconds: the object is still out after 1.9 and
    // back in the pool after 2.1.
    o->SetActive(true);
    w.world.RunFor(1.9f);
    EXPECT_TRUE(o->ActiveSelf());
    w.world.RunFor(0.2f);
    EXPECT_FALSE(o->ActiveSelf());
    ASSERT_TRUE(pool->HasFreeInstance());
    EXPECT_EQ(pool->FreeInstances.back().Get(), o);

    // Game time: a frozen game keeps the object out.
    EXPECT_EQ(pool->Get(), o);
    host::Time::SetTimeScale(0);
    w.world.RunFor(3.0f);
    EXPECT_TRUE(o->ActiveSelf());
    // The time scale is static, so it is put back rather than left at zero.
    host::Time::SetTimeScale(1);
}

TEST(PoolableObject, WithoutLifetimeOrPoolItStaysUntilAsked) {
    {
        host::testing::World world; // no level manager: no pool is found
        GameObject& o = world.Create("Loose");
        auto& poolable = o.AddComponent<PoolableObject>();
        world.Step();
        // Without a pool there is nowhere to return the object, and it stays active.
        poolable.Destroy();
        EXPECT_TRUE(o.ActiveSelf());
        EXPECT_EQ(LevelManager::Existing(), nullptr) << "a pooled object never creates the service";
    }

    PoolWorld w;
    GameObject& coin = w.world.Create("Coin");
    auto& p = coin.AddComponent<PoolableObject>();
    w.world.Step();
    w.world.RunFor(5.0f);
    EXPECT_TRUE(coin.ActiveSelf());
    // The coin was never handed out by Get, but it is the template of the pool it found, and that
    // pool accepts it.
    p.Destroy();
    EXPECT_FALSE(coin.ActiveSelf()) << "its own template pool takes it back";

    // A copy made after its template found the pool has no pool of its own until its first frame.
    auto pool = p.Pool();
    // The coin itself is now on the free stack. Clearing the stack makes Get create a real copy
    // instead of handing the coin back.
    pool->FreeInstances.clear();
    GameObject* copy = pool->Get();
    auto* copied = copy->GetComponent<PoolableObject>();
    EXPECT_EQ(copied->Pool(), nullptr);
    copied->Destroy();
    EXPECT_TRUE(copy->ActiveSelf());
    w.world.Step();
    EXPECT_EQ(copied->Pool(), pool);
}

TEST(PoolableObject, MeasuresItsColliderEachTimeItIsEnabled) {
    PoolWorld w;
    GameObject& o = w.world.Create("Crate");
    // Kept off until the collider and scale are set, because the size is measured at the moment of
    // enabling.
    o.SetActive(false);
    auto& box = o.AddComponent<host::BoxCollider>();
    box.SetSize({2, 3, 4});
    o.GetTransform().SetLocalScale({2, 1, 1});
    auto& p = o.AddComponent<PoolableObject>();
    o.SetActive(true);
    // Collider size times scale: 2 x 2, 3 x 1 and 4 x 1.
    EXPECT_EQ(p.Size(), Vector3(4, 3, 4));
    o.SetActive(false);
    // Changed while the object is off; the next enabling picks it up, giving 1 x 2 = 2 along x.
    box.SetSize({1, 1, 1});
    o.SetActive(true);
    EXPECT_EQ(p.Size(), Vector3(2, 1, 1));
}

TEST(LevelManagerPools, FreePoolsReturnsEverythingToItsPool) {
    PoolWorld w;
    auto sparks = w.levels->GetOrAddPool(w.world.Create("Spark"));
    auto splashes = w.levels->GetOrAddPool(w.world.Create("Splash"));
    GameObject* s1 = sparks->Get();
    GameObject* s2 = splashes->Get();
    // One Reset on the manager has to reach both pools.
    w.levels->Reset();
    EXPECT_FALSE(s1->ActiveSelf());
    EXPECT_FALSE(s2->ActiveSelf());
}

} // namespace
