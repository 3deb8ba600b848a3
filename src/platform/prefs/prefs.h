#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zx {

// The device's key-value preference store: ints, floats and strings in one JSON file
// (prefs.json in the config folder), rewritten at once and atomically on every change.
class Prefs {
 public:
  // Reads the file; a damaged one is moved aside (prefs.json.corrupt-<UTC time>) and the store
  // starts empty. A missing file is an empty store.
  static void Open(const std::filesystem::path& file);
  static void Close();  // back to an in-memory store that writes nowhere
  static const std::filesystem::path& File();

  static int GetInt(std::string_view key, int fallback = 0);
  static float GetFloat(std::string_view key, float fallback = 0.0f);
  static std::string GetString(std::string_view key, std::string_view fallback = "");
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
};

}  // namespace zx
