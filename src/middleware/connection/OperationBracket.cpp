#include "middleware/connection/Connection.h"

#include "middleware/rpc/message/RpcStatus.h"

#include <algorithm>

namespace {

std::time_t Now() { return std::time(nullptr); }

// The ring size: [ZAV] PERFLOG, at least 1.
LONG PerfLogSize() { return std::max<LONG>(CRegistry::GetPrivateProfileLong(u"ZAV", u"PERFLOG", 5), 1); }

CString PerfValuePath(const CString& operation, int index) {
  return CString::Formatted(u"%s\\%s", operation.str(), CString::Formatted(u"VALUE%ld", index).str());
}

} // namespace

void CConnection::BeginOperation(bool allowUnconnected) {
  {
    std::lock_guard guard(m_BracketLock);
    m_OperationRunning = 1;
    if (!m_OperationName.IsEmpty()) m_OperationStart = Now();
    if (m_Connected == 0 && !allowUnconnected) throw pre_exception();
  }
  SetState(Working);
  {
    std::lock_guard guard(m_BracketLock);
    ++m_OperationDepth;
  }
  m_Canceled = 0;
}

void CConnection::EndOperation() {
  bool record = false;
  LONG seconds = 0;
  CString operation;
  {
    std::lock_guard guard(m_BracketLock);
    if (m_OperationRunning && m_PerfRegistry) {
      m_OperationRunning = 0;
      record = true;
      seconds = static_cast<LONG>(Now() - m_OperationStart);
      operation = m_OperationName;
    }
  }
  // Recorded under the name the operation ran with, even if another thread
  // empties the current name meanwhile.
  if (record) RecordDuration(m_PerfRegistry.get(), operation, seconds);

  bool outermost = false;
  {
    std::lock_guard guard(m_BracketLock);
    m_OperationName.Empty();
    if (m_OperationDepth == 0) return;
    outermost = --m_OperationDepth == 0;
  }
  if (!outermost || m_State == Password) return;
  if (m_Connected != 0) {
    SetState(Connected);
    m_State = Connected;
  } else {
    SetState(NotConnected);
  }
}

void CConnection::PerfRecordDuration(CRegistry* registry, LONG seconds) {
  CString operation;
  {
    std::lock_guard guard(m_BracketLock);
    operation = m_OperationName;
  }
  RecordDuration(registry, operation, seconds);
}

void CConnection::RecordDuration(CRegistry* registry, const CString& operation, LONG seconds) {
  if (operation.IsEmpty() || !registry) return;
  const LONG n = PerfLogSize();
  if (PerfReadValue(registry, operation, n - 1) != -1) {
    // The ring is full: the oldest value goes.
    for (int i = 0; i + 1 < n; ++i) {
      const LONG next = PerfReadValue(registry, operation, i + 1);
      if (next != -1) PerfWriteValue(registry, operation, i, next);
    }
    PerfWriteValue(registry, operation, n - 1, -1);
  }
  for (int i = 0; i < n; ++i) {
    if (PerfReadValue(registry, operation, i) == -1) {
      PerfWriteValue(registry, operation, i, seconds);
      return;
    }
  }
}

LONG CConnection::PerfAverage(CRegistry* registry) {
  CString operation;
  {
    std::lock_guard guard(m_BracketLock);
    operation = m_OperationName;
  }
  const LONG n = PerfLogSize();
  LONGLONG sum = 0;
  LONG count = 0;
  for (int i = 0; i < n; ++i) {
    const LONG value = PerfReadValue(registry, operation, i);
    if (value == -1) break;
    sum += value;
    ++count;
  }
  return count ? static_cast<LONG>(sum / count) : -1;
}

LONG CConnection::PerfReadValue(CRegistry* registry, const CString& operation, int index) {
  int value = -1;
  if (registry) registry->ReadDWORD(PerfValuePath(operation, index).c_str(), value);
  return value;
}

void CConnection::PerfWriteValue(CRegistry* registry, const CString& operation, int index, LONG value) {
  if (registry) registry->WriteDWORD(PerfValuePath(operation, index).c_str(), static_cast<DWORD>(value));
}

COvClient* CConnection::ClientOfKind(LONG kind) {
  // Research client behind each kind from 2 on.
  static constexpr int kResearchOfKind[] = {0, 4, 5, 6, 3, 1, 2, 7};
  if (kind == RpcClientLogin) return m_Clients.login.get();
  if (kind == RpcClientGlobals) return m_Clients.globals.get();
  if (kind < RpcClientRecherche || kind > RpcClientMove) return nullptr;
  IRecheProcedures* client = m_Clients.research[kResearchOfKind[kind - RpcClientRecherche]].get();
  return client ? &client->Client() : nullptr;
}

void CConnection::LogHttpError(RpcClientKind kind, LONG rc) {
  if (m_Log.m_nLogMode == 0) return;
  COvClient* client = ClientOfKind(kind);
  const char16_t* text = client && client->LastErrorStep() ? client->LastErrorStep() : u"";
  const DWORD number = client ? client->LastSystemError() : 0;
  m_Log.WriteStringInLog(
      CString::Formatted(u"HTTP ERROR: %s (%d, %s) [%s]", text, number, WinHttpErrorName(number), RpcErrorText(rc)));
}

void CConnection::ReportRpcError(DWORD kind, LONG result) {
  // A kind beyond the clients names none (an empty text and number 0).
  const LONG named = kind <= static_cast<DWORD>(RpcClientMove) ? static_cast<LONG>(kind) : -1;
  LogHttpError(static_cast<RpcClientKind>(named), result);
}

void CConnection::TraceRpcCall(RpcClientKind kind, const char16_t*, LONG rc) {
  if (rc != 0) LogHttpError(kind, rc);
}

LONG CConnection::Cancel(LONG value) {
  if (value == 0 || value == m_Canceled) return 0;
  m_Canceled = value;
  const USHORT search = m_SearchInProgress;
  IRecheProcedures* cancelClient = m_Clients.research[kCancelClient].get();
  if (m_ThreadHandler.GetCount() > 0 && search != 0 && m_ClientOpen[kCancelOpen] && cancelClient) {
    m_Log.TimestampLog(u"start r_Cancel (m_RSCancel)\n");
    RpcErrorStatus status;
    const int rc = cancelClient->r_Cancel(m_SessionId, search, status);
    TraceRpcCall(RpcClientCancel, u"r_Cancel", rc);
    m_Log.TimestampLog(u"stop r_Cancel");
    CheckError(rc, &status, 201, false, None);
  }
  SetYielding(false);
  return 0;
}
