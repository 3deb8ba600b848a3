/*
 * Keeps one JSON object of tagged values in memory and mirrors it to disk. Open fills it from a
 * file, the getters read only the memory copy, and setters and deletes change that copy and then
 * call Write. All calls share the single state behind S() without locking, so they must not
 * overlap between threads. Before Open and after Close the path is empty and the store still
 * works, in memory only.
 */
#include "platform/prefs/prefs.h"

#include <nlohmann/json.hpp>

#include "platform/storage/files.h"
#include "platform/storage/log.h"

namespace zx {

namespace {

using Json = nlohmann::json;

// Values keep their kind: {"key": {"i": 3}} / {"f": 0.5} / {"s": "text"}.
struct PrefsState {
  std::filesystem::path file;
  Json values = Json::object();
};

PrefsState& S() {
  static PrefsState s;
  return s;
}

// One bad entry rejects the whole file. The getters rely on this check, since get<int>() throws on
// a string. {"i": 3.5} fails, {"f": 1} passes.
bool WellFormed(const Json& j) {
  if (!j.is_object()) return false;
  for (auto& [key, v] : j.items()) {
    if (!v.is_object() || v.size() != 1) return false;
    if (v.contains("i") ? !v["i"].is_number_integer()
                        : v.contains("f") ? !v["f"].is_number() : !(v.contains("s") && v["s"].is_string())) {
      return false;
    }
  }
  return true;
}

void Write() {
  if (S().file.empty()) return;
  Status s = files::WriteAtomic(S().file, S().values.dump(1) + "\n");
  if (!s) log::Error("preferences not saved: " + s.error());
}

void Set(std::string_view key, const char* kind, Json value) {
  // Replaces the whole entry, so a key holds one kind at a time: after SetFloat, GetInt on that
  // key gives its fallback.
  S().values[std::string(key)] = Json{{kind, std::move(value)}};
  Write();
}

const Json* Find(std::string_view key, const char* kind) {
  auto it = S().values.find(std::string(key));
  if (it == S().values.end() || !it->contains(kind)) return nullptr;
  return &(*it)[kind];
}

}  // namespace

void Prefs::Open(const std::filesystem::path& file) {
  S().file = file;
  S().values = Json::object();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  auto text = files::ReadAll(file);
  // With exceptions off, broken text parses to a discarded value, which is tested below.
  Json j = text ? Json::parse(text.value(), nullptr, false) : Json();
  if (text && !j.is_discarded() && WellFormed(j)) {
    S().values = std::move(j);
    return;
  }
  auto moved = files::MoveAside(file);
  log::Error(file.string() + ": damaged preference file" +
             (moved ? ", moved to " + moved.value().string() : ", " + moved.error()) + "; starting with defaults");
}

void Prefs::Close() { S() = PrefsState{}; }
const std::filesystem::path& Prefs::File() { return S().file; }

int Prefs::GetInt(std::string_view key, int fallback) {
  const Json* v = Find(key, "i");
  return v ? v->get<int>() : fallback;
}

float Prefs::GetFloat(std::string_view key, float fallback) {
  const Json* v = Find(key, "f");
  return v ? v->get<float>() : fallback;
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
  const Json* v = Find(key, "s");
  return v ? v->get<std::string>() : std::string(fallback);
}

void Prefs::SetInt(std::string_view key, int value) { Set(key, "i", value); }
void Prefs::SetFloat(std::string_view key, float value) { Set(key, "f", value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, "s", std::string(value)); }

// True whatever the kind, so a getter of another kind can still return its fallback.
bool Prefs::HasKey(std::string_view key) { return S().values.contains(std::string(key)); }

void Prefs::DeleteKey(std::string_view key) {
  if (S().values.erase(std::string(key)) > 0) Write();
}

void Prefs::DeleteAll() {
  S().values = Json::object();
  Write();
}

}  // namespace zx
