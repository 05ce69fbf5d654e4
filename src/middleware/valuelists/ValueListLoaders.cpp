// The loaders of the value lists: each asks the server once per login, with
// the stamp of the list it holds, and applies the user's permissions.
#include "middleware/session/AppName.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/resources/StringTable.h"
#include "middleware/sources/SourceLists.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/valuelists/ValueLists.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

using zavnet::LoadResString;
namespace wire = zav::wire;
using zav::trace::TraceEndWord;

namespace {


// Meta-ressorts and service-message ressorts: Kuerzel, name, priority, permitted.
void SortByPrioritaet(CDBEntry::Values& entries) {
  // PrioritaetLess has to be a strict weak ordering, as std::sort requires. Entries it ranks equal
  // may end up in either order, because the sort is not stable.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return PrioritaetLess(a, b); });
}

// Every source a permission list names (or, with categoriesToo, every
// event-calendar category once the list is there) is granted with its sub-entries.
template <class R>
void GrantListed(QuellenVector& sources, const R* rights, char subEntries, bool categoriesToo = false) {
  // A null permission list grants nothing, not even the categories that categoriesToo would cover.
  if (!rights) return;
  std::unordered_set<std::u16string> codes;
  // The set makes the test per source one lookup and folds repeated codes into one. A record
  // without text counts as the empty code, so it matches a source whose Kuerzel is empty.
  for (const R* node = rights; node; node = node->pNext) codes.insert(node->Text ? node->Text.Get() : u"");
  for (auto& source : sources) {
    const char16_t t = source->m_Typ;
    const bool category = categoriesToo && (t == u'R' || t == u'V' || t == u'B' || t == u'S');
    // With categoriesToo, a source of type 'R' is granted although its Kuerzel is not in the list;
    // without it, the same source needs a record of its own. subEntries goes to Grant unchanged:
    // the newspaper and event loaders pass 1, the company loader 'V'.
    if (category || codes.count(source->m_Kuerzel.str())) source->Grant(subEntries);
  }
}

} // namespace

// Maps the session type to the product name sent with the agency and newspaper lists. Whatever is
// not "KIV", an empty type included, counts as "ZAV".
CString CValueLists::Product() const {
  return m_Host.Identity().sessionType == u"KIV" ? CString(u"KIV") : CString(u"ZAV");
}

// Works in two server calls: the lists come from the globals client, then
// ApplyBerechtigungenAgentur fetches the rights from the research client and applies them to the
// sources just read. stamp goes in as the state of the held list and comes back as the server's; a
// null stamp is sent as 0. If the list was already requested, permissions stays as the caller
// passed it.
bool CValueLists::r_GetWertelisteAgentur(ULONG* stamp, zavnet::CXBerechtigungenAg& permissions, UINT stringId) {
  // The Prepare methods hold this lock while they call the loaders, so m_Lock has to allow the
  // same thread to lock it again.
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  if (s.m_StandAgenturQuellen.fetched) return true;
  // Set before the call, so a failed attempt counts as well: while the flag stands, later calls
  // return true at once and work with what the store holds.
  s.m_StandAgenturQuellen.fetched = true;
  const ValueListIdentity id = m_Host.Identity();
  // The out values start at zero and null, so ReadAgentur can tell a part the server left out from
  // one it sent.
  LONG received = 0;
  COvGlobalsClient* globals = m_Host.GlobalsClient();
  wire::_CAgenturenWerteListe* list = nullptr;
  char16_t *metaCaption = nullptr, *serviceCaption = nullptr;
  wire::_CMetaRessortListe* meta = nullptr;
  wire::_CAgenturRessortListe* service = nullptr;
  const auto call = [&](wire::_CErrorStatus** status) {
    // The temporary strings behind these c_str() pointers live until the traced call returns,
    // which is as long as it needs them.
    return zav::trace::Traced_r_GetWertelisteAgentur(
        m_Host.TraceOf(false, TraceEndWord::Stop), globals, kAppName, id.appKey.c_str(), id.clientName.c_str(),
        Product().c_str(), id.language.c_str(), static_cast<LONG>(stamp ? *stamp : 0), &received, &list, &metaCaption,
        &meta, &serviceCaption, &service, status);
  };
  // Problems found while reading are collected in reports rather than raised at once, so one bad
  // entry does not keep the rest from being read.
  const auto read = [&](DeferredReports& reports) {
    ReadAgentur(list, metaCaption, meta, serviceCaption, service, reports);
  };
  if (!CallHeld(globals, false, stringId, call, read)) return false;
  // Reached after a successful call only. The Prepare methods write this stamp to the cache file
  // next to the lists; a new stamp beside old lists would make the server hold back the newer ones
  // at the next login.
  if (stamp) *stamp = static_cast<ULONG>(received);
  return ApplyBerechtigungenAgentur(id, permissions, stringId);
}

