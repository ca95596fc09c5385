/*
 * Converts the progress record to and from the .NET binary serialization format (NRBF). Serialize
 * writes a fixed sequence of records: header, library, root object, name list, backing array,
 * strings. FromGraph goes the other way over an already parsed graph, looking members up by name,
 * so their order in the file does not matter. Each reading helper checks presence and type before
 * taking a value, and reports a mismatch through Fail, which ends the whole read.
 */
#include "framework/GameData.h"

#include "host/serialization/NrbfGraph.h"
#include "host/serialization/NrbfWriter.h"

#include <string_view>

namespace QVEngine::Scripts::Managers {

namespace {
using host::NrbfBinaryType;
using host::NrbfGraph;
using host::NrbfPrimitive;

// The backing array of a list grows like the platform's list: none, then 4, then doubling.
int32_t ListCapacity(size_t size) {
    // An empty list has capacity 0; five names go from 4 to 8.
    if (size == 0) return 0;
    size_t capacity = 4;
    while (capacity < size)
        capacity *= 2;
    return static_cast<int32_t>(capacity);
}

// Gives back false so that a caller can record the reason and leave in one statement; error may be
// null when no reason is wanted.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// Writes out only after the member is found and is an Int32; no other integer width is converted.
bool IntMember(const NrbfGraph& g, const NrbfGraph::Object& root, const char* name, int& out,
               std::string* error) {
    const NrbfGraph::Value* v = g.Member(root, name);
    if (!v) return Fail(error, std::string("the record has no member ") + name);
    if (!v->Is(NrbfPrimitive::Int32))
        return Fail(error, std::string("the member ") + name + " is not a 32-bit integer");
    out = static_cast<int>(v->AsInt64());
    return true;
}

// Compares the start of the type name, up to the comma after System.String. What follows there
// names the assembly and may differ; a list of another element type fails the match.
bool IsStringList(const NrbfGraph& g, const NrbfGraph::Object& o) {
    const NrbfGraph::ClassInfo* info = g.Class(o);
    // Any runtime's core library version: only the element type matters.
    return info &&
           std::string_view(info->name).starts_with("System.Collections.Generic.List`1[[System.String,");
}

bool ListMember(const NrbfGraph& g, const NrbfGraph::Object& root, std::vector<std::string>& out,
                std::string* error) {
    out.clear();
    const NrbfGraph::Value* v = g.Member(root, "UnlockedPlayers");
    if (!v) return Fail(error, "the record has no member UnlockedPlayers");
    // A null list is valid and reads as no names bought.
    if (v->IsNull()) return true;
    const NrbfGraph::Object* list = g.Target(*v);
    if (!list || !IsStringList(g, *list))
        return Fail(error, "the member UnlockedPlayers is not a list of strings");
    // These are the private fields of the platform's List: _items is the backing array, usually
    // longer than the list, and _size says how many of its slots are in use.
    const NrbfGraph::Value* items = g.Member(*list, "_items");
    const NrbfGraph::Value* size = g.Member(*list, "_size");
    if (!items || !size || !size->Is(NrbfPrimitive::Int32))
        return Fail(error, "the list UnlockedPlayers has no _items array or _size count");
    const int64_t count = size->AsInt64();
    if (items->IsNull()) {
        if (count != 0) return Fail(error, "the list UnlockedPlayers counts items it does not hold");
        return true;
    }
    const NrbfGraph::Object* array = g.Target(*items);
    if (!array || array->kind != NrbfGraph::ObjectKind::Array || array->lengths.size() != 1 ||
        array->itemType.binaryType != NrbfBinaryType::String)
        return Fail(error, "the list UnlockedPlayers does not keep its items in an array of strings");
    // Must come before the reserve and the loop, which trust count as a size and an index bound. A
    // count of 5 in an array of 8 passes; 9 or -1 is refused.
    if (count < 0 || count > array->lengths[0])
        return Fail(error, "the list UnlockedPlayers counts " + std::to_string(count) +
                               " items in an array of " + std::to_string(array->lengths[0]));
    auto slots = g.Values(*array);
    out.reserve(static_cast<size_t>(count));
    // Stops at count, not at the array's length: with 5 names in 8 slots, slots 5 to 7 are spare
    // capacity and are not looked at.
    for (int64_t i = 0; i < count; ++i) {
        const NrbfGraph::Value& slot = slots[static_cast<size_t>(i)];
        if (slot.IsNull()) continue; // a null name matches no character
        const NrbfGraph::Object* s = g.Target(slot);
        if (!s || s->kind != NrbfGraph::ObjectKind::String)
            return Fail(error, "an item of UnlockedPlayers is not a string");
        out.push_back(s->text);
    }
    return true;
}
} // namespace

std::vector<uint8_t> GameData::Serialize() const {
    // Ids as the platform hands them out: root 1, its library 2, then objects in the order met.
    constexpr int32_t rootId = 1, libraryId = 2, listId = 3, arrayId = 4, firstStringId = 5;
    using Member = host::NrbfWriter::Member;
    // The class record carries names and types only; the values follow it without names. The order
    // here must therefore match the order of the writes after ClassWithMembersAndTypes, or a
    // reader would put a value under the wrong member.
    const Member members[] = {
        {"Version", NrbfBinaryType::Primitive, NrbfPrimitive::Int32, {}, 0},
        {"Level", NrbfBinaryType::Primitive, NrbfPrimitive::Int32, {}, 0},
        {"Coins", NrbfBinaryType::Primitive, NrbfPrimitive::Int32, {}, 0},
        {"HighScore", NrbfBinaryType::Primitive, NrbfPrimitive::Int32, {}, 0},
        {"Income", NrbfBinaryType::Primitive, NrbfPrimitive::Single, {}, 0},
        {"UnlockedPlayers", NrbfBinaryType::SystemClass, NrbfPrimitive::None, StringListTypeName, 0},
    };
    const Member listMembers[] = {
        {"_items", NrbfBinaryType::StringArray, NrbfPrimitive::None, {}, 0},
        {"_size", NrbfBinaryType::Primitive, NrbfPrimitive::Int32, {}, 0},
        {"_version", NrbfBinaryType::Primitive, NrbfPrimitive::Int32, {}, 0},
    };
    const int32_t size = static_cast<int32_t>(UnlockedPlayers.size());
    const int32_t capacity = ListCapacity(UnlockedPlayers.size());

    host::NrbfWriter w;
    w.Header(rootId);
    w.Library(libraryId, LibraryName);
    w.ClassWithMembersAndTypes(rootId, TypeName, members, libraryId);
    w.Int32(Version);
    w.Int32(Level);
    w.Int32(Coins);
    w.Int32(HighScore);
    w.Single(Income);
    // A forward reference: the root's last member holds just the id, and the list record with that
    // id comes next. The list's _items points to its array in the same way.
    w.Reference(listId);
    w.SystemClassWithMembersAndTypes(listId, StringListTypeName, listMembers);
    w.Reference(arrayId);
    w.Int32(size);
    w.Int32(size); // _version: one change for each name added
    w.ArraySingleString(arrayId, capacity);
    // Ids run on from firstStringId, so five names take 5 to 9, and each name gets a record of its
    // own.
    for (int32_t i = 0; i < size; ++i)
        w.String(firstStringId + i, UnlockedPlayers[static_cast<size_t>(i)]);
    // Fills the array up to its declared length: 5 names in a capacity of 8 leave 3 nulls. An
    // empty list has capacity 0 and leaves none.
    w.Nulls(capacity - size);
    w.MessageEnd();
    return w.Take();
}

bool GameData::FromGraph(const host::NrbfGraph& graph, GameData& out, std::string* error) {
    const NrbfGraph::Object* root = graph.Root();
    const NrbfGraph::ClassInfo* info = root ? graph.Class(*root) : nullptr;
    if (!info || info->name != TypeName) return Fail(error, "the root object is not a GameData");
    // Everything is read into a local record and moved to out at the end, so a failure partway
    // leaves the caller's record untouched.
    GameData d;
    // The chain stops at the first member that fails, so error names that one. Version is carried
    // over as read, whatever its value.
    if (!IntMember(graph, *root, "Version", d.Version, error) ||
        !IntMember(graph, *root, "Level", d.Level, error) ||
        !IntMember(graph, *root, "Coins", d.Coins, error) ||
        !IntMember(graph, *root, "HighScore", d.HighScore, error))
        return false;
    const NrbfGraph::Value* income = graph.Member(*root, "Income");
    if (!income) return Fail(error, "the record has no member Income");
    if (!income->Is(NrbfPrimitive::Single)) return Fail(error, "the member Income is not a 32-bit float");
    d.Income = income->AsSingle();
    if (!ListMember(graph, *root, d.UnlockedPlayers, error)) return false;
    out = std::move(d);
    return true;
}

} // namespace QVEngine::Scripts::Managers
