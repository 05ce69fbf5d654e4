#pragma once
// What the connection object needs of the objects it keeps for a session
// (search sessions, their result objects and the search templates). Their
// classes implement these interfaces; the connection holds counted
// references to them.
#include "middleware/interfaces/ZavnetTypes.h"
#include "platform/CString.h"
#include "platform/com/Com.h"

#include <vector>

// A search result object as the connection tells it of new hits and finished clusterings.
class ISucheNotices {
 public:
  // Announces the hits first..last (its new-hits notice and events).
  virtual void NotifyNewTreffer(ULONG first, ULONG last, const CString& filterName, NewTrefferTyp kind) = 0;
  virtual void NotifyClusteringAvailable() = 0;
  virtual ULONG TrefferCount() = 0;

 protected:
  ~ISucheNotices() = default;
};

// A search session in one of the connection's lists.
struct IZavSessionNode : IUnknown {
  // One more reference, unless the last one has already gone and the session
  // is on its way out of its list (then false, and nothing was taken).
  virtual bool HoldIfAlive() = 0;
  virtual LONG SessionRechercheId() = 0;
  virtual CString SessionName() = 0;
  // Null while the session has no search object.
  virtual ISucheNotices* SessionSuche() = 0;
  // After the connection signed in again: a new session on the server. False
  // when the session could not be re-created (or the user lost its right).
  virtual bool RepairSession() = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavSessionNode, u"{8E0B1C52-4D7A-4F36-A1E9-3C5D7B2F9E41}");

// One entry of a session list: the session, not counted. A session is listed
// while somebody holds it (the program, or the result object of its search)
// and takes itself out when its last reference goes, so a list never keeps a
// session, or its server session, that nobody uses any more.
struct SessionEntry {
  SessionEntry() = default;
  SessionEntry(IZavSessionNode* node) : p(node) {} // NOLINT(google-explicit-constructor)
  IZavSessionNode* get() const { return p; }
  IZavSessionNode* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }

  IZavSessionNode* p = nullptr;
};
using RechercheList = std::vector<SessionEntry>;

// A counted reference to a listed session, or none for an empty entry or a
// session on its way out. Taken under the list's lock; the reference is let
// go after the lock (the last release takes the lock to leave the list).
inline CComPtr<IZavSessionNode> HoldListed(const SessionEntry& entry) {
  CComPtr<IZavSessionNode> held;
  if (entry && entry->HoldIfAlive()) held.Attach(entry.get());
  return held;
}

// The monitoring connection as the root connection reaches it.
struct IZavNevoLink : IUnknown {
  virtual bool NevoLoggedIn() = 0;
  virtual bool NevoRepairPending() = 0;
  virtual void SetNevoRepairPending(bool pending) = 0;
  // Signs in as the station (user name and station code, as the station
  // list names them), synchronously; its state tells how that went.
  virtual void SignInStation(const CString& userName, const CString& kuerzel, const CString& clientVersion,
                             bool loadUserTasks) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavNevoLink, u"{5A8D2E17-9C4B-4E60-8F3A-B21D7C6E0F94}");
