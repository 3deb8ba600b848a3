/*
 * Serializes two string lists as a binary stream holding one object with the members Keys and
 * Values. The object record comes first and refers ahead to the two arrays by fixed ids; the
 * arrays follow with those ids. One string pool serves both arrays, so text that occurs again
 * anywhere in them is written as a reference.
 */
#include <unordered_map>

#include "platform/nrbf/format.h"
#include "platform/nrbf/nrbf.h"

namespace zx::nrbf {
namespace {

using namespace format;

constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;
constexpr int32_t kKeysId = 3;
constexpr int32_t kValuesId = 4;
// String ids are handed out upward from here, so this must stay above the fixed ids or two records
// would share one.
constexpr int32_t kFirstStringId = 5;

void PutByte(std::string& out, uint8_t byte) { out.push_back(static_cast<char>(byte)); }

// Low byte first on any host; going through unsigned makes -1 come out as four 0xFF bytes.
void PutInt32(std::string& out, int32_t value) {
  auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) PutByte(out, static_cast<uint8_t>(bits >> (8 * i)));
}

// Length prefix: seven bits a byte, low bits first, the top bit set while more follow.
void PutString(std::string& out, std::string_view text) {
  // A length of 300 leaves low bits 0x2C with 2 remaining, so the prefix is 0xAC 0x02. The loop
  // runs at least once, which gives empty text its single zero byte.
  size_t length = text.size();
  do {
    auto low = static_cast<uint8_t>(length & 0x7F);
    length >>= 7;
    PutByte(out, length ? (low | 0x80) : low);
  } while (length);
  out.append(text);
}

// Writes each distinct string once; a repeat becomes a reference to the first.
class StringPool {
 public:
  explicit StringPool(std::string& out) : out_(out) {}

  void Put(std::string_view text) {
    auto [entry, fresh] = ids_.try_emplace(text, nextId_);
    if (!fresh) {
      PutByte(out_, kMemberReference);
      PutInt32(out_, entry->second);
      return;
    }
    PutByte(out_, kObjectString);
    PutInt32(out_, nextId_++);
    PutString(out_, text);
  }

 private:
  std::string& out_;
  // The keys are views into the caller's strings, which must stay alive and unchanged while the
  // pool is in use.
  std::unordered_map<std::string_view, int32_t> ids_;
  int32_t nextId_ = kFirstStringId;
};

void PutStringArray(std::string& out, int32_t id, const std::vector<std::string>& items,
                    StringPool& strings) {
  PutByte(out, kArraySingleString);
  PutInt32(out, id);
  PutInt32(out, static_cast<int32_t>(items.size()));
  for (const std::string& item : items) strings.Put(item);
}

}  // namespace

std::string WriteKeyValueStore(std::string_view libraryName, std::string_view className,
                               const std::vector<std::string>& keys, const std::vector<std::string>& values) {
  std::string out;
  PutByte(out, kStreamHeader);
  PutInt32(out, kRootId);
  PutInt32(out, -1);  // header id
  PutInt32(out, 1);   // major version
  PutInt32(out, 0);   // minor version

  PutByte(out, kLibrary);
  PutInt32(out, kLibraryId);
  PutString(out, libraryName);

  PutByte(out, kClassWithMembersAndTypes);
  PutInt32(out, kRootId);
  PutString(out, className);
  PutInt32(out, 2);
  PutString(out, "Keys");
  PutString(out, "Values");
  PutByte(out, kStringArrayMember);
  PutByte(out, kStringArrayMember);
  PutInt32(out, kLibraryId);
  PutByte(out, kMemberReference);
  PutInt32(out, kKeysId);
  PutByte(out, kMemberReference);
  PutInt32(out, kValuesId);

  // Shared by both calls below; a separate pool for the values would restart the ids and collide
  // with those of the keys.
  StringPool strings(out);
  PutStringArray(out, kKeysId, keys, strings);
  PutStringArray(out, kValuesId, values, strings);
  PutByte(out, kMessageEnd);
  return out;
}

}  // namespace zx::nrbf
