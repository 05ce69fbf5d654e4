#include "HitList/Shared/TrefferSource.h"

#include "HitList/Shared/SucheAccess.h"

#include "app/bridges/AppCore.h"
#include "app/bridges/AppWorkers.h"
#include "app/procedures/AppThreads.h"
#include "platform/WorkerThread.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

enum HitState : std::uint8_t { kUnknown = 0, kAsked = 1, kLoaded = 2, kEmpty = 3 };
constexpr std::size_t kMaxQueued = 64; // older requests go; their rows ask again when drawn

} // namespace

struct CTrefferSource::State {
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable ended;
  CComPtr<IZavSuche> suche;
  // The loader never releases a search: what it loaded from comes back here
  // for the owner to release on its own thread.
  std::vector<CComPtr<IZavSuche>> retired;
  HWND window = 0;
  UINT message = 0;
  WPARAM generation = 0;
  unsigned layout = 0; // bumped by every insertion or removal the list makes
  std::vector<std::uint8_t> hits; // by index: unknown, asked, loaded
  std::vector<int> queue;         // block starts, the newest last
  bool started = false;
  bool running = false;
  bool loading = false; // the loader holds a reference to a search
  bool cancelled = false;
  // The owner went without waiting (the loader is on a table): the loader
  // lets its own reference go when its block ends.
  bool orphaned = false;
  int requests = 0;

  void Grow(int count) {
    if (static_cast<int>(hits.size()) < count) hits.resize(static_cast<std::size_t>(count), kUnknown);
  }
  // Marks the block around index as asked and queues it, newest last.
  bool Queue(int index);
  // After the list's indexes moved: a load under way and the queued blocks
  // were asked by the old indexes. Their rows are asked for again by the new
  // ones, so none is left marked as on its way with nobody loading it.
  void Requeue();
};

namespace {

int HitCount(IZavSuche* suche) {
  LONG count = 0;
  return suche && SUCCEEDED(suche->get_m_NrOfTreffer(&count)) ? static_cast<int>(count) : 0;
}

// Loads one block of the search and announces it; a newer generation or the
// source's end stops it after the current hit.
void LoadBlock(CTrefferSource::State& state, IZavSuche* suche, int first, WPARAM generation, unsigned layout) {
  const int last = std::min(first + CTrefferSource::kBlock, HitCount(suche)) - 1;
  for (int index = first; index <= last; ++index) {
    CComPtr<IZavTreffer> hit;
    const HRESULT hr = sucheaccess::Treffer(suche, index, hit);
    const bool loaded = SUCCEEDED(hr) && hit;
    // A hit the search no longer has is a removal on its way to the list,
    // not a hit the server withheld: its row asks again.
    const bool gone = !loaded && index >= HitCount(suche);
    std::lock_guard lock(state.mutex);
    // The list's rows moved meanwhile: these indexes are no longer theirs.
    if (state.cancelled || state.generation != generation || state.layout != layout) return;
    state.Grow(index + 1);
    // A hit the server did not send, or a load that failed, leaves the row
    // empty: it is not asked for again with every drawing.
    state.hits[static_cast<std::size_t>(index)] = loaded ? kLoaded : gone ? kUnknown : kEmpty;
  }
  {
    std::lock_guard lock(state.mutex);
    if (state.cancelled) return; // its list has gone: the block has no owner
  }
  zui::postAppMessage(state.window, state.message, generation, 0,
                      std::make_unique<zui::PayloadOf<TLBlockLoaded>>(TLBlockLoaded{first, last, layout}));
}

// The loader: waits for requests and loads the queued blocks, newest first,
// until the source goes. It hands its reference to the search back to the
// owner, so the last release of a search is always the owner's, made while
// the connection behind the search still stands.
void LoadBlocks(const std::shared_ptr<CTrefferSource::State>& state) {
  for (;;) {
    int first = 0;
    WPARAM generation = 0;
    unsigned layout = 0;
    CComPtr<IZavSuche> suche;
    {
      std::unique_lock lock(state->mutex);
      state->wake.wait(lock, [&] { return state->cancelled || !state->queue.empty(); });
      if (state->cancelled) break;
      first = state->queue.back();
      state->queue.pop_back();
      suche = state->suche;
      generation = state->generation;
      layout = state->layout;
      state->loading = true;
    }
    LoadBlock(*state, suche, first, generation, layout);
    std::unique_lock lock(state->mutex);
    state->loading = false;
    state->ended.notify_all();
    if (state->orphaned) {
      // Nobody is left to take the search back. The table the loader runs
      // on is waited for before the connection ends, so the connection
      // still stands for this release.
      lock.unlock();
      suche.Release();
      break;
    }
    state->retired.push_back(std::move(suche));
  }
  std::lock_guard lock(state->mutex);
  state->running = false;
  state->ended.notify_all();
}

} // namespace

