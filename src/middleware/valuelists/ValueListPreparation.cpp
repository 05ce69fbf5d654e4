// The value-list steps of the session creations: cache files first, then what
// the server has newer, the source trees linked to the sources, and the files
// written again with the stamps the loaders brought.
#include "middleware/resources/StringTable.h"
#include "middleware/sources/SourceLists.h"
#include "middleware/valuelists/ValueLists.h"

using zavnet::LoadResString;

// The text is loaded before hr is looked at, so this happens on success too.
void CValueLists::ReportSaveFailure(HRESULT hr, UINT stringId) { ReportSaveFailure(hr, LoadResString(stringId)); }

void CValueLists::ReportSaveFailure(HRESULT hr, const CString& text) {
  // A failed save is shown to the user and the remaining files are still written; success codes
  // such as S_FALSE pass silently.
  if (FAILED(hr)) m_Host.ReportError(text, ShowUser);
}

// Builds the combined list from the three source lists as they stand now. It has to run again
// after a loader has replaced one of them; event sources are not part of it.
void CValueLists::RebuildAlleQuellen() {
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  s.m_AlleQuellen.clear();
  s.m_AlleQuellen.reserve(s.m_AgenturQuellen.size() + s.m_ZeitungQuellen.size() + s.m_FirmenQuellen.size());
  // The entries are copied, not the sources behind them, so rights and availability set through
  // one list show in the other.
  for (const QuellenVector* list : {&s.m_AgenturQuellen, &s.m_ZeitungQuellen, &s.m_FirmenQuellen})
    s.m_AlleQuellen.insert(s.m_AlleQuellen.end(), list->begin(), list->end());
  SortByKuerzel(s.m_AlleQuellen);
}

// Searches agencies, then newspapers, then companies, so the first of these wins if a code occurs
// twice. The result is null if none has it; the pointer refers to the source held by the list and
// passes no ownership.
CQuelle* CValueLists::FindQuelle(const CString& kuerzel) const {
  const std::lock_guard guard(m_Lock);
  for (const QuellenVector* list : {&m_Store.m_AgenturQuellen, &m_Store.m_ZeitungQuellen, &m_Store.m_FirmenQuellen})
    for (const auto& source : *list)
      if (source->m_Kuerzel == kuerzel) return source;
  return nullptr;
}

// The order matters: the cache files supply lists and stamps, the loaders compare those stamps
// with the server, and the files are written last, when the stamps are up to date. A loader's
// false result does not stop the sequence.
void CValueLists::PrepareAgentur(UINT stringId) {
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  AgenturStamps agency;
  CrossStamps cross;
  LoadAgenturWertelistenFile(agency);
  LoadCrossWertelistenFile(cross);
  zavnet::CXBerechtigungenAg unmatched;
  r_GetWertelisteAgentur(&agency.quellen, unmatched, stringId);
  r_GetRelZeit(s.m_RelZeitAgentur, &agency.relZeit, u"AGENTUR", stringId);
  // Needs the agency sources in place, since it writes the availability into them.
  r_GetVerfuegbarkeit(stringId);
  LoadAgenturVerkettungen(&agency.verkettungen);
  LoadAgenturQuellengruppen(&agency.themen);
  SortByKuerzel(s.m_AgenturQuellen);
  // Comes after the sort, so the groups are resolved against the final order; without agency
  // groups there is nothing to link.
  if (s.m_AgenturThemen) s.m_AgenturThemen->ResolveQuellen(s.m_AgenturQuellen);
  m_Host.FireInformation(75, LoadResString(493));
  ReportSaveFailure(SaveAgenturWertelistenFile(agency), 303);
  // No loader here receives the cross stamps, so they are written back as they were read.
  ReportSaveFailure(SaveCrossWertelistenFile(cross), 304);
}

