#pragma once
// Messages that arrive while the server runs: generated ones (the corpus
// continued, timed now) or the messages of an import file in their order,
// added `count` every `minutes` minutes, spread evenly, or all at once when
// asked (the test hook). The running searches of the sessions see them as
// new hits when the clients poll.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "server/store/NewsDocument.h"

namespace zav::server {

class CNewsStore;

struct FeedOptions {
  std::int64_t count = 0; // messages a period; 0: no feed of its own
  std::int64_t minutes = 1;
  std::string from;       // an import file whose messages are fed, in order; "": generated ones
};

class CNewsFeed {
 public:
  using Clock = std::function<std::int64_t()>;
  // Reads the import file at once (throws ImportError naming it).
  CNewsFeed(CNewsStore& store, FeedOptions options, Clock now);
  ~CNewsFeed();
  CNewsFeed(const CNewsFeed&) = delete;
  CNewsFeed& operator=(const CNewsFeed&) = delete;

  // Starts adding messages over time (nothing when the options name none).
  void Start();
  // Adds up to n messages now; how many were added (fewer when an import file ran out).
  std::int64_t AddNow(std::int64_t n);
  std::int64_t Added() const;

 private:
  NewsDocument Next();
  void Run();

  CNewsStore& m_store;
  const FeedOptions m_options;
  Clock m_now;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stop = false;
  std::deque<NewsDocument> m_imported;
  bool m_fromFile = false;
  std::int64_t m_base = 0;  // generated messages continue the store's corpus after these
  std::int64_t m_added = 0;
  std::thread m_thread;
};

} // namespace zav::server
