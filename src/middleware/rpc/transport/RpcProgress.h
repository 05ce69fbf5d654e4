#pragma once
// The progress record of one RPC request: filled by the client, counted by the
// transport and handed to an optional observer at every step of the request.
#include "middleware/rpc/transport/HttpParams.h"
#include "platform/WinTypes.h"

enum RpcProgressPhase : LONG {
  kRpcPhaseStart = 1,       // before the request
  kRpcPhaseEnd = 2,         // after the request, result set
  kRpcPhaseConnected = 3,   // request line and headers are out
  kRpcPhaseSendBody = 4,    // the body follows
  kRpcPhaseSent = 5,        // after each piece of the body
  kRpcPhaseResponse = 6,    // the response headers are in
  kRpcPhaseReceived = 7,    // after each piece of the answer body
};

struct RpcProgress {
  const char16_t* version = nullptr;
  const char16_t* procedureName = nullptr;
  DWORD procedureNumber = 0;
  LONG phase = 0;
  LONG attempt = 0;  // counted by CHttpTransport::Post
  LONG attempts = 0;
  DWORD bytesSent = 0;
  DWORD bytesToSend = 0;
  DWORD bytesReceived = 0;
  DWORD bytesToReceive = 0;
  BOOL cancelRequest = FALSE; // set by the observer to end the request
  int result = 0;
  DWORD context = 0;
  RpcProgressCallback observer = nullptr;
};
