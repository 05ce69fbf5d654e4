#include "server/store/NewsFeed.h"

#include "server/store/CorpusGenerator.h"
#include "server/store/DocumentImport.h"
#include "server/store/NewsStore.h"

#include <chrono>
#include <vector>

namespace zav::server {

CNewsFeed::CNewsFeed(CNewsStore& store, FeedOptions options, Clock now)
    : m_store(store), m_options(std::move(options)), m_now(std::move(now)), m_base(store.Count()) {
  if (m_options.from.empty()) return;
  m_fromFile = true;
  for (NewsDocument& d : ReadImportFile(m_options.from, ImportDefaults{})) m_imported.push_back(std::move(d));
}

CNewsFeed::~CNewsFeed() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void CNewsFeed::Start() {
  if (m_options.count <= 0 || m_options.minutes <= 0 || m_thread.joinable()) return;
  m_thread = std::thread([this] { Run(); });
}

std::int64_t CNewsFeed::Added() const {
  std::lock_guard lock(m_mutex);
  return m_added;
}

// The next message: the import file's next one, or one more of the corpus,
// numbered by the store after its last and timed now.
NewsDocument CNewsFeed::Next() {
  if (m_fromFile) {
    NewsDocument d = std::move(m_imported.front());
    m_imported.pop_front();
    d.number = 0;
    return d;
  }
  CorpusOptions corpus;
  NewsDocument d = GenerateMessage(corpus, m_base + m_added);
  d.number = 0;
  d.timestamp = m_now();
  return d;
}

std::int64_t CNewsFeed::AddNow(std::int64_t n) {
  std::lock_guard lock(m_mutex);
  std::vector<NewsDocument> batch;
  for (std::int64_t i = 0; i < n && (!m_fromFile || !m_imported.empty()); ++i) {
    batch.push_back(Next());
    ++m_added;
  }
  if (!batch.empty()) m_store.Insert(batch);
  return static_cast<std::int64_t>(batch.size());
}

void CNewsFeed::Run() {
  // One message at a time, the period's share apart.
  const auto every = std::chrono::milliseconds(m_options.minutes * 60 * 1000 / m_options.count);
  std::unique_lock lock(m_mutex);
  while (!m_wake.wait_for(lock, every, [this] { return m_stop; })) {
    if (m_fromFile && m_imported.empty()) return;
    lock.unlock();
    try {
      AddNow(1);
    } catch (const std::exception&) {
      // A message the store refuses is left out; the feed goes on.
    }
    lock.lock();
  }
}

} // namespace zav::server
