// The user's monitoring storages as sessions of the connection: loaded from
// the server at their first use in a login (after the cleanup of old
// monitoring messages), kept with the three reserved places first, and
// polled from then on.
#include "middleware/session/SessionCreation.h"

#include "middleware/connection/TracedCall.h"
#include "middleware/resources/StringTable.h"
#include "middleware/search/RechercheNevo.h"
#include "utility/Registry.h"

namespace {

// The reserved place of a storage kind, or -1 for any other storage.
int ReservedPlace(const CString& kind) {
  if (kind == u"INBOX") return kInbox;
  if (kind == u"INBOXABLAGE") return kInboxAblage;
  if (kind == u"COMPLETE") return kComplete;
  return -1;
}

struct NevoFolder {
  CString name, kind;
  USHORT rechercheId = 0;
  ULONG anzahl = 0, filterCount = 0;
};

} // namespace

HRESULT CZavConnection::Cleanup(USHORT countDays) {
  if (!m_Permission[kReceiveNevoAblagen]) return S_OK;
  return r_NevoCleanup(m_SessionId, countDays);
}

bool CZavConnection::r_GetUserAblagen() {
  if (m_NevoAblagenGeladen || !m_Connected) return m_NevoAblagenGeladen;
  try {
    const auto days = static_cast<USHORT>(CRegistry::GetPrivateProfileLong(u"NEVO", u"CLEANUPCOUNTDAYS", 7));
    Cleanup(days);
    std::vector<NevoFolder> folders;
    USHORT interval = 0;
    CallRules rules;
    rules.stringId = 214;
    const bool loaded = TracedCall(*this, Reche(), RpcClientRecherche, rules,
                                   [&](const zav::trace::TraceTarget& target, COvRecheClient* client,
                                       zav::wire::_CErrorStatus** status) {
                                     zav::wire::_CNevoAblagenInfo* list = nullptr;
                                     const int rc = zav::trace::Traced_r_GetUserAblagen(target, client, m_SessionId,
                                                                                        &list, &interval, status);
                                     auto text = [](const char16_t* t) { return t ? CString(t) : CString(); };
                                     for (const auto* f = list; rc == 0 && f; f = f->pNext)
                                       folders.push_back({text(f->Name), text(f->AblageTyp), f->RechercheId,
                                                          f->NrOfTreffer, f->FilterCount});
                                     return rc;
                                   });
    if (!loaded) return m_NevoAblagenGeladen;

    // The old storages let their lists go before they go themselves.
    std::vector<CComPtr<IZavSessionNode>> old;
    RechercheList oldPlaces;
    {
      const bool locked = m_PollEventList.LockMessages(&m_Log);
      old.swap(m_NevoAblagen);
      oldPlaces.swap(m_NevoRecherchen);
      m_NevoRecherchen.resize(3);
      if (locked) m_PollEventList.UnlockMessages(&m_Log);
    }
    // The server keeps its storages under the ids it gave again: the old
    // sessions go without ending them there.
    for (const auto& node : old)
      if (auto* storage = dynamic_cast<CRechercheNevo*>(node.get())) storage->SetDestroyOnServer(false);
    ReleaseHeldResults(RechercheList(), RechercheList(old.begin(), old.end()));
    old.clear();

    for (const NevoFolder& folder : folders) {
      auto made = NewSessionObject<CRechercheNevo>(*this, 430);
      const int place = ReservedPlace(folder.kind);
      NevoAblageRecord record;
      record.ownerList = &m_NevoRecherchen;
      record.rechercheId = folder.rechercheId;
      record.name = folder.name;
      record.anzahl = static_cast<LONG>(std::min<ULONG>(folder.anzahl, 0x7FFFFFFF));
      record.filterCount = folder.filterCount;
      record.loadUserTasks = true;
      record.host = &m_SessionHost;
      record.ablageTyp = kUserAblage;
      record.initialised = false;
      made->Init(record);
      made->SetAblageKind(place < 0 ? kOtherAblage : place);
      CComPtr<IZavSessionNode> replaced; // let go once the list is unlocked
      const bool locked = m_PollEventList.LockMessages(&m_Log);
      // A later storage of a reserved kind takes the place of the earlier one.
      if (place < 0) {
        m_NevoRecherchen.emplace_back(static_cast<IZavSessionNode*>(made.get()));
      } else {
        SessionEntry& entry = m_NevoRecherchen[static_cast<std::size_t>(place)];
        const auto earlier = std::ranges::find(m_NevoAblagen, entry.get(),
                                               [](const CComPtr<IZavSessionNode>& held) { return held.get(); });
        if (entry && earlier != m_NevoAblagen.end()) {
          replaced = std::move(*earlier);
          m_NevoAblagen.erase(earlier);
        }
        entry = static_cast<IZavSessionNode*>(made.get());
      }
      m_NevoAblagen.emplace_back(static_cast<IZavSessionNode*>(made.get()));
      if (locked) m_PollEventList.UnlockMessages(&m_Log);
    }

    const bool listLocked = m_PollEventList.LockList(&m_Log);
    m_PollEventList.AddEvent(CPollEvent(PollingEventRecherche, 1, interval, 0xFFFF, false), false);
    if (listLocked) m_PollEventList.UnlockList(&m_Log);
    ArmPollerTimer();
    m_NevoAblagenGeladen = true;
  } catch (const rpc_exception&) {
    // The flag stays as it was: the next read tries again.
  }
  return m_NevoAblagenGeladen;
}

void CZavConnection::LoadSessionMonitoring() {
  if (m_Permission[kReceiveNevoAblagen]) r_GetUserAblagen();
  if (CComPtr<CComObject<CQuelle>> source = CQuelle::Make()) {
    source->m_Name = zavnet::LoadResString(522);
    m_DefaultQuellen.push_back(std::move(source));
  }
}

void CZavConnection::ReleaseUserAblagen() {
  std::vector<CComPtr<IZavSessionNode>> old;
  {
    const bool locked = m_PollEventList.LockMessages(&m_Log);
    old.swap(m_NevoAblagen);
    m_NevoRecherchen.clear();
    m_NevoAblagenGeladen = false;
    if (locked) m_PollEventList.UnlockMessages(&m_Log);
  }
  // Their server session went with the lost one: nothing to end there.
  for (const auto& node : old)
    if (auto* storage = dynamic_cast<CRechercheNevo*>(node.get())) storage->SetDestroyOnServer(false);
  ReleaseHeldResults(RechercheList(), RechercheList(old.begin(), old.end()));
}

HRESULT CZavConnection::get_m_NrOfRechercheNevo(LONG* count) {
  if (!count) return E_POINTER;
  r_GetUserAblagen();
  *count = static_cast<LONG>(m_NevoRecherchen.size());
  return S_OK;
}

HRESULT CZavConnection::get_m_RechercheNevo(LONG index, IZavRechercheNevo** rech) {
  if (!rech) return E_POINTER;
  *rech = nullptr;
  r_GetUserAblagen();
  return SessionAt(m_NevoRecherchen, index, rech);
}
