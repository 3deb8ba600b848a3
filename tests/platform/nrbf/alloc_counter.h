#pragma once

#include <cstddef>

namespace zx::nrbf::test {

// This test binary replaces the global operator new to count what is asked of it, so tests
// can bound what a call allocates in total.
void ResetAllocated();
size_t Allocated();

}  // namespace zx::nrbf::test