namespace {
std::atomic<CAppThreadHandler*> g_hitListThreads{nullptr};
}

CAppThreadHandler* HitListThreads() {
  if (CAppThreadHandler* threads = g_hitListThreads.load()) return threads;
  return AppWorkers() ? &AppWorkers()->SearchThreads() : nullptr;
}

void SetHitListThreads(CAppThreadHandler* threads) { g_hitListThreads.store(threads); }

CTrefferSource::CTrefferSource(CAppThreadHandler* threads, HWND window, UINT message)
    : m_state(std::make_shared<State>()), m_threads(threads) {
  m_state->window = window;
  m_state->message = message;
}

CTrefferSource::~CTrefferSource() {
  std::vector<CComPtr<IZavSuche>> released; // after the lock, on the owner's thread
  {
    std::unique_lock lock(m_state->mutex);
    m_state->cancelled = true;
    m_state->queue.clear();
    m_state->wake.notify_all();
    if (m_ownThread) {
      // A thread of our own has nobody else to wait for it before the
      // connection ends: its load under way ends after its current hit.
      m_state->ended.wait(lock, [&] { return !m_state->running; });
    } else {
      // On a table a load under way is not waited for (its hit may be
      // minutes at the server): it ends alone, announces nothing and lets
      // its search go itself; the table is waited for before the
      // connection ends.
      m_state->orphaned = true;
    }
    released.swap(m_state->retired);
    released.push_back(std::move(m_state->suche));
  }
  // A thread of our own is joined, so none is left holding the state.
  if (m_ownThread) m_ownThread->Wait(INFINITE);
}

std::vector<CComPtr<IZavSuche>> CTrefferSource::TakeRetired() {
  std::vector<CComPtr<IZavSuche>> released;
  std::lock_guard lock(m_state->mutex);
  released.swap(m_state->retired);
  return released;
}

void CTrefferSource::Bind(IZavSuche* suche, WPARAM generation) {
  const int count = HitCount(suche);
  std::vector<CComPtr<IZavSuche>> released = TakeRetired();
  std::lock_guard lock(m_state->mutex);
  // A load of the old search under way ends after its current hit, on the new generation.
  released.push_back(std::move(m_state->suche));
  m_state->suche = suche;
  m_state->generation = generation;
  m_state->queue.clear();
  m_state->hits.assign(static_cast<std::size_t>(count), kUnknown);
}

WPARAM CTrefferSource::Generation() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->generation;
}

IZavSuche* CTrefferSource::Suche() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->suche;
}

int CTrefferSource::Count() const { return HitCount(Suche()); }

bool CTrefferSource::IsLoaded(int index) const {
  std::lock_guard lock(m_state->mutex);
  return index >= 0 && index < static_cast<int>(m_state->hits.size()) &&
         m_state->hits[static_cast<std::size_t>(index)] == kLoaded;
}

bool CTrefferSource::IsDone(int index) const {
  std::lock_guard lock(m_state->mutex);
  if (index < 0 || index >= static_cast<int>(m_state->hits.size())) return false;
  const std::uint8_t state = m_state->hits[static_cast<std::size_t>(index)];
  return state == kLoaded || state == kEmpty;
}

bool CTrefferSource::IsOnItsWay(int index) const {
  std::lock_guard lock(m_state->mutex);
  return index >= 0 && index < static_cast<int>(m_state->hits.size()) &&
         m_state->hits[static_cast<std::size_t>(index)] == kAsked;
}

