#pragma once
// CSuchvorlage: a search template, everything that defines one search: the
// term, the sources, the time range, the department lists, the search
// options and, for stored templates, the name record and the alarm and
// digest filters. A stored template's content lives on the server and is
// loaded on first use; its filters load with it.
//
// One body serves the four kinds (Ablage, Agentur, Cross, Termin):
// CSuchvorlageCore holds the members and every operation, and the kinds
// (SuchvorlageKinds.h) supply loading, saving, cloning and their few rules.
// CSuchvorlage<I> makes the COM object of a kind interface, forwarding each
// member of IZavSuchvorlage to the core.
#include "middleware/templates/Alarmfilter.h"
#include "middleware/templates/Digestfilter.h"
#include "middleware/templates/SuchvorlageInfo.h"

#include <functional>
#include <vector>

struct IZavThema;

// What a lazy load from the server answered: the transport status and the
// error record of the reply.
struct RpcCallOutcome {
  int rc = 0;
  RpcErrorStatus status;
  // A load failed when its HRESULT failed, or here: a transport failure or an error code.
  bool Failed() const { return rc != 0 || (!status.missing && status.code != 0); }
};

class CSuchvorlageCore {
 public:
  using Quellen = std::vector<CComPtr<IZavQuelle>>;
  using Entries = std::vector<CComPtr<IZavDBEntry>>;

  CSuchvorlageCore(const CSuchvorlageCore&) = delete;
  CSuchvorlageCore& operator=(const CSuchvorlageCore&) = delete;

  // --- IZavSuchvorlage ---------------------------------------------------------------
#define ZAV_SUCHVORLAGE_CORE_SLOT(name, params, args) HRESULT name params;
  ZAV_SUCHVORLAGE_SLOTS(ZAV_SUCHVORLAGE_CORE_SLOT)
#undef ZAV_SUCHVORLAGE_CORE_SLOT

  // --- what the kinds supply ----------------------------------------------------------
  // The product letter of the connection's template lists ('A', 'C', 'T'; 0 for none).
  virtual char16_t ProductLetter() const = 0;
  // Loads the stored content by the name record.
  virtual HRESULT ReceiveSuchvorlage(RpcCallOutcome& outcome) = 0;
  // Loads an external template by its name.
  virtual HRESULT ReceiveExtSuchvorlage(const CString& name, RpcCallOutcome& outcome) = 0;
  virtual HRESULT SaveSuchvorlage(LONG def, ErrorLevel* retVal) = 0;
  virtual HRESULT CloneSuchvorlage(IZavSuchvorlage** cloned) = 0;
  // Marks (or unmarks) the template as the default of its product.
  virtual HRESULT SetDefault(bool def);
  // The departments the current sources allow (the template's own: none).
  virtual void CollectQuellenRessorts(Entries& ressorts, Entries& metaRessorts, Entries& serviceRessorts);
  virtual void CollectQuellenMutationen(Entries& mutationen);
  virtual void ResetRessorts();
  virtual HRESULT EnsureDigestfilter();
  virtual HRESULT EnsureAlarmfilter();

  // --- operations of the middleware ---------------------------------------------------
  // The COM identity of the template (its kind interface as IZavSuchvorlage).
  IZavSuchvorlage* Self() const { return m_Self; }
  const SuchvorlageLink& Link() const { return m_Link; }
  CSuchvorlageInfo* GetInfo() const { return m_Info; }
  ITemplateHost* Connection() const { return m_Connection; }
  void SetConnection(ITemplateHost* host) { m_Connection = host; }
  USHORT GetRechercheId() const;
  // The content loaded first when it is not; a failure of the load as its HRESULT.
  HRESULT EnsureLoaded();
  HRESULT LoadCompletely();
  // Copies every value (not the filters) into a target of the same kind.
  void CopyValuesTo(CSuchvorlageCore& target);
  HRESULT DeleteSuchvorlage(ErrorLevel* level);
  // The server's error position of the term: 0 valid, else its 1-based position.
  LONG CheckSuchbegriffOnServer();
  IZavQuelle* FindQuelle(const CString& kuerzel) const;
  LONG SetAlarmfilterFromWire(const zav::wire::_CAlarmfilter* record);
  LONG SetDigestfilterFromWire(const zav::wire::_CDigestfilter* record);
  void SetInfo(const CString& name, const CString& owner, LONG def);
  // A template of the server's list: its name record; a favourite never
  // becomes the default.
  void SetFromNameRecord(const zav::wire::_CSuchvorlageName& record, bool def, bool favourite);
  // 1 done, 0 refused (not a topic of the middleware, sub-topics, not editable).
  LONG InitFromThema(IZavThema* thema);
  LONG CopyToThema(IZavThema* thema);
  // Marks content and both filters loaded (a template made for the user, or a copy).
  void MarkLoaded();
  // A new template for the user on the connection: its connection, its
  // info naming the signed-in user as owner, the connection's concept
  // context, and nothing to load.
  void InitForUser(ITemplateHost* host);

