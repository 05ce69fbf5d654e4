#include "HitList/Shared/HitBulkLoad.h"

#include "HitList/Shared/SucheAccess.h"
#include "app/procedures/StopAtLogout.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/WorkerThread.h"
#include "uikit/AppThreadPost.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <mutex>

struct CHitBulkLoad::Job {
  std::mutex mutex;
  std::condition_variable ended;
  std::atomic<bool> cancelled{false};
  bool running = false;
  // The owner went while the worker ran: the worker hands the search to the
  // user-interface thread for its release when it ends.
  bool orphaned = false;
  // Held for the worker, which reads it by its raw pointer and never lets go
  // of it: the owner releases it once the worker has ended.
  CComPtr<IZavSuche> suche;
  std::vector<int> indexes;
  // The hits the worker found loaded, held until the owner has run what
  // needed them: the search may let loaded hits go that nobody else holds.
  std::vector<CComPtr<IZavTreffer>> held;
  CHitBulkLoad::AfterLoadWork work;
  HWND window = 0;
  UINT message = 0;
  WPARAM generation = 0;
  std::unique_ptr<zav::WorkerThread> ownThread;
};

namespace {

using Job = CHitBulkLoad::Job;

// The window hears of progress at most this often, so a fast load of many
// loaded blocks does not fill its queue.
constexpr auto kProgressEvery = std::chrono::milliseconds(50);

// The hit at the index when it is loaded (fetched when load is set) and a real hit, else null: a
// hit the server refused comes as a stand-in without a message key (titled
// with the server's error), which is no hit to sort or search.
CComPtr<IZavTreffer> SortableHit(IZavSuche* suche, int index, bool load) {
  CComPtr<IZavTreffer> hit;
  HRESULT hr = S_OK;
  // Taken in the same call that finds it loaded: the search may let a
  // loaded hit go that nobody holds.
  const int loaded = sucheaccess::LoadedTreffer(suche, index, hit);
  if (loaded == 0 && !load) return nullptr;
  if (loaded != 1) {
    if (!load && sucheaccess::IsTrefferLoaded(suche, index) != 1) return nullptr;
    hr = sucheaccess::Treffer(suche, index, hit);
  }
  CComBSTR key;
  if (FAILED(hr) || !hit || FAILED(hit->get_m_MeldungsKey(&key)) || key.Length() == 0) return nullptr;
  return hit;
}

void Post(Job& job, const TLBulkProgress& progress) {
  zui::postAppMessage(job.window, job.message, job.generation, 0,
                      std::make_unique<zui::PayloadOf<TLBulkProgress>>(progress));
}

void Load(Job& job) {
  IZavSuche* suche = job.suche; // the owner holds it until this thread has ended
  const int total = static_cast<int>(job.indexes.size());
  int done = 0;
  bool complete = true;
  auto last = std::chrono::steady_clock::now();
  for (const int index : job.indexes) {
    if (job.cancelled.load(std::memory_order_acquire)) {
      complete = false;
      break;
    }
    // Every hit is looked at, the loaded ones too: a hit the server refused
    // is kept loaded, as a stand-in that is not asked for again.
    CComPtr<IZavTreffer> hit = SortableHit(suche, index, true);
    if (!hit) {
      complete = false; // a hit the server does not give: the work that needs them all cannot run
      break;
    }
    job.held.push_back(std::move(hit));
    ++done;
    const auto now = std::chrono::steady_clock::now();
    if (now - last >= kProgressEvery) {
      last = now;
      Post(job, TLBulkProgress{done, total, false, false, nullptr});
    }
  }
  TLBulkProgress end{done, total, true, complete, nullptr};
  if (complete && job.work) {
    std::optional<std::vector<int>> order;
    try {
      order = job.work(suche, job.cancelled);
    } catch (...) {
      order.reset();
    }
    if (order) end.order = std::make_shared<const std::vector<int>>(std::move(*order));
    else end.complete = false;
  }
  Post(job, end);
}

void Run(const std::shared_ptr<Job>& job) {
  Load(*job);
  CComPtr<IZavSuche> orphaned;
  std::vector<CComPtr<IZavTreffer>> hits;
  {
    std::lock_guard lock(job->mutex);
    job->running = false;
    if (job->orphaned) {
      orphaned = std::move(job->suche);
      hits.swap(job->held);
    }
    job->ended.notify_all();
  }
  if (!orphaned) return;
  // No owner releases it: the application's thread does, as an owner would.
  zui::postToAppThread([suche = std::move(orphaned), hits = std::move(hits)]() mutable {
    hits.clear();
    suche.Release();
  });
}

bool Ended(Job& job) {
  std::lock_guard lock(job.mutex);
  return !job.running;
}

} // namespace

