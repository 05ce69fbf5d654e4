// The operations of a search template with logic of their own: sources by
// Kuerzel, the term check, comparison and copy, deletion on the server, the
// filters and their loading, the name record, and topics.
#include "middleware/templates/Suchvorlage.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/resources/StringTable.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/sources/Thema.h"

#include <algorithm>

using zavnet::Out;
using zavnet::View;

namespace {

template <class T>
bool SameObjects(const std::vector<CComPtr<T>>& mine, const std::vector<CComPtr<T>>& theirs) {
  if (mine.size() != theirs.size()) return false;
  return std::all_of(mine.begin(), mine.end(), [&](const CComPtr<T>& item) {
    return std::any_of(theirs.begin(), theirs.end(), [&](const CComPtr<T>& other) { return other.get() == item.get(); });
  });
}

// Start and end times: one held here counts as equal unless it compares
// different with rhs's; none here requires none there.
bool TimesEqual(IZavSuchzeit* mine, IZavSuchzeit* theirs) {
  if (!mine) return !theirs;
  if (!theirs) return true;
  LONG result = 0;
  return FAILED(mine->Compare(theirs, &result)) || result == 0;
}

} // namespace

// --- identities and small helpers -------------------------------------------------------------

CString KuerzelOf(IZavQuelle* source) {
  if (auto* quelle = dynamic_cast<CQuelle*>(source)) return quelle->m_Kuerzel;
  CComBSTR text;
  if (source) source->get_m_Kuerzel(&text);
  return CString(std::u16string(text.view()));
}

CString KuerzelOf(IZavDBEntry* entry) {
  if (auto* db = dynamic_cast<CDBEntry*>(entry)) return db->m_Kuerzel;
  CComBSTR text;
  if (entry) entry->get_m_Kuerzel(&text);
  return CString(std::u16string(text.view()));
}

char16_t TypOf(IZavQuelle* source) {
  if (auto* quelle = dynamic_cast<CQuelle*>(source)) return quelle->m_Typ;
  char typ = 0;
  if (source) source->get_m_Typ(&typ);
  return static_cast<char16_t>(static_cast<unsigned char>(typ));
}

CSuchvorlageCore* CoreOf(IZavSuchvorlage* suchvorlage) { return dynamic_cast<CSuchvorlageCore*>(suchvorlage); }

USHORT CSuchvorlageCore::GetRechercheId() const { return m_Connection ? m_Connection->FirstRechercheId(m_Typ) : 0; }

IZavQuelle* CSuchvorlageCore::FindQuelle(const CString& kuerzel) const {
  for (const auto& source : m_Quellen)
    if (KuerzelOf(source) == kuerzel) return source;
  return nullptr;
}

void KeepMatchingEntries(CSuchvorlageCore::Entries& allowed, CSuchvorlageCore::Entries& entries) {
  std::size_t from = 0;
  for (auto entry = entries.begin(); entry != entries.end();) {
    const CString kuerzel = KuerzelOf(*entry);
    const auto match = std::find_if(allowed.begin() + static_cast<std::ptrdiff_t>(from), allowed.end(),
                                    [&](const auto& candidate) { return KuerzelOf(candidate) == kuerzel; });
    if (match == allowed.end()) {
      from = allowed.size();
      entry = entries.erase(entry);
      continue;
    }
    from = static_cast<std::size_t>(match - allowed.begin());
    allowed.erase(match);
    ++entry;
  }
}

// --- sources and the term check ------------------------------------------------------------------

// The source is not loaded first, and one already listed is appended again.
HRESULT CSuchvorlageCore::AddQuelle(BSTR kuerzel) {
  if (!m_Connection) return E_FAIL;
  if (CComPtr<IZavQuelle> source = m_Connection->FindQuelleByKuerzel(View(kuerzel))) m_Quellen.push_back(source);
  return S_OK;
}

