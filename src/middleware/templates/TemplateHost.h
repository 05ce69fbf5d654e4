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
#include "middleware/templates/TemplateLists.h"

#include <memory>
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

class ITemplateHost;

// What the templates keep of their host: a link the host ends when it goes,
// so that a template outliving its connection finds no host instead of
// freed memory.
struct TemplateHostLink {
  std::mutex mutex;
  ITemplateHost* host = nullptr;
};

class ITemplateHost {
 public:
  ITemplateHost() : m_Link(std::make_shared<TemplateHostLink>()) { m_Link->host = this; }
  ITemplateHost(const ITemplateHost&) = delete;
  ITemplateHost& operator=(const ITemplateHost&) = delete;
  virtual ~ITemplateHost() { Unlink(); }

  const std::shared_ptr<TemplateHostLink>& Link() const { return m_Link; }
  // The counted object the host lives in, held by the caller for one
  // operation so that an error callback letting it go cannot free it under
  // the call. False when it is already on its way out. A host without such
  // an object (one that outlives its templates) answers true and holds nothing.
  virtual bool HoldOwner(CComPtr<IUnknown>& hold) {
    (void)hold;
    return true;
  }

  virtual TemplateSession Session() = 0;
  virtual bool Permitted(TemplateRight right) = 0;

  // --- value lists -------------------------------------------------------------
  // The sources of a product group: 'A' agency, 'Z' newspapers, 'F' companies,
  // 'T' event calendar (null when the connection has none).
  virtual const QuellenVector* Quellen(char16_t group) = 0;
  // The first source with the Kuerzel among all sources, or null (a
  // station's host, whose codes come from a feed, also takes another case).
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

 protected:
  // From now on the templates find no host.
  void Unlink() {
    std::lock_guard lock(m_Link->mutex);
    m_Link->host = nullptr;
  }

 private:
  std::shared_ptr<TemplateHostLink> m_Link;
};

// HoldOwner for a host that lives in a COM object: a counted reference on
// the object, unless the object is not one of its own (made on the stack or
// aggregated), when whoever made it keeps it alive.
template <class Object>
bool HoldComObject(Object& object, CComPtr<IUnknown>& hold) {
  IUnknown* owner = object.GetControllingUnknown();
  if (!owner || object.IsAggregated()) return true;
  if (!object.AddRefIfAlive()) return false;
  hold.Attach(owner);
  return true;
}

// A template's or filter's reference to its host: the host while it lives,
// null once it is gone. Not counted, so that the connection's template lists
// do not keep the connection alive.
class TemplateHostRef {
 public:
  TemplateHostRef() = default;
  TemplateHostRef(ITemplateHost* host) { *this = host; }
  TemplateHostRef& operator=(ITemplateHost* host) {
    m_Link = host ? host->Link() : nullptr;
    return *this;
  }
  ITemplateHost* get() const {
    if (!m_Link) return nullptr;
    std::lock_guard lock(m_Link->mutex);
    return m_Link->host;
  }
  operator ITemplateHost*() const { return get(); }
  ITemplateHost* operator->() const { return get(); }
  const std::shared_ptr<TemplateHostLink>& Link() const { return m_Link; }

 private:
  std::shared_ptr<TemplateHostLink> m_Link;
};

// The host held for one operation: neither a callback nor another thread can
// free it while the pin lives. Empty when the host is gone or going.
class TemplateHostPin {
 public:
  explicit TemplateHostPin(const TemplateHostRef& ref) {
    const std::shared_ptr<TemplateHostLink>& link = ref.Link();
    if (!link) return;
    std::lock_guard lock(link->mutex);
    if (link->host && link->host->HoldOwner(m_Hold)) m_Host = link->host;
  }
  explicit operator bool() const { return m_Host != nullptr; }
  ITemplateHost& operator*() const { return *m_Host; }
  ITemplateHost* operator->() const { return m_Host; }
  ITemplateHost* get() const { return m_Host; }

 private:
  CComPtr<IUnknown> m_Hold;
  ITemplateHost* m_Host = nullptr;
};
