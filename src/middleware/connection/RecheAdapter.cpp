/*
 * Translates poll calls between the plain types the poller uses and the linked wire structures of
 * the client. The methods share one path: call through m_client, trace the raw answer, turn the
 * status into an RpcErrorStatus, then copy list nodes into the caller's result if rc is 0. rc is
 * returned unchanged beside the status, so the caller can tell a failed call from an answer that
 * reports an error.
 */
#include "middleware/connection/RecheAdapter.h"

#include "middleware/trace/ProcedureTraces.h"
#include "middleware/wrappers/ExtendedWrappers.h"
#include "utility/MemPool.h"

using namespace zav::wire;
using namespace zav::trace;

namespace {

// Wire texts may be null; they become empty strings here, so the callers need no null test.
CString Text(const char16_t* text) { return text ? CString(text) : CString(); }

// The editorial tasks of one poll, kept as the hit list they arrived in.
class CZorbTaskList final : public IZorbTaskList {
 public:
  explicit CZorbTaskList(const _CTrefferListe* first) : m_tasks(first) {}
  std::size_t Count() const override { return m_tasks.size(); }
  // The wire list is built in the caller's pool, so it must not be used after that pool is gone.
  _CTrefferListe* ToWire(CMemPool& pool) const override {
    _CTrefferListe* wire = nullptr;
    m_tasks.ToWire(&wire, &pool);
    return wire;
  }

 private:
  zavnet::CXTrefferListe m_tasks;
};

// The names of a poll as a wire text list in the pool.
_CTextList* NameList(const std::vector<CString>& names, CMemPool& pool) {
  // The list object is only a builder and ends with this function; what is returned lives in the
  // pool.
  zavnet::CXTextList list;
  for (const CString& name : names) list.Add(name);
  _CTextList* wire = nullptr;
  list.ToWire(&wire, &pool);
  return wire;
}

} // namespace

RpcErrorStatus PlainErrorStatus(const _CErrorStatus* status) {
  RpcErrorStatus plain;
  if (!status) {
    // Marks that no status came at all, which the code field alone could not tell from a real
    // code.
    plain.missing = true;
    return plain;
  }
  plain.code = status->Code;
  plain.text = Text(status->Text1);
  plain.detail = Text(status->Text2);
  return plain;
}

// Entries are appended in the order of the wire list and duplicates are kept. PollCheck depends on
// both: it takes the first TEXT but every ABLAGE. The result is not cleared first, so the caller
// passes an empty one.
int CRecheAdapter::r_PollingEvent(ULONG sessionId, PollingEventPairs& result, RpcErrorStatus& status) {
  _CPollingEventResult* list = nullptr;
  _CErrorStatus* error = nullptr;
  // Both pointers start as null, so the trace and the status conversion have a defined value even
  // if the call sets neither.
  const int rc = m_client->r_PollingEvent(sessionId, &list, &error);
  Trace_r_PollingEvent(m_reporter, m_log, rc, m_kind, sessionId, list, error);
  status = PlainErrorStatus(error);
  // After a failed call the list is traced but not read, and the result stays as the caller passed
  // it.
  if (rc == 0)
    for (const _CPollingEventResult* node = list; node; node = node->pNext)
      result.emplace_back(Text(node->Text1), Text(node->Text2));
  return rc;
}

int CRecheAdapter::r_PollingRecherchen(ULONG sessionId, std::vector<PollingRechercheHit>& result,
                                       RpcErrorStatus& status) {
  _CPollingRecherchenResult* list = nullptr;
  _CErrorStatus* error = nullptr;
  const int rc = m_client->r_PollingRecherchen(sessionId, &list, &error);
  Trace_r_PollingRecherchen(m_reporter, m_log, rc, m_kind, sessionId, list, error);
  status = PlainErrorStatus(error);
  // The hits are filled by position: the id, then the two numbers that PollRecherchen passes on as
  // first and last. Reordering the fields of PollingRechercheHit would swap them silently.
  if (rc == 0)
    for (const _CPollingRecherchenResult* node = list; node; node = node->pNext)
      result.push_back({node->RechercheId, node->Number1, node->Number2});
  return rc;
}

int CRecheAdapter::r_PollingAlarm(ULONG sessionId, std::vector<PollingAlarmHit>& result, RpcErrorStatus& status) {
  _CPollingAlarmResult* list = nullptr;
  _CErrorStatus* error = nullptr;
  const int rc = m_client->r_PollingAlarm(sessionId, &list, &error);
  Trace_r_PollingAlarm(m_reporter, m_log, rc, m_kind, sessionId, list, error);
  status = PlainErrorStatus(error);
  // Filled by position as well, with the two texts ahead of the two numbers.
  if (rc == 0)
    for (const _CPollingAlarmResult* node = list; node; node = node->pNext)
      result.push_back({Text(node->Text1), Text(node->Text2), node->Number1, node->Number2});
  return rc;
}

