#include "middleware/results/SucheAlarm.h"

#include "middleware/connection/Connection.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/search/HeldClient.h"
#include "middleware/search/SearchSessionHost.h"

CSucheAlarm::CSucheAlarm() : CSuche(AlarmRe) { m_Suchtyp = SuchType::Alarms; }

CSucheAlarm::~CSucheAlarm() {
  if (AlarmRechercheAlive()) DestroyAlarmRecherche(true);
}

CSucheAlarm* AsSucheAlarm(IZavSuche* suche) { return dynamic_cast<CSucheAlarm*>(suche); }

void CSucheAlarm::BindAlarm(ISearchSessionHost* host, USHORT alarmRechId) {
  std::lock_guard lock(m_Mutex);
  m_pHost = host;
  m_SessionStamp = host ? host->Connection().SessionStamp() : 0;
  m_AlarmRechId = alarmRechId;
  m_ParallelMode = 1;
  m_AlarmRechercheAlive = true;
}

void CSucheAlarm::Unbind() {
  std::lock_guard lock(m_Mutex);
  m_pHost = nullptr;
  m_AlarmRechercheAlive = false;
}

USHORT CSucheAlarm::AlarmRechercheId() {
  std::lock_guard lock(m_Mutex);
  return m_AlarmRechId;
}

bool CSucheAlarm::AlarmRechercheAlive() {
  std::lock_guard lock(m_Mutex);
  return m_AlarmRechercheAlive;
}

CSucheCore::Binding CSucheAlarm::CurrentBinding() {
  std::lock_guard lock(m_Mutex);
  Binding binding;
  binding.host = m_pHost;
  binding.rechercheId = m_AlarmRechId;
  return binding;
}

AlarmFilterTyp CSucheAlarm::FilterTypOf(const CString& kind) {
  if (kind.CompareNoCase(u"A") == 0) return AFTAgentur;
  if (kind.CompareNoCase(u"C") == 0) return AFTCrossRe;
  if (kind.CompareNoCase(u"W") == 0) return AFTWatchThis;
  return AFTNotValid;
}

LONG CSucheAlarm::SetAlarmFilter(CString filterName, const CString& filterKind, ULONG first, ULONG last) {
  std::vector<TrefferPtr> hits;
  {
    std::lock_guard lock(m_Mutex);
    if (first > last || last >= static_cast<ULONG>(m_TrefferListe.size())) return -1;
    for (ULONG i = first; i <= last; ++i) m_TrefferListe[i].ForEach([&](IListTreffer* hit) { hits.emplace_back(hit); });
  }
  // Entries whose hit was never made are passed over; hits are told with no lock of the list held.
  const AlarmFilterTyp typ = FilterTypOf(filterKind);
  for (const TrefferPtr& hit : hits) hit->SetAlarmFilter(filterName, typ);
  return static_cast<LONG>(last - first + 1);
}

void CSucheAlarm::DestroyAlarmRecherche(bool quiet) {
  ISearchSessionHost* host = nullptr;
  {
    std::lock_guard lock(m_Mutex);
    host = m_pHost;
  }
  if (!host) return;
  CConnection& connection = host->Connection();
  bool begun = false;
  try {
    connection.BeginOperation(false); // not signed in: pre_exception, nothing sent
    begun = true;
    {
      std::lock_guard lock(m_Mutex);
      if (!m_AlarmRechercheAlive) throw rpc_exception();
      m_AlarmRechercheAlive = false; // released whatever the server answers
    }
    // A search of an ended sign-in went with it on the server.
    if (SessionEnded()) throw rpc_exception();
    const USHORT rechercheId = AlarmRechercheId();
    connection.m_PollEventList.RemoveRechercheEvents(rechercheId);
    ITemplateHost& templates = host->Templates();
    const TemplateSession session = templates.Session();
    USHORT searchInterval = 0, alarmInterval = 0;
    HeldClient held = HoldMainClient(templates);
    held.target.startText = u"r_DestroyRecherche Alarme";
    held.target.endText = u"r_DestroyRecherche";
    const auto [rc, status] = CallHeld(std::move(held), [&](const auto& target, auto* client, auto** error) {
      return zav::trace::Traced_r_DestroyRecherche(target, client, session.sessionId, rechercheId, &searchInterval,
                                                   &alarmInterval, error);
    });
    const bool passed = quiet ? rc == 0 && !status.missing && status.code == 0
                              : connection.CheckError(rc, &status, 345, true, None, TRUE, 0, FALSE);
    if (passed) {
      connection.SetRecherchePolling(searchInterval);
      connection.SetAlarmPolling(alarmInterval);
    } else if (quiet) {
      connection.m_Log.Log(u"zavnet: alarm search %d not given back (%d, %d)", int(rechercheId), int(rc),
                           int(status.code));
    }
  } catch (const rpc_exception&) {
    // Not signed in, already given back, or the server failed (reported).
  }
  if (begun) connection.EndOperation();
}
