#pragma once

namespace zx {

// A crash (SIGSEGV, SIGBUS, SIGILL, SIGFPE or SIGABRT) leaves one error line on stderr and in
// the log before the process dies as it would have: same signal, same exit status, a core
// where cores are kept. The line names the signal, the faulting address and the instruction,
// in the program as NAME+OFFSET (for addr2line) or as an address in a library. Signals that
// already have a handler (a sanitizer's) are left alone. Safe to call more than once.
void LogCrashes();

}  // namespace zx
