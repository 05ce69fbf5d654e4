/*
 * Turns the events of each folder's hit list into window messages. Bind runs as a worker job that
 * reads every folder's hit count, hangs a sink with its own target on each list it can get, and
 * answers with the counts. From then on the targets post arrivals and removals until an Unbind job
 * takes them off. Both jobs share the state with the watch object, so it outlives the watch while
 * a job still holds it.
 */
#include "MonitoringStation/FolderWatch.h"

#include "app/events/SucheEventHandler.h"
#include "middleware/interfaces/IZavRechercheNevo.h"
#include "middleware/interfaces/IZavSuche.h"

namespace {

// Posts what a folder's list reports to the window (any thread).
class CFolderTarget : public ISucheEventTarget {
 public:
  CFolderTarget(HWND window, unsigned generation, LONG folder)
      : m_window(window), m_generation(generation), m_folder(folder) {}
  void OnNewTreffer(USHORT, ULONG count) override { Post(count); }
  void OnRemoveTreffer(USHORT, IZavSucheSelection* selection) override {
    ReleaseSelection(selection);
    // Zero adds no new hits, but the message still tells the window which folder changed.
    Post(0);
  }
  void OnClusteringAvailable(USHORT) override {}

 private:
  void Post(ULONG count) {
    // Folder 2 with 3 new hits travels as 0x30002; the generation lets the window drop messages
    // from an earlier binding.
    zui::postAppMessage(m_window, WM_NEVO_FOLDER_ARRIVED, m_generation, FolderArrival(m_folder, count));
  }
  HWND m_window;
  unsigned m_generation;
  LONG m_folder;
};

} // namespace

struct CFolderWatch::State {
  HWND window;
  unsigned generation;
  struct Bound {
    CComPtr<IZavSuche> list;
    CComPtr<CComObject<CZavSucheEventHandler>> sink;
    // The sink keeps only a raw pointer to the target, so it lives on the heap: its address holds
    // when the vector moves its entries.
    std::unique_ptr<CFolderTarget> target;
  };
  std::vector<Bound> bound; // touched on the worker only
};

CFolderWatch::CFolderWatch(HWND window, unsigned generation) : m_state(std::make_shared<State>()) {
  m_state->window = window;
  m_state->generation = generation;
}

CFolderWatch::~CFolderWatch() = default;

void CFolderWatch::Bind(CStationJobs& jobs, IZavNevoConnection* connection) {
  CComPtr<IZavNevoConnection> station = connection;
  std::shared_ptr<State> state = m_state;
  AskStation<std::vector<LONG>>(jobs, state->window, WM_NEVO_FOLDERS_BOUND, state->generation, [state, station] {
    std::vector<LONG> counts;
    if (!station) return counts;
    // Counted and advised under the lock: no arrival falls between the two.
    CPollerLockScope lock(station);
    LONG folders = 0;
    if (FAILED(station->get_m_NrOfRechercheNevo(&folders))) return counts;
    for (LONG i = 0; i < folders; ++i) {
      CComPtr<IZavRechercheNevo> folder;
      CComPtr<IZavSuche> list;
      LONG hits = 0;
      if (SUCCEEDED(station->get_m_RechercheNevo(i, &folder)) && folder && SUCCEEDED(folder->get_m_Suche(&list)) &&
          list) {
        list->get_m_NrOfTreffer(&hits);
        State::Bound bound;
        bound.list = list;
        zav::com::MakeObject<CZavSucheEventHandler>(bound.sink);
        bound.target = std::make_unique<CFolderTarget>(state->window, state->generation, i);
        bound.sink->SetTarget(bound.target.get(), nullptr, 0);
        if (SUCCEEDED(bound.sink->Advise(list, false))) state->bound.push_back(std::move(bound));
      }
      // Pushed even when a folder gave no list, so that positions stay folder indexes: counts of
      // 5, none and 7 become 5, 0, 7.
      counts.push_back(hits);
    }
    return counts;
  });
}

void CFolderWatch::Unbind(CStationJobs& jobs) {
  std::shared_ptr<State> state = m_state;
  jobs.Post([state] {
    for (State::Bound& bound : state->bound) {
      bound.sink->SetTarget(nullptr, nullptr, 0); // waits for a call under way
      bound.sink->Advise(bound.list, true);
    }
    // Destroys the targets, which is why every sink has to let go of its own first.
    state->bound.clear();
  });
}
