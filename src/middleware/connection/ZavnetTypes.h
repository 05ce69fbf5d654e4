#pragma once
// Enumerations the middleware's interfaces share with the main program.
#include "platform/WinTypes.h"

enum ConnectionState : LONG { NotConnected = 0, Connected = 1, Working = 2, Password = 3 };

enum ErrorLevel : LONG {
  None = 0,
  ShowUser = 1,
  Ask = 2,
  StopOp = 3,
  Restart = 4,
  Limit = 5,
  FrequencyLimit = 6,
  Fatal = 7,
  Abort = 8,
};

enum ConnectionTyp : LONG { CTZav = 0, CTNevo = 1 };

enum NewTrefferTyp : LONG { NTTNachlader = 0, NTTAlarm = 1, NTTInbox = 2 };

enum PollingEventType : LONG {
  PollingEventCheck = 0,
  PollingEventRecherche = 1,
  PollingEventAlarm = 2,
  PollingEventCluster = 3,
  PollingEventUserWerteListe = 4,
  PollingEventZorbTasks = 5,
};

// The numbers by which callers name the clients of a connection in trace and
// error lines.
enum RpcClientKind : LONG {
  RpcClientLogin = 0,
  RpcClientGlobals = 1,
  RpcClientRecherche = 2,    // research client 0
  RpcClientPoller = 3,       // research client 4
  RpcClientParallel = 4,     // research client 5
  RpcClientCancel = 5,       // research client 6
  RpcClientZorbList = 6,     // research client 3
  RpcClientBlocks = 7,       // research client 1
  RpcClientNotes = 8,        // research client 2
  RpcClientMove = 9,         // research client 7
};