  // Members in declaration order.
  CComPtr<CComObject<CSuchvorlageInfo>> m_Info;
  ProdType m_Typ = Agenturen;
  BYTE m_Stemming = 0;
  CString m_Suchbegriff;
  Quellen m_Quellen;
  CComPtr<IZavAlarmfilter> m_Alarmfilter;
  CComPtr<IZavDigestfilter> m_Digestfilter;
  CComPtr<IZavSuchzeit> m_SuchzeitVon;
  CComPtr<IZavSuchzeit> m_SuchzeitBis;
  Entries m_Ressorts;
  Entries m_MetaRessorts;
  Entries m_ServiceMeldungRessorts;
  Entries m_Mutationen;
  CString m_Firmenname, m_Management, m_Branche, m_Klassifizierung;
  LONG m_PLZVon = 0, m_PLZBis = 0;
  LONG m_BeschaeftigteVon = 0, m_BeschaeftigteBis = 0;
  LONG m_UmsatzVon = 0, m_UmsatzBis = 0;
  CString m_SuggestedQuery;
  BYTE m_KonzeptSuche = 0;
  CString m_KonzeptKontext{u"UVO"};
  LONG m_Loaded = 0;
  // A favourite (a template made from a topic): stored, loaded and deleted as
  // such; a save of it neither registers it nor changes the default.
  BYTE m_ThemaFlag = 0;
  BYTE m_Fuzzy = 0;
  TemplateHostRef m_Connection; // null for a free-standing template
  LONG m_AlarmfilterLoaded = 0;
  LONG m_DigestfilterLoaded = 0;
  USHORT m_AlarmfilterTypFlag = 0;
  // The clock of the search times and filters the template makes (tests give one).
  SuchzeitClock m_Clock;

 protected:
  explicit CSuchvorlageCore(ProdType typ) : m_Typ(typ) {}
  virtual ~CSuchvorlageCore();
  // Called once by the COM object with its identity.
  void Bind(IZavSuchvorlage* self);

  // Which putref and put members a kind accepts (the others answer S_OK and change nothing).
  struct KindRules {
    bool times = true;         // the start and end time
    bool ressorts = false;     // the Ressort list
    bool metaRessorts = false; // the meta and service-message lists
    bool digest = false;       // its own digest filter (Cross)
    bool needsConnection = true; // a load without a connection fails (all but Ablage)
  };
  virtual KindRules Rules() const = 0;

