/*
 * Checks which members a ComponentList walk visits, and in what order, when members join twice,
 * leave or are destroyed. Walk turns a pass over the list into the visited tags, so expectations
 * read as plain sequences.
 */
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

} // namespace
