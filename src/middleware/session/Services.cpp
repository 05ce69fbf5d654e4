// The connection's services: orders, server resources as an object and the
// monitoring connection.
#include "middleware/connection/ComValues.h"
#include "middleware/connection/TracedCall.h"
#include "middleware/resources/StringTable.h"
#include "middleware/results/SucheAlarm.h"
#include "middleware/services/ZavResources.h"
#include "middleware/session/ZavConnection.h"
#include "utility/Registry.h"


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
  CComPtr<IZavSuche> alarm;
  CComPtr<IZavDefinitionAlarm> definition;
  {
    std::lock_guard lock(m_AlarmLock);
    alarm.Attach(m_SucheAlarm.Detach());
    definition.Attach(m_StartDefinitionAlarm.Detach());
  }
  // A list the program still holds no longer reaches the connection.
  if (CSucheAlarm* list = AsSucheAlarm(alarm)) list->Unbind();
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