// Takes over the reply in the order of its dependencies: the meta-ressorts and service ressorts
// first, then the agency sources, which BuildAgencySourceList builds with both. A null part leaves
// the matching part of the store alone.
void CValueLists::ReadAgentur(const wire::_CAgenturenWerteListe* list, const char16_t* metaCaption,
                              const wire::_CMetaRessortListe* meta, const char16_t* serviceCaption,
                              const wire::_CAgenturRessortListe* service, DeferredReports& reports) {
  CValueListStore& s = m_Store;
  // A server that holds the same stamp sends neither lists nor captions: the
  // captions loaded from the cache file stay.
  if (meta || metaCaption)
    s.m_MetaRessortGruppenName = metaCaption && *metaCaption ? CString(metaCaption) : LoadResString(396);
  if (meta) {
    s.m_MetaRessorts.clear();
    for (const wire::_CMetaRessortListe* m = meta; m; m = m->pNext) {
      // The detour through unsigned char prevents sign extension where char is signed: the byte
      // 0xC4 becomes 0x00C4, while a direct cast would turn it into 0xFFC4 and the Kuerzel would
      // match nothing.
      const CString kuerzel(static_cast<char16_t>(static_cast<unsigned char>(m->Char1)));
      // For the codes A, B, A the third record is dropped, so a Kuerzel names one meta-ressort and
      // FindMetaRessort has a single answer.
      if (std::any_of(s.m_MetaRessorts.begin(), s.m_MetaRessorts.end(),
                      [&](const auto& e) { return e->m_Kuerzel == kuerzel; }))
        continue;  // the first of one Kuerzel wins
      auto entry = CDBEntry::Make(kuerzel, CString(m->Text), m->Number, 1);
      // An entry that cannot be created is reported and left out; the loop goes on with the next
      // record.
      if (!entry) {
        reports.emplace_back(LoadResString(301), ShowUser);
        continue;
      }
      s.m_MetaRessorts.push_back(std::move(entry));
    }
  }
  // Stands outside the branch, so the ressorts already held are put in order too when the server
  // sent none.
  SortByPrioritaet(s.m_MetaRessorts);
  if (service || serviceCaption)
    s.m_ServiceMeldungGruppenName = serviceCaption && *serviceCaption ? CString(serviceCaption) : LoadResString(397);
  if (service) {
    s.m_ServiceMeldungRessorts.clear();
    for (const wire::_CAgenturRessortListe* r = service; r; r = r->pNext) {
      // Unlike the meta-ressorts, these are not checked for repeated codes: two records with the
      // same Kuerzel give two entries.
      auto entry = CDBEntry::Make(CString(r->Kuerzel), CString(r->Name), r->Number, 1);
      if (!entry) {
        reports.emplace_back(LoadResString(301), ShowUser);
        continue;
      }
      s.m_ServiceMeldungRessorts.push_back(std::move(entry));
    }
    SortByPrioritaet(s.m_ServiceMeldungRessorts);
  }
  if (list) {
    // A failed build is queued with StopOp, not with ShowUser as for a single bad ressort. The
    // list is sorted in both cases.
    if (!BuildAgencySourceList(list, s.m_AgenturQuellen, s.m_MetaRessorts, s.m_ServiceMeldungRessorts))
      reports.emplace_back(LoadResString(302), StopOp);
    // ApplyAvailability walks this list in step with the availability entries and relies on the
    // ascending Kuerzel.
    SortByKuerzel(s.m_AgenturQuellen);
  }
}

