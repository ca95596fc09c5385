/*
 * Checks how a GameData record is written to and read from the platform's binary serialization
 * format. Fixture streams pin the exact bytes and the decoded values, round trips cover extreme
 * numbers and several list sizes, and hand-built streams cover other member layouts and malformed
 * input. A hand-built stream starts as a Shape, which Write wraps in the header, library, class
 * record and end mark. DecodeBytes then gives back either a record or an empty optional with the
 * reason in error.
 */
#include "framework/GameData.h"

#include "SaveFiles.h"
#include "host/serialization/NrbfReader.h"
#include "host/serialization/NrbfWriter.h"
#include "nrbf/Fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {
using host::NrbfBinaryType;
using host::NrbfGraph;
using host::NrbfPrimitive;
using host::NrbfWriter;
using QVEngine::Scripts::Managers::GameData;
using Names = std::vector<std::string>;
using save_files::DecodeBytes;
using save_files::Record;

// Floats are compared exactly, not within a tolerance, because storing a 32-bit float must not
// change it. EXPECT rather than ASSERT lets one run report every field that differs.
void ExpectSame(const GameData& a, const GameData& b) {
    EXPECT_EQ(a.Version, b.Version);
    EXPECT_EQ(a.Level, b.Level);
    EXPECT_EQ(a.Coins, b.Coins);
    EXPECT_EQ(a.HighScore, b.HighScore);
    EXPECT_EQ(a.Income, b.Income);
    EXPECT_EQ(a.UnlockedPlayers, b.UnlockedPlayers);
}

TEST(GameData, SerializesByteForByteAsThePlatform) {
    // Record takes level, coins, high score, income and names, in that order.
    GameData d = Record(3, 42, 9, 1.25f, {"ALPHA", "BRAVO", "CHARLIE"});
    EXPECT_EQ(d.Serialize(), nrbf_fixture::Load("gamedata-three-players.hex"));
}

TEST(GameData, SampleStreamsDecodeToTheirValues) {
    struct Case {
        const char* file;
        GameData expected;
    };
    const Case cases[] = {
        {"gamedata-three-players.hex", Record(3, 42, 9, 1.25f, {"ALPHA", "BRAVO", "CHARLIE"})},
        {"gamedata-pair-nulls.hex", Record(2, 5, 3, 1.0f, {"ZED", "YAN"})},
        {"gamedata-no-list.hex", Record(4, 0, 6, 0.0f, {})}, // a null list reads as an empty one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        std::optional<GameData> d = DecodeBytes(nrbf_fixture::Load(c.file), &error);
        // Stops the whole test on a failed decode, since the next line dereferences the optional.
        ASSERT_TRUE(d) << error;
        ExpectSame(*d, c.expected);
    }
}

TEST(GameData, RoundTripKeepsEveryValue) {
    Names fifty;
    for (int i = 0; i < 50; ++i)
        fifty.push_back("RUNNER_" + std::to_string(i));
    // The integers include both ends of the 32-bit range; the lowest is written as a subtraction
    // because 2147483648 does not fit an int literal. The names include non-ASCII UTF-8 and one of
    // 300 bytes, whose length no longer fits in a single prefix byte. The lists hold 0, 1, 4, 5
    // and 50 names, which reaches each branch of the capacity rule below.
    const GameData cases[] = {
        Record(1, 0, 0, 1.0f, {}),
        Record(2147483647, -2147483647 - 1, 123456, 1.3000001f, {"ONE"}),
        Record(7, 130, 21, 1.5f, {"A", "B", "C", "D"}),
        Record(8, 1, 2, 0.1f, {"", "\xC3\x89T\xC3\x89", std::string(300, 'X'), "D", "E"}),
        Record(9, 9, 9, 9.0f, fifty),
    };
    for (const GameData& c : cases) {
        SCOPED_TRACE(c.UnlockedPlayers.size());
        std::vector<uint8_t> bytes = c.Serialize();
        std::string error;
        std::optional<GameData> back = DecodeBytes(bytes, &error);
        ASSERT_TRUE(back) << error;
        ExpectSame(*back, c);
        // The backing array has the capacity the platform's list would have grown to.
        NrbfGraph g;
        // GameData does not show the capacity of the stored array, so the same bytes are read
        // again as a raw object graph.
        ASSERT_TRUE(host::NrbfReader::Read(bytes, g, &error));
        // The list and its array are separate objects in the stream, so each member is followed to
        // its target: root to list, then list to _items.
        const NrbfGraph::Object* list = g.Target(*g.Member(*g.Root(), "UnlockedPlayers"));
        const NrbfGraph::Object* items = g.Target(*g.Member(*list, "_items"));
        size_t n = c.UnlockedPlayers.size();
        // Capacity starts at 4 and doubles when full: 5 names need 8, and 50 go through 4, 8, 16
        // and 32 to 64. The last branch holds for 33 to 64 names, so a new case with 9 to 32 would
        // need its own.
        int32_t capacity = n == 0 ? 0 : n <= 4 ? 4 : n <= 8 ? 8 : 64;
        EXPECT_EQ(items->lengths[0], capacity);
    }
}

// Streams of other shapes, written member by member.
struct Shape {
    // The order here is the order in which values must write its data; nothing in Shape ties the
    // two together.
    std::vector<NrbfWriter::Member> members;
    std::function<void(NrbfWriter&)> values; // member values, then any later records
};

// The ids have to agree: the header names object 1 as the root, and the class record is object 1
// and points to library 2. Records written by values must therefore use other ids.
std::vector<uint8_t> Write(const Shape& s, const char* className = GameData::TypeName) {
    NrbfWriter w;
    w.Header(1);
    w.Library(2, "Some.Other.Library, Version=2.0.0.0");
    w.ClassWithMembersAndTypes(1, className, s.members, 2);
    s.values(w);
    w.MessageEnd();
    return w.Take();
}

