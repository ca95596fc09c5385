/*
 * Drives a Scene through a World and checks which moments reach components, and in what order.
 * Recorders append tagged words to a shared list as they are created, enabled, stepped and
 * destroyed, and the tests compare that list with the expected sequence, often clearing it first
 * to drop the calls made by the setup. Other tests follow references through destruction and
 * copying, hold back creation during a load, and move transforms between parents. The last one
 * changes the set of updating components in the middle of a frame.
 */
#include "host/core/Layers.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using host::Component;
using host::GameObject;
using host::Ref;
using host::testing::World;

namespace {

using Calls = std::vector<std::string>;

// Records every moment it receives under its tag; checks that enable/disable alternate.
class Recorder : public Component {
public:
    Recorder(Calls* c, std::string t) : calls(c), tag(std::move(t)) {}
    // A copy made by Instantiate keeps this pointer and the tag, so template and copy write to one
    // list under the same name.
    Calls* calls = nullptr;
    std::string tag;
    // Copied along with the other fields. A template has to be disabled, or not yet enabled, when
    // it is copied, or the copy's first OnEnable would fail the check.
    bool enabledNow = false;

    void Add(const std::string& what) {
        if (calls) calls->push_back(tag + "." + what);
    }
    void OnCreate() override { Add("Create"); }
    void OnEnable() override {
        EXPECT_FALSE(enabledNow) << tag << " enabled twice";
        enabledNow = true;
        Add("Enable");
    }
    void OnDisable() override {
        EXPECT_TRUE(enabledNow) << tag << " disabled while not enabled";
        enabledNow = false;
        Add("Disable");
    }
    void OnStart() override { Add("Start"); }
    void OnPhysicsStep() override { Add("Physics"); }
    void OnUpdate() override { Add("Update"); }
    void OnLateUpdate() override { Add("Late"); }
    void OnDestroy() override { Add("Destroy"); }
};

Recorder& AddRecorder(GameObject& go, Calls& calls, std::string tag) {
    return go.AddComponent<Recorder>(&calls, std::move(tag));
}

TEST(Scene, AddingToAnActiveObjectCreatesAndEnablesAtOnce) {
    Calls calls; // outlives the world: its teardown reports too
    World w;
    GameObject& go = w.Create("A");
    Recorder& r = go.AddComponent<Recorder>(&calls, "a");
    EXPECT_TRUE(r.IsCreated());
    EXPECT_TRUE(r.IsActiveAndEnabled());
    // OnStart waits for a frame step; adding the component runs just Create and Enable.
    EXPECT_FALSE(r.IsStarted());
}

TEST(Scene, DeactivationReachesChildrenAndReactivationSkipsCreate) {
    Calls calls; // outlives the world: its teardown reports too
    World w;
    GameObject& parent = w.Create("P");
    GameObject& child = w.Create("C", &parent.GetTransform());
    AddRecorder(parent, calls, "p");
    AddRecorder(child, calls, "c");
    calls.clear();
    parent.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    // The child's own flag is untouched by the parent, which is why it comes back when the parent
    // does.
    EXPECT_TRUE(child.ActiveSelf());
    parent.SetActive(true);
    // The parent goes before the child both ways, and no second Create appears.
    EXPECT_EQ(calls, (Calls{"p.Disable", "c.Disable", "p.Enable", "c.Enable"}));
}

TEST(Scene, ComponentOnInactiveObjectIsCreatedOnFirstActivation) {
    Calls calls; // outlives the world: its teardown reports too
    World w;
    GameObject& go = w.Create("A");
    go.SetActive(false);
    Recorder& r = AddRecorder(go, calls, "a");
    EXPECT_FALSE(r.IsCreated());
    EXPECT_TRUE(calls.empty());
    // Inactive frames must not create, start or update the component, so the list stays empty
    // until the object is switched on.
    w.Step(2);
    EXPECT_TRUE(calls.empty());
    go.SetActive(true);
    EXPECT_EQ(calls, (Calls{"a.Create", "a.Enable"}));
    w.Step(1);
    // Entries 0 and 1 came from the activation, so the first call of the step has to be Start.
    EXPECT_EQ(calls[2], "a.Start");
}

TEST(Scene, DisabledComponentGetsNoMomentsAndStartsWhenEnabled) {
    Calls calls; // outlives the world: its teardown reports too
    World w;
    Recorder& r = AddRecorder(w.Create("A"), calls, "a");
    r.SetEnabled(false);
    // Drops the Create, Enable and Disable of the setup. Start has not run yet and is still owed.
    calls.clear();
    w.Step(3);
    EXPECT_TRUE(calls.empty());
    r.SetEnabled(true);
    w.Step(1);
    // The owed Start comes in the first frame after enabling, ahead of that frame's physics and
    // updates.
    EXPECT_EQ(calls, (Calls{"a.Enable", "a.Start", "a.Physics", "a.Update", "a.Late"}));
}

TEST(Scene, DestroyIsDeferredToTheEndOfTheFrameAndRefsGoNull) {
    Calls calls; // outlives the world: its teardown reports too
    World w;
    GameObject& parent = w.Create("P");
    GameObject& child = w.Create("C", &parent.GetTransform());
    Recorder& pr = AddRecorder(parent, calls, "p");
    AddRecorder(child, calls, "c");
    Ref<GameObject> parentRef(parent), childRef(child);
    Ref<Recorder> recRef(pr);
    // Gets Start out of the way, so the frame compared below holds just the regular moments and
    // the teardown.
    w.Step(1);
    calls.clear();

    w.GetScene().Destroy(parent);
    EXPECT_TRUE(parentRef) << "still there until the frame ends";
    EXPECT_TRUE(parent.IsMarkedForDestroy());
    w.Step(1);
    // From here parent, child and pr refer to destroyed objects; the Refs are what may still be
    // asked.
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recRef);
    EXPECT_TRUE(recRef == nullptr);
    // The frame still updated them, then they went.
    EXPECT_EQ(calls, (Calls{"p.Physics", "c.Physics", "p.Update", "c.Update", "p.Late", "c.Late", "p.Disable",
                            "p.Destroy", "c.Disable", "c.Destroy"}));
    EXPECT_EQ(w.GetScene().ObjectCount(), 0u);
}

