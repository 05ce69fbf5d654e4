#pragma once
// What the connection base needs of its search sessions and their current
// result objects. Those classes implement these interfaces; the connection
// keeps plain pointers (the sessions outlive their slot).
#include "middleware/connection/RecheProcedures.h"

class ISearchResult {
 public:
  // The editorial-task search: whether its task polls filter by the user's real name.
  virtual bool FiltersTasksByRealName() = 0;
  // The task marker kept for an editor; an empty editor means the
  // connection's own user.
  virtual CString TaskMarker(const CString& editor) = 0;
  virtual void SetTaskMarker(const CString& editor, const CString& marker) = 0;
  // Drops the hits whose task is listed (matched by MELDUNGSKEY).
  virtual void DropKnownTasks(const IZorbTaskList& tasks) = 0;
  // Appends the listed tasks that belong here and announces them.
  virtual void AppendTasks(const IZorbTaskList& tasks) = 0;
  // Announces the new hits first..last of its search (the inbox sessions of
  // the monitoring connection).
  virtual void NotifyNewTreffer(ULONG /*first*/, ULONG /*last*/, const CString& /*filterName*/, LONG /*kind*/) {}

 protected:
  ~ISearchResult() = default;
};

class ISearchSession {
 public:
  virtual LONG RechercheId() = 0;
  // Null while the session has no result object.
  virtual ISearchResult* CurrentResult() = 0;

 protected:
  ~ISearchSession() = default;
};
