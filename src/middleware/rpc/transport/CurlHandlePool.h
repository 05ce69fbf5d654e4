#pragma once
// Idle libcurl handles kept for the next transport that opens to the same
// server. A signed-out connection's handles come back here with their live
// connections, so the next sign-in sends its first request over an open
// socket instead of connecting again; libcurl itself drops a connection that
// idled too long or died. Thread-safe; a handle is used by one transport at a
// time.
#include <curl/curl.h>

#include <string>

namespace zav::rpc {

// An easy handle and the multi handle it runs in. The connections live in the
// multi handle's cache, so the two are kept together; running a transfer in a
// multi handle of our own lets another thread wake its wait (a cancel).
struct PooledCurl {
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
};

// Handles for a transport that talks to `server` ("host:port", scheme
// included): preferably ones that talked to it before. Both null when libcurl
// has no memory.
PooledCurl AcquireCurlHandle(const std::string& server);

// Gives handles back (the easy handle's options reset, the connections kept).
// Beyond the pool's bound they are closed.
void ReleaseCurlHandle(PooledCurl handles, const std::string& server);

} // namespace zav::rpc
