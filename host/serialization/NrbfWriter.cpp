/*
 * Appends each record to one growing byte vector: a one-byte record code, then the fields through
 * Byte, Int32 and Lps. Bytes already written are not revisited, so call order is stream order:
 * Header first, MessageEnd last. Class and array records declare how many values follow, and the
 * caller's next calls must supply that many.
 */
#include "host/serialization/NrbfWriter.h"

#include <cstring>

namespace host {

void NrbfWriter::Header(int32_t rootId) {
    Byte(0x00);
    Int32(rootId);
    Int32(-1); // header id
    Int32(1);  // major version
    Int32(0);  // minor version
}

void NrbfWriter::Library(int32_t id, std::string_view name) {
    Byte(0x0C);
    Int32(id);
    Lps(name);
}

// Names, type codes and type details go out in three passes, not member by member: the format
// stores them as parallel lists, so all passes must keep the same order.
void NrbfWriter::ClassBody(int32_t id, std::string_view className, std::span<const Member> members) {
    Int32(id);
    Lps(className);
    Int32(static_cast<int32_t>(members.size()));
    for (const Member& m : members)
        Lps(m.name);
    for (const Member& m : members)
        Byte(static_cast<uint8_t>(m.type));
    for (const Member& m : members) {
        switch (m.type) {
        case NrbfBinaryType::Primitive:
        case NrbfBinaryType::PrimitiveArray:
            Byte(static_cast<uint8_t>(m.primitive));
            break;
        case NrbfBinaryType::SystemClass:
            Lps(m.className);
            break;
        case NrbfBinaryType::Class:
            Lps(m.className);
            Int32(m.libraryId);
            break;
        // The other types are fully told by their type code and add no bytes here.
        default:
            break;
        }
    }
}

void NrbfWriter::ClassWithMembersAndTypes(int32_t id, std::string_view className,
                                          std::span<const Member> members, int32_t libraryId) {
    Byte(0x05);
    ClassBody(id, className, members);
    Int32(libraryId);
}

void NrbfWriter::SystemClassWithMembersAndTypes(int32_t id, std::string_view className,
                                                std::span<const Member> members) {
    Byte(0x04);
    ClassBody(id, className, members);
}

void NrbfWriter::ArraySingleString(int32_t id, int32_t length) {
    Byte(0x11);
    Int32(id);
    Int32(length);
}

void NrbfWriter::String(int32_t id, std::string_view text) {
    Byte(0x06);
    Int32(id);
    Lps(text);
}

void NrbfWriter::Reference(int32_t id) {
    Byte(0x09);
    Int32(id);
}

void NrbfWriter::Null() {
    Byte(0x0A);
}

// Zero or less writes nothing. 200 gives 0D C8; 300 no longer fits one byte and gives 0E 2C 01 00
// 00.
void NrbfWriter::Nulls(int32_t count) {
    if (count <= 0) return;
    if (count == 1) {
        Null();
    } else if (count < 256) {
        Byte(0x0D);
        Byte(static_cast<uint8_t>(count));
    } else {
        Byte(0x0E);
        Int32(count);
    }
}

void NrbfWriter::MessageEnd() {
    Byte(0x0B);
}

// Low byte first whatever the machine's own order: 300 gives 2C 01 00 00.
void NrbfWriter::Int32(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        Byte(static_cast<uint8_t>(u >> (8 * i)));
}

void NrbfWriter::Single(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    Int32(static_cast<int32_t>(u));
}

// The prefix counts bytes, not characters, in groups of seven bits, low group first; a set high
// bit means another follows. 300 gives AC 02. The do-while makes empty text still write its single
// zero byte.
void NrbfWriter::Lps(std::string_view text) {
    uint32_t n = static_cast<uint32_t>(text.size());
    do {
        uint8_t b = n & 0x7F;
        n >>= 7;
        Byte(n ? (b | 0x80) : b);
    } while (n);
    _out.insert(_out.end(), text.begin(), text.end());
}

} // namespace host
