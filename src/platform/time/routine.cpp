/*
 * Runs coroutines cooperatively, one step at a time. A co_await stores its condition in the
 * promise and suspends; Step later checks that condition and resumes the routine. Awaited children
 * form a chain from the root through ChildWait, and only the innermost one runs. The runner owns
 * the root frames and each waiting parent owns its child's frame, so a chain is destroyed from the
 * root down. While ticking_ is above zero, stopped entries are only marked, and the outermost Tick
 * removes them.
 */
#include "platform/time/routine.h"

#include "platform/time/time.h"

namespace zx {

namespace detail {

Routine RoutinePromise::get_return_object() { return Routine(RoutineHandle::from_promise(*this)); }

using Awaiter = RoutinePromise::Awaiter;

Awaiter RoutinePromise::await_transform(WaitSeconds w) {
  // Stored as a deadline: WaitSeconds{1.5} awaited at game time 10 ends at 11.5.
  wait = SecondsWait{Time::Now() + static_cast<double>(w.seconds), false};
  waitFrame = Time::FrameCount();
  return {};
}

Awaiter RoutinePromise::await_transform(WaitSecondsRealtime w) {
  wait = SecondsWait{Time::Realtime() + static_cast<double>(w.seconds), true};
  waitFrame = Time::FrameCount();
  return {};
}

Awaiter RoutinePromise::await_transform(NextFrame) {
  wait = FrameWait{};
  waitFrame = Time::FrameCount();
  return {};
}

Awaiter RoutinePromise::await_transform(WaitUntil w) {
  wait = PredicateWait{std::move(w.done)};
  waitFrame = Time::FrameCount();
  return {};
}

Awaiter RoutinePromise::await_transform(WaitWhile w) {
  auto busy = std::move(w.busy);
  wait = PredicateWait{[busy] { return !busy(); }};
  waitFrame = Time::FrameCount();
  return {};
}

Awaiter RoutinePromise::await_transform(Routine&& child) {
  // Ownership moves into the wait; otherwise the temporary Routine's destructor would destroy the
  // frame a second time.
  RoutineHandle h = child.Release();
  if (!h) {
    // An empty Routine leaves nothing to wait for, but the parent still suspends here and goes on
    // at the next Tick.
    wait = std::monostate{};
    return {};
  }
  wait = ChildWait{h};
  waitFrame = Time::FrameCount();
  return {};
}

namespace {

// Is the wait of this frame over? Waits never end in the frame they began.
bool WaitOver(RoutinePromise& p) {
  // Comes before the frame check, so a fresh child, which has no wait yet, can start in the frame
  // it was awaited.
  if (std::holds_alternative<std::monostate>(p.wait)) return true;
  // Even WaitSeconds{0} begun in frame 10 ends in frame 11 at the earliest.
  if (Time::FrameCount() <= p.waitFrame) return false;
  if (auto* s = std::get_if<SecondsWait>(&p.wait)) {
    double now = s->realtime ? Time::Realtime() : Time::Now();
    return now >= s->until;
  }
  if (std::holds_alternative<FrameWait>(p.wait)) return true;
  if (auto* pw = std::get_if<PredicateWait>(&p.wait)) return pw->ready();
  return false;
}

void DestroyChain(RoutineHandle h) {
  while (h) {
    RoutineHandle child;
    if (auto* c = std::get_if<ChildWait>(&h.promise().wait)) {
      // Read before destroy, because the promise holding the child's handle lives inside the
      // frame.
      child = RoutineHandle::from_address(c->child.address());
    }
    h.destroy();
    h = child;
  }
}

}  // namespace

}  // namespace detail

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) detail::DestroyChain(handle_);
    handle_ = std::exchange(o.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) detail::DestroyChain(handle_);
}

RoutineRunner::~RoutineRunner() {
  for (auto& e : entries_) detail::DestroyChain(e->root);
}

// Resumes the innermost routine of the chain whose wait is over. A routine that awaits a
// fresh child runs the child at once; a finished child hands control back to its parent.
bool RoutineRunner::Step(Entry& e) {
  using namespace detail;
  for (;;) {
    RoutineHandle h = e.root;
    while (auto* c = std::get_if<ChildWait>(&h.promise().wait)) {
      RoutineHandle child = RoutineHandle::from_address(c->child.address());
      if (child.done()) {
        child.destroy();
        // With the wait cleared, the parent counts as ready and resumes within this same Step.
        h.promise().wait = std::monostate{};
        break;
      }
      h = child;
    }
    if (!WaitOver(h.promise())) return true;
    h.promise().wait = std::monostate{};
    h.resume();
    if (h.done()) {
      if (h == e.root) return false;
      // A child has finished: the next pass destroys it and continues its parent.
      continue;
    }
    if (!std::holds_alternative<ChildWait>(h.promise().wait)) return true;
  }
}

RoutineRunner::Id RoutineRunner::Start(Routine routine) {
  auto handle = routine.Release();
  // 0 means nothing was started; real ids begin at 1.
  if (!handle) return 0;
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->root = handle;
  Id id = entry->id;
  // The first stretch runs at once, up to the first wait.
  ++ticking_;
  // The raised ticking_ stops a Stop call made inside this stretch from running a Tick of its own.
  bool alive = Step(*entry);
  --ticking_;
  if (!alive) {
    detail::DestroyChain(handle);
    return id;
  }
  entries_.push_back(std::move(entry));
  return id;
}

void RoutineRunner::Stop(Id id) {
  for (auto& e : entries_) {
    // Only marked, since a routine may stop itself and destroying a coroutine that is not
    // suspended is undefined.
    if (e->id == id) e->stopped = true;
  }
  if (ticking_ == 0) Tick();
}

void RoutineRunner::StopAll() {
  for (auto& e : entries_) e->stopped = true;
  if (ticking_ == 0) Tick();
}

void RoutineRunner::Tick() {
  ++ticking_;
  // Routines started during this walk are appended and wait for the next tick.
  size_t count = entries_.size();
  for (size_t i = 0; i < count && i < entries_.size(); ++i) {
    // Entries sit behind unique_ptr, so this reference survives a Start inside Step that grows the
    // vector.
    Entry& e = *entries_[i];
    if (e.stopped) continue;
    if (!Step(e)) e.stopped = true;
  }
  --ticking_;
  // An inner Tick leaves removal to the outer one, whose walk still relies on the indexes.
  if (ticking_ > 0) return;
  for (size_t i = 0; i < entries_.size();) {
    if (entries_[i]->stopped) {
      detail::DestroyChain(entries_[i]->root);
      entries_.erase(entries_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

size_t RoutineRunner::Count() const {
  size_t n = 0;
  for (auto& e : entries_) n += e->stopped ? 0 : 1;
  return n;
}

}  // namespace zx