HRESULT CSuchvorlageCore::CheckSuchbegriff(LONG* errorPosition) {
  if (!errorPosition) return E_POINTER;
  *errorPosition = 0;
  *errorPosition = CheckSuchbegriffOnServer();
  return S_OK;
}

// The server's error is reported here, inside the check, so that no caller
// (a save) is ended by it.
LONG CSuchvorlageCore::CheckSuchbegriffOnServer() {
  if (m_Suchbegriff.IsEmpty()) return 0;
  const TemplateHostPin host(m_Connection);
  if (!host) return 0;
  const bool expert = m_Suchbegriff[0] == u'?';
  const CString term = expert ? m_Suchbegriff.Mid(1) : m_Suchbegriff;
  USHORT position = 0;
  try {
    const ULONG sessionId = host->Session().sessionId;
    const USHORT rechercheId = GetRechercheId();
    int rc = 0;
    RpcErrorStatus status;
    {
      const std::unique_lock hold = host->HoldRecheClient();
      zav::wire::_CErrorStatus* reply = nullptr;
      // The template's check logs itself under the name of the parse it asks for.
      zav::trace::TraceTarget timed = host->Trace();
      timed.startText = timed.endText = u"r_GetParseTree";
      rc = zav::trace::Traced_r_CheckSuchbegriff(timed, host->RecheClient(), sessionId,
                                                 rechercheId, term.c_str(), expert ? 1 : 0, &position, &reply);
      status = PlainErrorStatus(reply);
    }
    if (host->CheckError(rc, status, 414, None) && position != 0)
      host->ReportError(CString::Formatted(zavnet::LoadResString(355).str(), static_cast<int>(position)), StopOp);
  } catch (...) {
    if (position == 0) position = 1;
  }
  return position;
}

// --- comparison and copy ---------------------------------------------------------------------------

HRESULT CSuchvorlageCore::LoadCompletely() {
  if (!m_Loaded) {
    RpcCallOutcome outcome;
    const HRESULT hr = ReceiveSuchvorlage(outcome);
    if (FAILED(hr)) return hr;
  }
  if (!m_DigestfilterLoaded && EnsureDigestfilter() != S_OK) return E_FAIL;
  if (!m_AlarmfilterLoaded && EnsureAlarmfilter() != S_OK) return E_FAIL;
  return S_OK;
}

HRESULT CSuchvorlageCore::Compare(IZavSuchvorlage* rhs, LONG* retVal) {
  if (!rhs || !retVal) return E_POINTER;
  CSuchvorlageCore* other = CoreOf(rhs);
  if (!other) return E_INVALIDARG;
  HRESULT hr = LoadCompletely();
  if (FAILED(hr)) return hr;
  hr = other->LoadCompletely();
  if (FAILED(hr)) return hr;
  bool equal = m_Info && other->m_Info && m_Info->IsEqual(*other->m_Info);
  equal = m_Typ == other->m_Typ && m_Stemming == other->m_Stemming && m_Suchbegriff == other->m_Suchbegriff && equal;
  equal = SameObjects(m_Quellen, other->m_Quellen) && equal;
  if (m_Alarmfilter) {
    const auto* mine = dynamic_cast<CAlarmfilter*>(m_Alarmfilter.get());
    equal = mine && mine->IsEqual(dynamic_cast<CAlarmfilter*>(other->m_Alarmfilter.get())) == 0 && equal;
  } else {
    equal = !other->m_Alarmfilter && equal;
  }
  // A digest filter on one side only makes no difference.
  if (m_Digestfilter && other->m_Digestfilter) {
    const auto* mine = dynamic_cast<CDigestfilter*>(m_Digestfilter.get());
    equal = mine && mine->IsEqual(dynamic_cast<CDigestfilter*>(other->m_Digestfilter.get())) == 0 && equal;
  }
  equal = TimesEqual(m_SuchzeitVon, other->m_SuchzeitVon) && TimesEqual(m_SuchzeitBis, other->m_SuchzeitBis) && equal;
  equal = SameObjects(m_Ressorts, other->m_Ressorts) && SameObjects(m_MetaRessorts, other->m_MetaRessorts) &&
          SameObjects(m_ServiceMeldungRessorts, other->m_ServiceMeldungRessorts) &&
          SameObjects(m_Mutationen, other->m_Mutationen) && equal;
  equal = m_Firmenname == other->m_Firmenname && m_Management == other->m_Management &&
          m_Branche == other->m_Branche && m_Klassifizierung == other->m_Klassifizierung &&
          m_PLZVon == other->m_PLZVon && m_PLZBis == other->m_PLZBis &&
          m_BeschaeftigteVon == other->m_BeschaeftigteVon && m_BeschaeftigteBis == other->m_BeschaeftigteBis &&
          m_UmsatzVon == other->m_UmsatzVon && m_UmsatzBis == other->m_UmsatzBis &&
          m_SuggestedQuery == other->m_SuggestedQuery && m_KonzeptSuche == other->m_KonzeptSuche &&
          m_KonzeptKontext == other->m_KonzeptKontext && m_ThemaFlag == other->m_ThemaFlag && equal;
  *retVal = equal ? 0 : -1;
  return S_OK;
}

