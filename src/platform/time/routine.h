#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace zx {

// What a routine waits for before it goes on. Awaited with co_await inside a Routine.
struct WaitSeconds { float seconds; };          // game time: stands still at time scale 0
struct WaitSecondsRealtime { float seconds; };  // real time
struct NextFrame {};
struct WaitUntil { std::function<bool()> done; };
struct WaitWhile { std::function<bool()> busy; };

class Routine;

namespace detail {

struct SecondsWait { double until; bool realtime; };
struct FrameWait {};
struct PredicateWait { std::function<bool()> ready; };
struct ChildWait { std::coroutine_handle<> child; };
using Wait = std::variant<std::monostate, SecondsWait, FrameWait, PredicateWait, ChildWait>;

struct RoutinePromise;
using RoutineHandle = std::coroutine_handle<RoutinePromise>;

struct RoutinePromise {
  Wait wait;
  int64_t waitFrame = 0;
  std::coroutine_handle<> parent;  // resumed by the runner when this child finishes

  Routine get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { std::terminate(); }

  struct Awaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
  };
  Awaiter await_transform(WaitSeconds w);
  Awaiter await_transform(WaitSecondsRealtime w);
  Awaiter await_transform(NextFrame);
  Awaiter await_transform(WaitUntil w);
  Awaiter await_transform(WaitWhile w);
  Awaiter await_transform(Routine&& child);
};

}  // namespace detail

// A C++20 coroutine stepped once per frame by its owner's runner (after Update).
// Write `Routine Blink() { co_await WaitSeconds{1}; ... }` and start it with StartRoutine.
class Routine {
 public:
  using promise_type = detail::RoutinePromise;
  Routine() = default;
  explicit Routine(detail::RoutineHandle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool Done() const { return !handle_ || handle_.done(); }
  detail::RoutineHandle Release() { return std::exchange(handle_, {}); }

 private:
  detail::RoutineHandle handle_;
};

// The routines of one owner. Tick steps each routine whose wait is over.
class RoutineRunner {
 public:
  using Id = uint64_t;
  RoutineRunner() = default;
  RoutineRunner(const RoutineRunner&) : RoutineRunner() {}  // copies of an owner start with none
  RoutineRunner& operator=(const RoutineRunner&) { return *this; }
  ~RoutineRunner();

  // Runs the routine up to its first wait at once, then keeps it until it ends.
  Id Start(Routine routine);
  void Stop(Id id);
  void StopAll();
  void Tick();
  size_t Count() const;
  // No routine held, not even a stopped one waiting to be let go: Tick would do nothing.
  bool Empty() const { return entries_.empty(); }

 private:
  struct Entry {
    Id id;
    detail::RoutineHandle root;
    bool stopped = false;
  };
  bool Step(Entry& e);
  std::vector<std::unique_ptr<Entry>> entries_;
  Id nextId_ = 1;
  int ticking_ = 0;
};

}  // namespace zx
