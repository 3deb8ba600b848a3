#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zx {

// Shared by an object and every handle to it; cleared when the object is destroyed so a
// handle can tell a dead object from a live one.
struct ObjectLife {
  class Object* object = nullptr;
  bool destroying = false;  // destruction requested, takes effect at the end of the frame
};

class Object {
 public:
  Object();
  Object(const Object& other);
  Object& operator=(const Object& other);
  virtual ~Object();

  std::string name;

  uint64_t InstanceId() const { return id_; }
  // False once destruction has been requested (the object still exists until the frame ends).
  bool Alive() const { return life_->object && !life_->destroying; }
  const std::shared_ptr<ObjectLife>& Life() const { return life_; }

 private:
  uint64_t id_;
  std::shared_ptr<ObjectLife> life_;
};

// A weak handle: Get() is null once the object is destroyed or being destroyed.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* object) : life_(object ? object->Life() : nullptr) {}  // NOLINT
  T* Get() const {
    if (!life_ || !life_->object || life_->destroying) return nullptr;
    return static_cast<T*>(life_->object);
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* o) const { return Get() == o; }

 private:
  std::shared_ptr<ObjectLife> life_;
};

}  // namespace zx
