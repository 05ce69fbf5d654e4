#pragma once
// What a hit list reads of its search: the hit count, the hits already
// loaded (asked without ever waiting on the server) and loads of the block
// around a hit, run off the user-interface thread and announced to the
// list's window by a posted message when they have ended. Newer requests go
// first; a request for a block that is loaded or on its way costs nothing.
#include "app/procedures/AppThreads.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "platform/com/Com.h"
#include "uikit/AppMessage.h"

namespace zav {
class WorkerThread;
}

#include <memory>
#include <utility>
#include <vector>

// The payload of the message that announces a loaded block: its first and last index.
// wParam of the message is the generation of the search it belongs to.
struct TLBlockLoaded {
  int first = 0;
  int last = -1;
  // The source's layout the indexes were loaded under: a block that finished
  // after the list's rows moved names indexes that are no longer its own.
  unsigned layout = 0;
};

class CTrefferSource {
 public:
  // Hits a block: as many as the result list loads with one request.
  static constexpr int kBlock = 35;

  // Loads run on one thread of the table (the application's search
  // threads), which is waited for at logout and exit before the connection
  // ends; going, the source waits for no load of the table: one under way
  // ends after its current hit, announces nothing and lets its search go.
  // Without a table they run on a thread of the source's own, which nobody
  // else waits for: going, the source waits for a load under way to end
  // after its current hit and joins the thread. Every other release of a
  // search is made on the owner's thread.
  CTrefferSource(CAppThreadHandler* threads, HWND window, UINT message);
  ~CTrefferSource();
  CTrefferSource(const CTrefferSource&) = delete;
  CTrefferSource& operator=(const CTrefferSource&) = delete;

  // The search whose hits are read (null: none); its announcements carry the generation.
  void Bind(IZavSuche* suche, WPARAM generation);
  WPARAM Generation() const;

  IZavSuche* Suche() const;
  int Count() const;
  bool IsLoaded(int index) const;
  // Loaded, or known to have no hit (the server sent none, or its load failed).
  bool IsDone(int index) const;
  // Its block is queued or loading. A request the queue let go of (it keeps
  // the newest only) is neither done nor on its way: whoever waits asks again.
  bool IsOnItsWay(int index) const;
  // The hit when it is loaded; null otherwise (and for a hit the server did
  // not send, or one the search has let go since).
  CComPtr<IZavTreffer> LoadedHit(int index) const;
  // A hit marked loaded that the search no longer holds (it lets far hits
  // go) is marked unknown again, so that its row asks for it; true when the
  // mark was loaded.
  bool ForgetLoaded(int index);
  void RequestBlock(int index);
  // The list's own changes of the hit indexes: new hits, removed ranges (first, last).
  void OnInserted(int at, int count);
  void OnRemoved(const std::vector<std::pair<int, int>>& ranges);
  // Counts the list's own index changes; a block announced under another
  // layout is stale (its rows are asked for again by the change itself).
  unsigned Layout() const;
  // The number of block requests made so far.
  int RequestCount() const;

  struct State;

 private:
  void StartLoader();
  // The searches the loader is done with, for the owner to release.
  std::vector<CComPtr<IZavSuche>> TakeRetired();

  std::shared_ptr<State> m_state;
  CAppThreadHandler* m_threads;
  std::unique_ptr<class zav::WorkerThread> m_ownThread;
};

// The table the hit lists load on: the one set below, else the
// application's search threads, null without the application.
CAppThreadHandler* HitListThreads();
// A table for the hit lists to load on in place of the application's (null:
// the application's again); whoever sets it waits for it before the
// connection behind the lists ends.
void SetHitListThreads(CAppThreadHandler* threads);