TEST(Scene, DestroyingOneComponentKeepsTheObject) {
    Calls calls; // outlives the world: its teardown reports too
    World w;
    GameObject& go = w.Create("A");
    Recorder& a = AddRecorder(go, calls, "a");
    Recorder& b = AddRecorder(go, calls, "b");
    Ref<Recorder> aRef(a), bRef(b);
    host::Destroy(a);
    w.Step(1);
    EXPECT_FALSE(aRef);
    EXPECT_TRUE(bRef);
    // Both recorders have the same type, so this finds b because a has left the object, not
    // because of its type.
    EXPECT_EQ(go.GetComponent<Recorder>(), &b);
}

// Services remove their duplicates this way: the copy must not go on to enable itself.
class RemovesItselfOnCreate : public Component {
public:
    int enables = 0, updates = 0;
    // Destroys its own object from inside AddComponent, before the enabling that would normally
    // follow.
    void OnCreate() override { host::Destroy(GetGameObject()); }
    void OnEnable() override { ++enables; }
    void OnUpdate() override { ++updates; }
};

TEST(Scene, AnObjectDestroyedDuringItsCreationIsNeverEnabled) {
    World w;
    RemovesItselfOnCreate& c = w.Create("Duplicate").AddComponent<RemovesItselfOnCreate>();
    // Reading c is still allowed here, since destruction waits for the end of the frame.
    EXPECT_EQ(c.enables, 0);
    Ref<RemovesItselfOnCreate> ref(c);
    w.Step(1);
    EXPECT_FALSE(ref);
}

TEST(Scene, RefSurvivesSlotReuseAsNull) {
    World w;
    Ref<GameObject> old(w.Create("Old"));
    host::Destroy(*old);
    w.Step(1);
    // New objects may reuse the slot; the old ref must not see them.
    for (int i = 0; i < 10; ++i)
        w.Create("New" + std::to_string(i));
    EXPECT_EQ(old.Get(), nullptr);
}

