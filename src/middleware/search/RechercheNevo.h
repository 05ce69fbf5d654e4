#pragma once
// The monitoring session: one storage of the monitoring station or of the
// user, with its merged result list. The connections create the sessions
// (never the program); a storage is initialised on the server before its
// hits are read, and a repeated search runs on a clone under the same id.
#include "middleware/interfaces/IZavRechercheNevo.h"
#include "middleware/results/SucheMergeNevo.h"
#include "middleware/search/Recherche.h"
#include "middleware/results/SessionSuche.h"
#include "middleware/templates/SuchvorlageKinds.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// Storage types: a user storage is initialised through the main connection,
// a monitoring storage through the monitoring connection.
enum NevoAblageTyp : LONG { kUserAblage = 0, kNevoAblage = 1 };
// Storage kinds the server announces: "INBOX", "INBOXABLAGE", "COMPLETE", any other.
enum NevoAblageKind : LONG { kInbox = 0, kInboxAblage = 1, kComplete = 2, kOtherAblage = 3 };

// What a creator gives a new monitoring session.
struct NevoAblageRecord {
  RechercheList* ownerList = nullptr;
  USHORT rechercheId = 0;
  CString name;
  LONG anzahl = 0;
  ULONG filterCount = 0;
  bool loadUserTasks = false;
  ISearchSessionHost* host = nullptr;
  bool createList = true;
  LONG ablageTyp = kNevoAblage;
  LONG ablageKind = kOtherAblage;
  bool initialised = false;
};

class CRechercheNevo : public CRecherche<IZavRechercheNevo> {
 public:
  CRechercheNevo() { m_EraseFromList = false; }
  void FinalRelease();

  HRESULT get_m_Name(BSTR* val) override;
  HRESULT get_m_Suche(IZavSuche** val) override;
  HRESULT get_m_FilterCount(ULONG* val) override;
  HRESULT DoSucheNevo(BSTR suchbegriff, SHORT category, LONG stemming, SortCriteria sortType,
                      RechercheTyp rechercheTyp, LONG displayZorbTasks, LONG fetchUserTasks, LONG calledByMainThread,
                      USHORT* errorPos, IZavSuche** suche) override;

  // A storage record of its creator; the list, when asked for, is held by the session.
  void Init(const NevoAblageRecord& record);
  // Opens a cross session on the server; its id, 0 on failure.
  USHORT CreateServerRecherche(int mode) override;
  HRESULT Clone(USHORT rechercheId, CComPtr<CComObject<CRechercheNevo>>& clone);
  // The cross session of an image or meta follow-up search, over the given server session.
  HRESULT MakeCrossRecherche(USHORT rechercheId, IZavRecherche** out);
  // Initialises the storage on the server once, or again when forced; the initialised flag.
  // One call runs at a time: another thread's call waits for it and shares its
  // outcome (the poller's never waits, see AblageInitBusy); a forced call
  // meanwhile has the running one go once more.
  bool InitAblage(bool force);
  bool AblageInitialised() const;
  // Lets the merged list go (the session's reference when it holds one).
  void ReleaseSuche();
  // The monitoring connection goes or signs out: the list lets go of the
  // session, and neither reaches the connection again, however long the
  // program holds them.
  void LeaveConnection();
  void SetOrigin(CRechercheNevo* origin);
  bool IsAblageType(LONG type) const { return m_AblageTyp == type; }
  // The server id of the session at `index` of the connection's list; -1
  // without a connection or an entry there.
  LONG RechercheIdAt(LONG index) const;
  // This session's place in the monitoring connection's list; -1 on another
  // connection or when not listed.
  LONG OwnIndex() const;
  // Whether `index` is this session's place or, for a clone, its origin's.
  bool IsSameOrOrigin(LONG index) const;
  CString GetName() const { return m_Name; }
  CString SetName(const CString& name);
  void SetAblageKind(LONG kind) { m_AblageKind = kind; }
  LONG AblageKind() const { return m_AblageKind; }
  void SetFilterCount(ULONG count) { m_FilterCount = count; }
  // The merged list; null without one.
  CSucheCore* MergedList() const { return dynamic_cast<CSucheCore*>(m_pSuche.load()); }
  // A list of the session asks for its storage before its server calls.
  bool InitSessionAblage() override { return InitAblage(false); }
  LONG NevoFolderRechId(LONG index) override { return RechercheIdAt(index); }
  bool NevoSendMovesToComplete() override { return !IsSameOrOrigin(kComplete) && IsAblageType(kNevoAblage); }
  LONG NevoFolderIndex() override;
  bool IsNevoFolder() override { return IsAblageType(kNevoAblage) && m_pHost && m_pHost->IsNevoConnection(); }
  bool NevoChecksDuplicates() override {
    return IsAblageType(kNevoAblage) && (m_AblageKind == kInbox || m_AblageKind == kOtherAblage);
  }

  // A storage keeps no source lists of its own: its hits take theirs from
  // the catalogue of the connection the station belongs to, so that their
  // attachments offer what the user's rights for the source grant (the
  // full-size picture among them), as they do in the user's own searches.
  CComPtr<IZavQuelle> FindQuelle(const CString& kuerzel) const override;

  // --- IZavSessionNode
  CString SessionName() override { return m_Name; }
  // Monitoring searches take cross templates.
  HRESULT NewKindSuchvorlage(CComPtr<IZavSuchvorlage>& made) override { return NewSuchvorlageOf<CSuchvorlageCross>(made); }

  CString m_Name;
  LONG m_AblageTyp = kNevoAblage;
  ULONG m_FilterCount = 0;
  LONG m_AblageKind = kOtherAblage;
  bool m_LoadUserTasks = false;

 private:
  HRESULT Run(const CString& term, SHORT category, LONG stemming, SortCriteria sortType, LONG displayZorbTasks,
              LONG fetchUserTasks, LONG calledByMainThread, USHORT* errorPos, IZavSuche** suche);
  void SetList(CSucheCore* list, bool held);
  // The server call and, once it succeeded, the list's new count.
  void RunAblageInit();
  // With m_AblageMutex held and a call running: this caller's answer without waiting, if it must not wait.
  std::optional<bool> AblageInitBusy(bool force);
  // With m_AblageMutex held: no initialisation runs any more.
  void EndAblageInit();

  mutable std::mutex m_AblageMutex;
  std::condition_variable m_AblageSettled; // a running initialisation ended
  bool m_AblageInitialised = true;         // under m_AblageMutex
  bool m_AblageInFlight = false;           // under m_AblageMutex
  bool m_AblageAgain = false;              // under m_AblageMutex: forced while one ran
  std::thread::id m_AblageOwner;           // under m_AblageMutex: the thread running it

  CComPtr<IZavSuche> m_ListRef;         // the session's reference, when it holds one
  CComPtr<IZavRecherche> m_OriginRef;   // the session this one was cloned from
  CRechercheNevo* m_pOrigin = nullptr;
};
