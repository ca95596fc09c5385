/*
 * Checks in-place list helpers by comparing the whole list and the log after a call. The bulk is
 * one table: a case gets its own copy of a shared five-letter list and a cleared log, runs one
 * operation through a pointer, and must leave the expected elements plus either one exact warning
 * or an empty log. Refused calls therefore have to leave the list as it was. Null pointers,
 * fixed-size arrays and shuffling follow outside the table, because they need other list types or
 * a result whose order is not known beforehand.
 */
#include "host/testing/World.h"
#include "kit/ExtensionMethodsList.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

using Quokka::Utils::ExtensionMethodsList;
using L = ExtensionMethodsList;
using Strings = std::vector<std::string>;

namespace {

// Const, because the table cases copy it and some also name it as the expected result of a refused
// call.
const Strings Abcde{"a", "b", "c", "d", "e"};

TEST(ExtensionMethodsList, RandomPicks) {
    host::testing::World w;
    // With nothing to pick from, the result is the element type's default value: 0 for int, null
    // for a pointer.
    EXPECT_EQ(L::GetRandomValue(std::vector<int>{}), 0);
    EXPECT_EQ(L::GetRandomValue(std::vector<std::shared_ptr<int>>{}), nullptr);

    // Asking for 5 of 5 must return each letter once in a free order, so the comparison goes
    // through sets. Asking for 6 gives no value instead of a shorter list.
    auto all = L::GetDistinctRandomValues(Abcde, 5);
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(std::set<std::string>(all->begin(), all->end()),
              std::set<std::string>(Abcde.begin(), Abcde.end()));
    EXPECT_FALSE(L::GetDistinctRandomValues(Abcde, 6).has_value());

    // An empty list of wanted elements counts as contained, and the order of the wanted ones does
    // not matter.
    EXPECT_TRUE(L::ContainsAll(Abcde, {}));
    EXPECT_TRUE(L::ContainsAll(Abcde, {"e", "a"}));
    EXPECT_FALSE(L::ContainsAll(Abcde, {"a", "z"}));
}

TEST(ExtensionMethodsList, SwapsShiftsAndTheirWarnings) {
    host::testing::World w;
    struct Case {
        const char* name;
        // Takes the list by pointer so that a case can also resize or clear it before the call
        // under test.
        std::function<void(Strings*)> op;
        Strings expected;
        const char* warning; // nullptr: none
    };
    // The shift rows show that an offset acts as its remainder by count - 1, here 4: 4 leaves the
    // list alone, 5 moves it one place right like 1, and -6 moves it two places left like -2.
    const Case cases[] = {
        {"swap", [](Strings* l) { L::Swap(l, 0, 4); }, {"e", "b", "c", "d", "a"}, nullptr},
        {"swap out of range",
         [](Strings* l) {
             // Three elements make index 3 the first one past the end. The warning prints the
             // index, then the count, hence "3 > 3".
             l->resize(3);
             L::Swap(l, 1, 3);
         },
         {"a", "b", "c"},
         "Can't swap indexes, the list is out of range : 3 > 3"},
        // A negative index would reach outside the list; it is refused like one past the end.
        {"swap a negative index", [](Strings* l) { L::Swap(l, -1, 2); }, Abcde,
         "Can't swap indexes, the list is out of range : -1 > 5"},
        {"swap range",
         [](Strings* l) {
             // Both ends of a range are included: {0, 1} is a and b, {3, 4} is d and e, and c
             // stays in the middle.
             L::SwapRange(l, {0, 1}, {3, 4});
         },
         {"d", "e", "c", "a", "b"},
         nullptr},
        {"swap ranges of two lengths",
         [](Strings* l) {
             // One element trades places with two, so the elements between them move as well: d
             // and e come to the front, b and c slide one place right, and a ends up last.
             L::SwapRange(l, {0, 0}, {3, 4});
         },
         {"d", "e", "b", "c", "a"},
         nullptr},
        {"swap range given backwards",
         [](Strings* l) {
             // Same two ranges as the case before with the arguments exchanged; the result must be
             // the same.
             L::SwapRange(l, {3, 4}, {0, 0});
         },
         {"d", "e", "b", "c", "a"},
         nullptr},
        {"swap range out of range",
         [](Strings* l) {
             // The start, 3, is valid and the end, 7, is not; the warning names the failing index.
             L::SwapRange(l, {0, 1}, {3, 7});
         },
         Abcde, "Can't swap index range, the list is out of range : 7 > 5"},
        {"swap range with a negative index",
         [](Strings* l) {
             L::SwapRange(l, {-1, 0}, {3, 4});
         },
         Abcde, "Can't swap index range, the list is out of range : -1 > 5"},
        {"swap range reversed",
         [](Strings* l) {
             // The first range ends before it starts. Its indexes are inside the list, so this is
             // refused for the order alone.
             L::SwapRange(l, {1, 0}, {3, 4});
         },
         Abcde, "Can't swap index range, baseRange.end < baseRange.start OR destRange.end < destRange.start"},
        {"swap range overlapping",
         [](Strings* l) {
             // Indexes 1 and 2 belong to both ranges, which leaves no single place for those
             // elements to go.
             L::SwapRange(l, {0, 2}, {1, 3});
         },
         Abcde, "Can't swap index range, the ranges overlap"},
        {"shift right", [](Strings* l) { L::Shift(l, 1); }, {"e", "a", "b", "c", "d"}, nullptr},
        {"shift left", [](Strings* l) { L::Shift(l, -1); }, {"b", "c", "d", "e", "a"}, nullptr},
        {"shift by count - 1", [](Strings* l) { L::Shift(l, 4); }, Abcde, nullptr},
        {"shift by count", [](Strings* l) { L::Shift(l, 5); }, {"e", "a", "b", "c", "d"}, nullptr},
        {"shift by -6", [](Strings* l) { L::Shift(l, -6); }, {"c", "d", "e", "a", "b"}, nullptr},
        {"shift one element",
         [](Strings* l) {
             // With one element, count - 1 is 0 and cannot serve as a divisor, so the size has to
             // be checked before the offset is reduced.
             l->resize(1);
             L::Shift(l, 1);
         },
         {"a"},
         "Can't shift, the list does not have enough elements"},
        {"shift one element by the lowest offset",
         [](Strings* l) {
             // The lowest int has no positive counterpart, so negating it would overflow; the size
             // check has to come before such arithmetic too.
             l->resize(1);
             L::Shift(l, std::numeric_limits<int>::min());
         },
         {"a"},
         "Can't shift, the list does not have enough elements"},
        {"shift an empty list",
         [](Strings* l) {
             l->clear();
             L::Shift(l, -1);
         },
         {},
         "Can't shift, the list does not have enough elements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one World. Without this, a warning from the case before would fail the
        // empty-log check of a case that expects none.
        w.Logs().Clear();
        Strings list = Abcde;
        c.op(&list);
        EXPECT_EQ(list, c.expected);
        if (c.warning)
            EXPECT_TRUE(w.Logs().Has(host::LogLevel::Warning, c.warning));
        else
            EXPECT_TRUE(w.Logs().Messages().empty());
    }

    // A typed pointer rather than a bare nullptr, so the element type is known to the calls.
    Strings* none = nullptr;
    L::Shuffle(none);
    L::Swap(none, 0, 1);
    L::SwapRange(none, {0, 0}, {1, 1});
    L::Shift(none, 0); // an offset of 0 does nothing, before the list is even looked at
    L::Shift(none, 1);
    // A count of exactly 1 for the shift text also shows that the call with offset 0 logged
    // nothing, since Shift ran twice on the null list.
    for (const char* text : {"Can't shuffle, the list is null", "Can't swap indexes, the list is null",
                             "Can't swap index range, the list is null", "Can't shift, the list is null"})
        EXPECT_EQ(w.Logs().Count(text), 1) << text;
}

TEST(ExtensionMethodsList, FixedSizeListsAreWrittenBackAndShuffleKeepsTheElements) {
    host::testing::World w;
    std::array<int, 5> fixed{1, 2, 3, 4, 5};
    // The steps build on each other: the shift brings 5 to the front, SwapRange then exchanges the
    // two ends, and Swap exchanges the 2nd and 3rd elements.
    L::Shift(&fixed, 1);
    EXPECT_EQ(fixed, (std::array<int, 5>{5, 1, 2, 3, 4}));
    L::SwapRange(&fixed, {0, 0}, {4, 4});
    EXPECT_EQ(fixed, (std::array<int, 5>{4, 1, 2, 3, 5}));
    L::Swap(&fixed, 1, 2);
    EXPECT_EQ(fixed, (std::array<int, 5>{4, 2, 1, 3, 5}));
    L::Shuffle(&fixed);
    // Multisets ignore order but keep counts, so a lost or doubled element would show.
    EXPECT_EQ(std::multiset<int>(fixed.begin(), fixed.end()), (std::multiset<int>{1, 2, 3, 4, 5}));

    std::vector<int> v{1, 2, 3, 4, 5, 6, 7, 8};
    L::Shuffle(&v);
    EXPECT_EQ(std::multiset<int>(v.begin(), v.end()), (std::multiset<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // A uniform shuffle returns eight distinct elements in their old order once in 8! = 40320
    // runs, which is why this check uses the longer list and not the five-element array.
    EXPECT_NE(v, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    EXPECT_EQ(L::ToString(std::vector<int>{1, 2, 3}, true), "[1,2,3]");
    EXPECT_EQ(L::ToString(std::vector<int>{}, true), "[]");
    EXPECT_EQ(L::ToString(std::array<int, 3>{1, 2, 3}, true), "[1,2,3]");
}

} // namespace
