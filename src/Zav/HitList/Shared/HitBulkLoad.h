#pragma once
// Loading many hits of a search before work that needs them all: a column
// sort, a find through the list, the follow-up of a hit whose row has not
// loaded yet. The hits load on a worker thread, one after another (the
// search fetches the block around a hit it is asked for, so the rest of that
// block costs nothing); its progress and its end are posted to a window with
// the load's generation. Cancel lets the worker stop after its current hit;
// the window never waits for it. The worker never releases the search: that
// is done on the owner's thread once the worker has ended, or, when the
// owner went first, on the application's thread.
#include "app/procedures/AppThreads.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/com/Com.h"
#include "uikit/AppMessage.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The payload of the progress message: hits done of those to load; at the
// end finished, and complete when every one of them loaded.
struct TLBulkProgress {
  int done = 0;
  int total = 0;
  bool finished = false;
  bool complete = false;
  // What the load's work after it gave (a sort's order), with a complete end.
  std::shared_ptr<const std::vector<int>> order;
};

class CHitBulkLoad {
 public:
  // Loads run on a thread of the table (the application's search threads,
  // which it waits for at logout and exit); without a table, on a thread of
  // the load's own.
  CHitBulkLoad(CAppThreadHandler* threads, HWND window, UINT message);
  // Cancels a load under way without waiting for its current hit: the
  // worker ends alone and its search is released on the application's thread.
  ~CHitBulkLoad();
  CHitBulkLoad(const CHitBulkLoad&) = delete;
  CHitBulkLoad& operator=(const CHitBulkLoad&) = delete;

  // The indexes of `indexes` (search indexes, loaded in the order given)
  // that the search does not hold loaded, or holds as the stand-in of a hit
  // the server refused (no message key). Asks the search only, no server.
  static std::vector<int> NotLoaded(IZavSuche* suche, const std::vector<int>& indexes);
  // Work run on the worker once every hit has loaded, so that what reads all
  // of them (a sort's keys and order) keeps off the window's thread too. It
  // gives the order, or nothing when it was cancelled or could not run (the
  // load then ends incomplete).
  using AfterLoadWork = std::function<std::optional<std::vector<int>>(IZavSuche*, const std::atomic<bool>& cancelled)>;
  // Starts loading `indexes` (none: the work alone); a load under way is
  // cancelled first. False when no thread could be had (nothing is posted then).
  bool Start(IZavSuche* suche, std::vector<int> indexes, AfterLoadWork work = {});
  // The load under way stops after its current hit and posts its end
  // (finished, not complete).
  void Cancel();
  bool Running() const;
  // The generation of the last load started; its messages carry it.
  WPARAM Generation() const { return m_generation; }
  // For the owner's handler of the message: releases what loads that have
  // ended held, and hands over the hits they loaded, which the caller holds
  // while it reads them (the search may let hits go that nobody holds).
  // Called on the owner's thread.
  std::vector<CComPtr<IZavTreffer>> Reap();

  struct Job;

 private:
  std::vector<std::shared_ptr<Job>> m_jobs;
  CAppThreadHandler* m_threads;
  HWND m_window;
  UINT m_message;
  WPARAM m_generation = 0;
};
