#pragma once
// What search templates and their alarm and digest filters need of the
// connection they belong to: who is signed in and with which rights, the
// value lists their sources and times come from, the research client with
// its trace and error contract, the alarm polling, and the connection's
// template lists. The connection implements it; tests give a host of their own.
#include "middleware/connection/RecheProcedures.h"
#include "middleware/interfaces/ZavnetTypes.h"
#include "middleware/interfaces/IZavSuchvorlage.h"
#include "middleware/query/RelativeSearchTimes.h"
#include "middleware/connection/RpcClientKind.h"
#include "middleware/connection/TracedCalls.h"
#include "middleware/sources/Quelle.h"

#include <mutex>
#include <vector>

// The signed-in session as templates see it.
struct TemplateSession {
  ULONG sessionId = 0;
  CString sessionPrefix;  // "oxa-", "kiv-" or empty: the rewriting of search terms
  CString syntax;         // the search syntax that encloses every term sent
  CString usernamePrefix; // in front of the user name in a template's owner
  CString userName;       // the signed-in user (empty when nobody is)
  CString realUserName;   // the name external templates are loaded for
  CString emailAddress;   // the user's address, given to new digest filters
  CString conceptContext; // the server's context of related search terms
  bool superUser = false; // may keep general templates
};

enum class TemplateRight { EmailAlarm, EmailVolltext, SmsAlarm };

// The stored templates of one product family with its default template.
struct CSuchvorlagenListe {
  std::vector<CComPtr<IZavSuchvorlage>> entries;
  CComPtr<IZavSuchvorlage> current;
  bool loaded = false;
  void Clear() {
    entries.clear();
    current.Release();
    loaded = false;
  }
};

class ITemplateHost {
 public:
  virtual ~ITemplateHost() = default;

  virtual TemplateSession Session() = 0;
  virtual bool Permitted(TemplateRight right) = 0;

  // --- value lists -------------------------------------------------------------
  // The sources of a product group: 'A' agency, 'Z' newspapers, 'F' companies,
  // 'T' event calendar (null when the connection has none).
  virtual const QuellenVector* Quellen(char16_t group) = 0;
  // The first source with the Kuerzel among all sources, or null.
  virtual CComPtr<IZavQuelle> FindQuelleByKuerzel(const CString& kuerzel) = 0;
  // The predefined relative start (von) or end times of a product; AlarmRe
  // names those of the alarm filters. Null when none are loaded.
  virtual const SuchzeitRefs* RelativeTimes(ProdType product, bool von) = 0;

  // --- server calls --------------------------------------------------------------
  // The id of the connection's first search session of a product (0 without
  // one): the database number the template procedures name.
  virtual USHORT FirstRechercheId(ProdType product) = 0;
  virtual COvRecheClient* RecheClient() = 0;
  // The research client held for one call (calls may come from any thread):
  // the call and the reading of its results happen while the returned lock
  // is held, the judging of its outcome (CheckError) after it is released.
  virtual std::unique_lock<std::mutex> HoldRecheClient() = 0;
  virtual zav::trace::TraceTarget Trace() = 0;
  virtual CFuncPtr& Log() = 0;
  // The operation bracket: pre_exception when nobody is signed in.
  virtual void BeginOperation() = 0;
  virtual void EndOperation() = 0;
  // The connection's judgement of a call: true on success; a failure is
  // reported and may end the operation by exception (stop_exception, conn_exception).
  virtual bool CheckError(int rc, const RpcErrorStatus& status, UINT stringId, ErrorLevel minLevel) = 0;
  // A failure found here, through the connection's error callback.
  virtual void ReportError(const CString& text, ErrorLevel level) = 0;
  virtual ErrorLevel CurrentErrorLevel() = 0;
  // 0 stops the alarm polling.
  virtual void SetAlarmPolling(USHORT seconds) = 0;

  // --- the connection's template lists ------------------------------------------------
  // By product letter: 'A' or 'L' agency, 'C' cross, 'T' event calendar.
  virtual CSuchvorlagenListe* Suchvorlagen(char16_t product) = 0;
};
