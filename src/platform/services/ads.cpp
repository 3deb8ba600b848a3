/*
 * Holds one owned ad service, made on first need; after Use(nullptr) the next Current creates the
 * local one again.
 */
#include "platform/services/ads.h"

namespace zx {

namespace {
std::unique_ptr<AdService>& Slot() {
  static std::unique_ptr<AdService> service;
  return service;
}
}  // namespace

AdService& AdService::Current() {
  if (!Slot()) Slot() = std::make_unique<LocalAdService>();
  return *Slot();
}

void AdService::Use(std::unique_ptr<AdService> service) { Slot() = std::move(service); }

}  // namespace zx
