/*
 * Checks how the two singleton bases find, create and replace their instance.
 * `PersistentSingleton` keeps the first instance, marks it to survive scene changes and destroys
 * the object of a later one, while `Singleton` lets both live and answers with the last created.
 * The tests place small services in a fresh world and vary when Instance is first asked: before
 * the service's creation step, after its destruction, or with only an inactive one present.
 */
#include "base/PersistentSingleton.h"
#include "base/Singleton.h"
#include "host/core/Scene.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

using host::testing::World;

namespace {

class Service : public QVEngine::Scripts::Tools::PersistentSingleton<Service> {
public:
    int value = 0;
};

class SceneService : public QVEngine::Scripts::Tools::Singleton<SceneService> {};

// Asks for the service from its own creation step, as services do while the scene loads.
class EarlyAsker : public host::Component {
public:
    Service* got = nullptr;
    // Runs during EndLoad, in the order the objects were created, so an asker made first asks
    // before the service has had its own creation step.
    void OnCreate() override { got = Service::Instance(); }
};

TEST(PersistentSingleton, CreatesABareInstanceWhenTheSceneHasNone) {
    World w;
    Service* s = Service::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetGameObject().Name(), "New Game Object");
    EXPECT_TRUE(s->GetGameObject().IsDontDestroyOnLoad()) << "the creation step ran inside Instance";
    EXPECT_EQ(Service::Instance(), s);
}

TEST(PersistentSingleton, TheFirstStaysAndADuplicateObjectIsDestroyed) {
    World w;
    host::GameObject& root = w.Create("Services");
    // Placed under a parent to show that the mark climbs the hierarchy.
    host::GameObject& a = w.Create("A", &root.GetTransform());
    Service& first = a.AddComponent<Service>();
    host::GameObject& b = w.Create("B");
    b.AddComponent<Service>();
    host::Ref<host::GameObject> bRef(b);
    EXPECT_TRUE(a.IsDontDestroyOnLoad());
    EXPECT_TRUE(root.IsDontDestroyOnLoad()) << "ancestors are marked too";
    // The duplicate is marked at once but disappears only with the next step.
    EXPECT_TRUE(b.IsMarkedForDestroy());
    w.Step(1);
    EXPECT_FALSE(bRef);
    EXPECT_EQ(Service::Instance(), &first);
}

TEST(PersistentSingleton, FoundBeforeItsOwnCreationStepIsNeitherDestroyedNorMarked) {
    World w;
    host::Scene& s = w.GetScene();
    s.BeginLoad();
    EarlyAsker& asker = s.CreateGameObject("Asker").AddComponent<EarlyAsker>();
    Service& svc = s.CreateGameObject("Svc").AddComponent<Service>();
    s.EndLoad();
    // The service was found by a search before it had registered itself. Its creation step then
    // meets itself as the instance, and must not take that for a duplicate.
    EXPECT_EQ(asker.got, &svc);
    EXPECT_FALSE(svc.GetGameObject().IsMarkedForDestroy());
    EXPECT_FALSE(svc.GetGameObject().IsDontDestroyOnLoad());
}

TEST(PersistentSingleton, AfterDestroyTheNextActiveOneOrANewOneIsFound) {
    World w;
    Service& first = w.Create("A").AddComponent<Service>();
    EXPECT_EQ(Service::Instance(), &first);
    host::Destroy(first.GetGameObject());
    w.Step(1);
    // The scene has no other: a bare one is made.
    Service* made = Service::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->GetGameObject().Name(), "A");
}

TEST(PersistentSingleton, InactiveObjectsAreNotFound) {
    World w;
    host::GameObject& hidden = w.Create("Hidden");
    // Deactivated before the component is added, so the service never gets to register and a
    // search passes over it.
    hidden.SetActive(false);
    Service& inactive = hidden.AddComponent<Service>();
    Service* s = Service::Instance();
    EXPECT_NE(s, &inactive);
    EXPECT_EQ(s->GetGameObject().Name(), "New Game Object");
}

TEST(PersistentSingleton, EditModeRegistersNothing) {
    World w(World::Options{.editMode = true});
    host::GameObject& a = w.Create("A");
    a.AddComponent<Service>();
    host::GameObject& b = w.Create("B");
    b.AddComponent<Service>();
    EXPECT_FALSE(b.IsMarkedForDestroy());
    EXPECT_FALSE(a.IsDontDestroyOnLoad());
}

TEST(Singleton, BothStayAndTheLastCreatedWins) {
    World w;
    SceneService& a = w.Create("A").AddComponent<SceneService>();
    SceneService& b = w.Create("B").AddComponent<SceneService>();
    EXPECT_EQ(SceneService::Instance(), &b);
    EXPECT_FALSE(a.GetGameObject().IsMarkedForDestroy());
    EXPECT_FALSE(b.GetGameObject().IsDontDestroyOnLoad());
}

TEST(Singleton, AfterDestroyAnotherActiveOneIsFound) {
    World w;
    SceneService& a = w.Create("A").AddComponent<SceneService>();
    SceneService& b = w.Create("B").AddComponent<SceneService>();
    host::Destroy(b.GetGameObject());
    // The destroyed one goes with this step; after that a search finds the one still active.
    w.Step(1);
    EXPECT_EQ(SceneService::Instance(), &a);
}

} // namespace
