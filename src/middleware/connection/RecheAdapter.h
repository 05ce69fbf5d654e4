#pragma once
// The generated research client seen through the procedures the connection
// base calls itself: each call runs on the generated proxy, writes its trace
// line (failures go to the connection's error reporter) and hands the results
// over in plain form.
#include "middleware/connection/RecheProcedures.h"
#include "middleware/proxies/OvRecheClient.h"
#include "middleware/trace/TraceLog.h"

#include <memory>

class CRecheAdapter final : public IRecheProcedures {
 public:
  // kind: the RpcClientKind that names this client in trace and error lines.
  CRecheAdapter(std::unique_ptr<COvRecheClient> client, DWORD kind) : m_client(std::move(client)), m_kind(kind) {}

  // Where the trace lines and the failure reports of the calls go.
  void Bind(CFuncPtr* log, zav::trace::IRpcErrorReporter* reporter) {
    m_log = log;
    m_reporter = reporter;
  }
  DWORD Kind() const { return m_kind; }

  COvClient& Client() override { return *m_client; }
  COvRecheClient* Generated() override { return m_client.get(); }

  int r_PollingEvent(ULONG sessionId, PollingEventPairs& result, RpcErrorStatus& status) override;
  int r_PollingRecherchen(ULONG sessionId, std::vector<PollingRechercheHit>& result, RpcErrorStatus& status) override;
  int r_PollingAlarm(ULONG sessionId, std::vector<PollingAlarmHit>& result, RpcErrorStatus& status) override;
  int r_PollingClustering(ULONG sessionId, USHORT rechercheId, BYTE& ready, RpcErrorStatus& status) override;
  int r_GetUserWerteliste(ULONG sessionId, const std::vector<CString>& names, std::vector<PolledUserValue>& result,
                          RpcErrorStatus& status) override;
  int r_ZorbGetUser(ULONG sessionId, const std::vector<CString>& names, std::vector<PolledUserValue>& result,
                    RpcErrorStatus& status) override;
  int r_ZorbGetAufgaben(ULONG sessionId, const CString& filter, const CString& editor, const CString& marker,
                        CString& newMarker, std::unique_ptr<IZorbTaskList>& tasks, RpcErrorStatus& status) override;
  int r_Cancel(ULONG sessionId, USHORT rechercheId, RpcErrorStatus& status) override;

 private:
  std::unique_ptr<COvRecheClient> m_client;
  DWORD m_kind;
  CFuncPtr* m_log = nullptr;
  zav::trace::IRpcErrorReporter* m_reporter = nullptr;
};

// The plain form of a returned error status (missing for a null record).
RpcErrorStatus PlainErrorStatus(const zav::wire::_CErrorStatus* status);
