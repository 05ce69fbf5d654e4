#pragma once
// The poller thread of a connection and its handlers. The thread sleeps on
// the connection's named event and waitable timer, handles one due poll event
// per timer expiry on the poller client, and announces what it learns through
// the connection's operations and the root connection's events.
#include "middleware/connection/Connection.h"

// What one handler works with.
struct PollContext {
  CConnection* connection = nullptr;
  CConnection* root = nullptr;             // whose real user name filters task polls
  IConnectionEventRaiser* events = nullptr; // the root connection's events
  IRecheProcedures* client = nullptr;       // the poller client
  CPollEventList* eventList = nullptr;
  CPollerRun* run = nullptr;                // this thread's stop request and end
  bool report = false;                      // report failures (the last success is too old)
  bool handshake = false;                   // set by a handler that delivered to the user interface
};

// One run on the calling thread; a context that lacks one of its parts is
// reported and runs nothing.
DWORD PollerLoop(PollContext context);
// The poller thread's work: the runs its host hands it, one after the other,
// until the host retires it.
DWORD PollerHostLoop(CConnection* connection, CPollerHost* host);
void ReportPollerError(CConnection* connection, UINT stringId);

bool PollCheck(PollContext& context);
bool PollRecherchen(PollContext& context);
bool PollAlarm(PollContext& context);
bool PollCluster(PollContext& context, const CPollEvent& event);
bool PollUserValues(PollContext& context);
bool PollZorbTasks(PollContext& context);
