/*
 * Decodes a serialized object stream into linked Values: one forward pass over the bytes, then two
 * passes over what was built. ReadBody dispatches each value record, and objects and arrays
 * recurse through ReadRecord for their contents. Identified values are entered in objects_, while
 * references are only noted in fixups_ and filled in by ResolveReferences once all ids are known;
 * CheckGraph then tests the linked result. A failing helper stores its reason and returns false,
 * which passes straight up to Run. Sizes claimed by the stream are checked against budgets before
 * memory is set aside.
 */
#include <algorithm>
#include <bit>
#include <unordered_map>

#include "platform/nrbf/format.h"
#include "platform/nrbf/nrbf.h"

namespace zx::nrbf {
namespace {

using namespace format;

// Lets a tiny stream still hold a few thousand values made of compressed null runs.
constexpr uint64_t kSlack = 4096;
// Bounds the two per-dimension lists that ReadBinaryArray allocates before it has read a single
// length.
constexpr int32_t kMaxRank = 32;

// Bytes a primitive takes at least; zero for a tag that is no primitive.
size_t MinSize(uint8_t primitive) {
  // Serves twice: ReadPrimitiveType takes zero as an invalid tag, and ReadArrayBody uses the size
  // to refuse arrays that cannot fit. A new primitive needs a case here and in ReadPrimitive.
  switch (primitive) {
    case kBoolean:
    case kByte:
    case kSByte:
    case kChar:     // UTF-8, one to three bytes
    case kDecimal:  // length-prefixed text
      return 1;
    case kInt16:
    case kUInt16: return 2;
    case kInt32:
    case kUInt32:
    case kSingle: return 4;
    case kInt64:
    case kUInt64:
    case kDouble:
    case kTimeSpan:
    case kDateTime: return 8;
    default: return 0;
  }
}

struct MemberType {
  uint8_t kind = kObjectMember;
  uint8_t primitive = 0;  // for primitive members and primitive arrays
};

// Kept under the id of the object that first described the class, so that later kClassWithId
// records can name that id and leave out the names and types.
struct ClassMeta {
  std::shared_ptr<const ClassInfo> info;
  std::vector<MemberType> types;  // empty when the record gives no member types
};

// A member reference waiting for the end of the stream, when every object is known.
struct Fixup {
  // Points into the member or element list of a container. AddContainer sizes that list once,
  // before its contents are read, so the address holds until the references are filled in.
  Value* slot;
  int32_t id;
};

// Says where a record stands, which decides what is allowed: null runs only as elements, and
// nulls, references and typed primitives anywhere but the top level.
enum class Place { TopLevel, Member, Element };

class Parser {
 public:
  // The view is not copied, so the bytes must outlive the parser. An input of 100 bytes may
  // allocate 4196 member and element slots, and may expand to 4296 values when walked as a tree.
  explicit Parser(std::string_view bytes)
      : bytes_(bytes), slotsLeft_(bytes.size() + kSlack), expandLimit_(2 * bytes.size() + kSlack) {}
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  // A rejected stream may have linked its objects into a cycle; unlink so they are freed.
  ~Parser() {
    // After success CheckGraph has ruled out cycles, and the caller needs the contents. After
    // failure objects_ still owns each listed container, so these pointers are valid.
    if (error_.empty()) return;
    for (std::vector<Value>* items : containers_) items->clear();
  }

  Result<Value> Run() {
    // The order is fixed: references can be filled in only when all objects are known, and the
    // graph can be checked only when the references are in place.
    if (!ReadHeader() || !ReadTopLevel() || !ResolveReferences() || !CheckGraph()) {
      return Result<Value>::Fail(error_);
    }
    auto root = objects_.find(rootId_);
    if (root == objects_.end()) {
      Fail("root object " + std::to_string(rootId_) + " is missing");
      return Result<Value>::Fail(error_);
    }
    return root->second;
  }

 private:
  // Returns false so that a check can fail and leave in a single return expression.
  bool Fail(std::string reason) {
    error_ = std::move(reason);
    return false;
  }
  bool FailAt(const std::string& reason) { return Fail(reason + " at byte " + std::to_string(pos_)); }