// Second half of the agency loader. It needs the sources in the store, because the rights are
// written into them. If the call fails, the sources stay loaded without these rights and the
// caller gets false.
bool CValueLists::ApplyBerechtigungenAgentur(const ValueListIdentity& id, zavnet::CXBerechtigungenAg& permissions,
                                             UINT stringId) {
  LONG number = 0;
  COvRecheClient* research = m_Host.RecheClient();
  wire::_CBerechtigungenAg* rights = nullptr;
  const auto call = [&](wire::_CErrorStatus** status) {
    return zav::trace::Traced_r_GetBerechtigungAgentur(m_Host.TraceOf(true, TraceEndWord::Stop), research,
                                                       id.sessionId, 0, &number, &rights, status);
  };
  // rights is filled by the call and read inside this callback only; what has to last is copied
  // into the sources and into permissions.
  if (!CallHeld(research, true, stringId, call, [&](DeferredReports&) { ApplyAgenturRights(rights, permissions); }))
    return false;
  m_Host.FireInformation(30, LoadResString(480));
  return true;
}

// Pairs records with sources one to one through a sorted index instead of unlinking list nodes;
// the used flags stand for the removal.
void CValueLists::ApplyAgenturRights(const wire::_CBerechtigungenAg* rights, zavnet::CXBerechtigungenAg& permissions) {
  CValueListStore& s = m_Store;
  // Each source takes the first record of its Kuerzel, which then leaves the
  // list: the records sorted by Kuerzel (list order kept among equals) find
  // it without walking the list for every source. The caller's list keeps
  // the records that matched no source.
  std::vector<const wire::_CBerechtigungenAg*> records;
  for (const auto* record = rights; record; record = record->pNext) records.push_back(record);
  std::vector<std::pair<std::u16string_view, std::size_t>> byCode;  // Kuerzel, position in the list
  byCode.reserve(records.size());
  // The views point into the records' own text, so the index is valid only as long as the rights
  // list. A null code is treated as the empty one.
  for (std::size_t i = 0; i < records.size(); ++i)
    byCode.emplace_back(records[i]->Agentur ? std::u16string_view(records[i]->Agentur) : std::u16string_view(), i);
  // For the records B, A, A at positions 0, 1, 2 the index becomes A1, A2, B0. A first source A
  // takes record 1, a second one record 2. If there is only one source A, record 2 goes back to
  // the caller.
  std::stable_sort(byCode.begin(), byCode.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<bool> used(records.size());
  for (auto& source : s.m_AgenturQuellen) {
    const std::u16string_view code(source->m_Kuerzel.str());
    // Finds the first record of this code; the loop after it steps over those that earlier sources
    // with the same code have taken.
    auto at = std::lower_bound(byCode.begin(), byCode.end(), code,
                               [](const auto& entry, std::u16string_view c) { return entry.first < c; });
    while (at != byCode.end() && at->first == code && used[at->second]) ++at;
    // Either the index is exhausted or the next code differs: no record is left for this source,
    // and its rights stay unchanged.
    if (at == byCode.end() || at->first != code) continue;
    used[at->second] = true;
    source->ApplyBerechtigungAgentur(*records[at->second]);
  }
  // The result is built in list order rather than index order, and what the caller had in it
  // before is dropped.
  permissions.clear();
  for (std::size_t i = 0; i < records.size(); ++i)
    if (!used[i]) permissions.push_back(zavnet::CXBerechtigungenAgElement(records[i]));
}

// Same course as the agency loader, but the rights are applied by GrantListed: one record can
// grant several sources with the same Kuerzel, and permissions receives the complete list, matched
// records included.
bool CValueLists::r_GetWertelisteZeitung(ULONG* stamp, zavnet::CXBerechtigungenZtg& permissions, UINT stringId) {
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  if (s.m_StandZeitungQuellen.fetched) return true;
  s.m_StandZeitungQuellen.fetched = true;
  const ValueListIdentity id = m_Host.Identity();
  LONG received = 0;
  COvGlobalsClient* globals = m_Host.GlobalsClient();
  wire::_CZtgResMutRub* list = nullptr;
  const auto call = [&](wire::_CErrorStatus** status) {
    return zav::trace::Traced_r_GetWertelisteZeitung(m_Host.TraceOf(false, TraceEndWord::Stop), globals, kAppName,
                                                     id.appKey.c_str(), id.clientName.c_str(), Product().c_str(),
                                                     id.language.c_str(), static_cast<LONG>(stamp ? *stamp : 0),
                                                     &received, &list, status);
  };
  const auto read = [&](DeferredReports& reports) {
    // With no list in the reply, the sources already held stay as they are, and the rights are
    // still fetched for them below.
    if (!list) return;
    if (!ZeitungQuellenFromWire(list, nullptr, s.m_ZeitungQuellen)) reports.emplace_back(LoadResString(348), StopOp);
    SortByKuerzel(s.m_ZeitungQuellen);
  };
  if (!CallHeld(globals, false, stringId, call, read)) return false;
  if (stamp) *stamp = static_cast<ULONG>(received);
  LONG number = 0;
  COvRecheClient* research = m_Host.RecheClient();
  wire::_CBerechtigungenZtg* rights = nullptr;
  const auto callRights = [&](wire::_CErrorStatus** status) {
    return zav::trace::Traced_r_GetBerechtigungZeitung(m_Host.TraceOf(true, TraceEndWord::Stop), research,
                                                       id.sessionId, 0, &number, &rights, status);
  };
  // Runs after the list call because it marks the sources that call may just have replaced; grants
  // made before would be lost with the old objects.
  if (!CallHeld(research, true, stringId, callRights,
                [&](DeferredReports&) {
                  permissions = zavnet::CXBerechtigungenZtg(rights);
                  GrantListed(s.m_ZeitungQuellen, rights, 1);
                }))
    return false;
  m_Host.FireInformation(30, LoadResString(482));
  return true;
}

// Follows the newspaper loader with the company sources. The list call takes no product name.
bool CValueLists::r_GetWertelisteFirma(ULONG* stamp, zavnet::CXBerechtigungenFa& permissions, UINT stringId) {
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  if (s.m_StandFirmenQuellen.fetched) return true;
  s.m_StandFirmenQuellen.fetched = true;
  const ValueListIdentity id = m_Host.Identity();
  LONG received = 0;
  COvGlobalsClient* globals = m_Host.GlobalsClient();
  wire::_CQuellenLOV* list = nullptr;
  wire::_CBranchencodes* branches = nullptr;
  const auto call = [&](wire::_CErrorStatus** status) {
    return zav::trace::Traced_r_GetWertelisteFirma(m_Host.TraceOf(false, TraceEndWord::Stop), globals, kAppName,
                                                   id.appKey.c_str(), id.clientName.c_str(), id.language.c_str(),
                                                   static_cast<LONG>(stamp ? *stamp : 0), &received, &list, &branches,
                                                   status);
  };
  const auto read = [&](DeferredReports& reports) {
    // Without a list the held company sources remain and go on to the rights step.
    if (!list) return;
    if (!FirmenQuellenFromWire(list, nullptr, s.m_FirmenQuellen)) reports.emplace_back(LoadResString(349), StopOp);
    SortByKuerzel(s.m_FirmenQuellen);
  };
  if (!CallHeld(globals, false, stringId, call, read)) return false;
  if (stamp) *stamp = static_cast<ULONG>(received);
  LONG number = 0;
  COvRecheClient* research = m_Host.RecheClient();
  wire::_CBerechtigungenFa* rights = nullptr;
  const auto callRights = [&](wire::_CErrorStatus** status) {
    return zav::trace::Traced_r_GetBerechtigungFirma(m_Host.TraceOf(true, TraceEndWord::Stop), research, id.sessionId,
                                                     0, &number, &rights, status);
  };
  if (!CallHeld(research, true, stringId, callRights,
                [&](DeferredReports&) {
                  permissions = zavnet::CXBerechtigungenFa(rights);
                  GrantListed(s.m_FirmenQuellen, rights, 'V');
                }))
    return false;
  m_Host.FireInformation(30, LoadResString(483));
  return true;
}

// Loads event sources and their categories into one vector, then applies the rights to both.
bool CValueLists::r_GetWertelisteTermin(ULONG* stamp, zavnet::CXTextList& permissions, UINT stringId) {
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  if (s.m_StandTerminQuellen.fetched) return true;
  s.m_StandTerminQuellen.fetched = true;
  const ValueListIdentity id = m_Host.Identity();
  LONG received = 0;
  COvGlobalsClient* globals = m_Host.GlobalsClient();
  wire::_CQuellenLOVTermin* list = nullptr;
  wire::_CRegionenLOVTermin* regions = nullptr;
  wire::_CRessortLOVTermin* departments = nullptr;
  wire::_CBranchenLOVTermin* sectors = nullptr;
  wire::_CVeranstaltungsartenLOVTermin* kinds = nullptr;
  wire::_CServicefeaturesLOVTermin* features = nullptr;
  const auto call = [&](wire::_CErrorStatus** status) {
    return zav::trace::Traced_r_GetWertelisteTermin(m_Host.TraceOf(false, TraceEndWord::Stop), globals, kAppName,
                                                    id.appKey.c_str(), id.clientName.c_str(), id.language.c_str(),
                                                    static_cast<LONG>(stamp ? *stamp : 0), &received, &list, &regions,
                                                    &departments, &sectors, &kinds, &features, status);
  };
  const auto read = [&](DeferredReports& reports) {
    // Without a source list the category lists are not looked at either, so the categories already
    // held are not appended a second time.
    if (!list) return;
    if (!TerminQuellenFromWire(list, departments, nullptr, s.m_TerminQuellen))
      reports.emplace_back(LoadResString(305), StopOp);
    // Sorted before the categories are added, so these stand behind the sources in blocks V, R, B,
    // S and are not mixed in by Kuerzel. The letters are the ones GrantListed compares with m_Typ.
    SortByKuerzel(s.m_TerminQuellen);
    AppendTerminQuellen(zavnet::CXVeranstaltungsartenLOVTermin(kinds), s.m_TerminQuellen, u'V');
    AppendTerminQuellen(zavnet::CXRegionenLOVTermin(regions), s.m_TerminQuellen, u'R');
    AppendTerminQuellen(zavnet::CXBranchenLOVTermin(sectors), s.m_TerminQuellen, u'B');
    AppendTerminQuellen(zavnet::CXServicefeaturesLOVTermin(features), s.m_TerminQuellen, u'S');
  };
  if (!CallHeld(globals, false, stringId, call, read)) return false;
  if (stamp) *stamp = static_cast<ULONG>(received);
  m_Host.FireInformation(30, LoadResString(481));
  LONG number = 0;
  COvRecheClient* research = m_Host.RecheClient();
  wire::_CTextList* rights = nullptr;
  const auto callRights = [&](wire::_CErrorStatus** status) {
    return zav::trace::Traced_r_GetBerechtigungTermin(m_Host.TraceOf(true, TraceEndWord::Stop), research,
                                                      id.sessionId, 0, &number, &rights, status);
  };
  // The outcome of the rights call is the result of the loader; by now the list is stored and its
  // stamp passed on, whatever happens here.
  return CallHeld(research, true, stringId, callRights,
                  [&](DeferredReports&) {
                    permissions = zavnet::CXTextList(rights);
                    GrantListed(s.m_TerminQuellen, rights, 1, true);
                  });
}

// Fills the list the caller picks, once per list, as the fetched flag belongs to times and not to
// the loader. The agency, cross, event and alarm lists are therefore loaded independently, each
// with its own stamp.
bool CValueLists::r_GetRelZeit(RelZeitLists& times, ULONG* stamp, const CString& product, UINT stringId) {
  const std::lock_guard guard(m_Lock);
  if (times.stand.fetched) return true;
  times.stand.fetched = true;
  m_Host.FireInformation(20, LoadResString(484));
  const ValueListIdentity id = m_Host.Identity();
  LONG received = 0;
  COvGlobalsClient* globals = m_Host.GlobalsClient();
  wire::_CRelZeitLOV* list = nullptr;
  const auto call = [&](wire::_CErrorStatus** status) {
    return zav::trace::Traced_r_GetRelZeit(m_Host.TraceOf(false, TraceEndWord::Stop), globals, kAppName,
                                           id.appKey.c_str(), id.clientName.c_str(), product.c_str(),
                                           id.language.c_str(), static_cast<LONG>(stamp ? *stamp : 0), &received,
                                           &list, status);
  };
  const auto read = [&](DeferredReports&) {
    // Without a list the times already held are kept; they are cleared only when there are new
    // ones to replace them.
    if (!list) return;
    times.von.clear();
    times.bis.clear();
    for (const wire::_CRelZeitLOV* entry = list; entry; entry = entry->pNext) {
      // One record can serve both lists: with Flag1 and Flag2 set it gives two separate objects,
      // one in von and one in bis; with Flag1 = 0 and Flag2 = 1 it goes to bis alone.
      for (auto [usable, target] :
           {std::pair{entry->Flag1 != 0, &times.von}, std::pair{entry->Flag2 != 0, &times.bis}}) {
        if (!usable) continue;
        CComPtr<CComObject<CSuchzeit>> time;
        if (FAILED(zav::com::MakeObject(time))) return;
        // A record that InitFromWireKuerzel does not accept is left out without a report.
        if (time->InitFromWireKuerzel(*entry)) target->push_back(std::move(time));
      }
    }
  };
  // A failed call still returns true, unlike in the source loaders. The stamp and the held times
  // then stay as they were.
  if (!CallHeld(globals, false, stringId, call, read)) return true;
  if (stamp) *stamp = static_cast<ULONG>(received);
  m_Host.FireInformation(35, LoadResString(485));
  return true;
}

namespace {

// Walks the availability entries against a source list, both ascending by Kuerzel.
void ApplyAvailability(const zavnet::CXVerfuegbarkeit& entries, QuellenVector& sources, bool nextEntryOnMatch) {
  // A merge walk: the side with the smaller code moves on, so both lists are passed once. It needs
  // both in ascending order, and in the order that Compare uses.
  auto entry = entries.begin();
  auto source = sources.begin();
  while (entry != entries.end() && source != sources.end()) {
    const int order = entry->Text1.Compare((*source)->m_Kuerzel);
    // Take entries A, C and sources A, A, C. With nextEntryOnMatch false, both sources A get the
    // values of entry A. With true, the entry is used up by the first A, the second is passed over
    // because C is greater, and C matches again.
    if (order == 0) {
      (*source)->SetVerfuegbarkeit(entry->Text2, entry->Text3, static_cast<LONG>(entry->Number));
      ++source;
      if (nextEntryOnMatch) ++entry;
    } else if (order > 0) {
      ++source;
    } else {
      ++entry;
    }
  }
}

} // namespace

// Fetches the availability once and applies it on each call, because the source lists may have
// been loaded or replaced since. It returns true even if the fetch fails; the walks then find no
// entries and change nothing.
bool CValueLists::r_GetVerfuegbarkeit(UINT stringId) {
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  // An empty list means not loaded, so after a failure or an empty reply the next call asks the
  // server again.
  if (s.m_Verfuegbarkeit.empty()) {
    m_Host.FireInformation(45, LoadResString(486));
    const ValueListIdentity id = m_Host.Identity();
    COvGlobalsClient* globals = m_Host.GlobalsClient();
    wire::_CVerfuegbarkeit* list = nullptr;
    zavnet::CXVerfuegbarkeit received;
    const auto call = [&](wire::_CErrorStatus** status) {
      return zav::trace::Traced_r_GetVerfuegbarkeit(m_Host.TraceOf(false, TraceEndWord::Stop), globals, kAppName,
                                                    id.appKey.c_str(), id.clientName.c_str(), id.language.c_str(),
                                                    &list, status);
    };
    // Read into a local first and moved into the store after success, so a failed call leaves
    // nothing half done there.
    if (CallHeld(globals, false, stringId, call, [&](DeferredReports&) { received = zavnet::CXVerfuegbarkeit(list); })) {
      s.m_Verfuegbarkeit = std::move(received);
      // ApplyAvailability needs this order, and the reply is not relied on to have it.
      s.m_Verfuegbarkeit.Items().sort([](const auto& a, const auto& b) { return a.Text1 < b.Text1; });
      m_Host.FireInformation(50, LoadResString(487));
    }
  }
  m_Host.FireInformation(50, LoadResString(488));
  ApplyAvailability(s.m_Verfuegbarkeit, s.m_AgenturQuellen, true);
  ApplyAvailability(s.m_Verfuegbarkeit, s.m_ZeitungQuellen, false);
  ApplyAvailability(s.m_Verfuegbarkeit, s.m_FirmenQuellen, false);
  ApplyAvailability(s.m_Verfuegbarkeit, s.m_TerminQuellen, false);
  return true;
}

// A filled user list marks the data as loaded; there is neither a stamp nor a fetched flag.
bool CValueLists::r_GetWertelisteVD(UINT stringId) {
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  if (!s.m_VDUser.empty()) return true;
  try {
    m_Host.FireInformation(10, LoadResString(496));
    const ValueListIdentity id = m_Host.Identity();
    COvRecheClient* research = m_Host.RecheClient();
    char16_t *today = nullptr, *oldest = nullptr, *customer = nullptr;
    wire::_CAuswerteBenutzerListe* users = nullptr;
    const auto call = [&](wire::_CErrorStatus** status) {
      return zav::trace::Traced_r_GetWertelisteVD(m_Host.TraceOf(true, TraceEndWord::Stop), research, id.sessionId,
                                                  &today, &oldest, &users, &customer, status);
    };
    const auto read = [&](DeferredReports&) {
      // A date or customer the server leaves out keeps its stored value.
      if (today) s.m_VDAktuellesDatum = CString(today);
      if (oldest) s.m_VDMinDatum = CString(oldest);
      if (customer) s.m_VDKunde = CString(customer);
      for (const auto* user = users; user; user = user->pNext) {
        CString name(user->Text1);
        // User names are stored without the edition prefix: with the prefix "ab", "ab123" becomes
        // "123", while "xy123" stays whole.
        if (!id.sessionPrefix.IsEmpty() && name.str().starts_with(id.sessionPrefix.str()))
          name = name.Mid(id.sessionPrefix.GetLength());
        s.m_VDUser.push_back(std::move(name));
        // Runs parallel to m_VDUser: the same index belongs to the same user, so both have to be
        // extended together.
        s.m_VDUserInaktivitaet.emplace_back(user->Text2);
      }
    };
    if (!CallHeld(research, true, stringId, call, read)) return true;
    m_Host.FireInformation(10, LoadResString(497));
    return true;
  } catch (const rpc_exception&) {
    // The exception ends here and becomes a false result, so PrepareVD can still go on to the
    // senders.
    return false;
  }
}

// As in r_GetWertelisteVD, a filled list marks the data as loaded, so an empty reply leads to
// another call next time. Here an rpc_exception is not caught and reaches the caller.
bool CValueLists::r_GetEinsenderPEXVD(UINT stringId) {
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  if (!s.m_PexEinsender.empty()) return true;
  m_Host.FireInformation(50, LoadResString(498));
  const ValueListIdentity id = m_Host.Identity();
  COvRecheClient* research = m_Host.RecheClient();
  wire::_CTextList* senders = nullptr;
  const auto call = [&](wire::_CErrorStatus** status) {
    return zav::trace::Traced_r_GetEinsenderPEXVD(m_Host.TraceOf(true, TraceEndWord::Stop), research, id.sessionId,
                                                  &senders, status);
  };
  const auto read = [&](DeferredReports&) {
    for (const auto* sender = senders; sender; sender = sender->pNext) s.m_PexEinsender.emplace_back(sender->Text);
  };
  if (!CallHeld(research, true, stringId, call, read)) return false;
  m_Host.FireInformation(60, LoadResString(499));
  return true;
}

// Joins the codes in list order without a separator: A, B, C gives "ABC". The codes read from the
// server are one character long, so for them a position in the string is also the index in the
// list.
CString CValueLists::GetMetaRessortKuerzel() const {
  const std::lock_guard guard(m_Lock);
  CString joined;
  for (const auto& entry : m_Store.m_MetaRessorts) joined += entry->m_Kuerzel;
  return joined;
}

// Returns the index, or the size of the list when the code is missing: in a list A, B, C, "C"
// gives 2 and "X" gives 3. Callers have to check for that before indexing.
std::size_t CValueLists::FindMetaRessort(const CString& kuerzel) const {
  const std::lock_guard guard(m_Lock);
  const auto& list = m_Store.m_MetaRessorts;
  const auto found = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->m_Kuerzel == kuerzel; });
  return static_cast<std::size_t>(found - list.begin());
}
