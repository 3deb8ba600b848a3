#pragma once

#include <optional>
#include <string>
#include <utility>

namespace zx {

// Outcome of an engine call that can fail: either a value or a one-line reason.
template <typename T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose
  static Result Fail(std::string reason) {
    Result r;
    r.error_ = std::move(reason);
    return r;
  }
  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  const T& value() const { return *value_; }
  T& value() { return *value_; }
  T&& take() { return std::move(*value_); }
  const std::string& error() const { return error_; }

 private:
  Result() = default;
  std::optional<T> value_;
  std::string error_;
};

// A result without a value.
class Status {
 public:
  static Status Ok() { return Status{}; }
  static Status Fail(std::string reason) {
    Status s;
    s.error_ = std::move(reason);
    s.ok_ = false;
    return s;
  }
  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const std::string& error() const { return error_; }

 private:
  bool ok_ = true;
  std::string error_;
};

}  // namespace zx