class Holder : public Component {
public:
    // Three cases for copying: a reference into the copied tree, one to an object outside it, and
    // one to the component itself.
    Ref<GameObject> inside;
    Ref<GameObject> outside;
    Ref<Holder> self;
    int value = 0;
};

TEST(Scene, InstantiateCopiesTheTreeNamesTheCopyAndRemapsInnerRefs) {
    World w;
    GameObject& outside = w.Create("Outside");
    GameObject& tmpl = w.Create("Glass");
    GameObject& shard = w.Create("Shard", &tmpl.GetTransform());
    tmpl.GetTransform().SetLocalPosition({1, 2, 3});
    shard.SetLayer("Water");
    shard.SetTag("TriggerControl");
    Holder& h = tmpl.AddComponent<Holder>();
    // After copying, inside and self must point at the copy's own shard and holder, while outside
    // goes on pointing at the original object.
    h.inside = &shard;
    h.outside = &outside;
    h.self = &h;
    h.value = 7;

    GameObject& copy = w.GetScene().Instantiate(tmpl);
    EXPECT_EQ(copy.Name(), "Glass(Clone)");
    ASSERT_EQ(copy.GetTransform().ChildCount(), 1);
    GameObject& copyShard = copy.GetTransform().GetChild(0)->GetGameObject();
    // The suffix goes on the root of the copied tree; children keep their names.
    EXPECT_EQ(copyShard.Name(), "Shard");
    EXPECT_EQ(copyShard.Layer(), host::Layers::NameToLayer("Water"));
    EXPECT_TRUE(copyShard.CompareTag("TriggerControl"));
    EXPECT_EQ(copy.GetTransform().LocalPosition(), host::Vector3(1, 2, 3));

    Holder* ch = copy.GetComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    EXPECT_NE(ch, &h);
    EXPECT_EQ(ch->value, 7);
    EXPECT_EQ(ch->inside.Get(), &copyShard);
    EXPECT_EQ(ch->outside.Get(), &outside);
    EXPECT_EQ(ch->self.Get(), ch);
    EXPECT_TRUE(ch->IsCreated());

    GameObject& second = host::Instantiate(copy);
    // The suffix is added to whatever name the source has, so a copy of a copy carries it twice.
    EXPECT_EQ(second.Name(), "Glass(Clone)(Clone)");
}

TEST(Scene, InstantiateOfAnInactiveTemplateStaysInactiveUntilShown) {
    Calls calls; // outlives the world: its teardown reports too
    World w;
    GameObject& tmpl = w.Create("Burst");
    AddRecorder(tmpl, calls, "t");
    // Must come before the copy: it makes the template inactive, and its OnDisable resets
    // enabledNow, which the copy inherits.
    tmpl.SetActive(false);
    calls.clear();
    GameObject& copy = w.GetScene().Instantiate(tmpl, {5, 0, 0}, host::Quaternion::identity());
    EXPECT_FALSE(copy.ActiveSelf());
    EXPECT_TRUE(calls.empty());
    copy.SetActive(true);
    // The template had been created already, yet the copy gets a Create of its own: that state is
    // not carried over.
    EXPECT_EQ(calls, (Calls{"t.Create", "t.Enable"}));
    EXPECT_EQ(copy.GetTransform().Position(), host::Vector3(5, 0, 0));
}

TEST(Scene, FindFirstObjectOfTypeSkipsInactiveAndKeepsCreationOrder) {
    World w;
    GameObject& hidden = w.Create("Hidden");
    hidden.AddComponent<Holder>();
    // Made first and then hidden, so a search that ignored activity would return this holder
    // instead of a.
    hidden.SetActive(false);
    GameObject& first = w.Create("First");
    Holder& a = first.AddComponent<Holder>();
    w.Create("Second").AddComponent<Holder>();
    EXPECT_EQ(w.GetScene().FindFirstObjectOfType<Holder>(), &a);
    EXPECT_EQ(w.GetScene().FindObjectsOfType<Holder>().size(), 2u);
    // Passing true counts inactive objects too: the hidden one and the two visible ones.
    EXPECT_EQ(w.GetScene().FindObjectsOfType<Holder>(true).size(), 3u);
}