void CSuchvorlageCore::CopyValuesTo(CSuchvorlageCore& target) {
  if (&target == this) return;
  LoadCompletely();
  target.MarkLoaded();
  target.m_Connection = m_Connection;
  target.m_Suchbegriff = m_Suchbegriff;
  if (auto info = m_Info ? m_Info->Clone() : nullptr) {
    info->m_Suchvorlage = target.m_Link;
    target.m_Info = std::move(info);
  }
  if (m_SuchzeitVon) target.m_SuchzeitVon = CopyTime(m_SuchzeitVon);
  if (m_SuchzeitBis) target.m_SuchzeitBis = CopyTime(m_SuchzeitBis);
  target.m_Alarmfilter.Release();
  target.m_Digestfilter.Release();
  target.m_Quellen = m_Quellen;
  target.m_Ressorts = m_Ressorts;
  target.m_MetaRessorts = m_MetaRessorts;
  target.m_ServiceMeldungRessorts = m_ServiceMeldungRessorts;
  target.m_Mutationen = m_Mutationen;
  target.m_Fuzzy = m_Fuzzy;
  target.m_Typ = m_Typ;
  target.m_Firmenname = m_Firmenname;
  target.m_Management = m_Management;
  target.m_Branche = m_Branche;
  target.m_Klassifizierung = m_Klassifizierung;
  target.m_PLZVon = m_PLZVon;
  target.m_PLZBis = m_PLZBis;
  target.m_BeschaeftigteVon = m_BeschaeftigteVon;
  target.m_BeschaeftigteBis = m_BeschaeftigteBis;
  target.m_UmsatzVon = m_UmsatzVon;
  target.m_UmsatzBis = m_UmsatzBis;
  target.m_Stemming = m_Stemming;
  target.m_KonzeptKontext = m_KonzeptKontext;
  target.m_KonzeptSuche = m_KonzeptSuche;
  target.m_Clock = m_Clock;
}

// --- deletion on the server --------------------------------------------------------------------------

