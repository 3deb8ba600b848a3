#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <regex>
#include <string>

#include "platform/runtime/crash_line.h"
#include "platform/storage/log.h"
#include "support/test_support.h"

namespace zx {
namespace {

// A sanitizer build has its own crash report and keeps it.
bool SanitizerHandles(int signal) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return current.sa_handler != SIG_DFL;
}

[[noreturn]] void WriteThroughBadPointer() {
  volatile uintptr_t bad = 0x10;
  *reinterpret_cast<volatile int*>(bad) = 1;
  std::abort();  // not reached
}

volatile bool gDeeper = true;

// Runs the stack out: the line must still be written, from a stack of its own.
[[gnu::noinline]] int Recurse(int depth) {
  volatile char frame[256];
  frame[0] = static_cast<char>(depth);
  if (gDeeper) return Recurse(depth + 1) + frame[0];
  return frame[0];
}

[[noreturn]] void OverflowTheStack() {
  Recurse(0);
  std::abort();  // not reached
}

struct CrashCase {
  const char* name;
  int signal;
  void (*crash)();
  const char* line;  // what the log line says after "error: "
};

void PrintTo(const CrashCase& c, std::ostream* os) { *os << c.name; }

class CrashLineTest : public testing::TestWithParam<CrashCase> {};

TEST_P(CrashLineTest, TheProcessDiesOfItsSignalLeavingOneLogLine) {
  const CrashCase& c = GetParam();
  if (SanitizerHandles(c.signal)) GTEST_SKIP() << "the sanitizer reports this signal";
  test::TempDir dir;  // the death test forks: the child writes where the parent reads
  auto crashing = [&] {
    log::SetQuiet(true);
    log::SetFolder(dir.path());
    log::Info("before the crash");
    LogCrashes();
    LogCrashes();  // a second call keeps the same handler
    c.crash();
  };
  EXPECT_EXIT(crashing(), testing::KilledBySignal(c.signal), std::string("zentrax: error: ") + c.line);
  std::string text = test::ReadFile(dir.path() / "zentrax.log");
  std::regex line(std::string(R"(\n\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z \[\d+\] error: )") + c.line + "[^\n]*\n$");
  EXPECT_TRUE(std::regex_search(text, line)) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashLineTest,
    testing::Values(CrashCase{"BadWrite", SIGSEGV, WriteThroughBadPointer,
                              R"(crashed: SIGSEGV \(invalid memory access\) at address 0x10, instruction zx_platform_runtime_tests\+0x[0-9a-f]+)"},
                    CrashCase{"StackOverflow", SIGSEGV, OverflowTheStack,
                              R"(crashed: SIGSEGV \(invalid memory access\) at address 0x[0-9a-f]+, instruction zx_platform_runtime_tests\+0x[0-9a-f]+)"},
                    CrashCase{"Abort", SIGABRT, [] { std::abort(); }, R"(crashed: SIGABRT \(aborted\), instruction 0x[0-9a-f]+)"}),
    [](const testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zx
