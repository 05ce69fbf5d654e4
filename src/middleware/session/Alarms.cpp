// The alarm search and the definition object of the user's alarm filters.
#include "middleware/connection/ZavExceptions.h"
#include "middleware/search/Recherche.h"
#include "middleware/session/ZavConnection.h"
#include "middleware/valuelists/ValueLists.h"

HRESULT CZavConnection::CreateDefinitionAlarm(IZavDefinitionAlarm** definition) {
  return zav::com::Guard([&]() -> HRESULT {
    HRESULT result = S_OK;
    try {
      BeginOperation(false);
      if (!definition) throw pre_exception();
      *definition = nullptr;
      // Without an alarm search or the agency right there is nothing to define.
      if (!m_SucheAlarm || !m_Permission[kAgenturen]) throw rpc_exception();
      const auto rechercheId = static_cast<USHORT>(m_SucheAlarm->AlarmRechercheId());
      ValueLists().PrepareAlarmDefinition(367);
      const HRESULT made =
          m_AlarmSearchFactory ? m_AlarmSearchFactory->MakeDefinitionAlarm(*this, rechercheId, definition) : E_NOTIMPL;
      if (FAILED(made) || !*definition) {
        *definition = nullptr;
        ErrorCallback(u"COM Objekt DefinitionAlarm konnte nicht erstellt werden", CString(), StopOp, TRUE, 0, FALSE);
        throw stop_exception();
      }
    } catch (const pre_exception&) {
      result = E_POINTER;
    } catch (const rpc_exception&) {
      // Reported where it arose, or (no alarm search) not at all.
    }
    FireInformation(0, CString());
    EndOperation();
    return result;
  });
}

CRechercheCore* CConnectionSessionHost::DefinitionAlarm() {
  // The connection's reference keeps it alive until the logout.
  return dynamic_cast<CRechercheCore*>(m_Connection.m_DefinitionAlarm.get());
}