CHitBulkLoad::CHitBulkLoad(CAppThreadHandler* threads, HWND window, UINT message)
    : m_threads(threads), m_window(window), m_message(message) {}

CHitBulkLoad::~CHitBulkLoad() {
  // Never waits for a hit under way (the server may take its time): a load
  // still running is cancelled and left to end alone; its last message finds
  // no window.
  for (const auto& job : m_jobs) {
    job->cancelled.store(true, std::memory_order_release);
    bool running = false;
    {
      std::lock_guard lock(job->mutex);
      running = job->running;
      job->orphaned = running;
    }
    if (running) {
      if (job->ownThread) job->ownThread->Release(); // it frees itself when it ends
      continue;
    }
    if (job->ownThread) job->ownThread->Wait(INFINITE); // ended: the join is at once
    job->held.clear();
    job->suche.Release(); // here, on the owner's thread: the worker may still hold the job a moment
  }
  m_jobs.clear();
}

std::vector<int> CHitBulkLoad::NotLoaded(IZavSuche* suche, const std::vector<int>& indexes) {
  std::vector<int> missing;
  if (!suche) return missing;
  // A loaded hit comes from the search's own table: no server call here.
  for (const int index : indexes)
    if (!SortableHit(suche, index, false)) missing.push_back(index);
  return missing;
}

bool CHitBulkLoad::Start(IZavSuche* suche, std::vector<int> indexes, AfterLoadWork work) {
  Cancel();
  Reap();
  if (!suche) return false;
  auto job = std::make_shared<Job>();
  job->suche = suche;
  job->indexes = std::move(indexes);
  job->work = std::move(work);
  job->window = m_window;
  job->message = m_message;
  job->generation = ++m_generation;
  job->running = true;
  bool started = false;
  if (m_threads) {
    started = m_threads->AddReleasedThread([job] { Run(job); }, false, kThreadHitBulkLoad) != 0;
  } else if ((job->ownThread = zav::WorkerThread::Start([job] { Run(job); }))) {
    started = true;
  }
  if (!started) return false;
  // Logout and the program's end stop it before they wait for the table: a
  // save's attachments may take long to come.
  RegisterStopAtLogout(std::shared_ptr<std::atomic_bool>(job, &job->cancelled));
  m_jobs.push_back(std::move(job));
  return true;
}

void CHitBulkLoad::Cancel() {
  for (const auto& job : m_jobs) job->cancelled.store(true, std::memory_order_release);
}

bool CHitBulkLoad::Running() const {
  for (const auto& job : m_jobs)
    if (!job->cancelled.load(std::memory_order_acquire) && !Ended(*job)) return true;
  return false;
}

std::vector<CComPtr<IZavTreffer>> CHitBulkLoad::Reap() {
  std::vector<CComPtr<IZavTreffer>> hits;
  for (auto it = m_jobs.begin(); it != m_jobs.end();) {
    if (Ended(**it)) {
      if ((*it)->ownThread) (*it)->ownThread->Wait(INFINITE); // ended: the join is at once
      std::vector<CComPtr<IZavTreffer>>& held = (*it)->held;
      hits.insert(hits.end(), std::make_move_iterator(held.begin()), std::make_move_iterator(held.end()));
      held.clear();
      (*it)->suche.Release(); // here, on the owner's thread: the worker may still hold the job a moment
      it = m_jobs.erase(it);
    } else {
      ++it;
    }
  }
  return hits;
}
