#pragma once
// The research-interface procedures that the connection base calls itself
// (the poller's polls and the cancel request), with their results in plain
// form. The generated research client is adapted to this interface; tests
// put a fake of their own behind it. Every procedure returns 0 or a
// transport status and fills the server's error status.
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <memory>
#include <utility>
#include <vector>

class COvClient;
class COvRecheClient;
class CMemPool;
namespace zav::wire {
struct _CTrefferListe;
}

// The server's error status of a call: a level, a text and the system
// detail. missing: the reply carried no status record at all.
struct RpcErrorStatus {
  RpcErrorStatus() = default;
  RpcErrorStatus(LONG code_, CString text_, CString detail_ = CString())
      : code(code_), text(std::move(text_)), detail(std::move(detail_)) {}

  LONG code = 0;
  CString text;
  CString detail;
  bool missing = false;
};

// (key, value) pairs of the check poll, in the order received.
using PollingEventPairs = std::vector<std::pair<CString, CString>>;

struct PollingRechercheHit {
  USHORT rechercheId = 0;
  ULONG first = 0;
  ULONG last = 0;
};

struct PollingAlarmHit {
  CString text1;
  CString text2;
  ULONG first = 0;
  ULONG last = 0;
};

// One user of the user value list or of the editorial-system user list.
struct PolledUserValue {
  CString name;
  LONG value = 0; // the state word (1 = set) or the logged-in flag
};

// The editorial tasks of one poll. The searches that take them know their
// concrete type; the connection only passes them on.
class IZorbTaskList {
 public:
  virtual ~IZorbTaskList() = default;
  virtual std::size_t Count() const = 0;
  // The task records again in their wire form, in the caller's pool.
  virtual zav::wire::_CTrefferListe* ToWire(CMemPool& pool) const = 0;
};

class IRecheProcedures {
 public:
  virtual ~IRecheProcedures() = default;

  // The client base the procedures run on (opening, last error).
  virtual COvClient& Client() = 0;
  // The generated client behind the procedures, for the calls the base does
  // not make itself; null for a client without one (a test's fake).
  virtual COvRecheClient* Generated() { return nullptr; }

  virtual int r_PollingEvent(ULONG sessionId, PollingEventPairs& result, RpcErrorStatus& status) = 0;
  virtual int r_PollingRecherchen(ULONG sessionId, std::vector<PollingRechercheHit>& result,
                                  RpcErrorStatus& status) = 0;
  virtual int r_PollingAlarm(ULONG sessionId, std::vector<PollingAlarmHit>& result, RpcErrorStatus& status) = 0;
  virtual int r_PollingClustering(ULONG sessionId, USHORT rechercheId, BYTE& ready, RpcErrorStatus& status) = 0;
  virtual int r_GetUserWerteliste(ULONG sessionId, const std::vector<CString>& names,
                                  std::vector<PolledUserValue>& result, RpcErrorStatus& status) = 0;
  virtual int r_ZorbGetUser(ULONG sessionId, const std::vector<CString>& names, std::vector<PolledUserValue>& result,
                            RpcErrorStatus& status) = 0;
  virtual int r_ZorbGetAufgaben(ULONG sessionId, const CString& filter, const CString& editor, const CString& marker,
                                CString& newMarker, std::unique_ptr<IZorbTaskList>& tasks, RpcErrorStatus& status) = 0;
  virtual int r_Cancel(ULONG sessionId, USHORT rechercheId, RpcErrorStatus& status) = 0;
};
