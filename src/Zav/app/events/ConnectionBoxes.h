#pragma once
// The boxes of the connection's events (its errors, the repair question and
// what the repair shows, a lost connection, the server's popup text), one at
// a time. A box's own event loop delivers the next event while the box is
// open; that event's box waits until the open one has closed, and then runs
// through its usual checks again, so one that belongs to a session ended
// meanwhile is dropped there. An event that is already waiting, or whose
// box is the one open, is not held a second time. User-interface thread only.
#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <utility>

class CConnectionBoxes {
 public:
  using Event = std::function<void()>;
  // Hands a held event back to run it once its turn comes (queued on the
  // user-interface thread, never run inside the call that released it).
  using Poster = std::function<void(Event)>;

  explicit CConnectionBoxes(Poster post) : m_post(std::move(post)) {}
  CConnectionBoxes(const CConnectionBoxes&) = delete;
  CConnectionBoxes& operator=(const CConnectionBoxes&) = delete;

  // While a box is open the event waits (true); the caller shows nothing
  // then. An event of the same key that waits already, or that is open,
  // makes this one go.
  // False: no box is open, and the caller shows its box now, in a Scope.
  bool Hold(const std::string& key, Event event);
  // The box shown now in a Scope, or held and shown so once its turn comes.
  void Show(const std::string& key, Event box);

  // A box shown: while a scope lives, events wait; when the last one ends
  // the waiting events are handed to the poster, in the order they came.
  // key (when given) names the event the box shows.
  class [[nodiscard]] Scope {
   public:
    explicit Scope(CConnectionBoxes& boxes, std::string key = {}) : m_boxes(&boxes), m_key(std::move(key)) {
      ++m_boxes->m_open;
      if (!m_key.empty()) m_boxes->m_openKeys.push_back(m_key);
    }
    ~Scope() {
      if (m_boxes) m_boxes->Close(m_key);
    }
    Scope(Scope&& other) noexcept : m_boxes(std::exchange(other.m_boxes, nullptr)), m_key(std::move(other.m_key)) {}
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    Scope& operator=(Scope&&) = delete;

   private:
    CConnectionBoxes* m_boxes;
    std::string m_key;
  };
  Scope Open(std::string key = {}) { return Scope(*this, std::move(key)); }

  bool BoxOpen() const { return m_open > 0; }
  std::size_t Waiting() const { return m_held.size(); }

 private:
  void Close(const std::string& key);

  struct Held {
    std::string key;
    Event event;
  };
  Poster m_post;
  int m_open = 0;
  std::deque<std::string> m_openKeys;
  std::deque<Held> m_held;
};
