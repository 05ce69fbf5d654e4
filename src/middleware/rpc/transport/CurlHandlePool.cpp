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
  PooledCurl handles;
};

void CleanUp(PooledCurl handles) {
  if (handles.multi) curl_multi_cleanup(handles.multi); // closes its connections
  if (handles.easy) curl_easy_cleanup(handles.easy);
}

class CIdleHandles {
 public:
  ~CIdleHandles() {
    for (IdleHandle& idle : m_idle) CleanUp(idle.handles);
  }

  PooledCurl Take(const std::string& server) {
    std::lock_guard lock(m_mutex);
    if (m_idle.empty()) return {};
    // The most recent handle of the same server first; else the oldest of
    // the others, whose connections are the least likely to be wanted again.
    for (auto it = m_idle.rbegin(); it != m_idle.rend(); ++it) {
      if (it->server != server) continue;
      const PooledCurl handles = it->handles;
      m_idle.erase(std::next(it).base());
      return handles;
    }
    const PooledCurl handles = m_idle.front().handles;
    m_idle.erase(m_idle.begin());
    return handles;
  }

  // False when the pool is full: the caller closes the handle.
  bool Put(PooledCurl handles, const std::string& server) {
    std::lock_guard lock(m_mutex);
    if (m_idle.size() >= kMaxIdleHandles) return false;
    m_idle.push_back(IdleHandle{server, handles});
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

PooledCurl AcquireCurlHandle(const std::string& server) {
  if (const PooledCurl idle = Idle().Take(server); idle.easy) return idle;
  PooledCurl fresh{curl_easy_init(), curl_multi_init()};
  if (!fresh.easy || !fresh.multi) {
    CleanUp(fresh);
    return {};
  }
  return fresh;
}

void ReleaseCurlHandle(PooledCurl handles, const std::string& server) {
  if (!handles.easy) return;
  // Nothing of the last owner's options (callbacks with its pointers,
  // credentials, headers) may reach the next one.
  curl_easy_reset(handles.easy);
  if (!Idle().Put(handles, server)) CleanUp(handles);
}

} // namespace zav::rpc
