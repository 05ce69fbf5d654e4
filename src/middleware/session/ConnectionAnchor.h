#pragma once
// A hold on the connection object for the objects it makes that may outlive
// it (a monitoring connection the program still holds after it released the
// connection): they keep the anchor, not the connection, and take a counted
// reference for each use. From the start of the connection's end no hold is
// granted any more, and the objects that asked are told once, before the
// connection's members go.
#include "platform/com/Com.h"

#include <mutex>
#include <vector>

class CZavConnection;

// An object that wants to hear of its connection's end before it comes.
class IConnectionAnchorWatcher {
 public:
  // A counted reference to the watcher itself for the notice, unless it is
  // already on its way out (then null: it ends without being told).
  virtual IUnknown* HoldWatcherIfAlive() = 0;
  // The connection ends: nothing may be asked of it from here on.
  virtual void ConnectionEnds() = 0;

 protected:
  ~IConnectionAnchorWatcher() = default;
};

class CConnectionAnchor {
 public:
  explicit CConnectionAnchor(CZavConnection* connection) : m_Connection(connection) {}
  CConnectionAnchor(const CConnectionAnchor&) = delete;
  CConnectionAnchor& operator=(const CConnectionAnchor&) = delete;

  // A counted use of the connection; empty once its end began.
  class Hold {
   public:
    Hold() = default;
    CZavConnection* operator->() const { return m_Connection; }
    CZavConnection& operator*() const { return *m_Connection; }
    explicit operator bool() const { return m_Connection != nullptr; }
    CZavConnection* get() const { return m_Connection; }

   private:
    friend class CConnectionAnchor;
    CComPtr<IUnknown> m_Reference;
    CZavConnection* m_Connection = nullptr;
  };
  Hold Take();

  void Watch(IConnectionAnchorWatcher* watcher);
  void Unwatch(IConnectionAnchorWatcher* watcher);
  // The connection's end begins: no more holds, and every watcher still
  // alive is told (outside the anchor's lock).
  void Clear();

 private:
  std::mutex m_Mutex;
  CZavConnection* m_Connection;
  std::vector<IConnectionAnchorWatcher*> m_Watchers;
};
