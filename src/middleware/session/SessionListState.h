#pragma once
// The connection's state of search sessions: its lists of sessions by kind.
// Its code: SessionLists.cpp (with the poller's notices to the sessions).
#include "middleware/search/SearchSessionHost.h"
#include "middleware/search/WatchThis.h"
#include "middleware/sources/ThemaSlot.h"
#include "middleware/session/SessionObjects.h"
#include "platform/com/Com.h"

#include <mutex>
#include <vector>

class CConnection;
class CZavConnection;
class CRechercheVDBD;
class CRechercheVDPEX;

// The connection as its search sessions see it.
class CConnectionSessionHost final : public ISearchSessionHost {
 public:
  explicit CConnectionSessionHost(CZavConnection& connection) : m_Connection(connection) {}
  CConnection& Connection() override;
  ITemplateHost& Templates() override;
  std::unique_lock<std::recursive_mutex> HoldValueLists() override;
  CString MetaressortGruppenName() override;
  CString ServiceMeldungGruppenName() override;
  USHORT PollingIntervalSetting() override;
  USHORT DisplayBlockSize() override;
  IZavThema* LookupThema() override;
  HeldDefinition DefinitionAlarm() override;
  void ForgetDefinitionAlarm(CRechercheCore* definition) override;
  void NotifyAblageTreffer(const CString& name, ULONG count) override;
  bool Permitted(PermissionFlag flag) override;
  CString ConceptContextName(int index) override;
  CSuchvorlagenListe* SemanticSuchvorlagen() override;
  CComPtr<IZavThema> TopBegriffeThema() override;
  CComPtr<IZavThema> ExterneSucheThema() override;
  CComPtr<CComObject<CThema>>* ImageSourceThema() override;
  bool CrossPermitted() override;
  RechercheList* CrossRecherchen() override;
  const QuellenVector* CrossQuellen(const CString& kostenstelle) override;
  const QuellenVector* ExternProviders() override;
  void Information(LONG value, UINT stringId) override;
  void Yielding(LONG value) override;
  std::unique_ptr<IRecheProcedures> NewRecheClient() override;
  bool IsImageChainSource(const CString& kuerzel) override;
  std::optional<ULONG> NextEventId() override;
  bool RepairPending() override;
  ITrefferHost* TrefferHost() override;

 private:
  CZavConnection& m_Connection;
};

// Parts the field-group and monitoring sessions from the results they hold
// (each keeps the other alive), so both go once nobody else holds them.
void ReleaseHeldResults(const RechercheList& fieldGroups, const RechercheList& nevo);

struct SessionListState {
  // What a session's end resets (ResetSession); the lists under the
  // connection's messages lock, which the sessions' joining and leaving take.
  void Reset(CConnection& connection);

  // The sessions of this login by product, in creation order, uncounted: a
  // session stays listed while the program or a result of its search holds
  // it, and leaves its list (and ends its server session) when released. The
  // program finds the sessions it holds again by index.
  RechercheList m_AgenturRecherchen, m_TerminRecherchen, m_CrossRecherchen, m_FieldGroupsRecherchen,
      m_AblageRecherchen;
  // The user's monitoring storages: 0 inbox, 1 inbox storage, 2 completed
  // (null when the server sent none), then the others, and the repeated
  // searches' clones while their results live; loaded once a login. The
  // storages themselves are the connection's: m_NevoAblagen holds them.
  RechercheList m_NevoRecherchen;
  std::vector<CComPtr<IZavSessionNode>> m_NevoAblagen;
  bool m_NevoAblagenGeladen = false;
  // What the sessions of a login share beside the template lists: the
  // favourites nodes of the agency and cross topic trees (made with the first
  // session of their product) and the user's watch items.
  CThemaSlot m_AgenturFavoriten, m_CrossFavoriten;
  CWatchThisListe m_WatchThis;
  // The single usage-data session of each kind, not counted: the session
  // clears its entry when it goes (UsageSessions.cpp).
  CRechercheVDBD* m_RechercheVDBD = nullptr;
  CRechercheVDPEX* m_RechercheVDPEX = nullptr;
  std::mutex m_UsageSessionLock;
  // The templates the semantic searches loaded, by their names.
  CSuchvorlagenListe m_SemanticSuchvorlagen;
};
