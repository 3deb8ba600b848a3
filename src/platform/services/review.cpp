/*
 * Owns one replaceable review flow, created on demand; Use destroys the old one, ending references
 * Current gave out.
 */
#include "platform/services/review.h"

namespace zx {

namespace {
std::unique_ptr<ReviewFlow>& Slot() {
  static std::unique_ptr<ReviewFlow> flow;
  return flow;
}
}  // namespace

ReviewFlow& ReviewFlow::Current() {
  if (!Slot()) Slot() = std::make_unique<DesktopReviewFlow>();
  return *Slot();
}

void ReviewFlow::Use(std::unique_ptr<ReviewFlow> flow) { Slot() = std::move(flow); }

}  // namespace zx