NrbfWriter::Member Int(const char* name) {
    return {name, NrbfBinaryType::Primitive, NrbfPrimitive::Int32, {}, 0};
}

// A list object with `size` and the given array slots (strings by text, or a null).
void List(NrbfWriter& w, int32_t size, std::vector<std::optional<std::string>> slots) {
    const NrbfWriter::Member listMembers[] = {
        {"_items", NrbfBinaryType::StringArray, {}, {}, 0}, Int("_size"), Int("_version")};
    w.SystemClassWithMembersAndTypes(3, GameData::StringListTypeName, listMembers);
    w.Reference(4);
    w.Int32(size);
    w.Int32(0);
    w.ArraySingleString(4, static_cast<int32_t>(slots.size()));
    // Strings are numbered from 10 to stay clear of ids 1 to 4; a null takes no id.
    int32_t id = 10;
    for (auto& s : slots)
        if (s)
            w.String(id++, *s);
        else
            w.Null();
}

TEST(GameData, TakesMembersByNameAndTypeOnly) {
    const NrbfWriter::Member unlocked{"UnlockedPlayers", NrbfBinaryType::Object, {}, {}, 0};
    const NrbfWriter::Member income{"Income", NrbfBinaryType::Primitive, NrbfPrimitive::Single, {}, 0};
    // Another order, an extra member, and the list typed as a plain object: still a GameData.
    Shape reordered{
        {unlocked, Int("Coins"), Int("Extra"), income, Int("HighScore"), Int("Level"), Int("Version")},
        [&](NrbfWriter& w) {
            // Values follow the member order above: the list reference, Coins 11, Extra 99, Income
            // 2.5, then HighScore 5, Level 6 and Version 1.
            w.Reference(3);
            for (int v : {11, 99})
                w.Int32(v);
            w.Single(2.5f);
            for (int v : {5, 6, 1})
                w.Int32(v);
            // A size of 2 covers "P" and the null. The null is dropped and "Q" lies past the size,
            // so one name is left.
            List(w, 2, {"P", std::nullopt, "Q"});
        }};
    std::string error;
    std::optional<GameData> d = DecodeBytes(Write(reordered), &error);
    ASSERT_TRUE(d) << error;
    ExpectSame(*d, Record(6, 11, 5, 2.5f, {"P"})); // only the first _size slots count
}

TEST(GameData, RejectsForeignRootsAndWrongMemberTypes) {
    const NrbfWriter::Member income{"Income", NrbfBinaryType::Primitive, NrbfPrimitive::Single, {}, 0};
    const NrbfWriter::Member list{
        "UnlockedPlayers", NrbfBinaryType::SystemClass, {}, GameData::StringListTypeName, 0};
    // Gives a Shape that is valid except for what listPart writes. The inner lambda captures by
    // value because it is stored in the Shape and runs after this call has returned, when a
    // reference to listPart would dangle.
    auto good = [&](std::function<void(NrbfWriter&)> listPart) {
        return Shape{{Int("Version"), Int("Level"), Int("Coins"), Int("HighScore"), income, list},
                     [=](NrbfWriter& w) {
                         for (int v : {1, 2, 3, 4})
                             w.Int32(v);
                         w.Single(1.0f);
                         listPart(w);
                     }};
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    const NrbfWriter::Member longLevel{"Level", NrbfBinaryType::Primitive, NrbfPrimitive::Int64, {}, 0};
    const NrbfWriter::Member stringList{"UnlockedPlayers", NrbfBinaryType::String, {}, {}, 0};
    const Case cases[] = {
        {"the platform's primitives", nrbf_fixture::Load("primitives-platform.hex"),
         "root object is not a GameData"},
        {"a string array", nrbf_fixture::Load("string-array-platform.hex"), "root object is not a GameData"},
        {"another class", Write(good([](NrbfWriter& w) { w.Null(); }), "Other.GameData"),
         "root object is not a GameData"},
        {"Level of 64 bits",
         Write(Shape{{Int("Version"), longLevel},
                     [](NrbfWriter& w) {
                         w.Int32(1);
                         // Two 32-bit writes fill the one 64-bit Level, low half first: 2, then 0.
                         w.Int32(2);
                         w.Int32(0);
                     }}),
         "the member Level is not a 32-bit integer"},
        {"no HighScore",
         Write(Shape{{Int("Version"), Int("Level"), Int("Coins")},
                     [](NrbfWriter& w) {
                         // Income and the list are absent too, but the expected message names
                         // HighScore.
                         for (int v : {1, 2, 3})
                             w.Int32(v);
                     }}),
         "the record has no member HighScore"},
        {"list as a string",
         Write(Shape{{Int("Version"), Int("Level"), Int("Coins"), Int("HighScore"), income, stringList},
                     [](NrbfWriter& w) {
                         for (int v : {1, 2, 3, 4})
                             w.Int32(v);
                         w.Single(1.0f);
                         w.String(3, "ALPHA");
                     }}),
         "UnlockedPlayers is not a list of strings"},
        {"size beyond the array", Write(good([](NrbfWriter& w) {
             w.Reference(3);
             List(w, 3, {"A", "B"});
         })),
         "counts 3 items in an array of 2"},
        {"negative size", Write(good([](NrbfWriter& w) {
             w.Reference(3);
             List(w, -1, {"A"});
         })),
         "counts -1 items"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(DecodeBytes(c.bytes, &error));
        // Looks for the message inside the error, so a case can give just the part that matters to
        // it.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

} // namespace
