/*
 * Checks the decoder that turns a serialized object stream into a graph a caller can walk. Input
 * comes from stored hex samples or from a small builder that appends records byte by byte, and
 * goes through one Read helper into an NrbfGraph and an error string. Accepted streams are then
 * followed from the root: a member gives a value, a value may refer to a target object, and an
 * array object gives its items. Refused streams must leave a message and a graph without a root.
 * The last test damages the samples systematically.
 */
#include "host/serialization/NrbfReader.h"

#include "nrbf/Fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using host::NrbfGraph;
using host::NrbfPrimitive;
using host::NrbfReader;

// Builds streams byte by byte, for the shapes no writer of ours produces.
struct Stream {
    // The bytes so far. The methods append here and return the same stream, so records chain, and
    // a test case takes its copy by ending the chain with this field.
    std::vector<uint8_t> b;
    Stream& U8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    // Low byte first. The shift works on the unsigned form, so a negative number gives its two's
    // complement bytes: -2 becomes FE FF FF FF.
    Stream& I32(int32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Stream& Bytes(std::initializer_list<uint8_t> bytes) {
        b.insert(b.end(), bytes);
        return *this;
    }
    // The length goes first, seven bits to a byte, lowest bits first, with the top bit set while
    // more bytes follow. 200 is 0xC8, so it becomes C8 01. The loop tests at its end so that an
    // empty string still gets its one zero byte.
    Stream& Lps(std::string_view s) {
        uint32_t n = static_cast<uint32_t>(s.size());
        do {
            uint8_t x = n & 0x7F;
            n >>= 7;
            U8(n ? (x | 0x80) : x);
        } while (n);
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // The defaults make a header the reader accepts, so a case about a bad root id or version
    // changes just that field.
    Stream& Header(int32_t root = 1, int32_t major = 1, int32_t minor = 0) {
        return U8(0x00).I32(root).I32(-1).I32(major).I32(minor);
    }
    Stream& Str(int32_t id, std::string_view s) { return U8(0x06).I32(id).Lps(s); }
    Stream& End() { return U8(0x0B); }
};

bool Read(const std::vector<uint8_t>& bytes, NrbfGraph& g, std::string* error = nullptr) {
    return NrbfReader::Read(bytes, g, error);
}

TEST(NrbfReader, ReadsThePlatformsPrimitivesSample) {
    NrbfGraph g;
    std::string error;
    ASSERT_TRUE(Read(nrbf_fixture::Load("primitives-platform.hex"), g, &error)) << error;
    const NrbfGraph::Object* root = g.Root();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(g.Class(*root), nullptr);
    EXPECT_EQ(g.Class(*root)->name, "TestData.Primitives");
    EXPECT_EQ(g.Class(*root)->library, "Program, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    // Uses EXPECT because gtest's ASSERT macros need a function that returns void. When the member
    // is absent or of another type the failure is recorded and an empty value returned, so the
    // checks below carry on without touching a null pointer.
    auto member = [&](const char* name, NrbfPrimitive type) {
        const NrbfGraph::Value* v = g.Member(*root, name);
        EXPECT_TRUE(v && v->Is(type)) << name;
        return v && v->Is(type) ? *v : NrbfGraph::Value{};
    };
    EXPECT_TRUE(member("bool_v", NrbfPrimitive::Boolean).AsBool());
    EXPECT_EQ(member("byte_v", NrbfPrimitive::Byte).AsUInt64(), 75u);
    EXPECT_EQ(member("sbyte_v", NrbfPrimitive::SByte).AsInt64(), -39);
    EXPECT_EQ(member("short_v", NrbfPrimitive::Int16).AsInt64(), -30754);
    EXPECT_EQ(member("ushort_v", NrbfPrimitive::UInt16).AsUInt64(), 61937u);
    EXPECT_EQ(member("int_v", NrbfPrimitive::Int32).AsInt64(), -2019964829);
    // Above the largest Int32, so it comes out right only if the four bytes are widened without a
    // sign.
    EXPECT_EQ(member("uint_v", NrbfPrimitive::UInt32).AsUInt64(), 4082738291u);
    EXPECT_EQ(member("long_v", NrbfPrimitive::Int64).AsInt64(), -9122372936854775843);
    EXPECT_EQ(member("ulong_v", NrbfPrimitive::UInt64).AsUInt64(), 17446744973709521615u);
    // AsUInt64 on a Single gives its raw bits, not a converted number; the next line checks the
    // same four bytes as a float.
    EXPECT_EQ(member("float_v", NrbfPrimitive::Single).AsUInt64(), 0x443A40A4u);
    EXPECT_FLOAT_EQ(member("float_v", NrbfPrimitive::Single).AsSingle(), 745.01f);
    EXPECT_DOUBLE_EQ(member("double_v", NrbfPrimitive::Double).AsDouble(), 829.0192);
    // Compared as text because its 28 digits are more than a double can hold.
    EXPECT_EQ(g.DecimalText(member("decimal_v", NrbfPrimitive::Decimal)), "4310865659943.575646355933126");
    // The raw 64 bits come back unsplit: the kind, here 2, in the top two bits and the tick count
    // in the 62 below.
    EXPECT_EQ(member("datetime_v", NrbfPrimitive::DateTime).AsUInt64(), (uint64_t(2) << 62) | 1010101010u);
    EXPECT_EQ(member("timespan_v", NrbfPrimitive::TimeSpan).AsInt64(), 324161010);
}

TEST(NrbfReader, ReadsThePlatformsStringArrayWithNullRunsAndSharedStrings) {
    NrbfGraph g;
    std::string error;
    ASSERT_TRUE(Read(nrbf_fixture::Load("string-array-platform.hex"), g, &error)) << error;
    const NrbfGraph::Object* root = g.Root();
    ASSERT_TRUE(root && root->kind == NrbfGraph::ObjectKind::Array);
    auto items = g.Values(*root);
    ASSERT_EQ(items.size(), 9u);
    // nullptr stands for a null item and "" for a string object that is empty; the reader must
    // keep the two apart. Items 4 to 6 are the run of nulls.
    const char* expected[] = {"Hello World", "This is a test string", nullptr, "", nullptr, nullptr,
                              nullptr,       "Hello World",           ""};
    for (size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const NrbfGraph::Object* s = g.Target(items[i]);
        if (!expected[i]) {
            EXPECT_TRUE(items[i].IsNull());
        } else {
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->text, expected[i]);
        }
    }
    EXPECT_EQ(g.Target(items[0]), g.Target(items[7])); // one string, referred to twice
}

TEST(NrbfReader, ReadsASaveRecordAsAPlainTree) {
    NrbfGraph g;
    std::string error;
    ASSERT_TRUE(Read(nrbf_fixture::Load("gamedata-three-players.hex"), g, &error)) << error;
    const NrbfGraph::Object* root = g.Root();
    ASSERT_TRUE(root && g.Class(*root));
    EXPECT_EQ(g.Class(*root)->name, "QVEngine.Scripts.Managers.GameData");
    EXPECT_EQ(g.Member(*root, "Coins")->AsInt64(), 42);
    // A list is an ordinary class instance here, so its contents take two more hops: the member
    // refers to the list object, and its _items member refers to the array.
    const NrbfGraph::Object* list = g.Target(*g.Member(*root, "UnlockedPlayers"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(g.Member(*list, "_version")->AsInt64(), 3);
    const NrbfGraph::Object* items = g.Target(*g.Member(*list, "_items"));
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->lengths, std::vector<int32_t>{4}); // the capacity, not the count
    EXPECT_EQ(g.Target(g.Values(*items)[2])->text, "CHARLIE");
    EXPECT_TRUE(g.Values(*items)[3].IsNull());
    // Asking for an unknown member is not an error; it gives a null pointer.
    EXPECT_EQ(g.Member(*root, "NoSuchMember"), nullptr);
}

// Everything a writer may legally put in a stream that the save writer itself never does.
TEST(NrbfReader, AcceptsForwardAndBackReferencesCyclesAndEveryArrayForm) {
    const std::string longName(200, 'a'); // a two-byte length prefix
    Stream s;
    s.Header(7);
    // The library must come before the class that names it: the 2 that closes the class record
    // below refers to this id.
    s.U8(0x0C).I32(2).Lps("Lib");
    s.Str(3, longName);
    // Root record after another object, members in no particular order, a cycle through "self".
    s.U8(0x05).I32(7).Lps("Root").I32(6);
    for (const char* n : {"name", "list", "p", "c", "d", "self"})
        s.Lps(n);
    // One type byte for each of the six members, then the extra byte that each of the three
    // primitive members needs (9, 3, 5), and last the library id. The values follow in the order
    // of the names.
    s.Bytes({1, 2, 0, 0, 0, 2}).Bytes({9, 3, 5}).I32(2); // String, Object, Int64, Char, Decimal, Object
    s.U8(0x09).I32(3);                                   // back to the long string
    s.U8(0x09).I32(5);                                   // forward to the array below
    s.I32(-5).I32(-1);                                   // Int64 -5 as 8 bytes
    s.Bytes({0xC3, 0xA9});                               // 'é'
    s.Lps("-1.5");
    s.U8(0x09).I32(7); // the root itself
    // An object array: a boxed int, a shared string, a long null run, an inline second instance
    // of the root's class (with a negative id), then a null.
    s.U8(0x10).I32(5).I32(6);
    // A primitive in an object array carries its own type byte: 8 is Int32, and the value is 5.
    s.U8(0x08).U8(8).I32(5);
    s.U8(0x09).I32(3);
    // One record fills items 2 and 3. With the boxed int, the string, the instance and the last
    // null that makes the six items the array announces.
    s.U8(0x0E).I32(2);
    // A library record between two items takes up no slot, so the instance after it is still item
    // 4.
    s.U8(0x0C).I32(20).Lps("Another library, in the middle");
    // Object -4 borrows names, types and library from object 7, so just its values follow: two
    // nulls, eight zero bytes, 'z', the decimal "0" and a null.
    s.U8(0x01).I32(-4).I32(7);
    s.U8(0x0A).U8(0x0A).I32(0).I32(0).Bytes({'z'}).Lps("0").U8(0x0A);
    s.U8(0x0A);
    // Three Int16 values laid end to end without a record each, low byte first: 01 00 is 1, FF FF
    // is -1 and 00 80 is -32768.
    s.U8(0x0F).I32(8).I32(3).U8(7).Bytes({1, 0, 0xFF, 0xFF, 0, 0x80});
    // Array form 2 with rank 2, so two lengths follow, then the item type (primitive, Int32) and
    // the 2 x 2 items.
    s.U8(0x07).I32(9).U8(2).I32(2).I32(2).I32(2).U8(0).U8(8).I32(1).I32(2).I32(3).I32(4);
    s.End().Bytes({'t', 'a', 'i', 'l'}); // left over from an older, longer file

    NrbfGraph g;
    std::string error;
    ASSERT_TRUE(Read(s.b, g, &error)) << error;
    const NrbfGraph::Object* root = g.Root();
    ASSERT_TRUE(root && root->id == 7);
    EXPECT_EQ(g.Class(*root)->library, "Lib");
    EXPECT_EQ(g.Target(*g.Member(*root, "name"))->text, longName);
    EXPECT_EQ(g.Member(*root, "p")->AsInt64(), -5);
    // A Char is stored as UTF-8 but read as its code point: C3 A9 gives 0xE9.
    EXPECT_EQ(g.Member(*root, "c")->AsUInt64(), 0xE9u);
    EXPECT_EQ(g.DecimalText(*g.Member(*root, "d")), "-1.5");
    // The same pointer, not an equal copy: a cycle leads back to the object itself.
    EXPECT_EQ(g.Target(*g.Member(*root, "self")), root);

    const NrbfGraph::Object* list = g.Target(*g.Member(*root, "list"));
    ASSERT_TRUE(list && list->kind == NrbfGraph::ObjectKind::Array);
    auto items = g.Values(*list);
    ASSERT_EQ(items.size(), 6u);
    EXPECT_TRUE(items[0].Is(NrbfPrimitive::Int32));
    EXPECT_EQ(items[0].AsInt64(), 5);
    EXPECT_EQ(g.Target(items[1]), g.Target(*g.Member(*root, "name")));
    EXPECT_TRUE(items[2].IsNull() && items[3].IsNull() && items[5].IsNull());
    const NrbfGraph::Object* second = g.Target(items[4]);
    ASSERT_TRUE(second && second->id == -4);
    // Both instances point at one class description, since the second record named the first as
    // its source.
    EXPECT_EQ(g.Class(*second), g.Class(*root));
    EXPECT_EQ(g.DecimalText(*g.Member(*second, "d")), "0");

    bool sawShorts = false, sawMatrix = false;
    // Nothing in the stream refers to arrays 8 and 9, so they can't be reached from the root and
    // are looked up by id among all objects. The two flags make the test fail if either was
    // dropped.
    for (const NrbfGraph::Object& o : g.Objects()) {
        if (o.id == 8) {
            sawShorts = true;
            auto v = g.Values(o);
            EXPECT_EQ(v[0].AsInt64(), 1);
            EXPECT_EQ(v[1].AsInt64(), -1);
            EXPECT_EQ(v[2].AsInt64(), -32768);
        }
        if (o.id == 9) {
            sawMatrix = true;
            EXPECT_EQ(o.lengths, (std::vector<int32_t>{2, 2}));
            // Items of a matrix come as one flat list with the last index running fastest, so
            // index 3 is row 1, column 1.
            EXPECT_EQ(g.Values(o)[3].AsInt64(), 4);
        }
    }
    EXPECT_TRUE(sawShorts && sawMatrix);
}

TEST(NrbfReader, RejectsMalformedStreamsWithAMessage) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // The lambda's plain return type makes it hand back a copy, so the temporary stream may die
    // and each case extends a stream of its own. The one below stops just before the value of its
    // String member, which the case then supplies.
    auto h = [] { return Stream().Header(); };
    // A class with one String member, for slot checks.
    auto withStringMember = [&] { return h().U8(0x04).I32(1).Lps("C").I32(1).Lps("m").U8(1); };
    // Array 1 holds array 2, which holds array 3, and so on for 2000 levels; the null fills the
    // innermost. Well formed throughout, it must be refused for its depth alone, before recursion
    // could use up the stack.
    Stream deep = h();
    for (int i = 1; i <= 2000; ++i)
        deep.U8(0x10).I32(i).I32(1);
    deep.U8(0x0A).End();

    // Each message is just the telling part of the full text. Some inputs need decoding by hand:
    // C0 AF is '/' spread over two bytes where one is enough, ED A0 80 is the surrogate D800, and
    // the date's second word of -1 sets its top two bits, giving kind 3. Lengths of 0x7FFFFFFF
    // cost a few bytes to claim, so the reader has to refuse them without first making room for
    // that many items.
    const Case cases[] = {
        {"empty", {}, "ends before its end record"},
        {"not a stream", {'h', 'e', 'l', 'l', 'o'}, "no stream header"},
        {"version 2.0", Stream().Header(1, 2).End().b, "is not 1.0"},
        {"root id 0", Stream().Header(0).End().b, "without a root object"},
        {"no end record", h().Str(1, "x").b, "ends before its end record"},
        {"unknown record", h().U8(0x20).b, "unknown record type 0x20"},
        {"second header", h().Header().b, "a second stream header"},
        {"class without types", h().U8(0x03).I32(1).b, "without member types"},
        {"remote call", h().U8(0x15).b, "remote call"},
        {"reference at the top", h().U8(0x09).I32(1).End().b, "not allowed at the top level"},
        {"duplicate id", h().Str(1, "a").Str(1, "b").End().b, "defined twice"},
        {"library and object share an id", h().U8(0x0C).I32(1).Lps("L").Str(1, "x").End().b, "defined twice"},
        {"object id 0", h().Str(0, "x").End().b, "object id of 0"},
        {"dangling reference", h().U8(0x11).I32(1).I32(1).U8(0x09).I32(7).End().b, "never defines"},
        {"root never defined", Stream().Header(5).Str(1, "x").End().b, "root object 5"},
        {"null run overruns", h().U8(0x11).I32(1).I32(2).U8(0x0D).U8(3).End().b, "overruns its array"},
        {"null run of 0", h().U8(0x11).I32(1).I32(1).U8(0x0D).U8(0).End().b, "a run of 0 nulls"},
        {"negative null run", h().U8(0x11).I32(1).I32(1).U8(0x0E).I32(-1).End().b, "a run of -1 nulls"},
        {"null run as a member", withStringMember().U8(0x0D).U8(2).End().b, "outside an array"},
        {"class in a string slot", withStringMember().U8(0x04).I32(2).Lps("D").I32(0).End().b,
         "does not hold a class instance"},
        {"boxed value in a string array", h().U8(0x11).I32(1).I32(1).U8(0x08).U8(8).I32(1).End().b,
         "not of type object"},
        {"length prefix of 6 bytes", h().U8(0x06).I32(1).Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}).b,
         "does not fit in 31 bits"},
        {"string longer than the stream", h().U8(0x06).I32(1).U8(100).Bytes({'a', 'b'}).b, "ends before"},
        {"invalid UTF-8", h().U8(0x06).I32(1).U8(2).Bytes({0xC3, 0x28}).End().b, "not valid UTF-8"},
        {"overlong UTF-8", h().U8(0x06).I32(1).U8(2).Bytes({0xC0, 0xAF}).End().b, "not valid UTF-8"},
        {"UTF-8 surrogate", h().U8(0x06).I32(1).U8(3).Bytes({0xED, 0xA0, 0x80}).End().b, "not valid UTF-8"},
        {"huge array of nulls", h().U8(0x11).I32(1).I32(0x7FFFFFFF).U8(0x0E).I32(0x7FFFFFFF).End().b,
         "more members and items"},
        {"huge primitive array", h().U8(0x0F).I32(1).I32(0x7FFFFFFF).U8(8).End().b, "ends before"},
        {"negative array length", h().U8(0x11).I32(1).I32(-1).b, "negative array length"},
        {"huge member count", h().U8(0x05).I32(1).Lps("C").I32(0x7FFFFFFF).b, "ends before"},
        {"library used before it is defined", h().U8(0x05).I32(1).Lps("C").I32(0).I32(9).End().b,
         "used before it is defined"},
        {"class metadata from nowhere", h().U8(0x01).I32(2).I32(9).End().b, "not an earlier class instance"},
        {"primitive type 4", h().U8(0x0F).I32(1).I32(1).U8(4).U8(0).End().b, "invalid primitive type 4"},
        {"string as a primitive array type", h().U8(0x0F).I32(1).I32(1).U8(18).End().b,
         "invalid primitive type 18"},
        {"boolean 2", h().U8(0x0F).I32(1).I32(1).U8(1).U8(2).End().b, "neither 0 nor 1"},
        {"date of kind 3", h().U8(0x0F).I32(1).I32(1).U8(13).I32(0).I32(-1).End().b,
         "date and time out of range"},
        {"decimal that is not a number", h().U8(0x0F).I32(1).I32(1).U8(5).Lps("1e5").End().b,
         "decimal that is not a number"},
        {"array rank 0", h().U8(0x07).I32(1).U8(0).I32(0).b, "invalid array rank 0"},
        {"member type 9", h().U8(0x04).I32(1).Lps("C").I32(1).Lps("m").U8(9).b, "invalid member type 9"},
        {"nested 2000 deep", deep.b, "nested more than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NrbfGraph g;
        std::string error;
        EXPECT_FALSE(Read(c.bytes, g, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // Holds even where the root was already read in full, as in "no end record": a failed read
        // offers no partial graph.
        EXPECT_EQ(g.Root(), nullptr);
    }
}

// A file cut short by a crash or spoilt on the disk: every cut and every spoilt byte of the
// samples gives a clean answer (an error for every cut), never a crash.
TEST(NrbfReader, EveryTruncationFailsAndNoSpoiltByteCrashes) {
    for (const char* name : {"gamedata-three-players.hex", "gamedata-no-list.hex", "primitives-platform.hex",
                             "string-array-platform.hex"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> full = nrbf_fixture::Load(name);
        // Tries every length from nothing up to one byte short. This relies on the samples
        // finishing with their end record: bytes after it are ignored, so a cut among such bytes
        // would still read well.
        for (size_t n = 0; n < full.size(); ++n) {
            NrbfGraph g;
            std::string error;
            std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(n));
            ASSERT_FALSE(Read(cut, g, &error)) << n;
            ASSERT_FALSE(error.empty());
        }
        for (size_t i = 0; i < full.size(); ++i) {
            // Clears all bits, sets the lower seven, or sets all eight, which turns lengths, ids
            // and type bytes into zero, large or negative numbers.
            for (uint8_t spoilt : {uint8_t(0x00), uint8_t(0x7F), uint8_t(0xFF)}) {
                std::vector<uint8_t> bytes = full;
                bytes[i] = spoilt;
                NrbfGraph g;
                std::string error;
                // Success is allowed here: a changed byte inside a number or a text may still make
                // a valid stream, and some bytes already have the value written. A refusal must
                // still say why.
                if (!Read(bytes, g, &error)) {
                    ASSERT_FALSE(error.empty());
                }
            }
        }
    }
}

} // namespace
