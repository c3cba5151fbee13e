// A file that must not outlive an interrupted run: when SIGINT, SIGTERM or
// SIGHUP ends the program while one is named here, it is removed first, and
// the signal then ends the program as it would have, so that the shell
// sees 128 + N and a script running the lister stops as well.
#pragma once

#include <csignal>

namespace p18dis {

// Holds those signals back while it lives, so that a file is never
// created or renamed without being named here at the same time.
class InterruptsHeld {
 public:
  InterruptsHeld();
  ~InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
  sigset_t saved_;
};

// Names `path` as the file to remove; it must stay valid until
// ForgetInterruptCleanup. Signals the program was started to ignore stay ignored.
void RemoveOnInterrupt(const char* path);
void ForgetInterruptCleanup();

}  // namespace p18dis
