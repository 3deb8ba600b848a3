/*
 * Keeps one analytics service for the whole program, created on first use unless Use has installed
 * another, and writes events as lines of JSON.
 */
#include "core/analytics.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/storage/log.h"
#include "platform/storage/paths.h"

namespace zx {

namespace {
std::unique_ptr<Analytics>& Slot() {
  static std::unique_ptr<Analytics> service;
  return service;
}
}  // namespace

Analytics& Analytics::Current() {
  if (!Slot()) Slot() = std::make_unique<JsonLinesAnalytics>(paths::Current().data / "analytics.jsonl");
  return *Slot();
}

void Analytics::Use(std::unique_ptr<Analytics> service) { Slot() = std::move(service); }

void JsonLinesAnalytics::Send(const AnalyticsEvent& event) {
  nlohmann::json line = {{"event", event.name}};
  for (const auto& [key, value] : event.ints) line[key] = value;
  for (const auto& [key, value] : event.texts) line[key] = value;
  std::ofstream out(file_, std::ios::app);
  // Invalid UTF-8 is replaced rather than making dump throw, and the -1 indent keeps each event on
  // a single line.
  out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  if (!out) log::Error("Analytics: could not write " + file_.string());
}

}  // namespace zx
