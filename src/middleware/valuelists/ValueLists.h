#pragma once
// The value lists of the connection: their loaders from the server (with the
// user's permissions, availability and relative times), the source groups
// and trees, the field calculation, the cache files that keep the lists
// between logins, and the value-list steps of the session creations.
//
// Calls may come from any thread: each member holds the object for its whole
// work, so two loads that meet run one after the other and the second finds
// the lists of the first (the lock is recursive: a member calls others, and a
// sink may call back on its own thread). A server call holds its client for
// the call and the reading of its reply only; the outcome is judged, and the
// reply's faults reported, after the client is released.
#include "middleware/connection/RecheAdapter.h"
#include "middleware/expert/ExpertenTyp.h"
#include "middleware/valuelists/ValueListHost.h"
#include "middleware/valuelists/ValueListStore.h"

#include <mutex>
#include <utility>
#include <vector>

// The stamps a cache file hands out and takes back, in the order of the file.
struct AgenturStamps {
  ULONG quellen = 0, relZeit = 0, themen = 0, verkettungen = 0;
};
struct ZeitungStamps {
  ULONG quellen = 0, relZeit = 0, themen = 0;
};
struct TerminStamps {
  ULONG quellen = 0, relZeit = 0;
};
struct CrossStamps {
  ULONG relZeit = 0, themen = 0, neueQuellen = 0;
};

// The products a login may search (the connection's permission flags).
struct ProductPermissions {
  bool agenturen = false, zeitungen = false, firmen = false, termine = false;
};

class CValueLists {
 public:
  explicit CValueLists(IValueListHost& host) : m_Host(host) {}
  CValueLists(const CValueLists&) = delete;
  CValueLists& operator=(const CValueLists&) = delete;

  // The lists themselves, for a caller that does not share the object with other threads.
  CValueListStore& Store() { return m_Store; }
  // A value read from the lists under their lock, for callers that share
  // the object with other threads (a logout may empty them meanwhile).
  template <class Read>
  auto ReadStore(Read&& read) const {
    const std::lock_guard guard(m_Lock);
    return read(m_Store);
  }
  // The lists' lock, for a caller that walks a list it was handed and keeps
  // what it finds (counted) after it: a logout empties them only under it.
  [[nodiscard]] std::unique_lock<std::recursive_mutex> Hold() const { return std::unique_lock(m_Lock); }
  // Logout: every list, tree, stamp and flag goes; the cache switch stays.
  void Reset() {
    const std::lock_guard guard(m_Lock);
    m_Store.Reset();
  }

  // --- loaders (true when the list is present) --------------------------------
  bool r_GetWertelisteAgentur(ULONG* stamp, zavnet::CXBerechtigungenAg& permissions, UINT stringId);
  bool r_GetWertelisteZeitung(ULONG* stamp, zavnet::CXBerechtigungenZtg& permissions, UINT stringId);
  bool r_GetWertelisteFirma(ULONG* stamp, zavnet::CXBerechtigungenFa& permissions, UINT stringId);
  bool r_GetWertelisteTermin(ULONG* stamp, zavnet::CXTextList& permissions, UINT stringId);
  bool r_GetRelZeit(RelZeitLists& times, ULONG* stamp, const CString& product, UINT stringId);
  bool r_GetVerfuegbarkeit(UINT stringId);
  bool r_GetWertelisteVD(UINT stringId);
  bool r_GetEinsenderPEXVD(UINT stringId);
  CString GetMetaRessortKuerzel() const;
  // The position of the first meta-ressort with the Kuerzel, or the size of the list.
  std::size_t FindMetaRessort(const CString& kuerzel) const;

  // --- source groups and trees -------------------------------------------------
  // The theme tree of one group of the server's document, named title.
  void r_GetSourceGroups(ULONG* stamp, const CString& name, const CString& kuerzel, const CString& title,
                         ThemaRef* topic);
  bool LoadAgenturVerkettungen(ULONG* stamp);
  bool LoadAgenturQuellengruppen(ULONG* stamp);
  bool LoadCrossQuellengruppen(ULONG* stamp);
  bool LoadNeueQuellen(ULONG* stamp);
  CThema* GetBildaehnlichkeitsQuellen();
  CThema* GetTopBegriffeQuellen();
  CThema* GetExterneSucheQuellen();
  CThema* GetBilderketteQuellen();
  // The cross topic tree, into which the first call puts the image-similarity
  // sources as a group (inside the tree's bundle group when it has one).
  ThemaRef* GetImageSourceThema();
  bool IsBildaehnlichkeitsQuelle(const CString& kuerzel);
  bool IsBilderketteQuelle(const CString& kuerzel);

  // --- field calculation ----------------------------------------------------------
  // S_OK with the fields object when the server answered; E_POINTER without
  // sources and field group, or without a result pointer.
  HRESULT CalculateFields(IZavThema* quellen, BSTR fieldGroupName, IZavExpertenTyp** fields);

