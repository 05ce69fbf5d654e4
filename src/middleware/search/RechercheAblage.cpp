// The storage-folder session: its opening on the server, its result object
// and its re-opening after a repaired connection.
#include "middleware/search/RechercheAblage.h"
#include "middleware/results/SucheKinds.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/Connection.h"
#include "middleware/connection/ConnectionEvents.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/resources/StringTable.h"

#include <algorithm>

namespace {

CString FolderText(const char16_t* text) { return text ? CString(text) : CString(); }

} // namespace

CRechercheAblage::~CRechercheAblage() = default;

bool CRechercheAblage::OpenOnServer(ISearchSessionHost& host, const CString& ablageName, AblageOpening& opening) {
  ITemplateHost& templates = host.Templates();
  const TemplateSession session = templates.Session();
  int rc = 0;
  RpcErrorStatus status;
  {
    const std::unique_lock hold = templates.HoldRecheClient();
    zav::wire::_CErrorStatus* error = nullptr;
    zav::wire::_CSuchzeit* period = nullptr;
    char16_t* note = nullptr;
    DWORD anzahl = 0, nichtBerechtigt = 0;
    rc = zav::trace::Traced_r_CreateRechercheAblage(templates.Trace(), templates.RecheClient(), session.sessionId,
                                                    ablageName.c_str(), u"", 1, &opening.rechercheId, &anzahl,
                                                    &nichtBerechtigt, &period, &note, &error);
    status = PlainErrorStatus(error);
    // The reply is the client's until its next call: copied out here.
    opening.anzahl = static_cast<LONG>(std::min<DWORD>(anzahl, 0x7FFFFFFF));
    opening.nichtBerechtigt = static_cast<LONG>(std::min<DWORD>(nichtBerechtigt, 0x7FFFFFFF));
    opening.note = FolderText(note);
    opening.hasPeriod = period != nullptr;
    if (period) {
      opening.fromDate = FolderText(period->From.Date);
      opening.fromTime = FolderText(period->From.Time);
      opening.toDate = FolderText(period->To.Date);
      opening.toTime = FolderText(period->To.Time);
      opening.period.From.Kind = period->From.Kind;
      opening.period.To.Kind = period->To.Kind;
    }
  }
  opening.period.From.Date = const_cast<char16_t*>(opening.fromDate.c_str());
  opening.period.From.Time = const_cast<char16_t*>(opening.fromTime.c_str());
  opening.period.To.Date = const_cast<char16_t*>(opening.toDate.c_str());
  opening.period.To.Time = const_cast<char16_t*>(opening.toTime.c_str());
  return templates.CheckError(rc, status, 209, None) && opening.rechercheId != 0;
}

void CRechercheAblage::Setup(const AblageSetup& setup) {
  Init(RechercheInit{setup.rechercheList, setup.quellen, nullptr, nullptr, nullptr, setup.rechercheId,
                     setup.kostenstelle, setup.host});
  CComPtr<CComObject<CSucheAblage>> made;
  if (setup.makeSuche && FAILED(zav::com::MakeObject(made)) && m_pHost) {
    try {
      m_pHost->Templates().ReportError(zavnet::LoadResString(361), StopOp);
    } catch (const rpc_exception&) {
      // Reported; the session goes on without a result object.
    }
  }
  DropSuche();
  m_AblageName = setup.ablageName;
  if (!made) return;
  // The result does not count the session: the session holds the result.
  made->InitAblageList(this, setup.anzahl);
  made->SetTrefferPeriode(setup.period);
  CConnection* connection = m_pHost ? &m_pHost->Connection() : nullptr;
  const bool locked = connection && connection->m_PollEventList.LockMessages(&connection->m_Log);
  m_Suche = made;
  m_pSuche = made.get();
  m_pNotices = made.get();
  if (locked) connection->m_PollEventList.UnlockMessages(&connection->m_Log);
}

void CRechercheAblage::DropSuche() {
  CComPtr<CComObject<CSucheAblage>> old;
  {
    CConnection* connection = m_pHost ? &m_pHost->Connection() : nullptr;
    const bool locked = connection && connection->m_PollEventList.LockMessages(&connection->m_Log);
    old.Attach(m_Suche.Detach());
    m_pSuche = nullptr;
    m_pNotices = nullptr;
    if (locked) connection->m_PollEventList.UnlockMessages(&connection->m_Log);
  }
  // A caller may still hold the old result: it no longer loads through this session.
  if (old) old->ClearRecherche();
}

void CRechercheAblage::FinalRelease() {
  DropSuche();
  CRecherche<IZavRechercheAblage>::FinalRelease();
}

CString CRechercheAblage::SetAblageName(const CString& name) { return std::exchange(m_AblageName, name); }
CString CRechercheAblage::SetNote(const CString& note) { return std::exchange(m_Note, note); }

HRESULT CRechercheAblage::DoSuche(LONG, IZavSuche** suche) {
  if (!suche) return E_POINTER;
  *suche = m_Suche ? static_cast<IZavSuche*>(m_Suche.get()) : nullptr;
  if (*suche) (*suche)->AddRef();
  return S_OK;
}

HRESULT CRechercheAblage::get_m_AnzahlNichtBerechtigt(LONG* pVal) { return zavnet::Out(pVal, m_AnzahlNichtBerechtigt); }
HRESULT CRechercheAblage::get_m_Note(BSTR* pVal) { return zavnet::Out(pVal, m_Note); }

USHORT CRechercheAblage::CreateServerRecherche(int) {
  if (!m_pHost) return 0;
  try {
    AblageOpening opening;
    if (!OpenOnServer(*m_pHost, m_AblageName, opening)) return 0;
    Setup(AblageSetup{m_pRechercheList, m_pQuellen, opening.rechercheId, m_AblageName, m_Kostenstelle, opening.anzahl,
                      opening.hasPeriod ? &opening.period : nullptr, m_pHost, true});
    m_AnzahlNichtBerechtigt = opening.nichtBerechtigt;
    m_Note = opening.note;
    return opening.rechercheId;
  } catch (const std::exception&) {
    return 0;
  }
}

HRESULT CRechercheAblage::Clone(USHORT rechercheId, CComPtr<CComObject<CRechercheAblage>>& clone) {
  if (FAILED(zav::com::MakeObject(clone))) return E_OUTOFMEMORY;
  clone->Setup(AblageSetup{m_pRechercheList, m_pQuellen, rechercheId, m_AblageName, m_Kostenstelle,
                           m_Suche ? m_Suche->HitCount() : 0, nullptr, m_pHost, false});
  return S_OK;
}
