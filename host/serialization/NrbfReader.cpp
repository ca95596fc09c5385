/*
 * Decodes a binary object stream in one forward pass and leaves its objects, class descriptions
 * and values in the tables of an NrbfGraph. Control goes from the stream header to a loop over
 * top-level records, and nesting is handled by recursion: an object record reads its members or
 * items, each non-primitive slot may hold another object record, and so on down. These steps share
 * a read position, an error position and the first error message, and each returns false to unwind
 * the whole parse. A reference is stored as a marked id, and a last step after the end record
 * turns it into an object index. A caller gets either a complete graph or an empty one with a
 * message.
 */
#include "host/serialization/NrbfReader.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace host {

namespace {

using Value = NrbfGraph::Value;
using ValueKind = NrbfGraph::ValueKind;
using MemberType = NrbfGraph::MemberType;
using Object = NrbfGraph::Object;
using ObjectKind = NrbfGraph::ObjectKind;

// Unscoped with a byte as its base, so a raw byte from the stream can be compared and switched on
// without a cast, and a value outside the list falls through to the default branches.
enum Record : uint8_t {
    SerializedStreamHeader = 0x00,
    ClassWithId = 0x01,
    SystemClassWithMembers = 0x02,
    ClassWithMembers = 0x03,
    SystemClassWithMembersAndTypes = 0x04,
    ClassWithMembersAndTypes = 0x05,
    BinaryObjectString = 0x06,
    BinaryArray = 0x07,
    MemberPrimitiveTyped = 0x08,
    MemberReference = 0x09,
    ObjectNull = 0x0A,
    MessageEnd = 0x0B,
    BinaryLibrary = 0x0C,
    ObjectNullMultiple256 = 0x0D,
    ObjectNullMultiple = 0x0E,
    ArraySinglePrimitive = 0x0F,
    ArraySingleObject = 0x10,
    ArraySingleString = 0x11,
    MethodCall = 0x15,
    MethodReturn = 0x16,
};

// Bytes one primitive takes at least; 0 for a code that is not a valid value type.
size_t MinPrimitiveSize(NrbfPrimitive t) {
    // For the fixed-width types this is also the exact width, which Primitive passes on to U64.
    // Char and Decimal vary in length, so their 1 is only a lower bound. PrimitiveCode uses the 0
    // as its validity test.
    switch (t) {
    case NrbfPrimitive::Boolean:
    case NrbfPrimitive::Byte:
    case NrbfPrimitive::SByte:
    case NrbfPrimitive::Char:
    case NrbfPrimitive::Decimal:
        return 1;
    case NrbfPrimitive::Int16:
    case NrbfPrimitive::UInt16:
        return 2;
    case NrbfPrimitive::Int32:
    case NrbfPrimitive::UInt32:
    case NrbfPrimitive::Single:
        return 4;
    case NrbfPrimitive::Int64:
    case NrbfPrimitive::UInt64:
    case NrbfPrimitive::Double:
    case NrbfPrimitive::TimeSpan:
    case NrbfPrimitive::DateTime:
        return 8;
    default:
        return 0;
    }
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool ValidUtf8(const uint8_t* p, size_t n) {
    size_t i = 0;
    while (i < n) {
        uint8_t c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        uint32_t cp;
        // C0 and C1 are left out because they could only begin overlong forms of values below
        // 0x80, so a two-byte form needs no later range check. Leads above F4 would pass U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Must come before the continuation bytes are touched, or a sequence cut short would be
        // read past the end of the buffer.
        if (n - i < len) return false;
        for (size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // The value is checked after assembly because the lead byte alone does not settle it: E0
        // 80 AF has the right shape but gives 0x2F, which is below 0x800 and so overlong.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
        i += len;
    }
    return true;
}

// Accepts an optional minus, then digits with at most one point that has a digit on both sides.
// "-0.5" passes; ".5", "5.", "+5", "1e3" and a lone "-" do not. The text may be at most 64
// characters.
bool ValidDecimalText(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    size_t digits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            ++digits;
        } else if (s[i] == '.' && !point && digits > 0) {
            point = true;
        } else {
            return false;
        }
    }
    return digits > 0 && s.back() != '.';
}

} // namespace

