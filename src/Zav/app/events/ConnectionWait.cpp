/*
 * Polls a connection's state until it is no longer Working or the pauses run out; a null
 * connection, or no application to take one from, ends the wait at once.
 */
#include "app/events/ConnectionWait.h"

#include "app/startup/ZavApp.h"
#include "platform/com/ComError.h"

#include <chrono>
#include <thread>

void WaitWhileConnectionWorking(IZavConnection* connection) {
  if (!connection) return;
  constexpr int kMaxPauses = 100;
  ConnectionState state = NotConnected;
  // Read before the loop, so an idle connection costs no sleep.
  zav::com::Check(connection->get_m_State(&state));
  for (int pause = 0; state == Working && pause < kMaxPauses; ++pause) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    zav::com::Check(connection->get_m_State(&state));
  }
}

void WaitWhileConnectionWorking() {
  const CZavApp* app = theAppPtr();
  WaitWhileConnectionWorking(app ? app->Connection() : nullptr);
}
