// What the product lists do apart: their search run for a recherche id
// (DoRechercheProduct), what the agency and cross lists give back to the
// server when they go, and the two initialisers of the cross lists that
// the image-similarity and meta searches of every list produce.
#include "middleware/results/SucheKinds.h"

#include "middleware/results/SearchKinds.h"

#include "middleware/connection/Connection.h"
#include "middleware/connection/PollEvent.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/query/Suchzeit.h"
#include "middleware/search/HeldClient.h"
#include "middleware/search/SearchSessionHost.h"
#include "middleware/templates/CallArena.h"
#include "middleware/templates/Suchvorlage.h"
#include "middleware/templates/SuchvorlageKinds.h"
#include "middleware/templates/TemplateWire.h"

namespace {

// The connection's operation for the duration of a scope; a refusal (not
// signed in) throws before anything is held.
class COperation {
 public:
  explicit COperation(CConnection& connection) : m_Connection(connection) { connection.BeginOperation(false); }
  ~COperation() { m_Connection.EndOperation(); }
  COperation(const COperation&) = delete;
  COperation& operator=(const COperation&) = delete;

 private:
  CConnection& m_Connection;
};

// After a run that passed: the poller looks for the search's new hits.
void ScheduleRefresh(CConnection& connection, USHORT interval) {
  connection.m_PollEventList.AddEvent(CPollEvent(PollingEventRecherche, 1, interval, 0xFFFF, false), true);
  connection.SignalPoller();
}

} // namespace

// --- the search run for a recherche id ------------------------------------------------

void CSucheCore::DoRechercheProduct(USHORT, LONG&, RpcErrorStatus&) {
  CConnection* connection = Connection();
  if (!connection) return;
  connection->ErrorCallback(u"DoRechercheProduct not implemented in CSuche", CString(), StopOp, TRUE, 0, FALSE);
}

namespace {

// The template of the list with the term it shows; null when it is not of the kind.
template <class Kind>
Kind* ProductTemplate(IZavSuchvorlage* vorlage, const CString& term) {
  auto* kind = dynamic_cast<Kind*>(vorlage);
  if (kind && !term.IsEmpty()) kind->m_Suchbegriff = term;
  return kind;
}

// A list's search run again for a recherche id, of any kind: the template
// with the term the list shows, a refused template reported through
// `report`; a run that passed queues the poll of the new hits when the
// procedure named an interval.
template <class Kind>
void RunListProduct(const CComPtr<IZavSuchvorlage>& vorlage, const CString& term, ISearchSessionHost& host,
                    USHORT rechercheId, SortCriteria sort, LONG& callResult, RpcErrorStatus& errorStatus,
                    const std::function<void(UINT, ErrorLevel)>& report) {
  CConnection& connection = host.Connection();
  ITemplateHost& templates = host.Templates();
  auto* source = ProductTemplate<typename Kind::Source>(vorlage, term);
  const TemplateSession session = templates.Session();
  CCallArena arena;
  typename Kind::Record record{};
  if (!source || !Kind::ToWire(source, record, arena, session, false)) {
    report(316, StopOp);
    return;
  }
  const KindCall call{session.sessionId, rechercheId, 0, true, static_cast<USHORT>(sort)};
  KindReply reply;
  const auto [rc, status] = CallHeld(Kind::Client(host, 0), [&](const auto& target, auto* client, auto** error) {
    return Kind::Call(target, client, call, record, reply, error);
  });
  callResult = rc;
  errorStatus = status;
  if (connection.CheckError(rc, &status, Kind::kCallFailed, true, None, TRUE, 0, FALSE) && Kind::kNamesInterval)
    ScheduleRefresh(connection, reply.interval);
}

} // namespace

void RunCrossProduct(CSucheCore&, const CComPtr<IZavSuchvorlage>& vorlage, const CString& term,
                     ISearchSessionHost& host, USHORT rechercheId, SortCriteria sort, LONG& callResult,
                     RpcErrorStatus& errorStatus, const std::function<void(UINT, ErrorLevel)>& report) {
  RunListProduct<CrossSearchKind>(vorlage, term, host, rechercheId, sort, callResult, errorStatus, report);
}

template <class Kind>
void CSucheCore::RunProduct(USHORT rechercheId, LONG& callResult, RpcErrorStatus& errorStatus) {
  const Binding binding = CurrentBinding();
  if (!binding.host) return;
  RunListProduct<Kind>(Suchvorlage(), m_QueryText, *binding.host, rechercheId, Sort(), callResult, errorStatus,
                       [this](UINT id, ErrorLevel level) { ReportString(id, level); });
}

void CSucheAgentur::DoRechercheProduct(USHORT rechercheId, LONG& callResult, RpcErrorStatus& errorStatus) {
  RunProduct<AgenturSearchKind>(rechercheId, callResult, errorStatus);
}

void CSucheTermin::DoRechercheProduct(USHORT rechercheId, LONG& callResult, RpcErrorStatus& errorStatus) {
  RunProduct<TerminSearchKind>(rechercheId, callResult, errorStatus);
}

void CSucheCross::DoRechercheProduct(USHORT rechercheId, LONG& callResult, RpcErrorStatus& errorStatus) {
  RunProduct<CrossSearchKind>(rechercheId, callResult, errorStatus);
}

// The field-group list searches like a cross list.
void CSucheFieldGroups::DoRechercheProduct(USHORT rechercheId, LONG& callResult, RpcErrorStatus& errorStatus) {
  RunProduct<CrossSearchKind>(rechercheId, callResult, errorStatus);
}