CComPtr<IZavTreffer> CTrefferSource::LoadedHit(int index) const {
  if (!IsLoaded(index)) return nullptr;
  // A loaded hit comes from the result list's own table: no server call, no wait.
  CComPtr<IZavTreffer> hit;
  if (sucheaccess::LoadedTreffer(Suche(), index, hit) >= 0) return hit;
  if (FAILED(Suche()->get_m_Treffer(index, 0, &hit))) return nullptr;
  return hit;
}

bool CTrefferSource::ForgetLoaded(int index) {
  std::lock_guard lock(m_state->mutex);
  if (index < 0 || index >= static_cast<int>(m_state->hits.size())) return false;
  std::uint8_t& mark = m_state->hits[static_cast<std::size_t>(index)];
  if (mark != kLoaded) return false;
  mark = kUnknown;
  return true;
}

void CTrefferSource::StartLoader() {
  m_state->started = m_state->running = true;
  if (m_threads) {
    if (m_threads->AddReleasedThread([state = m_state] { LoadBlocks(state); }, false, kThreadHitBlocks) != 0) return;
  } else if ((m_ownThread = zav::WorkerThread::Start([state = m_state] { LoadBlocks(state); }))) {
    return;
  }
  m_state->started = m_state->running = false;
}

bool CTrefferSource::State::Queue(int index) {
  const int first = index - index % kBlock;
  Grow(first + kBlock);
  std::uint8_t& mark = hits[static_cast<std::size_t>(index)];
  if (mark == kLoaded || mark == kEmpty) return false;
  auto queued = std::find(queue.begin(), queue.end(), first);
  if (queued != queue.end()) {
    queue.erase(queued); // asked again: it goes first
  } else if (mark == kAsked) {
    return false; // on its way
  }
  for (int i = first; i < first + kBlock && i < static_cast<int>(hits.size()); ++i)
    if (hits[static_cast<std::size_t>(i)] == kUnknown) hits[static_cast<std::size_t>(i)] = kAsked;
  queue.push_back(first);
  if (queue.size() > kMaxQueued) {
    const int dropped = queue.front();
    queue.erase(queue.begin());
    for (int i = dropped; i < dropped + kBlock && i < static_cast<int>(hits.size()); ++i)
      if (hits[static_cast<std::size_t>(i)] == kAsked) hits[static_cast<std::size_t>(i)] = kUnknown;
  }
  ++requests;
  return true;
}

void CTrefferSource::State::Requeue() {
  ++layout;
  std::vector<int> asked;
  for (std::size_t i = 0; i < hits.size(); ++i)
    if (hits[i] == kAsked) {
      hits[i] = kUnknown;
      if (asked.empty() || asked.back() != static_cast<int>(i - i % kBlock)) asked.push_back(static_cast<int>(i - i % kBlock));
    }
  queue.clear();
  // The nearest the top last: it loads first, as the rows in view usually are.
  for (auto it = asked.rbegin(); it != asked.rend(); ++it) Queue(*it);
  if (!queue.empty()) wake.notify_one();
}

void CTrefferSource::RequestBlock(int index) {
  const std::vector<CComPtr<IZavSuche>> released = TakeRetired();
  if (index < 0 || index >= Count()) return;
  std::unique_lock lock(m_state->mutex);
  if (!m_state->Queue(index)) return;
  if (!m_state->started) StartLoader();
  m_state->wake.notify_one();
}

void CTrefferSource::OnInserted(int at, int count) {
  std::lock_guard lock(m_state->mutex);
  at = std::clamp(at, 0, static_cast<int>(m_state->hits.size()));
  m_state->hits.insert(m_state->hits.begin() + at, static_cast<std::size_t>(std::max(0, count)), kUnknown);
  m_state->Requeue();
}

void CTrefferSource::OnRemoved(const std::vector<std::pair<int, int>>& ranges) {
  std::lock_guard lock(m_state->mutex);
  for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
    const int size = static_cast<int>(m_state->hits.size());
    const int first = std::clamp(it->first, 0, size), last = std::clamp(it->second + 1, 0, size);
    if (last > first) m_state->hits.erase(m_state->hits.begin() + first, m_state->hits.begin() + last);
  }
  m_state->Requeue();
}

unsigned CTrefferSource::Layout() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->layout;
}

int CTrefferSource::RequestCount() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->requests;
}
