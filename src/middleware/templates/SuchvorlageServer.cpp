// The server traffic the template kinds share: the save and load sequences
// around each kind's own procedure, and filling a template from a record.
#include "middleware/templates/Suchvorlage.h"

#include "middleware/templates/CallArena.h"

#include "middleware/common/ModuleUtilities.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/resources/StringTable.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/templates/TemplateLists.h"
#include "middleware/templates/TemplateWire.h"

#include <optional>

namespace {

// Ends the operation on every way out, also when beginning it failed.
struct OperationBracket {
  ITemplateHost& host;
  ~OperationBracket() { host.EndOperation(); }
};

} // namespace

zav::wire::_CSuchvorlageNameListe* CSuchvorlageCore::NameRecord(CMemPool& arena) const {
  auto* names = static_cast<zav::wire::_CSuchvorlageNameListe*>(
      arena.AllocZero(sizeof(zav::wire::_CSuchvorlageNameListe), alignof(zav::wire::_CSuchvorlageNameListe)));
  if (names && m_Info) m_Info->ToNameRecord(names->TemplateName, arena);
  return names;
}

HRESULT CSuchvorlageCore::SaveWith(LONG def, ErrorLevel* retVal, bool withAlarm, bool withDigest,
                                   const SaveBody& body) {
  if (!m_Loaded) {
    RpcCallOutcome outcome;
    if (FAILED(ReceiveSuchvorlage(outcome))) return S_OK;
  }
  // Held to the end: the error callback may let the last other reference to the connection go.
  const TemplateHostPin pin(m_Connection);
  if (!pin) return E_FAIL;
  ITemplateHost& host = *pin;
  OperationBracket bracket{host};
  try {
    host.BeginOperation();
  } catch (const rpc_exception&) {
    return E_FAIL;
  }
  if (!retVal || !m_Info) return E_FAIL;
  *retVal = None;
  try {
    CCallArena arena;
    CallContext context{host, host.Session(), GetRechercheId(), arena};
    // A term the server does not understand is reported by the check; the save goes on.
    CheckSuchbegriffOnServer();
    zav::wire::_CSuchvorlageName name{};
    const CString owner = context.session.usernamePrefix + context.session.userName;
    zavnet::CStringToWireText(&name.Name, m_Info->m_Name, &arena);
    name.Flag1 = m_Info->m_Allgemein ? 1 : 0;
    zavnet::CStringToWireText(&name.Text2, owner, &arena);
    zavnet::CStringToWireText(&name.Text3, m_Info->m_GroupName, &arena);
    name.Flag2 = def ? 1 : 0;
    SaveResult result;
    RpcErrorStatus status;
    {
      const std::unique_lock hold = host.HoldRecheClient();
      if (!body(context, name, result)) return E_FAIL;
      status = PlainErrorStatus(result.status);
    }
    if (!host.CheckError(result.rc, status, 330, StopOp)) return S_OK;
    if (withAlarm) {
      m_AlarmfilterLoaded = 1;
      if (auto* filter = dynamic_cast<CAlarmfilter*>(m_Alarmfilter.get()))
        filter->GetTypFlag(result.interval, m_AlarmfilterTypFlag);
    }
    if (withDigest) {
      m_DigestfilterLoaded = 1;
      if (m_Digestfilter) m_AlarmfilterTypFlag |= aftfDigestFilter;
    }
    if (!m_ThemaFlag)
      if (CSuchvorlagenListe* list = host.Suchvorlagen(ProductLetter())) list->AddSaved(*this, def != 0);
  } catch (const pre_exception&) {
    // A filter that cannot take its wire form.
    return E_FAIL;
  } catch (const rpc_exception&) {
    *retVal = host.CurrentErrorLevel();
  }
  return S_OK;
}

bool CSuchvorlageCore::FillLoaded(const ReceiveFill& fill) {
  m_Loaded = 1;
  if (fill()) return true;
  m_Loaded = 0;
  return false;
}

HRESULT CSuchvorlageCore::ReceiveWith(RpcCallOutcome& outcome, const ReceiveRules& rules, const ReceiveCall& call,
                                      const ReceiveFill& fill) {
  // Held to the end: the error callback may let the last other reference to the connection go.
  const TemplateHostPin pin(m_Connection);
  if (!pin) return E_FAIL;
  ITemplateHost& host = *pin;
  OperationBracket bracket{host};
  try {
    host.BeginOperation();
  } catch (const rpc_exception&) {
    return E_FAIL;
  }
  try {
    CCallArena arena;
    CallContext context{host, host.Session(), GetRechercheId(), arena};
    // The reply is the client's until its next call: a successful one is
    // read while the client is held, the outcome judged after.
    std::optional<bool> filled;
    {
      const std::unique_lock hold = host.HoldRecheClient();
      zav::wire::_CErrorStatus* status = nullptr;
      outcome.rc = call(context, &status);
      outcome.status = PlainErrorStatus(status);
      if (!outcome.Failed() && !outcome.status.missing) filled = FillLoaded(fill);
    }
    if (!host.CheckError(outcome.rc, outcome.status, rules.stringId, None)) return rules.refused;
    if (!filled) filled = FillLoaded(fill);
    if (!*filled) {
      // The server answered without the template: it stays unloaded, and the user learns why.
      host.ReportError(zavnet::LoadResString(rules.stringId), ShowUser);
    }
  } catch (const rpc_exception&) {
    // A failed call of an external load is not logged.
    if (!rules.external) host.Log().Log(u"ReceiveSuchvorlage rpc_exception\n");
  }
  return S_OK;
}

bool CSuchvorlageCore::CommonFromWire(const WireCommon& record, ITemplateHost* host) {
  if (host) m_Connection = host;
  m_Loaded = 1;
  auto predefined = [&](bool von) { return m_Connection ? m_Connection->RelativeTimes(m_Typ, von) : nullptr; };
  m_SuchzeitVon = TimeFromWire(record.range.From, predefined(true), m_Clock);
  if (!m_SuchzeitVon) return false;
  m_SuchzeitBis = TimeFromWire(record.range.To, predefined(false), m_Clock);
  if (!m_SuchzeitBis) return false;
  if (record.term) {
    m_Suchbegriff = CString(record.term);
    if (m_Connection) StripSyntax(m_Suchbegriff, m_Connection->Session().syntax);
  }
  // The fuzzy flag goes out with every save; it comes back with the load too.
  m_Fuzzy = record.fuzzy ? 1 : 0;
  m_Stemming = record.stemming ? 1 : 0;
  m_KonzeptSuche = record.konzeptSuche ? 1 : 0;
  m_KonzeptKontext = CString(record.konzeptKontext);
  return true;
}

void CSuchvorlageCore::RemoveNichtBerechtigteQuellen() {
  std::erase_if(m_Quellen, [](const CComPtr<IZavQuelle>& source) {
    LONG granted = 0;
    return FAILED(source->get_m_Berechtigt(&granted)) || granted == 0;
  });
}
