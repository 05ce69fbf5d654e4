// The usage-data sessions: one for the customer's users and one for its
// press-release senders, each at most once at a time.
#include "middleware/session/ZavConnection.h"

#include "middleware/connection/ZavExceptions.h"
#include "middleware/resources/StringTable.h"
#include "middleware/search/RechercheVD.h"
#include "middleware/valuelists/ValueLists.h"

namespace {

// The creation frame of both kinds: the operation, the value lists, the
// single session; a second one while the first lives is refused (null).
template <class Session, class I, class Attach>
HRESULT CreateUsageSession(CZavConnection& connection, Session*& single, bool pexSenders, UINT failedString,
                           I** rech, Attach attach) {
  HRESULT result = S_OK;
  try {
    connection.BeginOperation(false);
    if (!rech) throw pre_exception();
    *rech = nullptr;
    {
      std::lock_guard lock(connection.m_UsageSessionLock);
      if (single) throw stop_exception();
    }
    connection.ValueLists().PrepareVD(pexSenders);
    CComPtr<CComObject<Session>> made;
    if (FAILED(zav::com::MakeObject<Session>(made))) {
      connection.ReportErrorCallback(zavnet::LoadResString(failedString), CString(), StopOp, true, 0, false);
      throw stop_exception();
    }
    {
      std::lock_guard lock(connection.m_UsageSessionLock);
      if (single) throw stop_exception();
      single = made.get();
    }
    attach(*made);
    made->QueryInterface(rech);
  } catch (const pre_exception&) {
    result = E_POINTER;
  } catch (const rpc_exception&) {
    // Reported where it arose; a second session is no error.
  }
  connection.EndOperation();
  return result;
}

} // namespace

HRESULT CZavConnection::CreateRechercheVDBD(IZavRechercheVDBD** rech) {
  return CreateUsageSession<CRechercheVDBD>(*this, m_RechercheVDBD, false, 322, rech,
                                            [this](CRechercheVDBD& session) { session.SetConnection(this); });
}

HRESULT CZavConnection::CreateRechercheVDPEX(IZavRechercheVDPEX** rech) {
  return CreateUsageSession<CRechercheVDPEX>(*this, m_RechercheVDPEX, true, 323, rech,
                                             [this](CRechercheVDPEX& session) { session.AttachConnection(this); });
}

void CZavConnection::ForgetUsageSession(const CRechercheVDBD* session) {
  std::lock_guard lock(m_UsageSessionLock);
  if (m_RechercheVDBD == session) m_RechercheVDBD = nullptr;
}

void CZavConnection::ForgetUsageSession(const CRechercheVDPEX* session) {
  std::lock_guard lock(m_UsageSessionLock);
  if (m_RechercheVDPEX == session) m_RechercheVDPEX = nullptr;
}

void CZavConnection::DetachUsageSessions() {
  std::lock_guard lock(m_UsageSessionLock);
  if (m_RechercheVDBD) m_RechercheVDBD->Detach();
  if (m_RechercheVDPEX) m_RechercheVDPEX->Detach();
  m_RechercheVDBD = nullptr;
  m_RechercheVDPEX = nullptr;
}
