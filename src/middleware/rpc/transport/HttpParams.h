#pragma once
// The parameter block from which an RPC client and its transport are opened.
// The connection object fills one per client from the settings and frees its
// texts again; the field order is the connection object's.
#include "platform/WinTypes.h"

struct RpcProgress;
using RpcProgressCallback = void (*)(RpcProgress*);

struct HttpParams {
  INT port = 0;                 // 0 or less: 443 with HTTPS, else 80
  INT usePathToken = 0;         // prefix the path with a token that encodes the port
  INT connectTimeout = 0;       // seconds; negative = transport default
  INT retryCount = 0;           // further attempts after a failed one
  INT retryDelay = 0;           // seconds between attempts
  INT retryOnTimeout = 0;
  RpcProgressCallback progressCallback = nullptr;
  DWORD callbackContext = 0;
  const char16_t* host = nullptr;
  const char16_t* path = nullptr;
  const char16_t* proxy = nullptr; // one proxy or a list separated by blanks or semicolons
  INT useProxy = 0;
  INT useWpad = 0;
  INT https = 0;
  INT sendTimeout = 0;          // seconds; negative = transport default
  INT receiveTimeout = 0;       // seconds; negative = transport default
  INT retryOnError = 0;
  DWORD maxReplyBytes = 0;      // largest reply body held in memory; 0 = transport default
};
