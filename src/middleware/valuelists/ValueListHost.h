#pragma once
// What the value lists need of the connection that holds them: who is signed
// in, the clients and trace of its server calls, its error contract and its
// events. The connection implements it; the value lists never see more of it.
#include "middleware/connection/RecheProcedures.h"
#include "middleware/interfaces/ZavnetTypes.h"
#include "middleware/connection/TracedCalls.h"

#include <string>

struct ValueListIdentity {
  CString appKey;
  CString clientName;
  CString language;
  CString sessionType;   // "ZAV", "KIV", ...
  CString sessionPrefix; // the edition prefix of user ids
  ULONG sessionId = 0;
};

class IValueListHost {
 public:
  virtual ~IValueListHost() = default;

  virtual ValueListIdentity Identity() = 0;
  // The clients the value-list procedures go on (null when not open).
  virtual COvGlobalsClient* GlobalsClient() = 0;
  virtual COvRecheClient* RecheClient() = 0;
  // Where a call's trace goes: the research or the globals client kind.
  virtual zav::trace::TraceTarget TraceOf(bool research, zav::trace::TraceEndWord end) = 0;
  virtual CFuncPtr& Log() = 0;
  // The connection's check of a call's outcome with the caller's string id:
  // true on success; a failure is reported and may end the operation by exception.
  virtual bool CheckError(int rc, const RpcErrorStatus& status, UINT stringId, bool research) = 0;
  // A failure found here, reported with an empty detail on the main thread.
  virtual void ReportError(const CString& text, ErrorLevel level) = 0;
  virtual void FireInformation(LONG value, const CString& text) = 0;
  // The folder of the signed-in user's cache files; empty without a user.
  virtual std::string CacheFolder() = 0;
};