  size_t Remaining() const { return bytes_.size() - pos_; }

  bool Take(size_t count, std::string_view& out) {
    // Comparing with what remains, instead of adding count to pos_, cannot overflow. On failure
    // the position does not move.
    if (count > Remaining()) return FailAt("stream ends early");
    out = bytes_.substr(pos_, count);
    pos_ += count;
    return true;
  }

  template <typename T>
  bool ReadLe(T& out) {
    std::string_view raw;
    if (!Take(sizeof(T), raw)) return false;
    // Assembling in the unsigned type keeps the shifts clear of the sign bit and makes the result
    // independent of the host's byte order: bytes 01 02 read as an int16 give 0x0201, or 513.
    std::make_unsigned_t<T> bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
      bits |= static_cast<std::make_unsigned_t<T>>(static_cast<uint8_t>(raw[i])) << (8 * i);
    }
    out = static_cast<T>(bits);
    return true;
  }

  bool ReadCount(int32_t& out, const char* what) {
    if (!ReadLe(out)) return false;
    return out >= 0 || FailAt(std::string("negative ") + what);
  }

  // Length prefix: seven bits a byte, low bits first, at most five bytes.
  bool ReadString(std::string& out) {
    uint32_t length = 0;
    for (int i = 0;; ++i) {
      uint8_t byte = 0;
      if (!ReadLe(byte)) return false;
      // The fifth byte supplies bits 28 to 30, so a value above 7 would pass the largest int32. A
      // set continuation bit is above 7 as well, so the loop ends here at the latest.
      if (i == 4 && byte > 0x07) return FailAt("bad string length");
      // Bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300.
      length |= static_cast<uint32_t>(byte & 0x7F) << (7 * i);
      if (!(byte & 0x80)) break;
    }
    std::string_view raw;
    // The length is checked against the input before the string is allocated, so a large claim
    // costs nothing.
    if (!Take(length, raw)) return false;
    out.assign(raw);
    return true;
  }

  // A char is one UTF-16 unit written as UTF-8, so one to three bytes.
  bool ReadChar(char16_t& out) {
    uint8_t lead = 0;
    if (!ReadLe(lead)) return false;
    int extra = lead < 0x80                      ? 0
                : (lead >= 0xC2 && lead <= 0xDF) ? 1
                : (lead >= 0xE0 && lead <= 0xEF) ? 2
                                                 : -1;
    // Leads 80 to C1 are stray continuation bytes or overlong forms, and those above EF start
    // characters that need two UTF-16 units.
    if (extra < 0) return FailAt("bad UTF-8 in char");
    uint32_t code = extra == 0 ? lead : lead & (extra == 1 ? 0x1F : 0x0F);
    for (int i = 0; i < extra; ++i) {
      uint8_t next = 0;
      if (!ReadLe(next)) return false;
      if ((next & 0xC0) != 0x80) return FailAt("bad UTF-8 in char");
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      code = code << 6 | (next & 0x3F);
    }
    // Refuses three-byte forms of characters that fit in fewer bytes, and lone surrogates, which
    // are not valid UTF-8.
    if ((extra == 2 && code < 0x800) || (code >= 0xD800 && code <= 0xDFFF))
      return FailAt("bad UTF-8 in char");
    out = static_cast<char16_t>(code);
    return true;
  }

  template <typename T>
  bool ReadScalar(Value& out) {
    T scalar{};
    if (!ReadLe(scalar)) return false;
    out = Value(scalar);
    return true;
  }

  template <typename Float, typename Bits>
  bool ReadFloat(Value& out) {
    Bits bits = 0;
    if (!ReadLe(bits)) return false;
    // ReadLe handles integers only, so the bit pattern is read as one and then reinterpreted, not
    // converted.
    out = Value(std::bit_cast<Float>(bits));
    return true;
  }

