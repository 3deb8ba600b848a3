#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zx {

// A named event with whole-number and text parameters.
struct AnalyticsEvent {
  std::string name;
  std::vector<std::pair<std::string, int>> ints;
  std::vector<std::pair<std::string, std::string>> texts;
};

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void Send(const AnalyticsEvent& event) = 0;

  // The service in use; by default JSON lines in analytics.jsonl of the data folder.
  static Analytics& Current();
  static void Use(std::unique_ptr<Analytics> service);
};

// Appends one JSON object per event to a file.
class JsonLinesAnalytics : public Analytics {
 public:
  explicit JsonLinesAnalytics(std::filesystem::path file) : file_(std::move(file)) {}
  void Send(const AnalyticsEvent& event) override;

 private:
  std::filesystem::path file_;
};

}  // namespace zx
