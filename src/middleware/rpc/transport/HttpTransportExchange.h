#pragma once
// Private to the transport: libcurl's handle and the state of one running
// request, shared by its callbacks.
#include "middleware/rpc/transport/CurlHandlePool.h"
#include "middleware/rpc/transport/HttpTransport.h"

#include <curl/curl.h>

#include <chrono>
#include <optional>
#include <vector>

struct CHttpTransport::CurlHandle {
  zav::rpc::PooledCurl handles;
  CURL* easy = nullptr;
  CURLM* multi = nullptr; // the transfer runs here, so that a cancel can wake its wait
  curl_slist* headers = nullptr;
  std::string server; // scheme, host and port: which idle handle suits it next time
  explicit CurlHandle(std::string serverKey)
      : handles(zav::rpc::AcquireCurlHandle(serverKey)), easy(handles.easy), multi(handles.multi),
        server(std::move(serverKey)) {}
  CurlHandle(const CurlHandle&) = delete;
  CurlHandle& operator=(const CurlHandle&) = delete;
  ~CurlHandle() {
    // The handles go back with their open connections; the headers were ours.
    zav::rpc::ReleaseCurlHandle(handles, server);
    curl_slist_free_all(headers);
  }
};

struct CHttpTransport::Exchange {
  using Clock = std::chrono::steady_clock;

  CHttpTransport* self = nullptr;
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
  BYTE* buffer = nullptr;      // the body in the pool, once complete
  std::vector<BYTE> inMemory;  // a body for the pool grows here as it arrives
  bool toMemory = false;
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
