#pragma once
// Emits the records of a binary object stream, byte for byte as the platform's serializer lays
// them out. The caller decides the object graph and the ids; the writer only encodes.

#include "host/serialization/NrbfTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class NrbfWriter {
public:
    struct Member {
        std::string_view name;
        NrbfBinaryType type = NrbfBinaryType::Primitive;
        NrbfPrimitive primitive = NrbfPrimitive::None; // Primitive, PrimitiveArray
        std::string_view className;                    // SystemClass, Class
        int32_t libraryId = 0;                         // Class
    };

    void Header(int32_t rootId);
    void Library(int32_t id, std::string_view name);
    // A class record; the caller then writes one value for each member, in order.
    void ClassWithMembersAndTypes(int32_t id, std::string_view className, std::span<const Member> members,
                                  int32_t libraryId);
    void SystemClassWithMembersAndTypes(int32_t id, std::string_view className,
                                        std::span<const Member> members);
    // An array of strings; the caller then writes `length` slots (strings, references, nulls).
    void ArraySingleString(int32_t id, int32_t length);
    void String(int32_t id, std::string_view text);
    void Reference(int32_t id);
    void Null();
    // `count` empty array slots, encoded as the platform does: one null record, a short run, a long run.
    void Nulls(int32_t count);
    void MessageEnd();

    // Raw member values.
    void Int32(int32_t v);
    void Single(float v);

    const std::vector<uint8_t>& Bytes() const { return _out; }
    std::vector<uint8_t> Take() { return std::move(_out); }

private:
    void Byte(uint8_t b) { _out.push_back(b); }
    void Lps(std::string_view text);
    void ClassBody(int32_t id, std::string_view className, std::span<const Member> members);
    std::vector<uint8_t> _out;
};

} // namespace host
