#include "middleware/rpc/transport/CurlHandlePool.h"

#include <mutex>
#include <utility>
#include <vector>

namespace zav::rpc {
namespace {

// A connection uses two transports per server (main and research client) and
// a program has few connections: beyond this the idle handles cost more
// sockets than they save.
constexpr std::size_t kMaxIdleHandles = 8;

struct IdleHandle {
  std::string server;
  CURL* easy = nullptr;
};

class CIdleHandles {
 public:
  ~CIdleHandles() {
    for (IdleHandle& idle : m_idle) curl_easy_cleanup(idle.easy);
  }

  CURL* Take(const std::string& server) {
    std::lock_guard lock(m_mutex);
    if (m_idle.empty()) return nullptr;
    // The most recent handle of the same server first; else the oldest of
    // the others, whose connections are the least likely to be wanted again.
    for (auto it = m_idle.rbegin(); it != m_idle.rend(); ++it) {
      if (it->server != server) continue;
      CURL* easy = it->easy;
      m_idle.erase(std::next(it).base());
      return easy;
    }
    CURL* easy = m_idle.front().easy;
    m_idle.erase(m_idle.begin());
    return easy;
  }

  // False when the pool is full: the caller closes the handle.
  bool Put(CURL* easy, const std::string& server) {
    std::lock_guard lock(m_mutex);
    if (m_idle.size() >= kMaxIdleHandles) return false;
    m_idle.push_back(IdleHandle{server, easy});
    return true;
  }

 private:
  std::mutex m_mutex;
  std::vector<IdleHandle> m_idle;
};

CIdleHandles& Idle() {
  static CIdleHandles idle;
  return idle;
}

} // namespace

CURL* AcquireCurlHandle(const std::string& server) {
  if (CURL* easy = Idle().Take(server)) return easy;
  return curl_easy_init();
}

void ReleaseCurlHandle(CURL* easy, const std::string& server) {
  if (!easy) return;
  // Nothing of the last owner's options (callbacks with its pointers,
  // credentials, headers) may reach the next one.
  curl_easy_reset(easy);
  if (!Idle().Put(easy, server)) curl_easy_cleanup(easy);
}

} // namespace zav::rpc
