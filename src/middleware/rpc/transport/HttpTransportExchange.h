#pragma once
// Private to the transport: libcurl's handle and the state of one running
// request, shared by its callbacks.
#include "middleware/rpc/transport/CurlHandlePool.h"
#include "middleware/rpc/transport/HttpTransport.h"

#include <curl/curl.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char kUserAgent[] = "UvoRpc/1.0";

// Header and environment names compare in ASCII, whatever the program's locale.
inline char AsciiLower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }
// The user agent as the header line libcurl writes from its option.
inline constexpr char kUserAgentLine[] = "User-Agent: UvoRpc/1.0";
static_assert(std::string_view(kUserAgentLine).substr(12) == std::string_view(kUserAgent));

struct CHttpTransport::CurlHandle {
  zav::rpc::PooledCurl handles;
  CURL* easy = nullptr;
  CURLM* multi = nullptr;             // the transfer runs here, so that a cancel can wake its wait
  curl_slist* headers = nullptr;      // the protocol's own header lines
  curl_slist* agentHeaders = nullptr; // the user agent's line, then the same

  std::string server; // scheme, host and port: which idle handle suits it next time
  // The proxy and CA options last set on this handle: a request sets them
  // only when they differ (nothing is known of a handle before its first).
  struct ProxyOptions {
    bool fromEnvironment = false;
    std::string proxy;
    bool credentials = false;
    unsigned credentialsVersion = 0; // which SetProxyCredentials they came from
    // Where no proxy can be in the way, the user agent goes as the first of
    // the header lines, at the place libcurl would write it, and libcurl does
    // not format it anew at each request; a proxy gets it from libcurl's
    // option, as its CONNECT and the lines' order towards it need.
    bool agentInHeaders = false;
    bool operator==(const ProxyOptions&) const = default;
  };
  std::optional<ProxyOptions> proxyApplied;
  std::optional<std::string> caFileApplied;
  explicit CurlHandle(std::string serverKey)
      : handles(zav::rpc::AcquireCurlHandle(serverKey)), easy(handles.easy), multi(handles.multi),
        server(std::move(serverKey)) {}
  CurlHandle(const CurlHandle&) = delete;
  CurlHandle& operator=(const CurlHandle&) = delete;
  ~CurlHandle() {
    // The handles go back with their open connections; the headers were ours.
    zav::rpc::ReleaseCurlHandle(handles, server);
    curl_slist_free_all(headers);
    curl_slist_free_all(agentHeaders);
  }
};

struct CHttpTransport::Exchange {
  using Clock = std::chrono::steady_clock;

  RpcProgress* progress = nullptr;

  // Sending: the chain and where the next byte comes from.
  const RpcSegment* chain = nullptr;
  const RpcSegment* segment = nullptr;
  DWORD segmentOffset = 0;
  // Or the whole body handed to libcurl at once: "sent" is noted once.
  bool inlineBody = false;
  bool inlineSent = false;
  DWORD bodyLength = 0;

  // Receiving: the answer being read (each new status line starts over).
  bool connected = false;
  bool statusSeen = false;
  bool headersComplete = false;
  long status = 0;
  std::optional<unsigned long long> contentLength;
  bool lengthUnusable = false;
  DWORD length = 0;
  DWORD received = 0;
  BYTE* buffer = nullptr;      // the body in the pool, once complete (or as it arrives, when direct)
  std::vector<BYTE> inMemory;  // a larger body for the pool grows here as it arrives
  bool toMemory = false;
  bool direct = false;         // a small body written straight into the pool
  int file = -1;
  const char16_t* fileName = nullptr;
  CHttpBodySink* sink = nullptr;
  DWORD* bytesReceivedOut = nullptr;

  // A status decided by a callback (the step is already recorded).
  int abortStatus = 0;
  // The connection could not be made or the request not sent at all.
  bool sendFailed = false;

  // Time-outs count from the last sign of life; the overall one from the start.
  Clock::time_point started = Clock::now();
  Clock::time_point lastActivity = Clock::now();
  long long lastUl = -1;
  long long lastDl = -1;

  Exchange() = default;
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;
  ~Exchange();
  void Touch() { lastActivity = Clock::now(); }
};
