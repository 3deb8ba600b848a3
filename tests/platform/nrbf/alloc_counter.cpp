/*
 * Replaces the global allocation operators so that plain requests add their size to one atomic
 * total, which tests set to zero and read back. Frees subtract nothing, so the total is what was
 * asked for, not what is live.
 */
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> g_allocated{0};

void* Allocate(size_t size) {
  g_allocated.fetch_add(size, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like exhausted memory, so a zero-size request asks
  // for one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace zx::nrbf::test {

void ResetAllocated() { g_allocated.store(0, std::memory_order_relaxed); }
size_t Allocated() { return g_allocated.load(std::memory_order_relaxed); }

}  // namespace zx::nrbf::test
