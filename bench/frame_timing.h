#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace zx::bench {

// CPU time of every thread, the rasteriser's included: the frame's work, whatever the machine's load.
inline double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Runs `frame` once per benchmark iteration and reports the median wall time (median_ms), the
// CPU work per frame over all threads (work_ms) and the frame rate of the median (fps).
template <typename Frame>
void TimeFrames(benchmark::State& state, Frame&& frame) {
  std::vector<double> ms;
  double work0 = ProcessCpuMs();
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    frame();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  if (ms.empty()) return;
  std::nth_element(ms.begin(), ms.begin() + static_cast<long>(ms.size() / 2), ms.end());
  double median = ms[ms.size() / 2];
  state.counters["median_ms"] = median;
  state.counters["work_ms"] = (ProcessCpuMs() - work0) / static_cast<double>(ms.size());
  state.counters["fps"] = 1000.0 / median;
}

}  // namespace zx::bench
