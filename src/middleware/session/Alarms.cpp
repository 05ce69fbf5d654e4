// The session's alarms: the alarm list with the server's alarm search, the
// poller's notice of new alarm hits, and the alarm definitions through which
// the program edits the user's alarm filters.
#include "middleware/connection/ZavExceptions.h"
#include "middleware/results/SucheAlarm.h"
#include "middleware/search/DefinitionAlarm.h"
#include "middleware/session/ZavConnection.h"
#include "middleware/valuelists/ValueLists.h"

#include <algorithm>

// --- the alarm list ------------------------------------------------------------------

CComPtr<IZavSuche> CZavConnection::SucheAlarm() {
  std::lock_guard lock(m_AlarmLock);
  return m_SucheAlarm;
}

HRESULT CZavConnection::get_m_SucheAlarm(IZavSuche** suche) {
  if (!suche) return E_POINTER;
  *suche = SucheAlarm().Detach();
  return S_OK;
}

void CZavConnection::ReleaseSucheAlarm(bool destroyOnServer) {
  CComPtr<IZavSuche> alarm;
  {
    std::lock_guard lock(m_AlarmLock);
    alarm.Attach(m_SucheAlarm.Detach());
  }
  CSucheAlarm* list = AsSucheAlarm(alarm);
  if (!list) return;
  // Given back once; a list the program still holds then never reaches the
  // connection again (a lost session's search is gone with it: nothing is sent).
  if (destroyOnServer) list->DestroyAlarmRecherche(true);
  list->Unbind();
}

void CZavConnection::OnAlarmTreffer(const CString& filterName, const CString& filterKind, ULONG first, ULONG last) {
  const CComPtr<IZavSuche> held = SucheAlarm();
  CSucheAlarm* alarm = AsSucheAlarm(held);
  if (!alarm) return;
  ULONG start = 0;
  const ULONG count = alarm->AddNewTreffer(first, last, nullptr, &start);
  // The block around the last new hit came with them. Every other block the
  // batch touches is loaded before the stamp, wherever the batch begins: a
  // hit made only later would never carry its filter. A load fills the rest
  // of its block, so the following hits of it are passed over.
  for (ULONG index = start; index - start < count; ++index) {
    LONG loaded = 0;
    if (alarm->IsTrefferLoaded(static_cast<LONG>(index), &loaded) == S_OK && loaded) continue;
    alarm->GetTreffer(index, true);
  }
  if (count > 0) alarm->SetAlarmFilter(filterName, filterKind, start, start + count - 1);
  alarm->FireNewTreffer(NTTAlarm, count, filterName, NextEventId());
}

// --- the alarm definitions -------------------------------------------------------------

namespace {

// A new definition over the alarm search's id with the lists of the cross
// product; the value lists it needs are prepared first. Throws what the
// preparation's reports raise; null when the object cannot be made (reported).
CComPtr<CComObject<CDefinitionAlarm>> MakeDefinition(CZavConnection& connection, USHORT rechercheId) {
  CValueLists& values = connection.ValueLists();
  values.PrepareAlarmDefinition(367);
  CComPtr<CComObject<CDefinitionAlarm>> made;
  if (FAILED(zav::com::MakeObject(made))) {
    connection.ErrorCallback(u"COM Objekt DefinitionAlarm konnte nicht erstellt werden", CString(), StopOp, TRUE, 0,
                             FALSE);
    throw stop_exception();
  }
  connection.m_CrossFavoriten.Favoriten(CrossRe, &connection);
  CConnectionTemplateHost& templates = connection.m_TemplateHost;
  made->Init(RechercheInit{nullptr, &values.Store().m_AlleQuellen, templates.RelativeTimes(AlarmRe, true),
                           templates.RelativeTimes(AlarmRe, false), &connection.SuchvorlagenOf(u'C'), rechercheId,
                           CString(), &connection.m_SessionHost, std::addressof(values.Store().m_CrossThemen),
                           &connection.m_CrossFavoriten, &connection.m_WatchThis});
  return made;
}

} // namespace

