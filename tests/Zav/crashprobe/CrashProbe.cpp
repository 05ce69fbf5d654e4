// Arms the program's crash handler as Zav does, puts a password and a
// session id into memory and crashes: by a write through null, or with
// "overflow" by running out of stack, with "thread-overflow" on a worker thread.
#include "app/crash/CrashHandler.h"
#include "platform/Sync.h"
#include "platform/WorkerThread.h"

#include <cstring>
#include <memory>

namespace {

volatile char* g_secret = nullptr;
volatile bool g_deepEnough = false; // never set: the stack runs out first

// Recurses until the stack is gone (the frame's buffer keeps it from being folded).
int Deeper(int depth) {
  if (g_deepEnough) return depth;
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  return Deeper(depth + 1) + frame[0];
}

} // namespace

int main(int argc, char** argv) {
  ArmCrashHandler("Uvo-Zavdesk 6.8.2.24");
  static char password[] = "Pa55wort-geheim-4711";
  static char session[] = "sessionid=987654321";
  g_secret = password;
  g_secret = session;
  if (argc > 1 && std::strcmp(argv[1], "overflow") == 0) return Deeper(0);
  if (argc > 1 && std::strcmp(argv[1], "thread-overflow") == 0) {
    std::unique_ptr<zav::WorkerThread> worker = zav::WorkerThread::Start([] { (void)Deeper(0); });
    if (worker) worker->Wait(INFINITE);
    return 4; // not reached
  }
  volatile int* nowhere = nullptr;
  *nowhere = 1;
  return 3; // not reached
}