  // --- cache files ------------------------------------------------------------------
  HRESULT LoadAgenturWertelistenFile(AgenturStamps& stamps);
  HRESULT LoadZeitungWertelistenFile(ZeitungStamps& stamps);
  HRESULT LoadFirmenWertelistenFile(ULONG& stamp);
  HRESULT LoadTerminWertelistenFile(TerminStamps& stamps);
  HRESULT LoadCrossWertelistenFile(CrossStamps& stamps);
  HRESULT LoadAlarmWertelistenFile(ULONG& stamp);
  HRESULT SaveAgenturWertelistenFile(const AgenturStamps& stamps);
  HRESULT SaveZeitungWertelistenFile(const ZeitungStamps& stamps);
  HRESULT SaveFirmenWertelistenFile(ULONG stamp);
  HRESULT SaveTerminWertelistenFile(const TerminStamps& stamps);
  HRESULT SaveCrossWertelistenFile(const CrossStamps& stamps);
  HRESULT SaveAlarmWertelistenFile(ULONG stamp);

  // --- the value-list steps of the session creations --------------------------------
  // Each reads the cache files of its product, asks the server for what is
  // newer, links the source trees and writes the files again; failures of a
  // file are reported at ShowUser and do not stop it. Server failures are the
  // connection's (CheckError), and may end it by exception.
  void PrepareAgentur(UINT stringId);
  void PrepareCross(const ProductPermissions& permissions, UINT stringId);
  void PrepareTermin(UINT stringId);
  // The event calendar's steps apart, for a creation that makes its session
  // between the server's lists and the files (with the versions the files gave).
  struct TerminFiles {
    TerminStamps termin;
    CrossStamps cross;
  };
  TerminFiles FetchTermin(UINT stringId);
  void SaveTermin(const TerminFiles& files);
  void PrepareAlarmDefinition(UINT stringId);
  void PrepareVD(bool pexSenders);
  // All agency, newspaper and company sources, sorted by Kuerzel.
  void RebuildAlleQuellen();
  // The first source with the Kuerzel among the agency, newspaper and company sources.
  CQuelle* FindQuelle(const CString& kuerzel) const;

 private:
  // Faults found while a reply is read, reported once its client is released.
  using DeferredReports = std::vector<std::pair<CString, ErrorLevel>>;
  // One call on client: call(&status) and, when the server answered,
  // read(reports) with the client held; then the connection judges the
  // outcome and the deferred faults are reported. True when the reply was usable.
  template <class Client, class Call, class Read>
  bool CallHeld(Client* client, bool research, UINT stringId, Call&& call, Read&& read);

  // The agency loader's steps: the reply of the list, then the user's rights on the research client.
  void ReadAgentur(const zav::wire::_CAgenturenWerteListe* list, const char16_t* metaCaption,
                   const zav::wire::_CMetaRessortListe* meta, const char16_t* serviceCaption,
                   const zav::wire::_CAgenturRessortListe* service, DeferredReports& reports);
  bool ApplyBerechtigungenAgentur(const ValueListIdentity& id, zavnet::CXBerechtigungenAg& permissions, UINT stringId);
  void ApplyAgenturRights(const zav::wire::_CBerechtigungenAg* rights, zavnet::CXBerechtigungenAg& permissions);

  struct BundleKeys {
    const char16_t* nameKey;
    const char16_t* name;
    const char16_t* kivName;
    const char16_t* codeKey;
    const char16_t* code;
    const char16_t* kivCode;
  };
  bool LoadBundle(ULONG* stamp, WertelistenStand& stand, ThemaRef& tree, const BundleKeys& keys);
  CString Product() const;
  void MergeIntoTree(ThemaRef& tree, ThemaRef fetched, const CString& name);
  bool LoadSpecialGroup(WertelistenStand& stand, ThemaRef& tree, const CString& name);
  void ReportSaveFailure(HRESULT hr, UINT stringId);
  void ReportSaveFailure(HRESULT hr, const CString& text);

  IValueListHost& m_Host;
  CValueListStore m_Store;
  mutable std::recursive_mutex m_Lock;
};

template <class Client, class Call, class Read>
bool CValueLists::CallHeld(Client* client, bool research, UINT stringId, Call&& call, Read&& read) {
  int rc = 0;
  RpcErrorStatus status;
  DeferredReports reports;
  {
    const std::unique_lock hold = m_Host.HoldClient(client);
    zav::wire::_CErrorStatus* reply = nullptr;
    rc = call(&reply);
    status = PlainErrorStatus(reply);
    // The reply is the client's until its next call, which may come from another thread.
    if (rc == 0) read(reports);
  }
  if (!m_Host.CheckError(rc, status, stringId, research)) return false;
  for (const auto& [text, level] : reports) m_Host.ReportError(text, level);
  return true;
}