// --- giving the server search back ---------------------------------------------------

void CSucheCore::GiveBackServerRecherche(const char16_t* destroyText) {
  const Binding binding = CurrentBinding();
  {
    std::lock_guard lock(m_Mutex);
    // Only a session's own plain search gives its server search back; a
    // derived list (or a split child) shares its parent's.
    if (!m_MainSearch || m_Suchtyp != SuchType::Search) return;
  }
  if (!binding.session || !binding.host) return;
  // A list of an ended sign-in: its server search went with the sign-out.
  if (SessionEnded()) return;
  CConnection& connection = binding.host->Connection();
  ITemplateHost& templates = binding.host->Templates();
  const bool agency = m_ProdType == Agenturen;
  bool handshake = false;
  try {
    const COperation operation(connection);
    const USHORT rechercheId = binding.session->ServerRechercheId();
    if (rechercheId == 0) return;
    // The agency list takes the poller's hand-shake, so no poll of this
    // search is half done while it goes; it goes on without it.
    if (agency) handshake = connection.PollerUnLockGUI_Internal(1);
    connection.m_PollEventList.RemoveRechercheEvents(rechercheId);
    const TemplateSession session = templates.Session();
    USHORT searchInterval = 0, alarmInterval = 0;
    HeldClient held = HoldMainClient(templates);
    held.target.startText = destroyText;
    held.target.endText = u"r_DestroyRecherche";
    const auto [rc, status] = CallHeld(std::move(held), [&](const auto& target, auto* client, auto** error) {
      return zav::trace::Traced_r_DestroyRecherche(target, client, session.sessionId, rechercheId, &searchInterval,
                                                   &alarmInterval, error);
    });
    if (handshake) {
      connection.PollerUnLockGUI_Internal(0);
      handshake = false;
    }
    if (!connection.CheckError(rc, &status, 345, true, None, TRUE, 0, FALSE)) return;
    if (!binding.session->RenewServerRecherche()) return;
    connection.SetRecherchePolling(searchInterval);
    connection.SetAlarmPolling(alarmInterval);
  } catch (const rpc_exception&) {
    // Not signed in, or the server failed: the list goes all the same.
  }
  if (handshake) connection.PollerUnLockGUI_Internal(0);
}

CSucheAgentur::~CSucheAgentur() { GiveBackServerRecherche(u"r_DestroyRecherche Agentur"); }

CSucheCross::~CSucheCross() { GiveBackServerRecherche(u"r_DestroyRecherche Cross"); }

CSucheFieldGroups::~CSucheFieldGroups() {
  // The session frees its server search itself (FreeSuche): nothing is sent.
  if (CConnection* connection = Connection()) try {
      const COperation operation(*connection);
    } catch (const rpc_exception&) {
      // Not signed in: nothing to end.
    }
}

// --- the cross lists of the follow-up searches --------------------------------------------

void CSucheCross::InitImageSuche(ISucheSession* session, IZavSuchvorlage* vorlage, LONG anzahl) {
  {
    std::lock_guard lock(m_Mutex);
    m_TrefferListeAngelegt = false;
    m_Suchtyp = SuchType::SimilarImage;
  }
  Init(session, vorlage, anzahl, TitleOnly, Relevance);
}

void CSucheCross::InitMetaSuche(ISucheSession* session, const CString& suchbegriff, LONG anzahl,
                                const zav::wire::_CSuchzeit* period, const std::vector<CComPtr<IZavQuelle>>* quellen) {
  {
    std::lock_guard lock(m_Mutex);
    m_TrefferListeAngelegt = false;
    m_Suchtyp = SuchType::Search;
  }
  Init(session, nullptr, anzahl, TitleOnly, Relevance);
  if (!session) return;
  CComPtr<CComObject<CSuchvorlageCross>> vorlage;
  if (FAILED(zav::com::MakeObject(vorlage))) {
    try {
      ReportString(330, StopOp);
    } catch (const rpc_exception&) {
      // Reported: the list stays without a template.
    }
    return;
  }
  if (quellen) {
    for (const CComPtr<IZavQuelle>& quelle : *quellen) vorlage->m_Quellen.push_back(quelle);
  } else {
    LONG n = 0;
    session->Self()->get_m_NrOfQuellen(&n);
    for (LONG i = 0; i < n; ++i) {
      CComPtr<IZavQuelle> quelle;
      if (SUCCEEDED(session->Self()->get_m_Quelle(i, &quelle)) && quelle) vorlage->m_Quellen.push_back(quelle);
    }
  }
  vorlage->m_Suchbegriff = suchbegriff;
  CComPtr<CComObject<CSuchzeit>> von, bis;
  // Without the server's period the times stay as a new template has them.
  if (period && SUCCEEDED(zav::com::MakeObject(von)) && SUCCEEDED(zav::com::MakeObject(bis))) {
    von->InitFromWire(period->From);
    bis->InitFromWire(period->To);
    vorlage->putref_m_SuchzeitVon(von);
    vorlage->putref_m_SuchzeitBis(bis);
  }
  vorlage->MarkLoaded(); // made here: reading it never loads it from the server
  SetSuchvorlage(vorlage->Self());
  // The list keeps the description its parent gave it.
  std::lock_guard lock(m_Mutex);
  m_QueryText = suchbegriff;
}
