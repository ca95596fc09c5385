#include "host/core/ComponentList.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using host::Component;
using host::ComponentList;
using host::testing::World;

namespace {

struct Member : Component {
    std::string tag;
};

std::vector<std::string> Walk(ComponentList<Member>& list) {
    std::vector<std::string> seen;
    list.ForEach([&](Member& m) { seen.push_back(m.tag); });
    return seen;
}

// Members are built in declaration order: Make needs w, so the world has to come before a, b and
// c.
struct ComponentListFixture : ::testing::Test {
    World w;
    ComponentList<Member> list;
    Member& a = Make("a");
    Member& b = Make("b");
    Member& c = Make("c");

    Member& Make(const char* tag) {
        Member& m = w.Create(tag).AddComponent<Member>();
        m.tag = tag;
        return m;
    }
};

TEST_F(ComponentListFixture, EachJoinsOnceInJoiningOrderAndTheDestroyedAreSkipped) {
    list.Add(b);
    list.Add(a);
    // A second Add neither duplicates b nor moves it to the back.
    list.Add(b);
    list.Add(c);
    EXPECT_EQ(Walk(list), (std::vector<std::string>{"b", "a", "c"}));
    // Destroyed without leaving the list: skipped, then dropped.
    host::Destroy(a);
    // Destruction takes effect at the end of the frame, so a step must pass before a is gone.
    w.Step();
    EXPECT_EQ(Walk(list), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(list.Count(), 2u);
}

TEST_F(ComponentListFixture, DuringAWalkLeaversAreSkippedAndJoinersWaitForTheNext) {
    list.Add(a);
    list.Add(b);
    std::vector<std::string> seen;
    list.ForEach([&](Member& m) {
        seen.push_back(m.tag);
        // a is visited first, so b leaves before its turn and c joins while the walk is still
        // under way.
        if (&m == &a) {
            list.Remove(b);
            list.Add(c);
        }
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a"}));
    EXPECT_EQ(Walk(list), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.Find([](const Member& m) { return m.tag == "c"; }), &c);
}

// Leaving does not close the gap at once (a scene of thousands torn down one by one would move
// the rest of the list each time): the order, the count and a second join must not show it.
TEST_F(ComponentListFixture, LeaversAndReturnersKeepTheJoiningOrderWhileGapsWait) {
    std::vector<Member*> many;
    for (int i = 0; i < 10; ++i)
        many.push_back(&Make(std::to_string(i).c_str()));
    for (Member* m : many)
        list.Add(*m);
    for (int i : {1, 3, 5})
        list.Remove(*many[static_cast<size_t>(i)]);
    list.Remove(*many[1]); // not a member any more: nothing happens
    list.Remove(a);        // never was one
    EXPECT_EQ(list.Count(), 7u);
    list.Add(*many[3]); // back: at the end
    list.Add(*many[0]); // still there: keeps its place
    EXPECT_EQ(Walk(list), (std::vector<std::string>{"0", "2", "4", "6", "7", "8", "9", "3"}));
    for (int i : {0, 2, 4, 6, 7})
        list.Remove(*many[static_cast<size_t>(i)]);
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_EQ(Walk(list), (std::vector<std::string>{"8", "9", "3"}));
    // A member destroyed while in the list, and a new object that takes its slot, which joins anew.
    host::Destroy(*many[8]);
    w.Step();
    Member& fresh = Make("fresh");
    list.Add(fresh);
    list.Remove(*many[9]);
    EXPECT_EQ(Walk(list), (std::vector<std::string>{"3", "fresh"}));
    EXPECT_EQ(list.Count(), 2u);
}

} // namespace
