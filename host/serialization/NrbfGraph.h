#pragma once
// A decoded binary object stream as plain data: objects (strings, class instances, arrays) and the
// values of their members and items. Nothing is constructed from the type names in the stream;
// callers look members up by name and check their types. References are resolved, so a value
// that refers to an object points straight at it (cycles are possible: walk with care).

#include "host/serialization/NrbfTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class NrbfGraph {
public:
    enum class ValueKind : uint8_t { Null, Primitive, Object };

    struct Value {
        ValueKind kind = ValueKind::Null;
        NrbfPrimitive type = NrbfPrimitive::None; // for primitives
        // Primitives: the raw little-endian bits, sign-extended for signed integers. Char: the
        // UTF-16 unit. Decimal: an index into the texts. Objects: an index into the objects.
        uint64_t bits = 0;

        bool IsNull() const { return kind == ValueKind::Null; }
        bool Is(NrbfPrimitive t) const { return kind == ValueKind::Primitive && type == t; }
        bool AsBool() const { return bits != 0; }
        int64_t AsInt64() const { return static_cast<int64_t>(bits); }
        uint64_t AsUInt64() const { return bits; }
        float AsSingle() const;
        double AsDouble() const;
    };

    struct MemberType {
        NrbfBinaryType binaryType = NrbfBinaryType::Primitive;
        NrbfPrimitive primitive = NrbfPrimitive::None; // for Primitive and PrimitiveArray
        std::string className;                         // for SystemClass and Class
    };

    struct ClassInfo {
        std::string name;    // the full type name as written
        std::string library; // empty for classes of the core library
        std::vector<std::string> memberNames;
        std::vector<MemberType> memberTypes;
    };

    enum class ObjectKind : uint8_t { String, Class, Array };

    struct Object {
        ObjectKind kind = ObjectKind::String;
        int32_t id = 0;
        std::string text;             // String
        uint32_t classInfo = 0;       // Class: index into the class infos
        MemberType itemType;          // Array
        std::vector<int32_t> lengths; // Array: one per rank
        uint32_t firstValue = 0;      // members of a class, items of an array (row-major)
        uint32_t valueCount = 0;
    };

    const Object* Root() const { return _root < _objects.size() ? &_objects[_root] : nullptr; }
    const std::vector<Object>& Objects() const { return _objects; }
    std::span<const Value> Values(const Object& o) const {
        return std::span<const Value>(_values).subspan(o.firstValue, o.valueCount);
    }
    const ClassInfo* Class(const Object& o) const {
        return o.kind == ObjectKind::Class ? &_classes[o.classInfo] : nullptr;
    }
    // The object a value refers to, or nullptr for a null or a primitive.
    const Object* Target(const Value& v) const {
        return v.kind == ValueKind::Object ? &_objects[static_cast<size_t>(v.bits)] : nullptr;
    }
    // A member of a class instance by name; nullptr when the object has no such member.
    const Value* Member(const Object& o, std::string_view name) const;
    const std::string& DecimalText(const Value& v) const { return _texts[static_cast<size_t>(v.bits)]; }
    // Bytes the stream carried after its end record; the reader leaves them out.
    size_t TrailingBytes() const { return _trailingBytes; }

private:
    friend class NrbfReader;
    size_t _trailingBytes = 0;
    std::vector<Object> _objects;
    std::vector<Value> _values;
    std::vector<ClassInfo> _classes;
    std::vector<std::string> _texts;
    size_t _root = static_cast<size_t>(-1);
};

} // namespace host