// The state of one parse. It borrows the input bytes and the graph, so both must outlive it, and
// it fills the graph as it goes: after a failure the graph is half built and must be thrown away.
class NrbfReader::Parser {
public:
    Parser(std::span<const uint8_t> bytes, NrbfGraph& graph, const NrbfReader::Limits& limits)
        : _p(bytes.data()), _n(bytes.size()), _g(graph), _limits(limits) {}

    bool Run() {
        if (!Header()) return false;
        for (;;) {
            uint8_t rec = 0;
            if (!U8(rec)) return false;
            // Stops without looking at what follows, so the read position stays just after the end
            // record and Left() then gives the number of trailing bytes.
            if (rec == MessageEnd) break;
            if (rec == BinaryLibrary) {
                if (!Library()) return false;
                continue;
            }
            if (!IsObjectRecord(rec)) return Unexpected(rec, "at the top level");
            // The index is needed by a slot that holds the object. At the top level nothing does,
            // and the object is found later through its id.
            uint32_t index = 0;
            if (!ObjectRecord(rec, 0, index)) return false;
        }
        return Resolve();
    }

    const std::string& Error() const { return _error; }

private:
    // --- errors ---
    bool Fail(const std::string& why) {
        // Keeps only the first message. The position comes from _errorAt, so a caller that wants
        // to point at a field sets that before calling. The result is false so that callers can
        // return the call itself.
        if (_error.empty()) _error = "at byte " + std::to_string(_errorAt) + ": " + why;
        return false;
    }
    bool Truncated() {
        _errorAt = _n;
        return Fail("the stream ends before its end record");
    }
    bool Unexpected(uint8_t rec, const char* where) {
        // Steps back over the record byte. Run and Slot call this straight after reading that
        // byte; reading more first would shift the reported position.
        _errorAt = _pos - 1;
        switch (rec) {
        case SystemClassWithMembers:
        case ClassWithMembers:
            return Fail("class records without member types are not supported");
        case MethodCall:
        case MethodReturn:
            return Fail("remote call records are not supported");
        case SerializedStreamHeader:
            return Fail("a second stream header");
        case MemberReference:
        case ObjectNull:
        case ObjectNullMultiple256:
        case ObjectNullMultiple:
        case MemberPrimitiveTyped:
        case BinaryObjectString:
        case ClassWithId:
        case SystemClassWithMembersAndTypes:
        case ClassWithMembersAndTypes:
        case BinaryArray:
        case ArraySinglePrimitive:
        case ArraySingleObject:
        case ArraySingleString:
        case MessageEnd:
            return Fail("record type " + Hex(rec) + " is not allowed " + where);
        default:
            return Fail("unknown record type " + Hex(rec));
        }
    }
    static std::string Hex(uint8_t b) {
        static const char* d = "0123456789ABCDEF";
        return std::string("0x") + d[b >> 4] + d[b & 15];
    }

public:
    // Cannot wrap around, because every step that moves _pos first checks that the bytes are
    // there.
    size_t Left() const { return _n - _pos; }

private:
    // --- raw reads ---
    bool Raw(void* out, size_t k) {
        // Each read marks its own start as the error position, so a later failure that sets none
        // points at the last field read. When too few bytes are left, neither the output nor _pos
        // changes.
        _errorAt = _pos;
        if (Left() < k) return Truncated();
        std::memcpy(out, _p + _pos, k);
        _pos += k;
        return true;
    }
    bool U8(uint8_t& v) { return Raw(&v, 1); }
    bool I32(int32_t& v) {
        uint8_t b[4] = {};
        if (!Raw(b, 4)) return false;
        // Assembled byte by byte, lowest first, so the result does not depend on the byte order of
        // the machine: 01 02 00 00 gives 513.
        v = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                 uint32_t(b[3]) << 24);
        return true;
    }
    bool U64(uint64_t& v, size_t bytes) {
        // Takes 1 to 8 bytes and fills the rest with zeros. Signed types narrower than 8 bytes
        // need the sign extension that Primitive adds.
        uint8_t b[8] = {};
        if (!Raw(b, bytes)) return false;
        v = 0;
        for (size_t i = 0; i < bytes; ++i)
            v |= uint64_t(b[i]) << (8 * i);
        return true;
    }
    bool Count(int32_t& v, const char* what) {
        // Callers cast the result to size_t, where a negative number would become a huge one, so
        // it is refused here.
        size_t at = _pos;
        if (!I32(v)) return false;
        if (v < 0) {
            _errorAt = at;
            return Fail(std::string("a negative ") + what);
        }
        return true;
    }
    // LengthPrefixedString: a 7-bit varint byte count (1 to 5 bytes), then UTF-8.
    bool Lps(std::string& out) {
        size_t at = _pos;
        uint32_t len = 0;
        for (int i = 0;; ++i) {
            uint8_t b = 0;
            if (!U8(b)) return false;
            // The fifth byte supplies bits 28 and up, and only its low three bits fit in 31. The
            // mask also covers the continuation bit, so the loop ends by the fifth byte at the
            // latest.
            if (i == 4 && (b & 0xF8)) {
                _errorAt = at;
                return Fail("a string length that does not fit in 31 bits");
            }
            // The lowest seven bits come first: AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
            len |= uint32_t(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        _errorAt = _pos;
        // Checked before the text is looked at or copied, so a false length can neither read past
        // the input nor cause a large allocation.
        if (len > Left()) return Truncated();
        if (!ValidUtf8(_p + _pos, len)) return Fail("a string that is not valid UTF-8");
        out.assign(reinterpret_cast<const char*>(_p + _pos), len);
        _pos += len;
        return true;
    }

    // --- values ---
    bool Primitive(NrbfPrimitive t, Value& v) {
        // Leaves the value in v.bits in a form that depends on the type: a zero-extended or
        // sign-extended integer, the raw pattern of a float, a UTF-16 unit, or an index into the
        // graph's texts. Whoever reads the bits must go by v.type.
        size_t at = _pos;
        v.kind = ValueKind::Primitive;
        v.type = t;
        switch (t) {
        case NrbfPrimitive::Boolean:
            if (!U64(v.bits, 1)) return false;
            if (v.bits > 1) {
                _errorAt = at;
                return Fail("a boolean that is neither 0 nor 1");
            }
            return true;
        case NrbfPrimitive::Byte:
        case NrbfPrimitive::UInt16:
        case NrbfPrimitive::UInt32:
        case NrbfPrimitive::UInt64:
        case NrbfPrimitive::Single:
        case NrbfPrimitive::Double:
            return U64(v.bits, MinPrimitiveSize(t));
        case NrbfPrimitive::SByte:
        case NrbfPrimitive::Int16:
        case NrbfPrimitive::Int32:
        case NrbfPrimitive::Int64:
        case NrbfPrimitive::TimeSpan: {
            size_t k = MinPrimitiveSize(t);
            if (!U64(v.bits, k)) return false;
            // Copies the sign bit upwards so that the 64 bits can be read as a signed number: an
            // Int16 of FE FF arrives as 0xFFFE and becomes 0xFFFFFFFFFFFFFFFE, which is -2. The
            // test k < 8 also prevents a shift by 64, which is undefined.
            if (k < 8 && (v.bits >> (8 * k - 1)) & 1) v.bits |= ~uint64_t(0) << (8 * k);
            return true;
        }
        case NrbfPrimitive::DateTime: {
            if (!U64(v.bits, 8)) return false;
            constexpr uint64_t maxTicks = 3155378975999999999ull; // 9999-12-31 23:59:59.9999999
            // The top two bits are a tag apart from the tick count in the low 62, so they are
            // masked off before the range check. v.bits keeps both, and code that wants the ticks
            // has to mask them too.
            if ((v.bits >> 62) == 3 || (v.bits & ((uint64_t(1) << 62) - 1)) > maxTicks) {
                _errorAt = at;
                return Fail("a date and time out of range");
            }
            return true;
        }
        case NrbfPrimitive::Char:
            return Char(v);
        case NrbfPrimitive::Decimal: {
            std::string text;
            if (!Lps(text)) return false;
            if (!ValidDecimalText(text)) {
                _errorAt = at;
                return Fail("a decimal that is not a number");
            }
            // The text does not fit in 64 bits, so the value holds its index. The size has to be
            // taken before the push to be the index of the new entry.
            v.bits = _g._texts.size();
            _g._texts.push_back(std::move(text));
            return true;
        }
        default:
            _errorAt = at;
            return Fail("invalid primitive type " + std::to_string(int(t)));
        }
    }
    // One UTF-16 unit, written as its UTF-8 form.
    bool Char(Value& v) {
        size_t at = _pos;
        uint8_t c = 0;
        if (!U8(c)) return false;
        // Four-byte leads get length 0 and are refused, since what they encode needs two UTF-16
        // units. Three bytes are enough for any single unit: E2 82 AC gives 0x20AC.
        size_t len = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : 0;
        _errorAt = at;
        if (len == 0) return Fail("a character that is not valid UTF-8");
        // The lead byte is already consumed, so only the len - 1 others must still be there. The
        // checks below read again from the lead byte at `at`.
        if (Left() < len - 1) return Truncated();
        if (!ValidUtf8(_p + at, len)) return Fail("a character that is not valid UTF-8");
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : (c & 0x0F);
        for (size_t k = 1; k < len; ++k)
            cp = (cp << 6) | (_p[at + k] & 0x3F);
        _pos = at + len;
        v.bits = cp;
        return true;
    }
    bool PrimitiveCode(NrbfPrimitive& t) {
        size_t at = _pos;
        uint8_t b = 0;
        if (!U8(b)) return false;
        t = static_cast<NrbfPrimitive>(b);
        // Success guarantees a minimum size of at least 1, and Items divides by that size.
        if (MinPrimitiveSize(t) == 0) {
            _errorAt = at;
            return Fail("invalid primitive type " + std::to_string(int(b)));
        }
        return true;
    }
    // BinaryTypeEnumeration and, in MemberTypeInfo order, its extra information.
    bool TypeCode(MemberType& m) {
        size_t at = _pos;
        uint8_t b = 0;
        if (!U8(b)) return false;
        if (b > 7) {
            _errorAt = at;
            return Fail("invalid member type " + std::to_string(int(b)));
        }
        m.binaryType = static_cast<NrbfBinaryType>(b);
        return true;
    }
    bool TypeExtra(MemberType& m) {
        switch (m.binaryType) {
        case NrbfBinaryType::Primitive:
        case NrbfBinaryType::PrimitiveArray:
            return PrimitiveCode(m.primitive);
        case NrbfBinaryType::SystemClass:
            return Lps(m.className);
        case NrbfBinaryType::Class: {
            // Read to step over it; the member type keeps only the class name.
            int32_t library = 0;
            return Lps(m.className) && I32(library);
        }
        default:
            return true;
        }
    }

    bool Reserve(size_t count, uint32_t& first) {
        // Comparing with the room left, not with a sum, cannot overflow, and the table never grows
        // past the limit, so the subtraction cannot wrap either.
        if (count > _limits.maxValues - _g._values.size()) {
            return Fail("more members and items than a save stream may hold (" +
                        std::to_string(_limits.maxValues) + ")");
        }
        first = static_cast<uint32_t>(_g._values.size());
        // The new entries are default values, which stand for null until they are filled. Growing
        // may move the table, so callers keep the index of the first entry and no pointer.
        _g._values.resize(_g._values.size() + count);
        return true;
    }

    // --- records ---
    static bool IsObjectRecord(uint8_t rec) {
        // These are the records that begin with an object id of their own, which ObjectRecord
        // reads first. Nulls, references and typed primitives have meaning only inside a slot.
        return rec == ClassWithId || rec == SystemClassWithMembersAndTypes ||
               rec == ClassWithMembersAndTypes || rec == BinaryObjectString || rec == BinaryArray ||
               rec == ArraySinglePrimitive || rec == ArraySingleObject || rec == ArraySingleString;
    }

    bool Header() {
        uint8_t rec = 0;
        if (!U8(rec)) return false;
        if (rec != SerializedStreamHeader) {
            _errorAt = 0;
            return Fail("not a binary object stream (no stream header)");
        }
        int32_t headerId, major, minor = 0;
        // The root id is kept for Resolve, as the root may be defined anywhere in the stream. The
        // header id is read only to get past it.
        if (!I32(_rootId) || !I32(headerId) || !I32(major) || !I32(minor)) return false;
        _errorAt = 1;
        if (major != 1 || minor != 0)
            return Fail("stream version " + std::to_string(major) + "." + std::to_string(minor) +
                        " is not 1.0");
        if (_rootId == 0) return Fail("a stream without a root object (a remote call)");
        return true;
    }

    bool NewId(int32_t id, size_t at) {
        // Libraries and objects draw on one set of ids, so a library and an object cannot share
        // one. Objects claim their id before their members are read, which stops a nested object
        // from taking the id of the one around it.
        _errorAt = at;
        if (id == 0) return Fail("an object id of 0");
        if (!_ids.insert(id).second) return Fail("object id " + std::to_string(id) + " is defined twice");
        return true;
    }

    bool Library() {
        size_t at = _pos;
        int32_t id = 0;
        std::string name;
        if (!I32(id) || !Lps(name)) return false;
        if (!NewId(id, at)) return false;
        _libraries.emplace(id, std::move(name));
        return true;
    }

    uint32_t AddObject(ObjectKind kind, int32_t id) {
        // The object enters the tables before its contents are read, so an outer object has a
        // lower index than those nested in it. NewId must have passed first: emplace would
        // silently keep an older entry. The reference `o` must not outlive this call, since a
        // later object may move the table.
        uint32_t index = static_cast<uint32_t>(_g._objects.size());
        Object& o = _g._objects.emplace_back();
        o.kind = kind;
        o.id = id;
        _objectIndex.emplace(id, index);
        return index;
    }

    bool ObjectRecord(uint8_t rec, int depth, uint32_t& index) {
        // Each level of nesting is a level of C++ recursion, so this bounds the use of the stack.
        // Top-level objects have depth 0; with the default limit depth 64 is still read and 65
        // fails.
        if (depth > _limits.maxDepth) {
            _errorAt = _pos - 1;
            return Fail("objects nested more than " + std::to_string(_limits.maxDepth) + " deep");
        }
        size_t at = _pos;
        int32_t id = 0;
        if (!I32(id)) return false;
        switch (rec) {
        case BinaryObjectString: {
            std::string text;
            if (!Lps(text) || !NewId(id, at)) return false;
            index = AddObject(ObjectKind::String, id);
            _g._objects[index].text = std::move(text);
            return true;
        }
        case ClassWithId: {
            int32_t metadataId = 0;
            if (!I32(metadataId) || !NewId(id, at)) return false;
            // Only objects already begun are in the index, so metadata cannot come from further
            // on. The record's own object is added later, so naming its own id fails as well.
            auto it = _objectIndex.find(metadataId);
            if (it == _objectIndex.end() || _g._objects[it->second].kind != ObjectKind::Class) {
                _errorAt = at + 4;
                return Fail("class metadata from object " + std::to_string(metadataId) +
                            ", which is not an earlier class instance");
            }
            // Copied out first, because AddObject may move the object table and invalidate the
            // iterator.
            uint32_t classInfo = _g._objects[it->second].classInfo;
            index = AddObject(ObjectKind::Class, id);
            _g._objects[index].classInfo = classInfo;
            return Members(index, depth);
        }
        case SystemClassWithMembersAndTypes:
        case ClassWithMembersAndTypes:
            return ClassRecord(rec == ClassWithMembersAndTypes, id, at, depth, index);
        case ArraySingleString:
        case ArraySingleObject:
        case ArraySinglePrimitive: {
            int32_t length = 0;
            if (!Count(length, "array length")) return false;
            MemberType item;
            item.binaryType = rec == ArraySingleString   ? NrbfBinaryType::String
                              : rec == ArraySingleObject ? NrbfBinaryType::Object
                                                         : NrbfBinaryType::Primitive;
            if (rec == ArraySinglePrimitive && !PrimitiveCode(item.primitive)) return false;
            if (!NewId(id, at)) return false;
            index = AddObject(ObjectKind::Array, id);
            _g._objects[index].lengths = {length};
            _g._objects[index].itemType = item;
            return Items(index, static_cast<size_t>(length), depth);
        }
        case BinaryArray:
            return BinaryArrayRecord(id, at, depth, index);
        default:
            return Unexpected(rec, "here");
        }
    }

    bool ClassRecord(bool withLibrary, int32_t id, size_t at, int depth, uint32_t& index) {
        NrbfGraph::ClassInfo info;
        int32_t memberCount = 0;
        if (!Lps(info.name) || !Count(memberCount, "member count")) return false;
        // Every member takes at least one byte of name and one of type.
        if (static_cast<size_t>(memberCount) > Left() / 2) return Truncated();
        info.memberNames.resize(static_cast<size_t>(memberCount));
        for (std::string& name : info.memberNames)
            if (!Lps(name)) return false;
        info.memberTypes.resize(static_cast<size_t>(memberCount));
        for (MemberType& m : info.memberTypes)
            if (!TypeCode(m)) return false;
        // The stream lists all type codes before any extra information, so one loop per part is
        // needed. For members Int32, String, Int32 the bytes are 00 01 00 and then 08 08; the
        // string adds nothing.
        for (MemberType& m : info.memberTypes)
            if (!TypeExtra(m)) return false;
        if (withLibrary) {
            size_t libAt = _pos;
            int32_t libraryId = 0;
            if (!I32(libraryId)) return false;
            auto lib = _libraries.find(libraryId);
            if (lib == _libraries.end()) {
                _errorAt = libAt;
                return Fail("library " + std::to_string(libraryId) + " is used before it is defined");
            }
            info.library = lib->second;
        }
        if (!NewId(id, at)) return false;
        index = AddObject(ObjectKind::Class, id);
        // The index is taken before the push, and the class must be in the table before Members
        // runs, since Members looks up its types there.
        _g._objects[index].classInfo = static_cast<uint32_t>(_g._classes.size());
        _g._classes.push_back(std::move(info));
        return Members(index, depth);
    }

    bool Members(uint32_t index, int depth) {
        const size_t count = _g._classes[_g._objects[index].classInfo].memberTypes.size();
        uint32_t first = 0;
        // The whole block is claimed before any member is read. Nested objects then reserve theirs
        // behind it, and the members of one object stay contiguous.
        if (!Reserve(count, first)) return false;
        _g._objects[index].firstValue = first;
        _g._objects[index].valueCount = static_cast<uint32_t>(count);
        for (size_t i = 0; i < count; ++i) {
            // Copied: reading a nested class record may grow the class table.
            MemberType type = _g._classes[_g._objects[index].classInfo].memberTypes[i];
            Value v;
            if (type.binaryType == NrbfBinaryType::Primitive) {
                if (!Primitive(type.primitive, v)) return false;
            } else {
                // Slot needs somewhere to put a run length, but outside an array it refuses runs,
                // so this stays 0.
                int32_t nulls = 0;
                if (!Slot(type.binaryType, depth, false, v, nulls)) return false;
            }
            // Read into a local and stored by index afterwards: a nested object may have resized
            // the value table in between, which would leave a reference into it dangling.
            _g._values[first + i] = v;
        }
        return true;
    }

    bool Items(uint32_t index, size_t length, int depth) {
        // A copy, because nested objects may move the object table while the items are read.
        const MemberType type = _g._objects[index].itemType;
        if (type.binaryType == NrbfBinaryType::Primitive) {
            size_t each = MinPrimitiveSize(type.primitive);
            // Refuses an impossible length before memory is reserved: 3 Int32 items with 11 bytes
            // left fail, as 11 / 4 is 2. Other item types get no such check, since one short null
            // record can fill many slots; there the limit in Reserve applies.
            if (length > Left() / each) return Truncated();
        }
        uint32_t first = 0;
        if (!Reserve(length, first)) return false;
        _g._objects[index].firstValue = first;
        _g._objects[index].valueCount = static_cast<uint32_t>(length);
        for (size_t i = 0; i < length;) {
            Value v;
            if (type.binaryType == NrbfBinaryType::Primitive) {
                if (!Primitive(type.primitive, v)) return false;
                _g._values[first + i++] = v;
                continue;
            }
            size_t at = _pos;
            int32_t nulls = 0;
            if (!Slot(type.binaryType, depth, true, v, nulls)) return false;
            if (nulls > 0) {
                // With length 5 and i at 2, a run of 3 fills the array exactly and a run of 4
                // fails. The skipped slots need no write, as Reserve left them null.
                if (static_cast<size_t>(nulls) > length - i) {
                    _errorAt = at;
                    return Fail("a run of " + std::to_string(nulls) + " nulls overruns its array");
                }
                i += static_cast<size_t>(nulls);
                continue;
            }
            _g._values[first + i++] = v;
        }
        return true;
    }

    bool BinaryArrayRecord(int32_t id, size_t at, int depth, uint32_t& index) {
        uint8_t kind = 0;
        int32_t rank = 0;
        if (!U8(kind)) return false;
        if (kind > 5) {
            _errorAt = _pos - 1;
            return Fail("invalid array kind " + std::to_string(int(kind)));
        }
        if (!I32(rank)) return false;
        if (rank < 1 || rank > 32) {
            _errorAt = _pos - 4;
            return Fail("invalid array rank " + std::to_string(rank));
        }
        std::vector<int32_t> lengths(static_cast<size_t>(rank));
        size_t total = 1;
        for (int32_t& len : lengths) {
            if (!Count(len, "array length")) return false;
            // Dividing the limit keeps the product from overflowing. With a limit of 1048576, 1024
            // by 1024 passes, but 1024 by 1025 fails because 1048576 / 1025 is 1023. A length of 0
            // skips the division and makes the total 0.
            if (len != 0 && total > _limits.maxValues / static_cast<size_t>(len)) {
                _errorAt = _pos - 4;
                return Fail("an array larger than a save stream may hold");
            }
            total *= static_cast<size_t>(len);
        }
        // These kinds carry one lower bound for each dimension before the item type. The bounds
        // are read past and not kept in the graph.
        if (kind >= 3) {
            for (int32_t r = 0; r < rank; ++r) {
                int32_t lowerBound = 0;
                if (!I32(lowerBound)) return false;
            }
        }
        MemberType item;
        if (!TypeCode(item) || !TypeExtra(item)) return false;
        if (!NewId(id, at)) return false;
        index = AddObject(ObjectKind::Array, id);
        _g._objects[index].lengths = std::move(lengths);
        _g._objects[index].itemType = item;
        // Items of all dimensions form one flat run in stream order; the stored lengths are what
        // gives it its shape.
        return Items(index, total, depth);
    }

    // The record filling one member or array slot of a non-primitive type.
    bool Slot(NrbfBinaryType type, int depth, bool inArray, Value& v, int32_t& nulls) {
        uint8_t rec = 0;
        // Library records may stand in front of the value that needs them, so they are taken in
        // here until the slot's own record comes.
        for (;;) {
            if (!U8(rec)) return false;
            if (rec != BinaryLibrary) break;
            if (!Library()) return false;
        }
        const bool isString = type == NrbfBinaryType::String;
        const bool isObject = type == NrbfBinaryType::Object;
        const bool isClass = type == NrbfBinaryType::SystemClass || type == NrbfBinaryType::Class;
        // What remains is the three array types, because Members and Items handle primitives
        // without calling Slot.
        const bool isArray = !isString && !isObject && !isClass;
        switch (rec) {
        case ObjectNull:
            v = Value{};
            return true;
        case MemberReference: {
            int32_t id = 0;
            if (!I32(id)) return false;
            v.kind = ValueKind::Object;
            // The cast to uint32_t keeps a negative id from spreading its sign into the mark: -1
            // is stored as 0x80000000FFFFFFFF, and Resolve gets -1 back from the low 32 bits.
            v.bits = kRefMark | static_cast<uint32_t>(id);
            return true;
        }
        case ObjectNullMultiple256:
        case ObjectNullMultiple: {
            if (!inArray) return Unexpected(rec, "outside an array");
            size_t at = _pos;
            if (rec == ObjectNullMultiple256) {
                uint8_t n = 0;
                if (!U8(n)) return false;
                nulls = n;
            } else if (!I32(nulls)) {
                return false;
            }
            // Zero must be refused too: Items takes nulls == 0 to mean that one value was read,
            // and would count a slot that the run does not fill.
            if (nulls <= 0) {
                _errorAt = at;
                return Fail("a run of " + std::to_string(nulls) + " nulls");
            }
            v = Value{};
            return true;
        }
        case MemberPrimitiveTyped: {
            // The value brings its own type code, which only a slot of type object leaves open.
            if (!isObject) return Unexpected(rec, "in a slot that is not of type object");
            NrbfPrimitive t = NrbfPrimitive::None;
            return PrimitiveCode(t) && Primitive(t, v);
        }
        case BinaryObjectString:
            if (!isString && !isObject) return Unexpected(rec, "in a slot that does not hold a string");
            break;
        case ClassWithId:
        case SystemClassWithMembersAndTypes:
        case ClassWithMembersAndTypes:
            if (!isClass && !isObject)
                return Unexpected(rec, "in a slot that does not hold a class instance");
            break;
        case BinaryArray:
        case ArraySinglePrimitive:
        case ArraySingleObject:
        case ArraySingleString:
            if (!isArray && !isObject) return Unexpected(rec, "in a slot that does not hold an array");
            break;
        default:
            return Unexpected(rec, "as a member or an item");
        }
        uint32_t index = 0;
        if (!ObjectRecord(rec, depth + 1, index)) return false;
        v.kind = ValueKind::Object;
        // Already a final index. It has 32 bits, so the mark is clear and Resolve passes over it.
        v.bits = index;
        return true;
    }

    bool Resolve() {
        _errorAt = _pos;
        // References hold the id until every object is known: they may point forward.
        for (Value& v : _g._values) {
            // The kind is tested first because a primitive may have bit 63 set as well, as any
            // negative integer does.
            if (v.kind != ValueKind::Object || !(v.bits & kRefMark)) continue;
            int32_t id = static_cast<int32_t>(static_cast<uint32_t>(v.bits));
            auto it = _objectIndex.find(id);
            if (it == _objectIndex.end())
                return Fail("a reference to object " + std::to_string(id) +
                            ", which the stream never defines");
            // Replacing all the bits also clears the mark, so after this loop every object value
            // holds a plain index into the object table.
            v.bits = it->second;
        }
        auto root = _objectIndex.find(_rootId);
        if (root == _objectIndex.end())
            return Fail("the root object " + std::to_string(_rootId) + " is never defined");
        _g._root = root->second;
        return true;
    }

    // Lies above the 32 bits that an id or an index can take, so it never collides with either.
    static constexpr uint64_t kRefMark = uint64_t(1) << 63;

    const uint8_t* _p;
    size_t _n;
    size_t _pos = 0;
    size_t _errorAt = 0;
    NrbfGraph& _g;
    NrbfReader::Limits _limits;
    std::string _error;
    int32_t _rootId = 0;
    // Holds library ids as well as object ids, and serves only to find duplicates; _objectIndex
    // has objects alone, so a reference to a library's id does not resolve.
    std::unordered_set<int32_t> _ids;
    std::unordered_map<int32_t, std::string> _libraries;
    std::unordered_map<int32_t, uint32_t> _objectIndex;
};

float NrbfGraph::Value::AsSingle() const {
    // Reads the low 32 bits as a float pattern, so 0x3F800000 gives 1.0. The type is not checked;
    // the caller must know that the value is a Single.
    uint32_t raw = static_cast<uint32_t>(bits);
    float f;
    std::memcpy(&f, &raw, 4);
    return f;
}

double NrbfGraph::Value::AsDouble() const {
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

const NrbfGraph::Value* NrbfGraph::Member(const Object& o, std::string_view name) const {
    // Searches in declaration order, and the first of two equal names wins. Null means that there
    // is no class information or no such member; a member whose value is null still gives a
    // pointer. That pointer goes into the graph's value table and lasts no longer than the table
    // does.
    const ClassInfo* info = Class(o);
    if (!info) return nullptr;
    for (size_t i = 0; i < info->memberNames.size(); ++i)
        if (info->memberNames[i] == name) return &_values[o.firstValue + i];
    return nullptr;
}

bool NrbfReader::Read(std::span<const uint8_t> bytes, NrbfGraph& out, std::string* error) {
    return Read(bytes, out, error, Limits{});
}

bool NrbfReader::Read(std::span<const uint8_t> bytes, NrbfGraph& out, std::string* error,
                      const Limits& limits) {
    // Clears what the caller left in the graph, since the parser appends and takes table sizes as
    // indices.
    out = NrbfGraph{};
    Parser parser(bytes, out, limits);
    if (parser.Run()) {
        out._trailingBytes = parser.Left();
        return true;
    }
    // Written only on failure, and a caller that does not want the message may pass null.
    if (error) *error = parser.Error();
    out = NrbfGraph{};
    return false;
}

} // namespace host
