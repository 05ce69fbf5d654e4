// The connection's services: orders, server resources as an object, the
// alarm search's notices and the monitoring connection.
#include "middleware/connection/ComValues.h"
#include "middleware/connection/TracedCall.h"
#include "middleware/resources/StringTable.h"
#include "middleware/services/ZavResources.h"
#include "middleware/session/ZavConnection.h"
#include "utility/Registry.h"

#include <algorithm>

using zavnet::Out;
using zavnet::View;

ServiceState::ServiceState(IResourceCalls* calls) : m_Resources(calls) {
  CString context = CRegistry::GetPrivateProfileStringEx(u"USERTYPE", u"USERCONCEPTCONTEXT", u"");
  context.Trim();
  if (context.IsEmpty()) {
    m_UserConceptContexts.push_back(u"UVO");
  } else {
    m_UserConceptContexts.push_back(context);
    m_UserContextFromSettings = true;
  }
  m_UserConceptContexts.push_back(u"SYN");
}

void ServiceState::Reset() {
  m_SucheAlarm.Release();
  ForgetNevoConnection();
  m_ToolbarEntries.clear();
  m_GeoOutputTexts.clear();
  m_PdfQualities.clear();
  m_PdfQualityValue.Empty();
  m_BannerPicture.Release();
  m_TopBegriffeListe.clear();
  m_TopBegriffeBereit = false;
  m_ExternProviderListe.clear();
  m_ExternProviderGeladen = false;
  m_DefaultQuellen.clear();
  m_UpdateSha256.Empty();
}

HRESULT CZavConnection::SendBestellung(BSTR text, LONG* success) {
  if (!success) return E_POINTER;
  *success = 0;
  zavnet::CXTextList lines;
  CString rest = View(text);
  for (int at = rest.Find(u"\r\n"); at >= 0; at = rest.Find(u"\r\n")) {
    lines.Add(rest.Left(at));
    rest = rest.Mid(at + 2);
  }
  lines.Add(rest);
  return ComBoundary(*this, [&] {
    CMemPool arena;
    arena.Create(1000);
    zav::wire::_CTextList* wire = nullptr;
    lines.ToWire(&wire, &arena);
    CallRules rules;
    rules.stringId = 380;
    if (TracedCall(*this, Reche(), RpcClientRecherche, rules,
                   [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** status) {
                     return zav::trace::Traced_r_SendBestellung(target, client, m_SessionId, wire, status);
                   }))
      *success = 1;
  });
}

HRESULT CZavConnection::GetResources(IZavResources** resources) {
  if (!resources) return E_POINTER;
  *resources = nullptr;
  return ComBoundary(*this, [&] {
    CComPtr<CComObject<CZavResources>> object;
    if (FAILED(zav::com::MakeObject<CZavResources>(object, this, &m_Resources))) {
      ErrorCallback(zavnet::LoadResString(393), CString(), ShowUser, TRUE, 0, FALSE);
      return;
    }
    object->QueryInterface(resources);
  });
}

HRESULT CZavConnection::get_m_AlarmChannel(IZavAlarmChannel** alarmChannel) { return Out(alarmChannel, nullptr); }

HRESULT CZavConnection::DetachNevoConnection() {
  ForgetNevoConnection();
  return S_OK;
}

void CZavConnection::OnAlarmTreffer(const CString& filterName, const CString&, ULONG first, ULONG last) {
  CComPtr<IZavAlarmSuche> alarm = m_SucheAlarm;
  if (!alarm) return;
  const ULONG count = std::min<ULONG>(alarm->CountNewTreffer(first, last), static_cast<ULONG>(m_MaxNachladeTreffer));
  const ULONG block = m_TrefferProBlock > 0 ? static_cast<ULONG>(m_TrefferProBlock) : 35;
  if (count > block)
    for (ULONG index = first; index <= last && index >= first; index += block) alarm->LoadBlock(index);
  alarm->TakeRange(first, last, filterName);
  alarm->FireNewTreffer(NTTAlarm, alarm->AlarmRechercheId(), count, filterName, NextEventId());
}

HRESULT CZavConnection::get_m_SucheAlarm(IZavSuche** suche) {
  if (!suche) return E_POINTER;
  *suche = nullptr;
  return S_OK;
}