  // The shared sequences of the kinds' server calls (SuchvorlageServer.cpp).
  struct CallContext {
    ITemplateHost& host;
    TemplateSession session;
    USHORT rechercheId;
    CMemPool& arena;
  };
  struct SaveResult {
    int rc = 0;
    USHORT interval = 0; // the alarm interval the server answers
    zav::wire::_CErrorStatus* status = nullptr;
  };
  // Builds the records from the template and the name record and makes the
  // call; false when a record cannot be built.
  using SaveBody = std::function<bool(CallContext&, const zav::wire::_CSuchvorlageName&, SaveResult&)>;
  // withAlarm: the kind's save carries the alarm filter; withDigest: the digest filter.
  HRESULT SaveWith(LONG def, ErrorLevel* retVal, bool withAlarm, bool withDigest, const SaveBody& body);
  // Makes the call (keeping its reply) and returns its status.
  using ReceiveCall = std::function<int(CallContext&, zav::wire::_CErrorStatus**)>;
  // Fills the template from the kept reply; false when it holds no template.
  using ReceiveFill = std::function<bool()>;
  struct ReceiveRules {
    UINT stringId;            // the message of a failed load
    HRESULT refused = S_OK;   // the result when the server refuses
    bool external = false;    // an external template: a failed call goes unlogged
  };
  HRESULT ReceiveWith(RpcCallOutcome& outcome, const ReceiveRules& rules, const ReceiveCall& call,
                      const ReceiveFill& fill);
  // A load whose call (context, &reply, status) leaves its reply in `Reply`;
  // apply(reply) fills the template from a reply that holds one.
  template <class Reply, class Call, class Apply>
  HRESULT ReceiveReplyWith(RpcCallOutcome& outcome, const ReceiveRules& rules, Call&& call, Apply&& apply) {
    Reply* reply = nullptr;
    return ReceiveWith(
        outcome, rules,
        [&](CallContext& c, zav::wire::_CErrorStatus** status) { return call(c, &reply, status); },
        [&] {
          if (!reply) return false;
          apply(*reply);
          return true;
        });
  }
  // The load of an external template by its name for the signed-in user
  // through the kind's procedure; `refused` answers a refusal.
  template <class Reply, class Procedure, class Apply>
  HRESULT ReceiveExtWith(const CString& name, RpcCallOutcome& outcome, UINT stringId, HRESULT refused,
                         Procedure procedure, Apply&& apply) {
    return ReceiveReplyWith<Reply>(
        outcome, {stringId, refused, true},
        [&](CallContext& c, Reply** reply, zav::wire::_CErrorStatus** status) {
          return procedure(c.host.Trace(), c.host.RecheClient(), c.session.sessionId, c.rechercheId, name.c_str(),
                           c.session.realUserName.c_str(), reply, status);
        },
        std::forward<Apply>(apply));
  }
  // Marks the template loaded and fills it; false (and unloaded) when the reply holds none.
  bool FillLoaded(const ReceiveFill& fill);
  // The name record of a load: the info's values, the owner as stored.
  zav::wire::_CSuchvorlageNameListe* NameRecord(CMemPool& arena) const;
  // A new template of the same kind for a clone, handed out with its reference.
  template <class Kind>
  static CComPtr<CComObject<Kind>> NewClone(IZavSuchvorlage** cloned) {
    CComPtr<CComObject<Kind>> made;
    if (FAILED(zav::com::MakeObject(made))) return nullptr;
    made->AddRef();
    *cloned = static_cast<IZavSuchvorlage*>(made.get());
    return made;
  }

  // Fills the template from a received wire record's common parts.
  struct WireCommon {
    const char16_t* term;
    bool fuzzy, stemming, konzeptSuche;
    const char16_t* konzeptKontext;
    const zav::wire::_CSuchzeit& range;
  };
  // Times, term and flags; false when a search time cannot be made.
  bool CommonFromWire(const WireCommon& record, ITemplateHost* host);
  // The sources the user may not search leave the template.
  void RemoveNichtBerechtigteQuellen();

 private:
  HRESULT GetEntry(const Entries& list, LONG index, IZavDBEntry** val);
  HRESULT PutEntry(Entries& list, LONG index, IZavDBEntry* val);
  HRESULT ShortenEntries(Entries& list, LONG count);
  HRESULT PutSuchzeit(CComPtr<IZavSuchzeit>& held, IZavSuchzeit* time);
  template <class T>
  HRESULT LoadedValue(T* val, const T& value);

  IZavSuchvorlage* m_Self = nullptr;
  SuchvorlageLink m_Link;
};

// Narrows the template's entries to those the allowed list still holds, in
// one forward walk: a kept entry removes its match from the allowed list; the
// first entry without a match ends the walk and every entry from it on goes.
void KeepMatchingEntries(CSuchvorlageCore::Entries& allowed, CSuchvorlageCore::Entries& entries);

// The Kuerzel of a source or a department entry of any implementation.
CString KuerzelOf(IZavQuelle* source);
CString KuerzelOf(IZavDBEntry* entry);
// The type letter of a source (IZavQuelle::m_Typ).
char16_t TypOf(IZavQuelle* source);
// The core of a template of the middleware, or null.
CSuchvorlageCore* CoreOf(IZavSuchvorlage* suchvorlage);

// The COM object of one kind interface: every member forwards to the core.
template <class I>
class CSuchvorlage : public I, public CSuchvorlageCore, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavSuchvorlage, I>, zav::com::ComEntry<I>>;

#define ZAV_SUCHVORLAGE_FORWARD_SLOT(name, params, args) \
  HRESULT name params override { return CSuchvorlageCore::name args; }
  ZAV_SUCHVORLAGE_SLOTS(ZAV_SUCHVORLAGE_FORWARD_SLOT)
#undef ZAV_SUCHVORLAGE_FORWARD_SLOT

 protected:
  explicit CSuchvorlage(ProdType typ) : CSuchvorlageCore(typ) { Bind(static_cast<I*>(this)); }
};
