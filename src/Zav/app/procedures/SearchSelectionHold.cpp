#include "app/procedures/SearchSelectionHold.h"

#include <deque>
#include <map>
#include <mutex>

namespace selectionhold {
namespace {

struct Waiting {
  Launch launch;
  Work work;
};

// The searches with a work under way, and what waits for each. An entry
// lives only while a work holds its search, so a search's address is
// never mistaken for another's: the holding work keeps the search alive.
class CHolds {
 public:
  // True when the caller now holds the search and is to run its work.
  bool Take(IZavSuche* suche, Waiting& waiting) {
    std::lock_guard lock(m_mutex);
    auto [entry, fresh] = m_searches.try_emplace(suche);
    if (fresh) return true;
    entry->second.push_back(std::move(waiting));
    return false;
  }
  // The next work of the search, or none: the hold is let go.
  bool Next(IZavSuche* suche, Waiting& next) {
    std::lock_guard lock(m_mutex);
    const auto entry = m_searches.find(suche);
    if (entry == m_searches.end()) return false;
    if (entry->second.empty()) {
      m_searches.erase(entry);
      return false;
    }
    next = std::move(entry->second.front());
    entry->second.pop_front();
    return true;
  }
  bool Held(IZavSuche* suche) {
    std::lock_guard lock(m_mutex);
    return m_searches.count(suche) > 0;
  }

 private:
  std::mutex m_mutex;
  std::map<IZavSuche*, std::deque<Waiting>> m_searches;
};

// One table of holds for the program: the selection it guards is the
// search's, whichever window gave the work.
CHolds& Holds() {
  static CHolds holds;
  return holds;
}

void RunGuarded(const Work& work, bool run) {
  try {
    work(run);
  } catch (...) {
    // A work tells its own failure; the ones after it still run.
  }
}

// Runs the works of the search that waited behind the one just done, each
// after the other, on this thread; the hold goes with the last.
void Drain(IZavSuche* suche) {
  Waiting next;
  while (Holds().Next(suche, next)) {
    RunGuarded(next.work, true);
    next = {};
  }
}

} // namespace

bool Run(IZavSuche* suche, Launch launch, Work work) {
  Waiting waiting{launch, std::move(work)};
  if (!Holds().Take(suche, waiting)) return true; // waits its turn
  if (launch([suche, work = std::move(waiting.work)] {
        RunGuarded(work, true);
        Drain(suche);
      }))
    return true;
  // No thread: what came meanwhile starts on a thread of its own giver, in
  // order; one whose giver has none either is told it will not run.
  Waiting next;
  while (Holds().Next(suche, next)) {
    Work queued = std::move(next.work);
    if (next.launch && next.launch([suche, queued] {
          RunGuarded(queued, true);
          Drain(suche);
        }))
      return false; // the hold stays with it
    RunGuarded(queued, false);
  }
  return false;
}

void RunHere(IZavSuche* suche, Work work) {
  Waiting waiting{nullptr, std::move(work)};
  if (!Holds().Take(suche, waiting)) return;
  RunGuarded(waiting.work, true);
  Drain(suche);
}

bool Held(IZavSuche* suche) { return Holds().Held(suche); }

} // namespace selectionhold
