/*
 * Keeps one path in an atomic pointer, which a signal handler unlinks before the signal ends the
 * program. Callers store or clear that pointer while an InterruptsHeld blocks the same signals, so
 * none arrives between a change on disk and the matching change here.
 */
#include "cli/interrupt_cleanup.h"

#include <unistd.h>

#include <atomic>

namespace p18dis {
namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<const char*> doomed{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free, "read from a signal handler");

extern "C" void RemoveAndEnd(int signal) {
  if (const char* path = doomed.load()) ::unlink(path);
  // The handler was reset on entry; the signal, held until it returns, ends the program.
  ::raise(signal);
}

sigset_t InterruptSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kInterrupts) sigaddset(&set, signal);
  return set;
}

void InstallHandlers() {
  struct sigaction action {};
  action.sa_handler = RemoveAndEnd;
  // Blocks the other two signals while the handler runs, so a second one cannot cut off the
  // unlink.
  action.sa_mask = InterruptSet();
  action.sa_flags = SA_RESETHAND;
  for (const int signal : kInterrupts) {
    struct sigaction current {};
    ::sigaction(signal, nullptr, &current);
    if (current.sa_handler != SIG_IGN) ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace

InterruptsHeld::InterruptsHeld() {
  const sigset_t interrupts = InterruptSet();
  ::sigprocmask(SIG_BLOCK, &interrupts, &saved_);
}

// Restores the earlier mask instead of unblocking, so an enclosing holder keeps its signals
// blocked.
InterruptsHeld::~InterruptsHeld() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }

void RemoveOnInterrupt(const char* path) {
  static const bool installed = (InstallHandlers(), true);
  static_cast<void>(installed);
  doomed.store(path);
}

void ForgetInterruptCleanup() { doomed.store(nullptr); }

}  // namespace p18dis
