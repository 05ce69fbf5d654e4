// The recipients a hit can be passed on to (users of this system, of the
// editorial system, and e-mail addresses used before) and the monitoring
// stations, each loaded once per login; the look-ups between user names,
// display names and station codes.
#include "middleware/session/ZavConnection.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/TracedCall.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/resources/StringTable.h"
#include "middleware/session/ResearchCall.h"
#include "utility/Registry.h"
#include "utility/SearchExpression.h"

#include <algorithm>

using zavnet::Out;
using zavnet::View;

namespace {

// Runs a loader for a member: an exception that ends it (reported already) makes the member fail.
template <class Loader>
bool Ran(Loader&& load) {
  try {
    load();
    return true;
  } catch (const rpc_exception&) {
    return false;
  }
}

LONG EditorsNeeded() { return CRegistry::GetPrivateProfileLong(u"USERTYPE", u"RECIPIENTEDITORSNEEDED", 3); }

// The items of a name list joined by "; ". Display names hold blanks
// ("Station Eins"), so only the semicolon separates; blanks around an item go.
std::vector<CString> NameItems(BSTR text) { return DeTokenizeValue(View(text), u";", true, true); }

CString Joined(const std::vector<CString>& names) {
  CString joined;
  for (const CString& name : names) {
    if (!joined.IsEmpty()) joined += u"; ";
    joined += name;
  }
  return joined;
}

} // namespace

void CZavConnection::r_GetUserWerteliste() {
  std::unique_lock<std::recursive_mutex> loading(m_RecipientLoadLock, std::defer_lock);
  if (!m_RecipientUserGeladen) loading.lock();
  if (!m_RecipientUserGeladen && m_Connected != 0) {
    const LONG wanted = EditorsNeeded();
    r_GetStationen();
    const CString ownId = m_SessionPrefix + (m_User ? m_User->UserName() : CString());
    m_RecipientUserListe.clear();
    bool madeAll = true;
    auto append = [&](CComPtr<CComObject<CRecipientUser>> recipient) {
      if (recipient->m_Benutzername == ownId) m_UserShortcut = recipient->m_UserShortcut;
      m_RecipientUserListe.push_back(std::move(recipient));
    };
    const bool users = ResearchCall(*this, 441,
        [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** status) {
          zav::wire::_CUserWerteliste* list = nullptr;
          const int rc = zav::trace::Traced_r_GetUserWerteliste(target, client, m_SessionId, nullptr, nullptr, u"",
                                                                &list, status);
          for (const auto* node = list; node && madeAll; node = node->pNext) {
            CComPtr<CComObject<CRecipientUser>> recipient;
            if (FAILED(zav::com::MakeObject(recipient))) madeAll = false;
            else recipient->InitFromZavUser(*node, m_NevoStationListe, m_SessionPrefix), append(recipient);
          }
          return rc;
        });
    if (!madeAll) {
      ReportErrorCallback(zavnet::LoadResString(442), CString(), StopOp, true, 0, false);
      throw stop_exception();
    }
    if (users) m_RecipientUserGeladen = true;
    if (wanted & RETZORB) {
      const bool editorial = ResearchCall(*this, 469,
          [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** status) {
            zav::wire::_CZorbUser* list = nullptr;
            const int rc = zav::trace::Traced_r_ZorbGetUser(target, client, m_SessionId, nullptr, &list, status);
            // With no users of this system, every editorial user is a recipient of its own.
            const bool fromEmpty = m_RecipientUserListe.empty();
            for (const auto* node = list; node && madeAll; node = node->pNext) {
              const CString name = node->Text1 ? CString(node->Text1) : CString();
              const auto same = fromEmpty ? m_RecipientUserListe.end()
                                          : std::ranges::find_if(m_RecipientUserListe, [&](const auto& r) {
                                              return r->m_Benutzername == name;
                                            });
              if (same != m_RecipientUserListe.end()) {
                (*same)->MergeZorbUser(*node);
                continue;
              }
              CComPtr<CComObject<CRecipientUser>> recipient;
              if (FAILED(zav::com::MakeObject(recipient))) madeAll = false;
              else recipient->InitFromZorbUser(*node, m_NevoStationListe, m_SessionPrefix), append(recipient);
            }
            return rc;
          });
      if (!madeAll) {
        m_RecipientUserGeladen = false;
        ReportErrorCallback(zavnet::LoadResString(442), CString(), StopOp, true, 0, false);
        throw stop_exception();
      }
      if (editorial) m_RecipientUserGeladen = true;
    }
  }
  // The addresses used before; the settings name their file and count. Made
  // under the loading lock (a thread that loaded already takes it here only):
  // two threads that both found the list loaded each made one, and one was lost.
  const std::lock_guard made(m_RecipientLoadLock);
  if (!m_RecipientEmailListe) m_RecipientEmailListe = std::make_unique<CLRUCache>();
}

