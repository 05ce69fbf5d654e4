/*
 * Keeps a station user's search profiles, each a search term with a set of sources, and exchanges
 * them with the server. The list's Load turns server records into profile objects; the program
 * then edits these through their setters, which mark them modified. Nothing reaches the server
 * until the list's Save, which sends the modified profiles and then deletes the ones taken out of
 * the list. Server calls go through NevoCall, whose failures come back as false or as exceptions,
 * and the code here decides for each which local state survives.
 */
#include "middleware/monitoring/NevoProfile.h"

#include "middleware/connection/ComValues.h"
#include "middleware/monitoring/NevoCalls.h"
#include "middleware/session/ZavConnection.h"
#include "middleware/valuelists/ValueLists.h"
#include "middleware/wrappers/ExtendedWrappers.h"
#include "utility/MemPool.h"

using zavnet::Out;
using zavnet::View;

namespace {

// The source types of the agency category: the server runs profiles over those only.
bool AgencyType(char type) { return type == 'B' || type == 'D' || type == 'E' || type == 'I' || type == 'O'; }

// A missing source or a failing getter gives an empty text. The CComBSTR owns the string the
// getter hands out and frees it on return.
CString ShortNameOf(IZavQuelle* quelle) {
  CComBSTR kuerzel;
  if (!quelle || FAILED(quelle->get_m_Kuerzel(&kuerzel))) return CString();
  return CString(std::u16string(kuerzel.view()));
}

} // namespace

// --- one profile --------------------------------------------------------------------------------

void CNevoProfile::InitFromWire(const zav::wire::_CNevoProfilList* record, CNevoConnection* connection,
                                bool stored) {
  m_Connection = connection;
  m_ConnectionRef = connection ? static_cast<IZavNevoConnection*>(connection) : nullptr;
  if (const auto root = connection ? connection->Root() : CNevoConnection::RootHold()) {
    // CreateProfile passes no record: the new profile then takes only the user name from the
    // connection object and keeps its initial id, term and sources.
    if (record) {
      m_ProfileId = record->ProfilId;
      m_Suchbegriff = record->Suchbegriff ? CString(record->Suchbegriff) : CString();
      m_Quellen.clear();
      // Sources the session offers and the user may use, in the record's order.
      for (const auto* kuerzel = record->Quellen; kuerzel; kuerzel = kuerzel->pNext) {
        if (!kuerzel->Text) continue;
        CComPtr<IZavQuelle> quelle = root->TemplateHost()->FindQuelleByKuerzel(kuerzel->Text.Get());
        LONG permitted = 0;
        // A source that is unknown or not permitted is left out. With three codes in the record
        // and the second not permitted, the profile holds the first and third as places 0 and 1.
        if (quelle && SUCCEEDED(quelle->get_m_Berechtigt(&permitted)) && permitted != 0)
          m_Quellen.push_back(std::move(quelle));
      }
    }
    m_UserName = root->RealUserName();
  }
  m_Modified = false;
  m_Stored = stored;
}

void CNevoProfile::CopyTo(CNevoProfile& target) const {
  // Copying onto itself has to stop here: the assignments below would clear m_Modified, and Save
  // would then skip a change not yet sent.
  if (&target == this) return;
  target.m_Connection = m_Connection;
  target.m_ConnectionRef = m_ConnectionRef;
  target.m_Suchbegriff = m_Suchbegriff;
  target.m_UserName = m_UserName;
  target.m_ProfileId = m_ProfileId;
  target.m_Stored = m_Stored;
  target.m_Modified = false;
  // Only the references are copied, so both profiles share the same source objects.
  target.m_Quellen = m_Quellen;
}

HRESULT CNevoProfile::get_m_Suchbegriff(BSTR* pVal) { return Out(pVal, m_Suchbegriff); }

HRESULT CNevoProfile::put_m_Suchbegriff(BSTR newVal) {
  if (!newVal) return E_POINTER;
  const CString term = View(newVal);
  // An equal term leaves m_Modified as it is, so writing back the same text causes no server call.
  if (term == m_Suchbegriff) return S_OK;
  m_Suchbegriff = term;
  m_Modified = true;
  return S_OK;
}

HRESULT CNevoProfile::get_m_NrOfQuellen(LONG* count) { return Out(count, static_cast<LONG>(m_Quellen.size())); }

// Can only shorten the list: with 5 sources a count of 3 drops the last two, while a count of 8
// changes nothing and still succeeds. New places come from putref_m_Quelle.
HRESULT CNevoProfile::put_m_NrOfQuellen(LONG count) {
  if (count < 0) return E_FAIL;
  if (static_cast<std::size_t>(count) < m_Quellen.size()) m_Quellen.resize(static_cast<std::size_t>(count));
  return S_OK;
}