HRESULT CSuchvorlageCore::DeleteSuchvorlage(ErrorLevel* level) {
  if (!level) return E_POINTER;
  *level = None;
  const TemplateHostPin pin(m_Connection);
  if (!pin || !m_Info) return E_FAIL;
  ITemplateHost& host = *pin;
  struct Bracket {
    ITemplateHost& host;
    ~Bracket() { host.EndOperation(); }
  } bracket{host};
  try {
    host.BeginOperation();
  } catch (const rpc_exception&) {
    return E_FAIL;
  }
  const TemplateSession session = host.Session();
  // The owner as a save writes it: the user-name prefix and the user's name.
  const CString owner = session.usernamePrefix + session.userName;
  try {
    USHORT interval = 0;
    const USHORT rechercheId = GetRechercheId();
    int rc = 0;
    RpcErrorStatus status;
    {
      const std::unique_lock hold = host.HoldRecheClient();
      zav::wire::_CErrorStatus* reply = nullptr;
      rc = zav::trace::Traced_r_DeleteSuchvorlage(host.Trace(), host.RecheClient(), session.sessionId, rechercheId,
                                                  m_Info->m_Name.c_str(), owner.c_str(), m_ThemaFlag, &interval,
                                                  &reply);
      status = PlainErrorStatus(reply);
    }
    if (host.CheckError(rc, status, 353, None)) {
      host.SetAlarmPolling(interval);
      if (!m_ThemaFlag) SetDefault(false);
    } else {
      // Refused (the error was reported): the server still holds the template,
      // and the caller hears so, however light the error's level.
      *level = std::max(ShowUser, host.CurrentErrorLevel());
    }
  } catch (const rpc_exception&) {
    *level = std::max(ShowUser, host.CurrentErrorLevel());
  }
  return S_OK;
}

// --- filters -------------------------------------------------------------------------------------------

HRESULT CSuchvorlageCore::EnsureAlarmfilter() {
  if (m_AlarmfilterLoaded) return S_OK;
  RpcCallOutcome outcome;
  const HRESULT hr = ReceiveSuchvorlage(outcome);
  m_AlarmfilterLoaded = 1;
  return hr;
}

HRESULT CSuchvorlageCore::EnsureDigestfilter() {
  if (m_DigestfilterLoaded || Rules().digest) return S_OK;
  RpcCallOutcome outcome;
  const HRESULT hr = ReceiveSuchvorlage(outcome);
  m_DigestfilterLoaded = 1;
  return hr;
}

HRESULT CSuchvorlageCore::get_m_Alarmfilter(IZavAlarmfilter** val) {
  if (!val) return E_POINTER;
  EnsureAlarmfilter();
  return m_Alarmfilter.CopyTo(val);
}

HRESULT CSuchvorlageCore::putref_m_Alarmfilter(IZavAlarmfilter* val) {
  if (m_Alarmfilter.get() == val) return S_OK;
  m_Alarmfilter = val;
  m_AlarmfilterLoaded = 1;
  return S_OK;
}

// The caller attaches the new filter through m_Alarmfilter; the template holds none of it.
HRESULT CSuchvorlageCore::MakeAlarmfilter(IZavAlarmfilter** val) {
  if (!val) return E_POINTER;
  auto filter = CAlarmfilter::Make(m_Connection);
  if (!filter) return E_FAIL;
  filter->SetClock(m_Clock);
  *val = filter.Detach();
  return S_OK;
}

HRESULT CSuchvorlageCore::get_m_Digestfilter(IZavDigestfilter** val) {
  if (!val) return E_POINTER;
  if (Rules().digest) return m_Digestfilter.CopyTo(val);
  EnsureDigestfilter();
  *val = nullptr;
  return S_OK;
}

HRESULT CSuchvorlageCore::putref_m_Digestfilter(IZavDigestfilter* val) {
  if (!Rules().digest || m_Digestfilter.get() == val) return S_OK;
  m_Digestfilter = val;
  m_DigestfilterLoaded = 1;
  return S_OK;
}

HRESULT CSuchvorlageCore::MakeDigestfilter(IZavDigestfilter** val) {
  if (!val) return E_POINTER;
  *val = nullptr;
  if (!Rules().digest) return S_OK;
  auto filter = CDigestfilter::Make(m_Link, m_Connection, m_Clock);
  if (!filter) return E_FAIL;
  if (m_Connection) filter->put_m_Email(CComBSTR(std::u16string_view(m_Connection->Session().emailAddress)));
  *val = filter.Detach();
  return S_OK;
}