  bool ReadPrimitive(uint8_t type, Value& out) {
    switch (type) {
      case kBoolean: {
        uint8_t byte = 0;
        if (!ReadLe(byte)) return false;
        out = Value(byte != 0);
        return true;
      }
      case kByte: return ReadScalar<uint8_t>(out);
      case kSByte: return ReadScalar<int8_t>(out);
      case kInt16: return ReadScalar<int16_t>(out);
      case kUInt16: return ReadScalar<uint16_t>(out);
      case kInt32: return ReadScalar<int32_t>(out);
      case kUInt32: return ReadScalar<uint32_t>(out);
      case kInt64: return ReadScalar<int64_t>(out);
      case kUInt64: return ReadScalar<uint64_t>(out);
      case kSingle: return ReadFloat<float, uint32_t>(out);
      case kDouble: return ReadFloat<double, uint64_t>(out);
      case kChar: {
        char16_t unit = 0;
        if (!ReadChar(unit)) return false;
        out = Value(unit);
        return true;
      }
      case kDecimal: {
        std::string text;
        if (!ReadString(text)) return false;
        // The text is kept as it stands, without checking that it is a number.
        out = Value(Decimal{std::move(text)});
        return true;
      }
      case kTimeSpan: {
        int64_t ticks = 0;
        if (!ReadLe(ticks)) return false;
        out = Value(TimeSpan{ticks});
        return true;
      }
      case kDateTime: {
        uint64_t raw = 0;
        if (!ReadLe(raw)) return false;
        // The top two bits carry the kind, the rest the ticks.
        out = Value(
            DateTime{static_cast<int64_t>(raw & 0x3FFF'FFFF'FFFF'FFFF), static_cast<uint8_t>(raw >> 62)});
        return true;
      }
      default: return FailAt("bad primitive type " + std::to_string(type));
    }
  }

  bool ReadPrimitiveType(uint8_t& out) {
    if (!ReadLe(out)) return false;
    return MinSize(out) > 0 || FailAt("bad primitive type " + std::to_string(out));
  }

  bool ReadHeader() {
    uint8_t type = 0;
    if (!ReadLe(type)) return false;
    if (type != kStreamHeader) return FailAt("not a serialized object stream");
    int32_t headerId = 0;
    int32_t major = 0;
    int32_t minor = 0;
    // Only the root id is kept; the header id is read to reach the version numbers.
    if (!ReadLe(rootId_) || !ReadLe(headerId) || !ReadLe(major) || !ReadLe(minor)) return false;
    if (major != 1 || minor != 0) {
      return FailAt("unsupported stream version " + std::to_string(major) + "." + std::to_string(minor));
    }
    return true;
  }

  bool ReadTopLevel() {
    for (;;) {
      uint8_t type = 0;
      if (!ReadLe(type)) return false;
      if (type == kMessageEnd) return true;
      if (type == kLibrary) {
        if (!ReadLibrary()) return false;
        continue;
      }
      // A top-level value has no parent slot to fill. Register keeps it in objects_, where
      // references and the root lookup find it by id.
      Value unused;
      int32_t nulls = 0;
      if (!ReadBody(type, Place::TopLevel, 1, unused, nulls)) return false;
    }
  }

  bool ReadLibrary() {
    int32_t id = 0;
    std::string name;
    if (!ReadLe(id) || !ReadString(name)) return false;
    // emplace leaves an existing entry alone and reports it, so a repeated id is refused rather
    // than replacing the first name.
    if (!libraries_.emplace(id, std::move(name)).second) {
      return FailAt("library " + std::to_string(id) + " defined twice");
    }
    return true;
  }

  // One value record; library records in front of it are taken along. A null run leaves
  // `slot` alone and reports its length in `nulls`.
  bool ReadRecord(Place place, int level, Value& slot, int32_t& nulls) {
    uint8_t type = 0;
    for (;;) {
      if (!ReadLe(type)) return false;
      if (type != kLibrary) break;
      if (!ReadLibrary()) return false;
    }
    return ReadBody(type, place, level, slot, nulls);
  }

  bool ReadBody(uint8_t type, Place place, int level, Value& slot, int32_t& nulls) {
    switch (type) {
      case kObjectString: return ReadObjectString(slot);
      case kClassWithId:
      case kSystemClassWithMembers:
      case kClassWithMembers:
      case kSystemClassWithMembersAndTypes:
      case kClassWithMembersAndTypes: return ReadObject(type, level, slot);
      case kBinaryArray: return ReadBinaryArray(level, slot);
      case kArraySinglePrimitive:
      case kArraySingleObject:
      case kArraySingleString: return ReadSingleArray(type, level, slot);
      // A null has nothing more to read, so the slot keeps its default value.
      case kObjectNull: return NotTopLevel(place, type);
      case kMemberReference: return NotTopLevel(place, type) && ReadReference(slot);
      case kMemberPrimitiveTyped: return NotTopLevel(place, type) && ReadTypedPrimitive(slot);
      case kObjectNullMultiple256:
      case kObjectNullMultiple: return ReadNullRun(type, place, nulls);
      case kStreamHeader: return FailAt("second stream header");
      // ReadTopLevel takes the end record itself, so one that gets here came while a member or
      // element was still due.
      case kMessageEnd: return FailAt("stream ends inside an object");
      case kMethodCall:
      case kMethodReturn: return FailAt("remote call records are not supported");
      default: return FailAt("unknown record type " + std::to_string(type));
    }
  }

  bool NotTopLevel(Place place, uint8_t type) {
    return place != Place::TopLevel || FailAt("record type " + std::to_string(type) + " outside an object");
  }

  bool Register(int32_t id, const Value& value) {
    // Strings, objects and arrays share one set of ids, so a clash between different sorts is
    // refused too.
    if (!objects_.emplace(id, value).second) return FailAt("object " + std::to_string(id) + " defined twice");
    return true;
  }

  bool ReadObjectString(Value& slot) {
    int32_t id = 0;
    std::string text;
    if (!ReadLe(id) || !ReadString(text)) return false;
    slot = Value(std::move(text));
    return Register(id, slot);
  }

  bool ReadReference(Value& slot) {
    int32_t id = 0;
    if (!ReadLe(id)) return false;
    // References to objects already read are put off as well, which gives backward and forward
    // references a single path.
    fixups_.push_back({&slot, id});
    return true;
  }

  bool ReadTypedPrimitive(Value& slot) {
    uint8_t type = 0;
    return ReadPrimitiveType(type) && ReadPrimitive(type, slot);
  }

  bool ReadNullRun(uint8_t type, Place place, int32_t& nulls) {
    if (place != Place::Element) return FailAt("null run outside an array");
    if (type == kObjectNullMultiple256) {
      uint8_t count = 0;
      if (!ReadLe(count)) return false;
      nulls = count;
    } else if (!ReadLe(nulls)) {
      return false;
    }
    // Zero must be refused because ReadElements takes nulls == 0 to mean that an ordinary record
    // was read; this also stops negative counts.
    return nulls > 0 || FailAt("empty null run");
  }

  // Sizes the member or element list of a new object or array, registers the object and
  // keeps the list for reference fixing and cleanup.
  bool AddContainer(int32_t id, const Value& value, std::vector<Value>& items, uint64_t count) {
    // The budget is charged before the resize and never given back, so it limits the total over
    // all containers, not just the size of one.
    if (count > slotsLeft_) return FailAt("more values than the stream can hold");
    slotsLeft_ -= count;
    items.resize(count);
    // Registering comes first so that containers_ lists only what objects_ keeps alive; a
    // duplicate id is left out of both.
    if (!Register(id, value)) return false;
    containers_.push_back(&items);
    return true;
  }

  // Parsing recurses once per nested container, so this bounds the call stack while reading. Depth
  // that arises only through references is left to CheckGraph.
  bool CheckLevel(int level) {
    return level <= kMaxDepth || FailAt("objects nested deeper than " + std::to_string(kMaxDepth));
  }

  bool ReadObject(uint8_t type, int level, Value& slot) {
    if (!CheckLevel(level)) return false;
    int32_t id = 0;
    const ClassMeta* meta = nullptr;
    if (!(type == kClassWithId ? ReadClassReuse(id, meta) : ReadClassMeta(type, id, meta))) return false;
    size_t count = meta->info->memberNames.size();
    // Each member takes at least one byte, a record tag or a bare primitive, so a higher count can
    // never be satisfied. This matters when a short record reuses a class with many members.
    if (count > Remaining()) return FailAt("more members than bytes left");
    auto object = std::make_shared<Object>();
    object->info = meta->info;
    // The slot shares the object as const, while the local pointer still allows its members to be
    // filled in afterwards.
    slot = Value(std::shared_ptr<const Object>(object));
    if (!AddContainer(id, slot, object->members, count)) return false;
    return ReadMembers(*meta, level, object->members);
  }

  bool ReadClassReuse(int32_t& id, const ClassMeta*& meta) {
    int32_t metaId = 0;
    if (!ReadLe(id) || !ReadLe(metaId)) return false;
    auto known = classes_.find(metaId);
    if (known == classes_.end())
      return FailAt("object " + std::to_string(id) + " reuses unknown class " + std::to_string(metaId));
    // Entries of an unordered_map keep their address when it grows, so the pointer survives
    // classes added while members are being read.
    meta = &known->second;
    return true;
  }

  bool ReadClassMeta(uint8_t type, int32_t& id, const ClassMeta*& meta) {
    auto info = std::make_shared<ClassInfo>();
    int32_t count = 0;
    if (!ReadLe(id) || !ReadString(info->name) || !ReadCount(count, "member count")) return false;
    // Each name needs at least its length byte, so this bounds the list before it is allocated.
    if (static_cast<size_t>(count) > Remaining()) return FailAt("more members than bytes left");
    info->memberNames.resize(static_cast<size_t>(count));
    for (std::string& name : info->memberNames) {
      if (!ReadString(name)) return false;
    }
    ClassMeta read;
    // Without types the list stays empty, and ReadMembers then expects a full record for each
    // member.
    bool typed = type == kSystemClassWithMembersAndTypes || type == kClassWithMembersAndTypes;
    if (typed && !ReadMemberTypes(info->memberNames.size(), read.types)) return false;
    bool hasLibrary = type == kClassWithMembers || type == kClassWithMembersAndTypes;
    if (hasLibrary && !ReadLibraryName(info->library)) return false;
    read.info = std::move(info);
    auto [entry, fresh] = classes_.emplace(id, std::move(read));
    if (!fresh) return FailAt("class " + std::to_string(id) + " defined twice");
    meta = &entry->second;
    return true;
  }

  bool ReadLibraryName(std::string& out) {
    int32_t id = 0;
    if (!ReadLe(id)) return false;
    auto known = libraries_.find(id);
    // Unlike an object reference, a library must be defined before the class that uses it, as the
    // name is copied at once.
    if (known == libraries_.end()) return FailAt("unknown library " + std::to_string(id));
    out = known->second;
    return true;
  }

  bool ReadMemberTypes(size_t count, std::vector<MemberType>& out) {
    out.resize(count);
    // The stream lists all the kinds first and the extra details after them, so the two loops
    // cannot be merged.
    for (MemberType& type : out) {
      if (!ReadLe(type.kind)) return false;
    }
    for (MemberType& type : out) {
      if (!ReadTypeInfo(type)) return false;
    }
    return true;
  }

  // What follows a member kind; class names are only needed to bind types, so they are skipped.
  bool ReadTypeInfo(MemberType& type) {
    std::string className;
    int32_t library = 0;
    switch (type.kind) {
      case kPrimitiveMember:
      case kPrimitiveArrayMember: return ReadPrimitiveType(type.primitive);
      case kStringMember:
      case kObjectMember:
      case kObjectArrayMember:
      case kStringArrayMember: return true;
      case kSystemClassMember: return ReadString(className);
      case kClassMember: return ReadString(className) && ReadLe(library);
      default: return FailAt("unknown member kind " + std::to_string(type.kind));
    }
  }

  bool ReadMembers(const ClassMeta& meta, int level, std::vector<Value>& members) {
    for (size_t i = 0; i < members.size(); ++i) {
      // A member declared primitive is stored as a bare value without a record tag; any other
      // member begins with one.
      if (!meta.types.empty() && meta.types[i].kind == kPrimitiveMember) {
        if (!ReadPrimitive(meta.types[i].primitive, members[i])) return false;
        continue;
      }
      int32_t nulls = 0;
      // The null count needs no check, since ReadNullRun refuses runs for a member.
      if (!ReadRecord(Place::Member, level + 1, members[i], nulls)) return false;
    }
    return true;
  }

  bool ReadSingleArray(uint8_t type, int level, Value& slot) {
    if (!CheckLevel(level)) return false;
    int32_t id = 0;
    int32_t length = 0;
    if (!ReadLe(id) || !ReadCount(length, "array length")) return false;
    MemberType element{type == kArraySingleString ? kStringMember : kObjectMember};
    if (type == kArraySinglePrimitive) {
      element.kind = kPrimitiveMember;
      if (!ReadPrimitiveType(element.primitive)) return false;
    }
    // Treated as one dimension starting at 0, so that both array records share the same checks and
    // element loop.
    return ReadArrayBody(id, {length}, {0}, element, level, slot);
  }

  bool ReadBinaryArray(int level, Value& slot) {
    if (!CheckLevel(level)) return false;
    int32_t id = 0;
    uint8_t shape = 0;
    int32_t rank = 0;
    if (!ReadLe(id) || !ReadLe(shape) || !ReadCount(rank, "array rank")) return false;
    if (shape > kShapeRectangularOffset) return FailAt("unknown array shape " + std::to_string(shape));
    bool rectangular = shape == kShapeRectangular || shape == kShapeRectangularOffset;
    // Only the rectangular shapes may have more than one dimension; an array of arrays has rank 1
    // and holds the inner arrays as elements.
    if (rank < 1 || rank > kMaxRank || (!rectangular && rank != 1))
      return FailAt("bad array rank " + std::to_string(rank));
    std::vector<int32_t> lengths(static_cast<size_t>(rank));
    std::vector<int32_t> lowerBounds(static_cast<size_t>(rank), 0);
    for (int32_t& length : lengths) {
      if (!ReadCount(length, "array length")) return false;
    }
    bool offset =
        shape == kShapeSingleOffset || shape == kShapeJaggedOffset || shape == kShapeRectangularOffset;
    for (int32_t& bound : lowerBounds) {
      // Bounds are present only for the offset shapes, and may be negative; for the others nothing
      // is read and they stay 0.
      if (offset && !ReadLe(bound)) return false;
    }
    MemberType element;
    if (!ReadLe(element.kind) || !ReadTypeInfo(element)) return false;
    return ReadArrayBody(id, std::move(lengths), std::move(lowerBounds), element, level, slot);
  }

  bool ReadArrayBody(int32_t id, std::vector<int32_t> lengths, std::vector<int32_t> lowerBounds,
                     const MemberType& element, int level, Value& slot) {
    uint64_t total = 1;
    for (int32_t length : lengths) {
      total *= static_cast<uint64_t>(length);
      // Lengths 3 and 4 make 12 elements. Testing after each factor refuses an excessive product
      // before the next length multiplies it further.
      if (total > slotsLeft_) return FailAt("more values than the stream can hold");
    }
    // Ten Int32 elements need 40 bytes, for example. Other kinds cannot be tested this way,
    // because a null run covers many elements in a few bytes; the slot budget limits those.
    if (element.kind == kPrimitiveMember && total * MinSize(element.primitive) > Remaining()) {
      return FailAt("array longer than the bytes left");
    }
    auto array = std::make_shared<Array>();
    array->lengths = std::move(lengths);
    array->lowerBounds = std::move(lowerBounds);
    slot = Value(std::shared_ptr<const Array>(array));
    if (!AddContainer(id, slot, array->elements, total)) return false;
    return ReadElements(element, level, array->elements);
  }

  bool ReadElements(const MemberType& element, int level, std::vector<Value>& items) {
    for (size_t i = 0; i < items.size();) {
      if (element.kind == kPrimitiveMember) {
        if (!ReadPrimitive(element.primitive, items[i])) return false;
        ++i;
        continue;
      }
      int32_t nulls = 0;
      if (!ReadRecord(Place::Element, level + 1, items[i], nulls)) return false;
      // A run starts at the current element, so it may cover at most what is left from i onwards.
      if (static_cast<size_t>(nulls) > items.size() - i)
        return FailAt("null run passes the end of the array");
      // The skipped slots keep the default value from the resize. A run of 3 at index 2 continues
      // at index 5.
      i += nulls > 0 ? static_cast<size_t>(nulls) : 1;
    }
    return true;
  }

  bool ResolveReferences() {
    // Register stores strings, objects and arrays but never a pending reference, so no reference
    // leads to another and one pass in any order is enough.
    for (const Fixup& fixup : fixups_) {
      auto target = objects_.find(fixup.id);
      if (target == objects_.end()) return Fail("unresolved reference to object " + std::to_string(fixup.id));
      *fixup.slot = target->second;
    }
    return true;
  }

  // What Visit has learnt about a container: done stays false while its children are being walked,
  // height counts container levels including its own, and size counts the values below it plus
  // itself, with shared ones counted each time they appear.
  struct Mark {
    bool done = false;
    int height = 0;
    uint64_t size = 0;
  };

  // With references in place the objects form a graph: it must have no cycle, be no deeper
  // than kMaxDepth, and, walked as a tree, stay within a multiple of the input size, so
  // callers may walk it naively.
  bool CheckGraph() {
    std::unordered_map<const void*, Mark> marks;
    marks.reserve(containers_.size());
    // Starts from every registered object, not just the root, because a cycle the root cannot
    // reach would keep itself alive after a successful read.
    for (const auto& entry : objects_) {
      Mark seen;
      if (!Visit(entry.second, 1, marks, seen)) return false;
    }
    return true;
  }

  // Returns the container's address as its identity, which is the same for all Values that share
  // it, or null for a value without children.
  static const void* Children(const Value& value, std::span<const Value>& out) {
    if (const Object* object = value.object()) {
      out = object->members;
      return object;
    }
    if (const Array* array = value.array()) {
      out = array->elements;
      return array;
    }
    return nullptr;
  }

  bool Visit(const Value& value, int level, std::unordered_map<const void*, Mark>& marks, Mark& out) {
    std::span<const Value> children;
    const void* key = Children(value, children);
    if (!key) {
      out = {true, 0, 1};
      return true;
    }
    auto [entry, fresh] = marks.try_emplace(key);
    Mark& mark = entry->second;  // stays valid while the map grows
    // A known container that is not done lies on the path being walked, so it has been reached
    // from inside itself. One that is done is shared, and its totals are reused without walking it
    // again.
    if (!fresh) {
      out = mark;
      return mark.done || Fail("reference cycle in the object graph");
    }
    // Bounds the recursion on the way down. The height test after the loop is needed too, since a
    // finished child adds its depth without being entered.
    if (level > kMaxDepth) return Fail("objects nested deeper than " + std::to_string(kMaxDepth));
    Mark total{true, 1, 1};
    for (const Value& child : children) {
      Mark seen;
      if (!Visit(child, level + 1, marks, seen)) return false;
      total.height = std::max(total.height, seen.height + 1);
      // An array of 10 numbers has size 11, and a parent that refers to it twice has 1 + 11 + 11 =
      // 23. Capping one past the limit prevents overflow while repeated sharing multiplies the
      // size, yet still fails the test below.
      total.size = std::min(total.size + seen.size, expandLimit_ + 1);
    }
    if (total.height > kMaxDepth) return Fail("objects nested deeper than " + std::to_string(kMaxDepth));
    if (total.size > expandLimit_)
      return Fail("object graph expands past " + std::to_string(expandLimit_) + " values");
    mark = total;
    out = total;
    return true;
  }

  std::string_view bytes_;
  size_t pos_ = 0;
  std::string error_;
  int32_t rootId_ = 0;
  // Member and element slots that may still be allocated.
  uint64_t slotsLeft_;
  uint64_t expandLimit_;
  // Owns each registered value while parsing runs, which keeps the raw pointers in fixups_ and
  // containers_ valid.
  std::unordered_map<int32_t, Value> objects_;
  std::unordered_map<int32_t, ClassMeta> classes_;
  std::unordered_map<int32_t, std::string> libraries_;
  std::vector<Fixup> fixups_;
  std::vector<std::vector<Value>*> containers_;
};

}  // namespace

Result<Value> Read(std::string_view bytes) {
  Parser parser(bytes);
  return parser.Run();
}

}  // namespace zx::nrbf