// The caller gets a counted reference and must release it. Entries are never null, because
// InitFromWire and putref_m_Quelle admit only real sources and the count setter never grows the
// list, so AddRef needs no check.
HRESULT CNevoProfile::get_m_Quelle(LONG index, IZavQuelle** quelle) {
  if (!quelle) return E_POINTER;
  if (index < 0 || static_cast<std::size_t>(index) >= m_Quellen.size()) return E_FAIL;
  *quelle = m_Quellen[static_cast<std::size_t>(index)].get();
  (*quelle)->AddRef();
  return S_OK;
}

HRESULT CNevoProfile::putref_m_Quelle(LONG index, IZavQuelle* quelle) {
  if (!quelle) return E_POINTER;
  m_Modified = true;
  if (index < 0) return E_FAIL;
  // An index at or past the end appends instead of leaving a gap: with 2 sources, index 7 stores
  // the new one at place 2.
  if (static_cast<std::size_t>(index) >= m_Quellen.size()) m_Quellen.emplace_back(quelle);
  else m_Quellen[static_cast<std::size_t>(index)] = quelle;
  return S_OK;
}

// Success of this call alone does not prove that the profile was stored: a refusal and a lost
// session also end in S_OK, with m_Modified still set. CNevoProfileList::Save therefore asks
// Modified() instead of reading the result.
HRESULT CNevoProfile::Save() {
  if (!m_Connection || !m_Modified) return S_OK;
  CNevoConnection& connection = *m_Connection;
  return zav::com::Guard([&]() -> HRESULT {
    zavnet::CXTextList kuerzel;
    for (const auto& quelle : m_Quellen) {
      char type = 0;
      // Sources outside the agency category are not sent but stay in m_Quellen. Types B, Z and E,
      // for example, send two codes.
      if (quelle && SUCCEEDED(quelle->get_m_Typ(&type)) && AgencyType(type)) kuerzel.Add(ShortNameOf(quelle));
    }
    // The wire list is built in this arena, which therefore has to outlive the call below.
    CMemPool arena;
    arena.Create(1000);
    zav::wire::_CTextList* wire = nullptr;
    kuerzel.ToWire(&wire, &arena);
    // The call gets a copy of the id to write to; m_ProfileId takes it over only after success, so
    // a failed call cannot change which profile this object stands for.
    DWORD id = m_ProfileId;
    try {
      if (NevoCall(connection, 460, [&](const auto& target, auto* client, auto** status) {
            return zav::trace::Traced_r_SetNevoProfil(target, client, connection.m_SessionId, m_UserName.c_str(),
                                                      m_ProfileId, m_Suchbegriff.c_str(), wire, &id, status);
          })) {
        m_ProfileId = id;
        m_Modified = false;
      }
    } catch (const stop_exception&) {
      return S_FALSE;
    } catch (const rpc_exception&) {
      // The session is gone: the profile stays modified.
    }
    return S_OK;
  });
}

// Exceptions are not caught here but travel to CNevoProfileList::Save, which then keeps its list
// of removed profiles.
void CNevoProfile::DeleteOnServer() {
  if (!m_Stored || !m_Connection) return;
  CNevoConnection& connection = *m_Connection;
  NevoCall(connection, 461, [&](const auto& target, auto* client, auto** status) {
    return zav::trace::Traced_r_DeleteNevoProfil(target, client, connection.m_SessionId, m_UserName.c_str(),
                                                 m_ProfileId, status);
  });
}

HRESULT CNevoProfile::MakeCopy(IZavNevoProfile** copy) {
  if (!copy) return E_POINTER;
  *copy = nullptr;
  CComPtr<CComObject<CNevoProfile>> made;
  if (FAILED(zav::com::MakeObject(made))) {
    if (m_Connection) {
      // A StopOp report can throw; the exception is swallowed so that it does not leave a COM
      // method, and the caller gets E_FAIL.
      try {
        m_Connection->ReportString(463, StopOp);
      } catch (const rpc_exception&) {
      }
    }
    return E_FAIL;
  }
  CopyTo(*made);
  *copy = made.Detach();
  return S_OK;
}

HRESULT CNevoProfile::CopyValuesTo(IZavNevoProfile* target) {
  if (!target) return E_POINTER;
  // The values are copied member by member, so the target must be this very class; another
  // implementation of the interface is turned down with E_INVALIDARG.
  auto* profile = dynamic_cast<CNevoProfile*>(target);
  if (!profile) return E_INVALIDARG;
  CopyTo(*profile);
  return S_OK;
}

// --- the list ---------------------------------------------------------------------------------