// The client writes ready directly, whatever rc is, so it means something only after a return of
// 0. PollCluster reads it only then.
int CRecheAdapter::r_PollingClustering(ULONG sessionId, USHORT rechercheId, BYTE& ready, RpcErrorStatus& status) {
  _CErrorStatus* error = nullptr;
  const int rc = m_client->r_PollingClustering(sessionId, rechercheId, &ready, &error);
  Trace_r_PollingClustering(m_reporter, m_log, rc, m_kind, sessionId, rechercheId, ready, error);
  status = PlainErrorStatus(error);
  return rc;
}

int CRecheAdapter::r_GetUserWerteliste(ULONG sessionId, const std::vector<CString>& names,
                                       std::vector<PolledUserValue>& result, RpcErrorStatus& status) {
  // Holds the name list for the request. It has to live until the trace is done, because the trace
  // reads the same list again.
  CMemPool pool;
  pool.Create(1000);
  _CTextList* wireNames = NameList(names, pool);
  _CUserWerteliste* list = nullptr;
  _CErrorStatus* error = nullptr;
  // The null and the empty text are repeated in the trace call below; a change to one has to be
  // made in both, or the trace shows arguments that were not sent.
  const int rc = m_client->r_GetUserWerteliste(sessionId, wireNames, nullptr, u"", &list, &error);
  Trace_r_GetUserWerteliste(m_reporter, m_log, rc, m_kind, sessionId, wireNames, nullptr, u"", list, error);
  status = PlainErrorStatus(error);
  // Any nonzero flag becomes 1, so a flag of 4 also arrives as 1.
  if (rc == 0)
    for (const _CUserWerteliste* node = list; node; node = node->pNext)
      result.push_back({Text(node->Text1), node->Flag ? 1 : 0});
  return rc;
}

int CRecheAdapter::r_ZorbGetUser(ULONG sessionId, const std::vector<CString>& names,
                                 std::vector<PolledUserValue>& result, RpcErrorStatus& status) {
  CMemPool pool;
  pool.Create(1000);
  _CTextList* wireNames = NameList(names, pool);
  _CZorbUser* list = nullptr;
  _CErrorStatus* error = nullptr;
  const int rc = m_client->r_ZorbGetUser(sessionId, wireNames, &list, &error);
  Trace_r_ZorbGetUser(m_reporter, m_log, rc, m_kind, sessionId, wireNames, list, error);
  status = PlainErrorStatus(error);
  // Here the flag keeps its value instead of being reduced to 0 or 1, and PollUserValues stores it
  // unchanged.
  if (rc == 0)
    for (const _CZorbUser* node = list; node; node = node->pNext)
      result.push_back({Text(node->Text1), static_cast<LONG>(node->Flag)});
  return rc;
}

// An empty editor stands for the connection's own user, as PollZorbTasks passes it. After a failed
// call newMarker and tasks are left untouched.
int CRecheAdapter::r_ZorbGetAufgaben(ULONG sessionId, const CString& filter, const CString& editor,
                                     const CString& marker, CString& newMarker, std::unique_ptr<IZorbTaskList>& tasks,
                                     RpcErrorStatus& status) {
  char16_t* wireMarker = nullptr;
  _CTrefferListe* list = nullptr;
  _CErrorStatus* error = nullptr;
  // The fixed 1 is traced below as well and has to match there.
  const int rc = m_client->r_ZorbGetAufgaben(sessionId, filter.c_str(), editor.c_str(), 1, marker.c_str(),
                                             &wireMarker, &list, &error);
  Trace_r_ZorbGetAufgaben(m_reporter, m_log, rc, m_kind, sessionId, filter.c_str(), editor.c_str(), 1,
                          marker.c_str(), wireMarker, list, error);
  status = PlainErrorStatus(error);
  // A null marker becomes an empty one. The task object is created for every rc of 0, even without
  // hits, so the caller has to look at Count as well as at the pointer.
  if (rc == 0) {
    newMarker = Text(wireMarker);
    tasks = std::make_unique<CZorbTaskList>(list);
  }
  return rc;
}

// Has no result besides the status, so rc and status together are the whole answer.
int CRecheAdapter::r_Cancel(ULONG sessionId, USHORT rechercheId, RpcErrorStatus& status) {
  _CErrorStatus* error = nullptr;
  const int rc = m_client->r_Cancel(sessionId, rechercheId, &error);
  Trace_r_Cancel(m_reporter, m_log, rc, m_kind, sessionId, rechercheId, error);
  status = PlainErrorStatus(error);
  return rc;
}
