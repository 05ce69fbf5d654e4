#pragma once
// Opens a TCP connection for the connection's own socket traffic (the
// software-update download).
#include "platform/WinTypes.h"

enum : LONG {
  kConnectSocketCreateFailed = -1,
  kConnectSocketBindFailed = -2,
  kConnectSocketNameFailed = -3,
  kConnectSocketConnectFailed = -4,
};

// Connects to host (dotted IPv4 or a name, first address used) at port with
// Nagle's algorithm and keep-alive off. Returns 0 and the socket in *socketOut,
// or one of the negative codes above; on failure *systemError (when given)
// receives errno, or the resolver's code for a name that cannot be resolved.
LONG ConnectSocket(const char* host, unsigned short port, int* socketOut, int* systemError = nullptr);