void CZavConnection::r_GetStationen() {
  if (m_NevoStationGeladen || m_Connected == 0) return;
  LONG customer = -1;
  GetKundenNummer(&customer);
  NevoStationList stations;
  bool madeAll = true;
  const bool ok = ResearchCall(*this, 427,
      [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** status) {
        zav::wire::_CNevoStationInfo* list = nullptr;
        const int rc = zav::trace::Traced_r_GetStationen(target, client, m_SessionId, static_cast<DWORD>(customer),
                                                         &list, status);
        for (const auto* node = list; node && madeAll; node = node->pNext) {
          CComPtr<CComObject<CNevoStation>> station;
          if (FAILED(zav::com::MakeObject(station))) madeAll = false;
          else station->Load(*node), stations.push_back(station);
        }
        return rc;
      });
  if (!ok) return;
  m_NevoStationListe = std::move(stations);
  if (!madeAll) {
    ReportErrorCallback(zavnet::LoadResString(428), CString(), StopOp, true, 0, false);
    throw stop_exception();
  }
  m_NevoStationGeladen = true;
}

// Reported when it fails; the list is asked for again at its next use.
void CZavConnection::LoadRecipientsQuietly() { Ran([&] { r_GetUserWerteliste(); }); }

HRESULT CZavConnection::get_m_NrOfRecipientUsers(LONG* anzahl) {
  if (!anzahl) return E_POINTER;
  *anzahl = 0;
  return zav::com::Guard([&] {
    if (!Ran([&] { r_GetUserWerteliste(); })) return E_FAIL;
    if (!m_RecipientUserGeladen) {
      // A failed load of this login is not asked again; one before the
      // sign-in must not leave the list empty for the whole session.
      if (m_Connected != 0) m_RecipientUserGeladen = true;
      return S_FALSE;
    }
    *anzahl = static_cast<LONG>(m_RecipientUserListe.size() +
                                (m_RecipientEmailListe ? m_RecipientEmailListe->size() : 0u));
    return S_OK;
  });
}

HRESULT CZavConnection::get_m_RecipientUser(LONG index, IZavRecipientUser** val) {
  if (!val) return E_POINTER;
  *val = nullptr;
  return zav::com::Guard([&] {
    try {
      r_GetUserWerteliste();
      if (!m_RecipientUserGeladen) return E_FAIL;
      const auto users = static_cast<LONG>(m_RecipientUserListe.size());
      const LONG addresses = m_RecipientEmailListe ? static_cast<LONG>(m_RecipientEmailListe->size()) : 0;
      if (index >= 0 && index < users) {
        *val = m_RecipientUserListe[static_cast<std::size_t>(index)].get();
        (*val)->AddRef();
      } else if (index >= users && index < users + addresses) {
        // An address used before: a recipient of its own that holds only the address.
        CComPtr<CComObject<CRecipientUser>> recipient;
        if (FAILED(zav::com::MakeObject(recipient))) {
          ReportErrorCallback(zavnet::LoadResString(442), CString(), StopOp, true, 0, false);
          return E_FAIL;
        }
        const CString address = (*m_RecipientEmailListe)[static_cast<unsigned>(index - users)];
        zav::wire::_CUserWerteliste record{};
        record.Text4 = const_cast<char16_t*>(address.c_str());
        recipient->InitFromZavUser(record, m_NevoStationListe, m_SessionPrefix);
        *val = recipient.Detach();
      }
    } catch (const rpc_exception&) {
      return E_FAIL;
    }
    return S_OK;
  });
}

CRecipientUser* CZavConnection::FindRecipientUser(const CString& name) {
  LoadRecipientsQuietly();
  if (!m_RecipientUserGeladen) return nullptr;
  auto byName = [&](const CString& key) -> CRecipientUser* {
    for (const auto& recipient : m_RecipientUserListe)
      if (recipient->m_Benutzername == key) return recipient.get();
    return nullptr;
  };
  if (CRecipientUser* found = byName(name)) return found;
  if (!m_SessionPrefix.IsEmpty())
    if (CRecipientUser* found = byName(m_SessionPrefix + name)) return found;
  // Station codes carry no edition prefix: they are looked up by the name as given.
  for (const auto& recipient : m_RecipientUserListe)
    if (!recipient->m_Kuerzel.IsEmpty() && recipient->m_Kuerzel == name) return recipient.get();
  return nullptr;
}

bool CZavConnection::IsRecipientLoggedIn(const CString& userName, LONG editorMask) {
  LoadRecipientsQuietly();
  if (!m_RecipientUserGeladen) return false;
  for (const auto& recipient : m_RecipientUserListe)
    if (recipient->m_Benutzername == userName && (recipient->m_EditorTyp & editorMask) != 0)
      return (recipient->m_IsLoggedIn & editorMask) != 0;
  return false;
}