void CNevoProfileList::Load(CNevoConnection* connection) {
  // Set ahead of the early returns: CreateProfile needs the connection even when no profile could
  // be loaded.
  m_Connection = connection;
  m_ConnectionRef = connection ? static_cast<IZavNevoConnection*>(connection) : nullptr;
  const auto root = connection ? connection->Root() : CNevoConnection::RootHold();
  if (!root) return;
  // A profile keeps the sources the session offers: without the agency's
  // lists it would lose them, and a save would send none.
  try {
    root->ValueLists().PrepareAgentur(339);
  } catch (const rpc_exception&) {
    return;
  }
  // Filled aside and moved into m_Profiles only after the whole call has succeeded, so a failure
  // halfway leaves the former list complete.
  std::vector<CComPtr<CComObject<CNevoProfile>>> loaded;
  bool unmade = false;
  try {
    const bool ok = NevoCall(*connection, 462, [&](const auto& target, auto* client, auto** status) {
      zav::wire::_CNevoProfilList* list = nullptr;
      const int rc = zav::trace::Traced_r_GetNevoProfile(target, client, connection->m_SessionId, &list, status);
      for (const auto* record = list; rc == 0 && record; record = record->pNext) {
        CComPtr<CComObject<CNevoProfile>> profile;
        // One profile that cannot be made does not cost the others: it is skipped and noted for
        // the report at the end.
        if (FAILED(zav::com::MakeObject(profile))) {
          unmade = true;
          continue;
        }
        profile->InitFromWire(record, connection, true);
        loaded.push_back(std::move(profile));
      }
      return rc;
    });
    if (!ok) return;
  } catch (const rpc_exception&) {
    return; // reported: the list keeps what it had
  }
  m_Profiles = std::move(loaded);
  // Reported last because the report can throw, and by now the loaded profiles are already in
  // place.
  if (unmade) connection->ReportString(463, StopOp);
}

HRESULT CNevoProfileList::get_m_NrOfNevoProfiles(LONG* count) {
  return Out(count, static_cast<LONG>(m_Profiles.size()));
}

// An index out of range is no error here: the result is S_OK with a null profile, so callers must
// test the pointer.
HRESULT CNevoProfileList::get_m_NevoProfile(LONG index, IZavNevoProfile** profile) {
  if (!profile) return E_POINTER;
  *profile = nullptr;
  if (index >= 0 && static_cast<std::size_t>(index) < m_Profiles.size()) {
    *profile = m_Profiles[static_cast<std::size_t>(index)].get();
    (*profile)->AddRef();
  }
  return S_OK;
}

HRESULT CNevoProfileList::CreateProfile(LONG* index, IZavNevoProfile** profile) {
  if (!index || !profile) return E_POINTER;
  *profile = nullptr;
  return zav::com::Guard([&]() -> HRESULT {
    CComPtr<CComObject<CNevoProfile>> made;
    if (FAILED(zav::com::MakeObject(made))) {
      try {
        if (m_Connection) m_Connection->ReportString(463, StopOp);
      } catch (const rpc_exception&) {
      }
      return E_OUTOFMEMORY;
    }
    // The new profile starts unmodified, so Save sends it only after a setter has changed it.
    made->InitFromWire(nullptr, m_Connection, false);
    m_Profiles.push_back(made);
    *index = static_cast<LONG>(m_Profiles.size()) - 1;
    *profile = made.get();
    (*profile)->AddRef();
    return S_OK;
  });
}

// Takes the profile out of the list at once but leaves the server's copy until Save. Later
// profiles move down a place: after deleting index 1 of 4, the former index 2 answers to 1. An
// index out of range is ignored with S_OK.
HRESULT CNevoProfileList::DeleteProfile(LONG index) {
  if (index >= 0 && static_cast<std::size_t>(index) < m_Profiles.size()) {
    m_Removed.push_back(std::move(m_Profiles[static_cast<std::size_t>(index)]));
    m_Profiles.erase(m_Profiles.begin() + index);
  }
  return S_OK;
}

HRESULT CNevoProfileList::Save() {
  return zav::com::Guard([&]() -> HRESULT {
    // A profile the server refused stays modified: the caller must not take
    // the save for done (the refusal's text has gone to the error report).
    bool refused = false;
    // The loop goes on after a refusal, so one refused profile does not keep the others from being
    // sent.
    for (const auto& profile : m_Profiles) {
      profile->Save();
      refused |= profile->Modified();
    }
    try {
      for (const auto& profile : m_Removed) profile->DeleteOnServer();
      m_Removed.clear();
    } catch (const rpc_exception&) {
      // Stopped, or the session is gone: the removed profiles wait for the next save.
    }
    return refused ? S_FALSE : S_OK;
  });
}
