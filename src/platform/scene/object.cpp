/*
 * Gives each object its own number and a life record shared with its handles, which lets them
 * notice when the object is gone.
 */
#include "platform/scene/object.h"

#include <atomic>

namespace zx {

namespace {
// Counting starts at 1, and the atomic keeps two threads from drawing the same number.
uint64_t NextId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}
}  // namespace

Object::Object() : id_(NextId()), life_(std::make_shared<ObjectLife>()) { life_->object = this; }

// The copy gets a fresh id and life record, so handles to the original don't follow it.
Object::Object(const Object& other)
    : name(other.name), id_(NextId()), life_(std::make_shared<ObjectLife>()) {
  life_->object = this;
}

// Takes over the name only; the id and existing handles still belong to the assigned object.
Object& Object::operator=(const Object& other) {
  name = other.name;
  return *this;
}

Object::~Object() { life_->object = nullptr; }

}  // namespace zx
