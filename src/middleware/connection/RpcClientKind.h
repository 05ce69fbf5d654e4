#pragma once
// The numbers by which the middleware names the clients of a connection in
// trace and error lines.
#include "platform/WinTypes.h"

enum RpcClientKind : LONG {
  RpcClientLogin = 0,
  RpcClientGlobals = 1,
  RpcClientRecherche = 2,    // research client 0
  RpcClientPoller = 3,       // research client 4
  RpcClientParallel = 4,     // research client 5
  RpcClientCancel = 5,       // research client 6
  RpcClientZorbList = 6,     // research client 3
  RpcClientTexts = 7,        // research client 1: message texts
  RpcClientNotes = 8,        // research client 2
  RpcClientMove = 9,         // research client 7
};
