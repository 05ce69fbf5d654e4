#pragma once
// Idle libcurl easy handles kept for the next transport that opens to the
// same server. A signed-out connection's handles come back here with their
// live connections, so the next sign-in sends its first request over an open
// socket instead of connecting again; libcurl itself drops a connection that
// idled too long or died. Thread-safe; a handle is used by one transport at a
// time.
#include <curl/curl.h>

#include <string>

namespace zav::rpc {

// A handle for a transport that talks to `server` ("host:port", scheme
// included): preferably one that talked to it before. Null when libcurl has
// no memory.
CURL* AcquireCurlHandle(const std::string& server);

// Gives a handle back (its options reset, its connections kept). Beyond the
// pool's bound the handle is closed.
void ReleaseCurlHandle(CURL* easy, const std::string& server);

} // namespace zav::rpc