HRESULT CZavConnection::CreateDefinitionAlarm(IZavDefinitionAlarm** definition) {
  return zav::com::Guard([&]() -> HRESULT {
    HRESULT result = S_OK;
    try {
      BeginOperation(false);
      if (!definition) throw pre_exception();
      *definition = nullptr;
      // Without an alarm search or the agency right there is nothing to define.
      const CComPtr<IZavSuche> alarm = SucheAlarm();
      CSucheAlarm* list = AsSucheAlarm(alarm);
      if (!list || !m_Permission[kAgenturen]) throw rpc_exception();
      CComPtr<CComObject<CDefinitionAlarm>> made = MakeDefinition(*this, list->AlarmRechercheId());
      {
        std::lock_guard lock(m_AlarmLock);
        m_DefinitionAlarm = made.get();
      }
      made->QueryInterface(definition);
    } catch (const pre_exception&) {
      result = E_POINTER;
    } catch (const rpc_exception&) {
      // Reported where it arose, or (no alarm search) not at all.
      if (definition) {
        if (*definition) (*definition)->Release();
        *definition = nullptr;
      }
    }
    FireInformation(0, CString());
    EndOperation();
    return result;
  });
}

void CZavConnection::MakeStartDefinitionAlarm(USHORT rechercheId) {
  CComPtr<CComObject<CDefinitionAlarm>> made = MakeDefinition(*this, rechercheId);
  CComPtr<IZavDefinitionAlarm> held;
  made->QueryInterface(&held);
  {
    std::lock_guard lock(m_AlarmLock);
    std::swap(m_StartDefinitionAlarm, held);
  }
  // The one before (a repair's) goes outside the lock: it tells the connection.
}

HeldDefinition CZavConnection::CurrentDefinitionAlarm() {
  std::lock_guard lock(m_AlarmLock);
  HeldDefinition held;
  // The program's definition counts only while it lives: one on its way out is passed over.
  if (m_DefinitionAlarm && m_DefinitionAlarm->HoldIfAlive()) {
    held.held.Attach(m_DefinitionAlarm->Self());
    held.core = m_DefinitionAlarm;
  } else if (m_StartDefinitionAlarm) {
    held.held = m_StartDefinitionAlarm;
    held.core = dynamic_cast<CRechercheCore*>(m_StartDefinitionAlarm.get());
  }
  return held;
}

void CZavConnection::ForgetDefinitionAlarm(CRechercheCore* definition) {
  std::lock_guard lock(m_AlarmLock);
  if (m_DefinitionAlarm && static_cast<CRechercheCore*>(m_DefinitionAlarm) == definition) m_DefinitionAlarm = nullptr;
}

void CZavConnection::RenewDefinitionAlarmId() {
  const CComPtr<IZavSuche> alarm = SucheAlarm();
  CSucheAlarm* list = AsSucheAlarm(alarm);
  if (!list) return;
  std::lock_guard lock(m_AlarmLock);
  if (m_DefinitionAlarm) m_DefinitionAlarm->SetAlarmRechercheId(list->AlarmRechercheId());
}

void CZavConnection::DetachDefinitionAlarm() {
  std::lock_guard lock(m_AlarmLock);
  if (m_DefinitionAlarm) m_DefinitionAlarm->Detach();
  m_DefinitionAlarm = nullptr;
}

HeldDefinition CConnectionSessionHost::DefinitionAlarm() { return m_Connection.CurrentDefinitionAlarm(); }

void CConnectionSessionHost::ForgetDefinitionAlarm(CRechercheCore* definition) {
  m_Connection.ForgetDefinitionAlarm(definition);
}

void CConnectionSessionHost::NotifyAblageTreffer(const CString& name, ULONG count) {
  m_Connection.NotifyAblageTreffer(name, count);
}