// Loads the source kinds the user may use and merges them. For a kind without permission the
// server is not asked, and its list and stamp stay as the cache file gave them.
void CValueLists::PrepareCross(const ProductPermissions& permissions, UINT stringId) {
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  AgenturStamps agency;
  ZeitungStamps newspaper;
  ULONG company = 0;
  CrossStamps cross;
  LoadAgenturWertelistenFile(agency);
  LoadZeitungWertelistenFile(newspaper);
  LoadFirmenWertelistenFile(company);
  LoadCrossWertelistenFile(cross);
  zavnet::CXBerechtigungenAg unmatched;
  if (permissions.agenturen) r_GetWertelisteAgentur(&agency.quellen, unmatched, stringId);
  // The permission lists are applied to the sources inside the loaders.
  zavnet::CXBerechtigungenZtg newspaperRights;
  zavnet::CXBerechtigungenFa companyRights;
  if (permissions.zeitungen) r_GetWertelisteZeitung(&newspaper.quellen, newspaperRights, stringId);
  if (!s.m_StandFirmenQuellen.fetched && permissions.firmen) r_GetWertelisteFirma(&company, companyRights, stringId);
  r_GetRelZeit(s.m_RelZeitCross, &cross.relZeit, u"CROSSRE", stringId);
  r_GetVerfuegbarkeit(stringId);
  // Has to follow the loaders, because it copies their results; a source added to one of the three
  // lists later would be missing from the combined one.
  RebuildAlleQuellen();
  LoadNeueQuellen(&cross.neueQuellen);
  LoadAgenturVerkettungen(&agency.verkettungen);
  LoadCrossQuellengruppen(&cross.themen);
  m_Host.FireInformation(90, LoadResString(493));
  ReportSaveFailure(SaveAgenturWertelistenFile(agency), 303);
  ReportSaveFailure(SaveZeitungWertelistenFile(newspaper), u"Fehler beim Cachen der Zeitungs-Wertelisten");
  ReportSaveFailure(SaveFirmenWertelistenFile(company), u"Fehler beim Cachen der Firmen-Wertelisten");
  m_Host.FireInformation(95, LoadResString(493));
  ReportSaveFailure(SaveCrossWertelistenFile(cross), 304);
  // Sorted again after the steps since the rebuild, so that the groups are resolved against an
  // ordered list.
  SortByKuerzel(s.m_AlleQuellen);
  if (s.m_CrossThemen) s.m_CrossThemen->ResolveQuellen(s.m_AlleQuellen);
  m_Host.FireInformation(100, LoadResString(494));
}

// Fetching and saving lock separately, so the lock is free between them unless the caller holds
// it.
void CValueLists::PrepareTermin(UINT stringId) { SaveTermin(FetchTermin(stringId)); }

// Returns the stamps for SaveTermin to write: the event stamps as the loaders updated them, the
// cross stamps as read from the file.
CValueLists::TerminFiles CValueLists::FetchTermin(UINT stringId) {
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  TerminFiles files;
  LoadTerminWertelistenFile(files.termin);
  LoadCrossWertelistenFile(files.cross);
  zavnet::CXTextList terminRights; // applied to the sources inside the loader
  r_GetWertelisteTermin(&files.termin.quellen, terminRights, stringId);
  r_GetRelZeit(s.m_RelZeitTermin, &files.termin.relZeit, u"TERMIN", stringId);
  r_GetVerfuegbarkeit(stringId);
  return files;
}

// Expects the stamps that FetchTermin returned for the lists now in the store, because lists and
// stamps are written together.
void CValueLists::SaveTermin(const TerminFiles& files) {
  const std::lock_guard guard(m_Lock);
  m_Host.FireInformation(90, LoadResString(493));
  ReportSaveFailure(SaveTerminWertelistenFile(files.termin), 306);
  ReportSaveFailure(SaveCrossWertelistenFile(files.cross), 304);
}

// Loads the three source kinds without asking for product permissions and keeps the alarm times in
// a list of their own.
void CValueLists::PrepareAlarmDefinition(UINT stringId) {
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  AgenturStamps agency;
  ZeitungStamps newspaper;
  ULONG company = 0, alarm = 0;
  CrossStamps cross;
  LoadAgenturWertelistenFile(agency);
  LoadZeitungWertelistenFile(newspaper);
  LoadCrossWertelistenFile(cross);
  LoadFirmenWertelistenFile(company);
  LoadAlarmWertelistenFile(alarm);
  zavnet::CXBerechtigungenAg unmatched;
  r_GetWertelisteAgentur(&agency.quellen, unmatched, stringId);
  zavnet::CXBerechtigungenZtg newspaperRights;
  zavnet::CXBerechtigungenFa companyRights;
  // The newspaper and company loaders report failures under a text id of their own, not the
  // caller's.
  r_GetWertelisteZeitung(&newspaper.quellen, newspaperRights, 347);
  r_GetWertelisteFirma(&company, companyRights, 347);
  RebuildAlleQuellen();
  // Asks for the same product as the agency preparation, but with the alarm list and its stamp, so
  // neither of the two can mark the other as loaded.
  r_GetRelZeit(s.m_RelZeitAlarm, &alarm, u"AGENTUR", stringId);
  r_GetVerfuegbarkeit(stringId);
  LoadAgenturVerkettungen(&agency.verkettungen);
  LoadCrossQuellengruppen(&cross.themen);
  m_Host.FireInformation(80, LoadResString(493));
  ReportSaveFailure(SaveAgenturWertelistenFile(agency), 303);
  ReportSaveFailure(SaveCrossWertelistenFile(cross), 304);
  ReportSaveFailure(SaveAlarmWertelistenFile(alarm), 307);
}

// The senders are requested even if the user list could not be loaded, as its result is not
// examined.
void CValueLists::PrepareVD(bool pexSenders) {
  const std::lock_guard guard(m_Lock);
  r_GetWertelisteVD(376);
  if (pexSenders) r_GetEinsenderPEXVD(377);
}
