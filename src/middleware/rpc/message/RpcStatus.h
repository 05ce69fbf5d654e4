#pragma once
// Status codes of the RPC run time: 0 success, a positive code raised by the client,
// or the server's status negated. One text table serves both directions.
#include "platform/WinTypes.h"

enum RpcStatusCode : int {
  RPC_OK = 0,
  RPC_ERR_ACCEPT = 1,
  RPC_ERR_APP_VERSION = 2,
  RPC_ERR_RPC_VERSION = 3,
  RPC_ERR_BIND = 4,
  RPC_ERR_ILLEGAL_BLOB = 5,
  RPC_ERR_CGI_ENVIRONMENT = 6,
  RPC_ERR_CHARSET = 7,
  RPC_ERR_CONNECT = 8,
  RPC_ERR_EOF = 9,
  RPC_ERR_RESOLVE = 10,
  RPC_ERR_HTTP_PROTOCOL = 11,
  RPC_ERR_INIFILE = 12,
  RPC_ERR_NOT_INITIALIZED = 13,
  RPC_ERR_LISTEN = 14,
  RPC_ERR_NO_MEMORY = 15,
  RPC_ERR_SSL_NOT_SUPPORTED = 16,
  RPC_ERR_NULL_OUTPUT = 17,
  RPC_ERR_ILLEGAL_VALUE = 18,
  RPC_ERR_REMOTE_ADDRESS = 19,
  RPC_ERR_PROCEDURE_NUMBER = 20,
  RPC_ERR_PTHREAD = 21,
  RPC_ERR_RECEIVE = 22,
  RPC_ERR_WAIT = 23,
  RPC_ERR_SEND = 24,
  RPC_ERR_SOCKET = 25,
  RPC_ERR_LOCAL_ADDRESS = 26,
  RPC_ERR_SOCKET_OPTIONS = 27,
  RPC_ERR_TIMEOUT = 28,
  RPC_ERR_TIMEOUT_CONNECT = 29,
  RPC_ERR_TIMEOUT_RECEIVE = 30,
  RPC_ERR_TIMEOUT_REQUEST = 31,
  RPC_ERR_TIMEOUT_SEND = 32,
  RPC_ERR_PARSE = 33,
  RPC_ERR_UTF16 = 34,
  RPC_ERR_UTF8 = 35,
  RPC_ERR_WINHTTP = 36,
  RPC_ERR_WINSOCK = 37,
  RPC_ERR_LOCKED = 38,
  RPC_ERR_CANCELED = 39,
  RPC_ERR_CHECKSUM = 40,
  RPC_ERR_REFUSED = 41,
  RPC_ERR_RESET = 42,
  RPC_DONE = 43, // not a failure: "no value follows" from the pointer tables
  RPC_ERR_SSL = 44,
  RPC_ERR_RETURN_CODE = 45,
  RPC_ERR_NOT_IMPLEMENTED = 46,
};

// Number of entries of the status table (codes 0..46).
inline constexpr int kRpcStatusCount = 47;

// Text of a status: statuses of 0 or less (0 and the server's, negated) keep their
// "SERVER: " prefix, positive (client-side) ones lose it. Never null.
const char16_t* RpcErrorText(int status);

// Symbolic name of an operating-system / HTTP-library error code the transport keeps
// beside its status. Never null.
const char16_t* WinHttpErrorName(DWORD code);
