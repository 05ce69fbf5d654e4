#pragma once
// What stops the mail transfers of a connection from another thread: a flag
// the transfers' progress callbacks read, and the sockets they have open,
// shut down at once so that a transfer blocked on a silent server (its
// answer after the data, its reply to QUIT) returns at once instead of after
// the server's time-out. The sockets are only shut down, never closed here:
// their transfer closes them, after taking them out of the table.
#include "utility/CurlApi.h"

#include <atomic>
#include <mutex>
#include <set>

class CTransferCancel {
 public:
  void Cancel();
  void Reset() { m_cancelled = false; }
  bool IsCancelled() const { return m_cancelled; }

  // Opens the transfer's sockets through this table and lets Cancel stop it
  // (sets the library's callbacks on the handle).
  void Watch(CURL* curl);

 private:
  static curl_socket_t OpenSocket(void* self, curlsocktype purpose, curl_sockaddr* address);
  static int CloseSocket(void* self, curl_socket_t socket);
  static int Progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

  std::atomic<bool> m_cancelled{false};
  std::mutex m_lock;
  std::set<curl_socket_t> m_sockets;
};
