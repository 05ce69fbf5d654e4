#pragma once
// The application's poller message list: work that middleware threads queue
// for the user-interface thread (connection repairs, received storages).
// Producers add from any thread; the user-interface thread takes one item per
// turn of its event loop, so a burst of events never blocks the loop. Every
// access holds the list lock, waited for at most one second; an item that
// does not get the lock is dropped (and its payload freed) and the producer
// is told.
#include "uikit/AppMessage.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>

struct PollerMsgItem {
  HWND window = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::unique_ptr<zui::Payload> payload; // goes with the posted message
};

class CPollerMessageList {
 public:
  static constexpr std::chrono::milliseconds kLockTimeout{1000};

  bool AddPollerMsgListItem(PollerMsgItem item);
  bool GetPollerMsgListItem(PollerMsgItem& out);
  std::size_t Count() const { return m_count.load(); }

  // While a box that holds back repairs is open nothing is posted.
  void SetPostingSuspended(bool suspended) { m_postingSuspended = suspended; }
  bool PostingSuspended() const { return m_postingSuspended; }

  // One idle turn: posts the first item (when posting is not suspended) and
  // returns the number of items still waiting.
  std::size_t PostOne();

  // The lock itself, so tests can hold it as a slow producer would.
  std::timed_mutex& Lock() { return m_lock; }

 private:
  std::timed_mutex m_lock;
  std::deque<PollerMsgItem> m_items;
  std::atomic<std::size_t> m_count{0};
  std::atomic<bool> m_postingSuspended{false};
};
