/*
 * One holder at a time owns the gate, with the state under m_mutex; a leaving writer passes
 * ownership directly to the front waiter, so m_held stays true throughout and a newcomer has to
 * queue.
 */
#include "server/store/WriteGate.h"

#include <algorithm>

namespace zav::server {

CWriteGate::Turn& CWriteGate::Turn::operator=(Turn&& other) noexcept {
  if (this != &other) {
    Leave();
    m_gate = other.m_gate;
    other.m_gate = nullptr;
  }
  return *this;
}

void CWriteGate::Turn::Leave() {
  if (m_gate) m_gate->Leave();
  m_gate = nullptr;
}

CWriteGate::Turn CWriteGate::Enter() {
  const std::thread::id me = std::this_thread::get_id();
  std::unique_lock lock(m_mutex);
  if (m_held && m_owner == me) {
    ++m_depth;
    return Turn(this);
  }
  if (!m_held && m_queue.empty()) {
    m_held = true;
    m_owner = me;
    m_depth = 1;
    return Turn(this);
  }
  Waiter waiter{me};
  m_queue.push_back(&waiter);
  if (!m_granted.wait_for(lock, m_limit, [&] { return waiter.granted; })) {
    // An ungranted waiter is still queued. It lives on this stack, so its pointer must go before
    // the return.
    m_queue.erase(std::ranges::find(m_queue, &waiter));
    return Turn();
  }
  return Turn(this);
}

void CWriteGate::Leave() {
  std::lock_guard lock(m_mutex);
  // Entering twice makes the depth 2: the first Leave brings it to 1 and the gate stays held.
  if (--m_depth > 0) return;
  if (m_queue.empty()) {
    m_held = false;
    m_owner = {};
    return;
  }
  // Handed straight to the first in line: the writer leaving cannot come
  // back in before it.
  Waiter* next = m_queue.front();
  m_queue.pop_front();
  next->granted = true;
  m_owner = next->thread;
  m_depth = 1;
  m_granted.notify_all();
}

std::size_t CWriteGate::Waiting() {
  std::lock_guard lock(m_mutex);
  return m_queue.size();
}

} // namespace zav::server
