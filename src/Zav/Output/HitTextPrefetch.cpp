/*
 * Fetches hit texts on a worker thread and hands them over in order through a shared State. The
 * worker may run only a set number of texts ahead of the last one taken; Take frees a place and
 * wakes it. The destructor does not join: it sets stop and leaves the thread to CAbandonedWorkers.
 * The State is held by shared_ptr, so such a worker can outlive its CHitTextPrefetch.
 */
#include "Output/HitTextPrefetch.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

// hits, meta, ahead and the size of texts are fixed before the thread starts and are read without
// the lock. The contents of texts, taken, stop and done are touched only under it.
struct CHitTextPrefetch::State {
  std::vector<std::shared_ptr<IOutputHit>> hits;
  bool meta = false;
  std::size_t ahead = 1;
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::optional<CString>> texts;
  std::size_t taken = 0;
  bool stop = false;
  bool done = false;
};

namespace {

// Workers of runs that ended while a text was on its way. They finish on
// their own; the ones that did are joined when the next one is left here,
// the rest when the program ends.
class CAbandonedWorkers {
 public:
  ~CAbandonedWorkers() { JoinAll(); }
  void Leave(std::thread worker, std::function<bool()> finished) {
    std::lock_guard lock(m_lock);
    for (auto it = m_workers.begin(); it != m_workers.end();) {
      if (it->second()) {
        it->first.join();
        it = m_workers.erase(it);
      } else {
        ++it;
      }
    }
    m_workers.emplace_back(std::move(worker), std::move(finished));
  }
  void JoinAll() {
    // The list is swapped out so that the joins, which may take long, do not hold m_lock.
    std::vector<std::pair<std::thread, std::function<bool()>>> workers;
    {
      std::lock_guard lock(m_lock);
      workers.swap(m_workers);
    }
    for (auto& worker : workers) worker.first.join();
  }

 private:
  std::mutex m_lock;
  std::vector<std::pair<std::thread, std::function<bool()>>> m_workers;
};

CAbandonedWorkers& AbandonedWorkers() {
  static CAbandonedWorkers workers;
  return workers;
}

} // namespace

CHitTextPrefetch::CHitTextPrefetch(std::vector<std::shared_ptr<IOutputHit>> hits, bool meta, std::size_t ahead)
    : m_state(std::make_shared<State>()) {
  // The size has to be read before the next line moves hits away.
  m_state->texts.resize(hits.size());
  m_state->hits = std::move(hits);
  m_state->meta = meta;
  m_state->ahead = std::max<std::size_t>(1, ahead);
  AbandonedWorkers(); // made before the first worker, so it is destroyed after the last
  m_worker = std::thread([state = m_state] { Run(state); });
}

CHitTextPrefetch::~CHitTextPrefetch() {
  {
    std::lock_guard lock(m_state->lock);
    m_state->stop = true;
  }
  m_state->changed.notify_all();
  AbandonedWorkers().Leave(std::move(m_worker), [state = m_state] {
    std::lock_guard lock(state->lock);
    return state->done;
  });
}

void CHitTextPrefetch::WaitForAbandoned() { AbandonedWorkers().JoinAll(); }

void CHitTextPrefetch::Run(const std::shared_ptr<State>& state) {
  for (std::size_t i = 0; i < state->hits.size(); ++i) {
    {
      std::unique_lock lock(state->lock);
      // With ahead 8 and nothing taken, texts 0 to 7 are fetched; text 8 waits until Take(0) has
      // set taken to 1.
      state->changed.wait(lock, [&] { return state->stop || i < state->taken + state->ahead; });
      if (state->stop) break;
    }
    // Fetched without the lock, so that Take can go on asking for Cancel meanwhile.
    CString text = state->hits[i] ? state->hits[i]->Text(state->meta) : CString();
    {
      std::lock_guard lock(state->lock);
      state->texts[i] = std::move(text);
    }
    state->changed.notify_all();
  }
  std::lock_guard lock(state->lock);
  state->done = true;
}

std::optional<CString> CHitTextPrefetch::Take(std::size_t i, const std::function<bool()>& cancelled) {
  State& s = *m_state;
  if (i >= s.texts.size()) return CString();
  for (;;) {
    {
      std::unique_lock lock(s.lock);
      s.changed.wait_for(lock, std::chrono::milliseconds(kCancelLookMs), [&] { return s.texts[i].has_value(); });
      if (s.texts[i]) {
        CString text = std::move(*s.texts[i]);
        // The worker never fills a slot twice, so a second Take of the same index would wait until
        // cancelled.
        s.texts[i].reset();
        s.taken = std::max(s.taken, i + 1);
        lock.unlock();
        s.changed.notify_all();
        return text;
      }
    }
    // Asked without the lock: it may run the progress window's events.
    if (cancelled && cancelled()) return std::nullopt;
  }
}
