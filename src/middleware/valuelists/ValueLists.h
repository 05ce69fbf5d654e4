#pragma once
// The value lists of the connection: their loaders from the server (with the
// user's permissions, availability and relative times), the source groups
// and trees, the field calculation, the cache files that keep the lists
// between logins, and the value-list steps of the session creations.
#include "middleware/expert/ExpertenTyp.h"
#include "middleware/valuelists/ValueListHost.h"
#include "middleware/valuelists/ValueListStore.h"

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

  CValueListStore& Store() { return m_Store; }
  // Logout: every list, tree, stamp and flag goes; the cache switch stays.
  void Reset() { m_Store.Reset(); }

  // --- loaders (true when the list is present) --------------------------------
  bool r_GetWertelisteAgentur(ULONG* stamp, zavnet::CXBerechtigungenAg& permissions, UINT stringId);
  bool r_GetWertelisteZeitung(ULONG* stamp, UINT stringId);
  bool r_GetWertelisteFirma(ULONG* stamp, UINT stringId);
  bool r_GetWertelisteTermin(ULONG* stamp, UINT stringId);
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
  void PrepareAlarmDefinition(UINT stringId);
  void PrepareVD(bool pexSenders);
  // All agency, newspaper and company sources, sorted by Kuerzel.
  void RebuildAlleQuellen();
  // The first source with the Kuerzel among the agency, newspaper and company sources.
  CQuelle* FindQuelle(const CString& kuerzel) const;

 private:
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
};