HRESULT CZavConnection::GetRecipientUser(BSTR benutzername, IZavRecipientUser** val) {
  if (!val) return E_POINTER;
  return zav::com::Guard([&] {
    if (!Ran([&] { r_GetUserWerteliste(); })) return E_FAIL;
    if (!m_RecipientUserGeladen) return E_FAIL;
    *val = nullptr;
    const CString name = View(benutzername);
    CRecipientUser* found = nullptr;
    for (const CString& key : {name, m_SessionPrefix.IsEmpty() ? CString() : m_SessionPrefix + name}) {
      for (const auto& recipient : m_RecipientUserListe)
        if (!found && !key.IsEmpty() && recipient->m_Benutzername == key) found = recipient.get();
      if (found) break;
    }
    if (found) {
      *val = found;
      found->AddRef();
    }
    return S_OK;
  });
}

namespace {

// For each item, the wanted field of the first recipient whose key field equals it (or, when
// the prefix is given, the prefix and the item); items without a match add nothing. The
// empty items between "; " match nothing: they would find every recipient without a station.
template <class Key, class Wanted>
HRESULT LookUpNames(CZavConnection& c, BSTR items, BSTR* val, const CString& prefix, Key key, Wanted wanted) {
  if (!val) return E_POINTER;
  return zav::com::Guard([&] {
    c.LoadRecipientsQuietly();
    if (!c.m_RecipientUserGeladen) {
      Out(val, CString());
      return E_FAIL;
    }
    auto first = [&](const CString& wantedKey) -> const CRecipientUser* {
      for (const auto& recipient : c.m_RecipientUserListe)
        if (key(*recipient) == wantedKey) return recipient.get();
      return nullptr;
    };
    std::vector<CString> found;
    for (const CString& item : NameItems(items)) {
      if (item.IsEmpty()) continue;
      const CRecipientUser* match = first(item);
      if (!match && !prefix.IsEmpty()) match = first(prefix + item);
      if (match) found.push_back(wanted(*match));
    }
    return Out(val, Joined(found));
  });
}

} // namespace

HRESULT CZavConnection::GetRecipientUserDisplayNames(BSTR benutzerNames, BSTR* val) {
  return LookUpNames(*this, benutzerNames, val, m_SessionPrefix,
                     [](const CRecipientUser& r) { return r.m_Benutzername; },
                     [](const CRecipientUser& r) { return r.m_DisplayBenutzername; });
}

HRESULT CZavConnection::GetRecipientUserDisplayNamesByKuerzel(BSTR benutzerKuerzels, BSTR* val) {
  return LookUpNames(*this, benutzerKuerzels, val, CString(), [](const CRecipientUser& r) { return r.m_Kuerzel; },
                     [](const CRecipientUser& r) { return r.m_DisplayBenutzername; });
}

HRESULT CZavConnection::GetRecipientUserNames(BSTR benutzerDisplayNames, BSTR* val) {
  return LookUpNames(*this, benutzerDisplayNames, val, m_SessionPrefix,
                     [](const CRecipientUser& r) { return r.m_DisplayBenutzername; },
                     [](const CRecipientUser& r) { return r.m_Benutzername; });
}

HRESULT CZavConnection::AddRecipientUserEMail(BSTR emailAddress) {
  return zav::com::Guard([&] {
    LoadRecipientsQuietly();
    if (!m_RecipientEmailListe) return S_OK;
    CString address = View(emailAddress);
    m_RecipientEmailListe->PrepareItem(address);
    if (address.IsEmpty()) return S_OK;
    const bool ofRecipient = std::ranges::any_of(m_RecipientUserListe, [&](const auto& r) { return r->m_Email == address; });
    if (!ofRecipient && !m_RecipientEmailListe->Exists(address)) m_RecipientEmailListe->Add(address);
    return S_OK;
  });
}

HRESULT CZavConnection::get_m_RecipientEditorTyp(RecipientEditorTyp* val) {
  return Out(val, static_cast<RecipientEditorTyp>(EditorsNeeded()));
}

HRESULT CZavConnection::get_m_NrOfNevoStations(LONG* anzahl) {
  if (!anzahl) return E_POINTER;
  *anzahl = 0;
  return zav::com::Guard([&] {
    if (!Ran([&] { r_GetStationen(); })) return E_FAIL;
    if (!m_NevoStationGeladen) {
      if (m_Connected != 0) m_NevoStationGeladen = true; // as for the recipients
      return S_FALSE;
    }
    *anzahl = static_cast<LONG>(m_NevoStationListe.size());
    return S_OK;
  });
}

HRESULT CZavConnection::get_m_NevoStation(LONG index, IZavNevoStation** val) {
  if (!val) return E_POINTER;
  return zav::com::Guard([&] {
    if (!Ran([&] { r_GetStationen(); })) return E_FAIL;
    if (!m_NevoStationGeladen) return E_FAIL;
    *val = nullptr;
    if (index >= 0 && static_cast<std::size_t>(index) < m_NevoStationListe.size()) {
      *val = m_NevoStationListe[static_cast<std::size_t>(index)].get();
      (*val)->AddRef();
    }
    return S_OK;
  });
}
