#pragma once
// The seam between a result list and its hits, so that hits/ never includes
// results/. A list makes one CTrefferOwnerLink for itself, binds every hit
// it makes to it (CTreffer::Init) and fills them from their records
// (CTreffer::Fill). A hit never counts its list: it reaches it only through
// the link, and once the list has detached the link (first thing in its
// destructor, or when it lets its hits go) the hit answers from what it
// holds, as a hit without a list.
#include "middleware/attachments/Anhang.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "middleware/interfaces/ZavnetTypes.h"
#include "platform/CString.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

class CConnection;
class ITrefferHost;

// What a hit asks of the list that made it. Every call comes from a hit
// thread holding no lock of the hit; the list may fill the hit (and others)
// from inside GetTreffer and GetMeldung.
class ITrefferOwner {
 public:
  // --- what a hit is bound to -------------------------------------------------------
  // The connection that serves the list (its poll-event list lock guards a
  // load); null when there is none.
  virtual CConnection* Connection() = 0;
  // The sign-in's connection object as hits use it (caches, sources,
  // settings); null when there is none.
  virtual ITrefferHost* MainConnection() = 0;
  // IZavSuche::m_WantVorschau, m_SortCriteria and m_Suchtyp (SuchType values).
  virtual VorschauType WantVorschau() = 0;
  virtual SortCriteria GetSortCriteria() = 0;
  virtual LONG GetSuchtyp() = 0;
  // The index the list reports for its hit at index (the same for plain lists).
  virtual LONG MapTrefferIndex(LONG index) { return index; }

  // --- loading and filling ------------------------------------------------------------
  // Loads the block of hits around index from the server and fills those
  // hits (CTreffer::Fill); negative when the hit at index was not filled.
  virtual HRESULT GetTreffer(LONG index) = 0;
  // The source of the short code among the list's session's sources;
  // hasSession false (and null) when the list has no session.
  virtual CComPtr<IZavQuelle> FindQuelle(const CString& kuerzel, bool& hasSession) = 0;

  // --- the message text --------------------------------------------------------------
  // The message text of the hit at index in the markup ("¿BR" for line
  // feeds, the meta text after a dashed line when asked for). A failure the
  // server reports gives S_OK and an empty text; no session or a broken
  // transport gives a failure.
  virtual HRESULT GetMeldung(LONG index, const CString& mutation, MeldungsFormat format, bool metaText,
                             char16_t recordKind, const CString& uniKey, CString& text) = 0;

  // --- the list as clients see it ---------------------------------------------------
  // The list itself (for identity; not counted).
  virtual IZavSuche* Suche() = 0;
  // What a hit's m_Suche hands out: the list itself, for the monitoring
  // station's lists their merged list (null when they have none).
  virtual IZavSuche* ReportedSuche() { return Suche(); }
  virtual CComPtr<IZavSuchvorlage> GetSuchvorlage() = 0;
  // The list's session; null when it has none.
  virtual CComPtr<IZavRecherche> Recherche() = 0;
  // The variant hit objects under index: their number (false when the list
  // refuses the index), the one at a variant index (null outside them), and
  // the place of a hit object among them (-1 when it is not there).
  virtual bool NrOfMutations(LONG index, LONG& anzahl) = 0;
  virtual CComPtr<IZavTreffer> MutationAt(LONG index, LONG variant) = 0;
  virtual LONG GetMutationIndex(LONG index, IZavTreffer* hit) = 0;
  // The monitoring station a list is served for (empty on the main
  // connection) and the stations whose tasks it owns.
  virtual CString StationKuerzel() { return {}; }
  virtual std::vector<CString> OwnedStations() { return {}; }

  // --- follow-ups from one hit ----------------------------------------------------------
  virtual HRESULT ChainCount(LONG index, const CString& suchbegriff, KettenTyp kettenTyp, LONG& anzahl) = 0;
  // The attachment records of the hit at index by r_GetExtAttachmentInfo
  // (a failed request, reported through the connection, gives none); no
  // answer at all when the list has no session to ask with.
  virtual std::optional<std::vector<AnhangRecord>> ExtAttachmentInfo(LONG index, const CString& mutation) = 0;
  virtual HRESULT PictureChain(LONG index, LONG calledByMainThread, IZavSuche** suche) = 0;

 protected:
  ~ITrefferOwner() = default;
};

// The link a list shares among its hits. Calls through it nest and run in
// parallel; Detach waits until the calls in flight have returned, after
// which none reaches the list. A list must not detach from inside a call
// that one of its hits made on the same thread.
class CTrefferOwnerLink {
 public:
  explicit CTrefferOwnerLink(ITrefferOwner& owner) : m_Owner(&owner) {}
  CTrefferOwnerLink(const CTrefferOwnerLink&) = delete;
  CTrefferOwnerLink& operator=(const CTrefferOwnerLink&) = delete;

  // Runs call(owner) while the list is attached; false (nothing run) when it is not.
  template <class F>
  bool Call(F&& call) {
    ITrefferOwner* owner = Enter();
    if (!owner) return false;
    struct Leave {
      CTrefferOwnerLink& link;
      ~Leave() { link.Exit(); }
    } leave{*this};
    call(*owner);
    return true;
  }
  void Detach() {
    std::unique_lock lock(m_Mutex);
    m_Owner = nullptr;
    m_Idle.wait(lock, [&] { return m_Calls == 0; });
  }
  bool Attached() {
    std::lock_guard lock(m_Mutex);
    return m_Owner != nullptr;
  }
  // The list, for the list's own calls into its hits (Init, Fill, SetIndex):
  // it is attached while it calls them.
  ITrefferOwner* Caller() {
    std::lock_guard lock(m_Mutex);
    return m_Owner;
  }

 private:
  ITrefferOwner* Enter() {
    std::lock_guard lock(m_Mutex);
    if (m_Owner) ++m_Calls;
    return m_Owner;
  }
  void Exit() {
    std::lock_guard lock(m_Mutex);
    if (--m_Calls == 0) m_Idle.notify_all();
  }

  std::mutex m_Mutex;
  std::condition_variable m_Idle;
  ITrefferOwner* m_Owner;
  int m_Calls = 0;
};
