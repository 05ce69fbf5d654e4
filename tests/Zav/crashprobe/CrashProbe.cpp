// Arms the program's crash handler as Zav does, puts a password and a
// session id into memory and crashes, for the crash-report test.
#include "app/CrashHandler.h"

#include <cstdlib>

namespace {
volatile char* g_secret = nullptr;
} // namespace

int main() {
  ArmCrashHandler("Uvo-Zavdesk 6.8.2.24");
  static char password[] = "Pa55wort-geheim-4711";
  static char session[] = "sessionid=987654321";
  g_secret = password;
  g_secret = session;
  volatile int* nowhere = nullptr;
  *nowhere = 1;
  return 3; // not reached
}
