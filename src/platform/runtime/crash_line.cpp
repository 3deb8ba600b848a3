#include "platform/runtime/crash_line.h"

#include <dlfcn.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/storage/log.h"

extern "C" char _end[];  // the end of the program's own image, set by the linker

namespace zx {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Where the program itself lies, taken once at install: the handler may not ask the loader.
uintptr_t gImageStart = 0;
uintptr_t gImageEnd = 0;
char gImageName[64] = "program";

// A stack of its own, so a stack overflow can still be reported.
alignas(16) char gAltStack[64 * 1024];

struct Text {
  char text[384];
  size_t size = 0;
  void Add(std::string_view part) {
    for (char c : part) {
      if (size < sizeof text) text[size++] = c;
    }
  }
  void AddHex(uintptr_t value) {
    char digits[16];
    int n = 0;
    do {
      digits[n++] = "0123456789abcdef"[value & 15];
      value >>= 4;
    } while (value > 0);
    Add("0x");
    while (n > 0) Add(std::string_view(&digits[--n], 1));
  }
  void AddDecimal(uint64_t value) {
    char digits[20];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value > 0);
    while (n > 0) Add(std::string_view(&digits[--n], 1));
  }
  void AddPlace(uintptr_t address) {
    if (address >= gImageStart && address < gImageEnd) {
      Add(gImageName);
      Add("+");
      AddHex(address - gImageStart);
    } else {
      AddHex(address);
    }
  }
  std::string_view View() const { return {text, size}; }
};

const char* Describe(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGBUS: return "SIGBUS (bad memory access)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGFPE: return "SIGFPE (arithmetic fault)";
    default: return "SIGABRT (aborted)";
  }
}

uintptr_t InstructionOf(const void* context) {
  const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#else
  (void)uc;
  return 0;
#endif
}

void OnCrash(int signal, siginfo_t* info, void* context) {
  Text line;
  line.Add("crashed: ");
  line.Add(Describe(signal));
  // A fault the processor raised has an address; an abort or a kill has none.
  bool fault = info->si_code > 0 && signal != SIGABRT;
  if (fault) {
    line.Add(" at address ");
    line.AddHex(reinterpret_cast<uintptr_t>(info->si_addr));
  } else if (info->si_pid > 0 && info->si_pid != getpid()) {
    line.Add(" sent by process ");
    line.AddDecimal(static_cast<uint64_t>(info->si_pid));
  }
  if (uintptr_t pc = InstructionOf(context)) {
    line.Add(", instruction ");
    line.AddPlace(pc);
  }
  log::ErrorFromSignal(line.View());
  // Die of the same signal: a fault strikes again on return, anything else is sent again and
  // arrives once the handler returns.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(signal, &plain, nullptr);
  if (!fault) raise(signal);
}

void FindImage() {
  Dl_info where{};
  if (dladdr(reinterpret_cast<void*>(&OnCrash), &where) == 0) return;
  gImageStart = reinterpret_cast<uintptr_t>(where.dli_fbase);
  gImageEnd = reinterpret_cast<uintptr_t>(_end);
  std::string_view path = where.dli_fname ? where.dli_fname : "";
  std::string_view name = path.substr(path.rfind('/') + 1);
  if (name.empty()) return;
  size_t n = std::min(name.size(), sizeof gImageName - 1);
  name.copy(gImageName, n);
  gImageName[n] = '\0';
}

}  // namespace

void LogCrashes() {
  FindImage();
  // A sanitizer may have set a stack of its own for its handlers: keep it.
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
    stack_t alt{};
    alt.ss_sp = gAltStack;
    alt.ss_size = sizeof gAltStack;
    sigaltstack(&alt, nullptr);
  }
  for (int signal : kSignals) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0) continue;
    bool ours = (current.sa_flags & SA_SIGINFO) && current.sa_sigaction == OnCrash;
    if (!ours && current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_sigaction = OnCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace zx