TEST(Scene, LoadingDefersCreationUntilEverythingExists) {
    Calls calls; // outlives the world: its teardown reports too
    World w;
    host::Scene& s = w.GetScene();
    s.BeginLoad();
    AddRecorder(s.CreateGameObject("A"), calls, "a");
    AddRecorder(s.CreateGameObject("B"), calls, "b");
    EXPECT_TRUE(calls.empty());
    s.EndLoad();
    // Once loading ends, a is created and enabled before b is created. An OnEnable can therefore
    // meet a later object that exists but has not had its OnCreate.
    EXPECT_EQ(calls, (Calls{"a.Create", "a.Enable", "b.Create", "b.Enable"}));
}

TEST(Scene, CopiesMadeWhileLoadingAreCreatedWithEverythingElse) {
    Calls calls; // outlives the world: its teardown reports too
    World w;
    host::Scene& s = w.GetScene();
    s.BeginLoad();
    GameObject& tmpl = s.CreateGameObject("Row");
    AddRecorder(s.CreateGameObject("Cell", &tmpl.GetTransform()), calls, "cell");
    // Copies a cell that has not been created itself; neither it nor the copy may run before
    // EndLoad.
    GameObject& copy = s.Instantiate(tmpl);
    EXPECT_TRUE(calls.empty());
    s.EndLoad();
    // Both cells share one tag, so two full pairs are what shows that the original and the copy
    // each had their turn.
    EXPECT_EQ(calls, (Calls{"cell.Create", "cell.Enable", "cell.Create", "cell.Enable"}));
    EXPECT_TRUE(copy.GetTransform().GetChild(0)->GetGameObject().ActiveInHierarchy());
}

TEST(Transform, ParentsComposeAndSiblingOrderCanChange) {
    World w;
    GameObject& root = w.Create("Root");
    root.GetTransform().SetPosition({10, 0, 0});
    // Turns the child's local (0, 0, 1) into (1, 0, 0), which added to the root's (10, 0, 0) gives
    // the position checked below.
    root.GetTransform().SetRotation(host::Quaternion::Euler(0, 90, 0));
    GameObject& a = w.Create("A", &root.GetTransform());
    a.GetTransform().SetLocalPosition({0, 0, 1});
    // Forward of a parent turned 90 degrees about y is +x.
    EXPECT_EQ(a.GetTransform().Position(), host::Vector3(11, 0, 0));
    EXPECT_EQ(a.GetTransform().Forward(), host::Vector3(1, 0, 0));

    GameObject& b = w.Create("B", &root.GetTransform());
    GameObject& c = w.Create("C", &root.GetTransform());
    // The order goes from A, B, C to C, A, B: the others move up one place and keep their order.
    c.GetTransform().SetAsFirstSibling();
    EXPECT_EQ(c.GetTransform().GetSiblingIndex(), 0);
    EXPECT_EQ(a.GetTransform().GetSiblingIndex(), 1);
    EXPECT_EQ(b.GetTransform().GetSiblingIndex(), 2);
    EXPECT_EQ(root.GetTransform().Find("A"), &a.GetTransform());

    // Re-parenting keeps the world position.
    b.GetTransform().SetPosition({3, 4, 5});
    b.GetTransform().SetParent(nullptr);
    EXPECT_EQ(b.GetTransform().Position(), host::Vector3(3, 4, 5));
    // A and C remain, since B has become a root.
    EXPECT_EQ(root.GetTransform().ChildCount(), 2);

    // A cycle is refused.
    root.GetTransform().SetParent(&a.GetTransform());
    // A is already under the root, so the call would close a loop. It leaves the root without a
    // parent and writes a log message.
    EXPECT_EQ(root.GetTransform().Parent(), nullptr);
    EXPECT_TRUE(w.Logs().Contains("can't be made a child"));
}

TEST(Transform, ReparentingUnderAnInactiveParentDeactivates) {
    Calls calls; // outlives the world: its teardown reports too
    World w;
    GameObject& hidden = w.Create("Hidden");
    hidden.SetActive(false);
    GameObject& go = w.Create("A");
    AddRecorder(go, calls, "a");
    calls.clear();
    go.GetTransform().SetParent(&hidden.GetTransform());
    EXPECT_FALSE(go.ActiveInHierarchy());
    // Moving under a hidden parent disables the component without destroying it.
    EXPECT_EQ(calls, (Calls{"a.Disable"}));
}

