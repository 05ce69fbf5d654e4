#pragma once
// The seam between a search session and its result lists, both ways: what a
// session does with a list it made (ISessionSuche), and what a list asks of
// the session it belongs to (ISucheSession, which the sessions implement), so
// that results/ reaches the sessions only through this header.
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "middleware/rpc/wire/WireTypes.h"
#include "platform/CString.h"

class ISearchSessionHost;
class ISessionSuche;

class ISucheSession {
 public:
  // The session's COM face (the list holds its reference through it).
  virtual IZavRecherche* Self() = 0;
  // One more reference unless the session is already on its way out.
  virtual bool HoldIfAlive() = 0;
  // The connection side of the session; null once it has gone.
  virtual ISearchSessionHost* SucheHost() = 0;
  // The id of the session's server search (0 while none exists).
  virtual USHORT ServerRechercheId() = 0;
  virtual CString SucheKostenstelle() = 0;
  // The storage folder the session stands for (empty for other kinds).
  virtual CString SucheAblageName() = 0;
  // The source of the short code among the session's (exactly), else the
  // alarm definition's; null: none. Counted, so that a sign-out that empties
  // the lists meanwhile leaves it whole.
  virtual CComPtr<IZavQuelle> FindQuelle(const CString& kuerzel) const = 0;
  // Makes sure the session's storage is ready on the server; the answer.
  virtual bool InitSessionAblage() = 0;
  // A list that goes (or is bound elsewhere) takes itself out of the session.
  virtual void ForgetSuche(ISessionSuche* suche) = 0;
  // The session's main search is bound to another session: it leaves the
  // connection's list of sessions.
  virtual void LeaveSessionList() = 0;
  // After its list gave the server search back: a new one for the session,
  // so that it can run its next search (false when none could be made).
  virtual bool RenewServerRecherche() = 0;
  // A monitoring session's folders (other sessions have none): the recherche
  // id of the connection's folder at that place, -1 when there is none.
  virtual LONG NevoFolderRechId(LONG) { return -1; }
  // Whether a send that moves takes the hits on into the completed folder: a
  // monitoring folder other than that one (never a user's storage folder).
  virtual bool NevoSendMovesToComplete() { return false; }
  // Whether repeated arrivals in this session's folder go on into the
  // completed folder: the station's inbox and its own folders.
  virtual bool NevoChecksDuplicates() { return false; }
  // The place of this monitoring folder among the station's (0 inbox, 1 inbox
  // storage, 2 completed, …), a clone's its origin's; -1 for any other session.
  virtual LONG NevoFolderIndex() { return -1; }
  // Whether this is one of the station's folders (not a user's storage folder).
  virtual bool IsNevoFolder() { return false; }

 protected:
  ~ISucheSession() = default;
};

class ISessionSuche {
 public:
  // Binds the list to its session, template and hit count. A session that
  // holds its list itself passes counted false: the list then keeps an
  // uncounted link, which ClearRecherche cuts when the session goes.
  virtual void Init(ISucheSession* session, IZavSuchvorlage* vorlage, LONG anzahl, VorschauType vorschau,
                    SortCriteria sort, bool ablageInitialised = true, bool statistikOnArrival = true,
                    bool counted = true) = 0;
  // The period of the hits as the server reported it (null: none).
  virtual void SetTrefferPeriode(const zav::wire::_CSuchzeit* period) = 0;
  virtual LONG HitCount() = 0;
  // The hit at index, loaded with its block; null when there is none.
  virtual CComPtr<IZavTreffer> TrefferAt(LONG index) = 0;
  virtual CComPtr<IZavSuchvorlage> Suchvorlage() = 0;
  virtual void SetSuchvorlage(IZavSuchvorlage* vorlage) = 0;
  // The session goes before its list: the link is cut.
  virtual void ClearRecherche() = 0;
  // What follow-up searches say of their list: a description (the source
  // text, a term, a hit's number and date), its kind and order.
  virtual void SetDescription(const CString& description) = 0;
  virtual void SetSuchtyp(SuchType suchtyp) = 0;
  virtual void SetSortCriteria(SortCriteria sort) = 0;
  virtual CString Description() = 0;
  virtual SuchType Suchtyp() = 0;
  // The preview mode and order the list loads its hits with.
  virtual VorschauType Vorschau() = 0;
  virtual SortCriteria Sort() = 0;

 protected:
  ~ISessionSuche() = default;
};