// The deletion reaches the server with the next save.
HRESULT CSuchvorlageCore::DeleteDigestfilter(ErrorLevel* retVal) {
  if (!retVal) return E_POINTER;
  if (Rules().digest) m_Digestfilter.Release();
  *retVal = None;
  return S_OK;
}

namespace {

// A creation failure is reported through the connection's error callback.
void ReportCreationFailure(ITemplateHost* host, UINT stringId) {
  if (!host) return;
  try {
    host->ReportError(zavnet::LoadResString(stringId), StopOp);
  } catch (const rpc_exception&) {
    // Reported; the template goes on without the filter.
  }
}

bool HasText(const char16_t* text) { return text && *text; }

} // namespace

LONG CSuchvorlageCore::SetAlarmfilterFromWire(const zav::wire::_CAlarmfilter* record) {
  const bool valid = record && (HasText(record->Gueltigkeit.From.Date) || HasText(record->Gueltigkeit.From.Time) ||
                                HasText(record->Gueltigkeit.To.Date) || HasText(record->Gueltigkeit.To.Time));
  if (!valid) {
    m_Alarmfilter.Release();
  } else if (auto filter = CAlarmfilter::Make(m_Connection)) {
    filter->SetClock(m_Clock);
    filter->InitFromWire(record, m_Connection);
    m_Alarmfilter = filter.get();
    m_AlarmfilterTypFlag = 0;
    filter->GetTypFlag(0, m_AlarmfilterTypFlag);
    LONG on = 0;
    if (SUCCEEDED(filter->get_m_Aktiv(&on)) && on) m_AlarmfilterTypFlag |= aftfZavAlarm;
    if (SUCCEEDED(filter->get_m_EmailAktiv(&on)) && on) m_AlarmfilterTypFlag |= aftfEmailAlarm;
    if (SUCCEEDED(filter->get_m_EmailVolltext(&on)) && on) m_AlarmfilterTypFlag |= aftfEmailVolltext;
    if (SUCCEEDED(filter->get_m_SMSAktiv(&on)) && on) m_AlarmfilterTypFlag |= aftfSMSAlarm;
  } else {
    ReportCreationFailure(m_Connection, 329);
  }
  m_AlarmfilterLoaded = 1;
  return 0;
}

LONG CSuchvorlageCore::SetDigestfilterFromWire(const zav::wire::_CDigestfilter* record) {
  if (!record) {
    m_Digestfilter.Release();
  } else if (auto filter = CDigestfilter::Make(nullptr, m_Connection, m_Clock)) {
    filter->InitFromWire(record, m_Connection);
    m_Digestfilter = filter.get();
    filter->AddTypFlag(m_AlarmfilterTypFlag);
  } else {
    ReportCreationFailure(m_Connection, 404);
  }
  m_DigestfilterLoaded = 1;
  return 0;
}

// --- name record ------------------------------------------------------------------------------------------

void CSuchvorlageCore::SetInfo(const CString& name, const CString& owner, LONG def) {
  m_Info->m_Name = name;
  m_Info->m_User = owner;
  m_Info->m_Allgemein = 0;
  m_Info->m_Connection = m_Connection;
  m_Info->m_Suchvorlage = m_Link;
  if (def) SetDefault(true);
}

void CSuchvorlageCore::SetFromNameRecord(const zav::wire::_CSuchvorlageName& record, bool def, bool favourite) {
  m_Info->m_Name = CString(record.Name);
  m_Info->m_Allgemein = record.Flag1 ? 1 : 0;
  m_Info->m_GroupName = CString(record.Text3);
  m_Info->m_User = CString(record.Text2);
  if (m_Info->m_User.IsEmpty() && m_Connection) {
    const TemplateSession session = m_Connection->Session();
    m_Info->m_User = session.usernamePrefix + session.userName;
  }
  m_Info->m_Connection = m_Connection;
  m_Info->m_Suchvorlage = m_Link;
  m_ThemaFlag = favourite ? 1 : 0;
  m_AlarmfilterTypFlag = record.Number;
  if (!m_ThemaFlag && def) SetDefault(true);
}

