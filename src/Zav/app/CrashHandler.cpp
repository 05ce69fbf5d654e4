#include "app/CrashHandler.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>

namespace {

// The handler may only use what is safe in a signal handler: a fixed buffer
// filled before any crash, and write().
char g_title[128] = "Application";

void OnFatalSignal(int signal) {
  const char* name = signal == SIGSEGV ? "SIGSEGV"
                     : signal == SIGBUS ? "SIGBUS"
                     : signal == SIGFPE ? "SIGFPE"
                     : signal == SIGILL ? "SIGILL"
                                        : "SIGABRT";
  const char* parts[] = {g_title, ": fatal signal ", name, "\n"};
  for (const char* part : parts) (void)::write(STDERR_FILENO, part, std::strlen(part));
  ::raise(signal); // the handler was reset: the default action ends the process
}

} // namespace

void ArmCrashHandler(const char* title) {
#if defined(__SANITIZE_ADDRESS__)
  (void)title; // the sanitizer's own report is worth more
  return;
#endif
  if (title && *title) {
    std::strncpy(g_title, title, sizeof g_title - 1);
    g_title[sizeof g_title - 1] = '\0';
  }
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(signal, &action, nullptr);
}
