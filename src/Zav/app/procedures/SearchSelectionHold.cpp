#include "app/procedures/SearchSelectionHold.h"

#include <deque>
#include <map>
#include <mutex>

namespace selectionhold {
namespace {

struct Waiting {
  Launch launch;
  Work work;
  bool ownThread = false; // starts through launch, also after waiting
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
  // True when the caller now holds the search; else nothing changed.
  bool TakeIfFree(IZavSuche* suche) {
    std::lock_guard lock(m_mutex);
    return m_searches.try_emplace(suche).second;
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

void Drain(IZavSuche* suche);

// The body a launched work runs: the work, then the ones that waited behind it.
std::function<void()> Body(IZavSuche* suche, Work work) {
  return [suche, work = std::move(work)] {
    RunGuarded(work, true);
    Drain(suche);
  };
}

// Hands the hold on from a work that ends now, on this thread: a waiting
// work bound to its own thread goes there with the hold, the others run
// here. A work whose thread could not be had is told it will not run.
// With noneHere, no work runs on this thread: each starts through its own
// launch, or is told so (this thread has no thread to lend, its launch failed).
void HandOn(IZavSuche* suche, bool noneHere) {
  Waiting next;
  while (Holds().Next(suche, next)) {
    Waiting current = std::move(next);
    next = {};
    if (current.ownThread || noneHere) {
      if (current.launch && current.launch(Body(suche, current.work))) return; // the hold goes with it
      RunGuarded(current.work, false);
      continue;
    }
    RunGuarded(current.work, true);
  }
}

// Runs the works of the search that waited behind the one just done, each
// after the other, on this thread; the hold goes with the last.
void Drain(IZavSuche* suche) { HandOn(suche, false); }

} // namespace

bool Run(IZavSuche* suche, Launch launch, Work work) {
  Waiting waiting{launch, std::move(work)};
  if (!Holds().Take(suche, waiting)) return true; // waits its turn
  if (launch(Body(suche, std::move(waiting.work)))) return true;
  // No thread: what came meanwhile starts on a thread of its own giver, in
  // order; one whose giver has none either is told it will not run.
  HandOn(suche, true);
  return false;
}

bool RunOn(IZavSuche* suche, Launch launch, Work work) {
  Waiting waiting{launch, std::move(work), true};
  if (!Holds().Take(suche, waiting)) return true; // waits its turn, then starts through launch
  if (launch(Body(suche, std::move(waiting.work)))) return true;
  HandOn(suche, true);
  return false;
}

Tried TryRunOn(IZavSuche* suche, Launch launch, Work work) {
  if (!Holds().TakeIfFree(suche)) return Tried::Held;
  if (launch(Body(suche, std::move(work)))) return Tried::Started;
  HandOn(suche, true);
  return Tried::NoThread;
}

void RunHere(IZavSuche* suche, Work work) {
  Waiting waiting{nullptr, std::move(work)};
  if (!Holds().Take(suche, waiting)) return;
  RunGuarded(waiting.work, true);
  Drain(suche);
}

bool Held(IZavSuche* suche) { return Holds().Held(suche); }

} // namespace selectionhold
