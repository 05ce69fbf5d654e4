#pragma once
// The pattern of one server procedure call of the connection object, and the
// COM boundary that turns the middleware's exceptions into a result.
#include "middleware/session/RecheAdapter.h"
#include "middleware/session/ZavConnection.h"
#include "middleware/trace/TraceLog.h"

#include <cstdlib>

// Runs body; an exception of the middleware ends it quietly (it has been
// reported) and the method answers S_OK, any other failure E_FAIL.
template <class Body>
HRESULT ComBoundary(CZavConnection&, Body&& body) {
  return zav::com::Guard([&] {
    try {
      body();
    } catch (const rpc_exception&) {
      // pre_exception (no session) and the reported failures end here.
    }
    return S_OK;
  });
}

// body(status) makes the call, writes its trace and returns the transport
// status. The operation is closed on every path, also after an exception.
template <class Body>
bool CZavConnection::CallProcedure(const char16_t* name, UINT stringId, Body&& body) {
  struct Bracket {
    CZavConnection& connection;
    ~Bracket() { connection.EndOperation(); }
  } bracket{*this};
  BeginOperation(false);
  zav::trace::TraceCallStart(m_Log, name);
  zav::wire::_CErrorStatus* status = nullptr;
  const int rc = body(&status);
  zav::trace::TraceCallEnd(m_Log, name);
  const RpcErrorStatus plain = PlainErrorStatus(status);
  return CheckError(rc, &plain, stringId, true, None, TRUE, 0, FALSE);
}

// The RpcClientKind that names a research client in trace and error lines.
inline DWORD KindOf(IRecheProcedures& procedures) {
  auto* adapter = dynamic_cast<CRecheAdapter*>(&procedures);
  return adapter ? adapter->Kind() : static_cast<DWORD>(RpcClientRecherche);
}

// A number in a server's answer or a login flag: its leading digits, 0 where
// there are none.
inline LONG ToLong(const CString& text) { return std::strtol(text.ToUtf8().c_str(), nullptr, 10); }
