/*
 * Passes a search's events on to a target and an owner, either of which may be null. Advise
 * connects the sink through the search's connection point and keeps the cookie that leaving needs.
 * Each event method takes the lock SetTarget also takes, so the pointers and alarm mode can't
 * change during a delivery, and returns S_OK even when nobody receives it.
 */
#include "app/events/SucheEventHandler.h"

HRESULT CZavSucheEventHandler::GetTypeInfoCount(UINT* count) {
  // Zero matches GetTypeInfo, which offers no type information.
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

void CZavSucheEventHandler::SetTarget(ISucheEventTarget* target, ISucheEventOwner* owner, LONG alarmMode) {
  std::lock_guard lock(m_mutex);
  m_target = target;
  m_owner = owner;
  m_alarmMode = alarmMode;
}

HRESULT CZavSucheEventHandler::Advise(IUnknown* search, bool unadvise) {
  if (!search) return E_INVALIDARG;
  CComPtr<IConnectionPointContainer> container;
  HRESULT hr = search->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
  if (FAILED(hr)) return hr;
  CComPtr<IConnectionPoint> point;
  hr = container->FindConnectionPoint(iid_of<IZavSucheEvents>(), &point);
  if (FAILED(hr)) return hr;
  // Leaving needs the cookie that an earlier successful Advise on the same search stored.
  if (unadvise) return point->Unadvise(m_cookie);
  return point->Advise(static_cast<IZavSucheEvents*>(this), &m_cookie);
}

HRESULT CZavSucheEventHandler::NewTreffer(NewTrefferTyp type, USHORT rechercheId, ULONG count, BSTR filterName,
                                          ULONG eventId) {
  std::lock_guard lock(m_mutex);
  switch (type) {
    case NTTAlarm:
      if (m_alarmMode && m_owner)
        m_owner->OnNewAlarmTreffer(rechercheId, static_cast<LONG>(count), CString(zav::com::BstrView(filterName)));
      return S_OK;
    // An inbox hit is delivered twice: first to the owner with its event id, then, by falling
    // through, to the target like a reloaded hit.
    case NTTInbox:
      if (m_owner) m_owner->PostNewInboxTreffer(rechercheId, static_cast<LONG>(count), static_cast<LONG>(eventId));
      [[fallthrough]];
    case NTTNachlader:
      if (m_target) m_target->OnNewTreffer(rechercheId, count);
      return S_OK;
    default: return S_OK;
  }
}

HRESULT CZavSucheEventHandler::RemoveTreffer(USHORT rechercheId, IZavSucheSelection* selection) {
  std::lock_guard lock(m_mutex);
  if (m_target) {
    // The target releases one reference, so it is added before the call, and only when there is a
    // target to release it.
    AddRefSelection(selection);
    m_target->OnRemoveTreffer(rechercheId, selection);
  }
  return S_OK;
}

HRESULT CZavSucheEventHandler::ClusteringAvailable(USHORT rechercheId) {
  std::lock_guard lock(m_mutex);
  if (m_target) m_target->OnClusteringAvailable(rechercheId);
  return S_OK;
}