class PauseQuitRecorder : public Component {
public:
    std::vector<std::string> got;
    void OnApplicationPause(bool paused) override { got.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { got.push_back("quit"); }
};

TEST(Scene, PauseAndQuitReachActiveObjects) {
    World w;
    auto& a = w.Create("A").AddComponent<PauseQuitRecorder>();
    GameObject& hidden = w.Create("B");
    auto& b = hidden.AddComponent<PauseQuitRecorder>();
    // The recorder was active until now, so its empty list shows that being hidden is enough to
    // miss pause, resume and quit.
    hidden.SetActive(false);
    w.Pause(true);
    w.Pause(false);
    w.Quit();
    EXPECT_EQ(a.got, (std::vector<std::string>{"pause", "resume", "quit"}));
    EXPECT_TRUE(b.got.empty());
}

} // namespace

namespace {

// Updates only, and on its first update adds an updater beside itself and destroys `victim`.
class Spawner : public Component {
public:
    Spawner(Calls* c, GameObject* v) : calls(c), victim(v) {}
    Calls* calls;
    // A plain pointer that goes stale once the victim is gone at the end of the frame, so it may
    // be used on the first update alone.
    GameObject* victim;
    // Guards that single use; without it the second update would destroy through the stale pointer
    // and add another updater.
    bool spawned = false;
    void OnUpdate() override;
};

class Silent : public Component {};

class Updater : public Component {
public:
    Updater(Calls* c, std::string t) : calls(c), tag(std::move(t)) {}
    Calls* calls;
    std::string tag;
    void OnUpdate() override { calls->push_back(tag); }
};

// Defined down here because it needs the complete Updater type.
void Spawner::OnUpdate() {
    calls->push_back("spawner");
    if (spawned) return;
    spawned = true;
    // Joins while the update moment is being run through, the case in which the newcomer must wait
    // for the next frame.
    GetGameObject().AddComponent<Updater>(calls, "spawned");
    host::Destroy(*victim);
}

} // namespace

// Each moment keeps the components it may reach; components that come and go, and kinds that
// turn out to do nothing in it, must leave the order and the first-frame rules as they were.
TEST(Scene, MomentsFollowComponentsThatComeAndGoInCreationOrder) {
    World w;
    // May be declared after the world, since Spawner and Updater write to it from OnUpdate and not
    // from a teardown moment.
    Calls calls;
    GameObject& first = w.Create("First");
    first.AddComponent<Updater>(&calls, "first");
    GameObject& quiet = w.Create("Quiet");
    quiet.AddComponent<Silent>(); // no moments of its own
    GameObject& victim = w.Create("Victim");
    victim.AddComponent<Updater>(&calls, "victim");
    GameObject& spawner = w.Create("Spawner");
    spawner.AddComponent<Spawner>(&calls, &victim);
    GameObject& last = w.Create("Last");
    last.AddComponent<Updater>(&calls, "last");

    w.Step(1);
    // The victim still updates in the frame it is destroyed; the spawned one waits a frame.
    EXPECT_EQ(calls, (Calls{"first", "victim", "spawner", "last"}));
    calls.clear();
    w.Step(1);
    // The spawned updater sits on the Spawner object but runs after the one on Last: order follows
    // the creation of components, not of their objects.
    EXPECT_EQ(calls, (Calls{"first", "spawner", "last", "spawned"}));
    calls.clear();
    // One made between frames goes last; one switched off and on again keeps its place.
    w.Create("Later").AddComponent<Updater>(&calls, "later");
    first.SetActive(false);
    w.Step(1);
    EXPECT_EQ(calls, (Calls{"spawner", "last", "spawned", "later"}));
    calls.clear();
    first.SetActive(true);
    w.Step(1);
    // Back in front: switching off doesn't give up a component's place, so it isn't treated as a
    // newcomer.
    EXPECT_EQ(calls, (Calls{"first", "spawner", "last", "spawned", "later"}));
}