// --- topics ---------------------------------------------------------------------------------------------------

LONG CSuchvorlageCore::InitFromThema(IZavThema* thema) {
  auto* topic = dynamic_cast<CThema*>(thema);
  if (!topic || !topic->m_Themen.empty() || !topic->m_Editable) return 0;
  m_Quellen.assign(topic->m_Quellen.begin(), topic->m_Quellen.end());
  if (auto info = CSuchvorlageInfo::Make()) {
    info->Init(m_Connection, topic->m_Name, CString(), m_Link);
    m_Info = std::move(info);
  }
  m_ThemaFlag = 1;
  m_Loaded = 1;
  m_Stemming = 0;
  m_KonzeptSuche = 0;
  m_KonzeptKontext = m_Connection ? m_Connection->Session().conceptContext : CString();
  if (m_KonzeptKontext.IsEmpty()) m_KonzeptKontext = u"UVO";
  m_Alarmfilter.Release();
  m_Digestfilter.Release();
  for (auto [held, keyword] : {std::pair{std::addressof(m_SuchzeitVon), u"BEGIN"}, std::pair{std::addressof(m_SuchzeitBis), u"JETZT"}}) {
    CComPtr<CComObject<CSuchzeit>> time;
    held->Release();
    if (FAILED(zav::com::MakeObject(time))) continue;
    if (m_Clock) time->SetClock(m_Clock);
    time->SetKuerzel(keyword);
    *held = time.get();
  }
  m_Ressorts.clear();
  m_MetaRessorts.clear();
  m_ServiceMeldungRessorts.clear();
  m_Mutationen.clear();
  m_PLZVon = m_PLZBis = m_BeschaeftigteVon = m_BeschaeftigteBis = m_UmsatzVon = m_UmsatzBis = 0;
  return 1;
}

// The topic keeps its own connection: it names the connection object, which
// a template reaches only as its host.
LONG CSuchvorlageCore::CopyToThema(IZavThema* thema) {
  auto* topic = dynamic_cast<CThema*>(thema);
  if (!topic) return 0;
  topic->m_Quellen.clear();
  topic->m_Product = m_Typ;
  LONG count = 0;
  if (FAILED(get_m_NrOfQuellen(&count))) return 0;
  for (const auto& source : m_Quellen)
    if (auto* quelle = dynamic_cast<CComObject<CQuelle>*>(static_cast<IZavQuelle*>(source)))
      topic->m_Quellen.emplace_back(quelle);
  topic->m_Name = m_Info ? m_Info->m_Name : CString();
  topic->m_Editable = 1;
  return 1;
}

// --- the template's own bodies of the kind operations ---------------------------------------------------

void CSuchvorlageCore::CollectQuellenRessorts(Entries& ressorts, Entries& metaRessorts, Entries& serviceRessorts) {
  EnsureLoaded();
  ressorts.clear();
  metaRessorts.clear();
  serviceRessorts.clear();
}

void CSuchvorlageCore::CollectQuellenMutationen(Entries& mutationen) {
  EnsureLoaded();
  mutationen.clear();
}

void CSuchvorlageCore::ResetRessorts() {
  EnsureLoaded();
  m_Ressorts.clear();
  m_MetaRessorts.clear();
  m_ServiceMeldungRessorts.clear();
}

void CSuchvorlageCore::InitForUser(ITemplateHost* host) {
  m_Connection = host;
  if (host) {
    const TemplateSession session = host->Session();
    m_Info->m_User = session.usernamePrefix + session.userName;
    if (!session.conceptContext.IsEmpty()) m_KonzeptKontext = session.conceptContext;
  }
  m_Info->m_Connection = host;
  m_Info->m_Suchvorlage = m_Link;
  MarkLoaded();
}
