// What the monitoring connection serves beside its storages: the stations it
// covers and watches, the note check boxes of the settings, the online state
// of recipients it polls, the station's server-side options (kept by the
// connection object under the station's account), the editorial system's
// folder tree, the lists of automatic filters and profiles, and whether
// repeated inbox messages go to the completed storage.
#include "middleware/monitoring/NevoConnection.h"

#include "middleware/connection/ComValues.h"
#include "middleware/monitoring/NevoAutomaticFilter.h"
#include "middleware/monitoring/NevoLocks.h"
#include "middleware/monitoring/NevoProfile.h"
#include "middleware/search/RechercheRuns.h"
#include "middleware/session/ZavConnection.h"
#include "utility/Registry.h"

#include <algorithm>

using zavnet::Out;
using zavnet::View;

// --- stations -------------------------------------------------------------------------------

HRESULT CNevoConnection::SearchNevoStation(BSTR searchstring, IZavNevoStation** station) {
  if (!station) return E_POINTER;
  if (!Root()) return E_POINTER;
  *station = nullptr;
  if (!m_Connected) return S_OK;
  const CString wanted = View(searchstring);
  for (const auto& candidate : Stations())
    if (candidate && candidate->Contains(wanted)) {
      *station = candidate.get();
      (*station)->AddRef();
      break;
    }
  return S_OK;
}

HRESULT CNevoConnection::get_m_NrOfOwnedNevoStations(LONG* count) {
  if (!count) return E_POINTER;
  SetModus(true, EMNight, false);
  *count = static_cast<LONG>(OwnedStations().size());
  return S_OK;
}

HRESULT CNevoConnection::get_m_OwnedNevoStationKuerzel(LONG index, BSTR* kuerzel) {
  if (!kuerzel) return E_POINTER;
  SetModus(true, EMNight, false);
  const std::vector<CString> owned = OwnedStations();
  if (index < 0 || static_cast<std::size_t>(index) >= owned.size()) return E_INVALIDARG;
  return Out(kuerzel, owned[static_cast<std::size_t>(index)]);
}

HRESULT CNevoConnection::AddMonitoringStation(BSTR val) {
  const CString code = View(val);
  if (code.IsEmpty()) return S_OK;
  const CPollListScope list(*this); // the poller reads the list under it
  if (std::ranges::find(m_FurtherEditors, code) == m_FurtherEditors.end()) m_FurtherEditors.push_back(code);
  return S_OK;
}

HRESULT CNevoConnection::ClearMonitoringStations() {
  const CPollListScope list(*this);
  m_FurtherEditors.clear();
  return S_OK;
}

HRESULT CNevoConnection::get_m_DuplicatesMove2Complete(LONG* pVal) {
  return Out(pVal, m_DuplicatesMove2Complete ? 1 : 0);
}

HRESULT CNevoConnection::put_m_DuplicatesMove2Complete(LONG newVal) {
  m_DuplicatesMove2Complete = newVal != 0;
  return S_OK;
}

// --- note check boxes -------------------------------------------------------------------------

void CNevoConnection::LoadNoteChecks() {
  if (m_NoteChecksLoaded) return;
  for (int n = 0;; ++n) {
    const CString box = CRegistry::GetPrivateProfileStringEx(u"NEVO_NOTES", CString::Formatted(u"NOTE%d", n), u"");
    if (box.IsEmpty()) break;
    const CString note =
        CRegistry::GetPrivateProfileStringEx(u"NEVO_NOTES", CString::Formatted(u"NOTETEXT%d", n), u"");
    m_NoteChecks.emplace_back(box, note.IsEmpty() ? box : note);
  }
  m_NoteChecksLoaded = true;
}

HRESULT CNevoConnection::get_m_NrOfNoteChecks(LONG* count) {
  if (!count) return E_POINTER;
  std::lock_guard guard(m_NoteChecksLock);
  LoadNoteChecks();
  *count = static_cast<LONG>(m_NoteChecks.size());
  return S_OK;
}

HRESULT CNevoConnection::get_m_NoteCheckBoxText(LONG index, BSTR* text) {
  if (!text) return E_POINTER;
  std::lock_guard guard(m_NoteChecksLock);
  LoadNoteChecks();
  if (index < 0 || static_cast<std::size_t>(index) >= m_NoteChecks.size()) return E_INVALIDARG;
  return Out(text, m_NoteChecks[static_cast<std::size_t>(index)].first);
}

HRESULT CNevoConnection::get_m_NoteCheckNoteText(LONG index, BSTR* text) {
  if (!text) return E_POINTER;
  std::lock_guard guard(m_NoteChecksLock);
  LoadNoteChecks();
  if (index < 0 || static_cast<std::size_t>(index) >= m_NoteChecks.size()) return E_INVALIDARG;
  return Out(text, m_NoteChecks[static_cast<std::size_t>(index)].second);
}

// --- the online state of recipients -----------------------------------------------------------

LONG CNevoConnection::FindUserPolling(const CString& name, RecipientEditorTyp type) const {
  for (std::size_t i = 0; i < m_UserValues.size(); ++i)
    if (m_UserValues[i].name == name && (m_UserValues[i].kinds & ~static_cast<LONG>(type)) == 0)
      return static_cast<LONG>(i);
  return -1;
}

HRESULT CNevoConnection::AddUserPolling(BSTR userName, RecipientEditorTyp editorTyp) {
  const CString name = View(userName);
  if (name.IsEmpty()) return S_OK;
  {
    const CMessageLock locked(*this);
    if (FindUserPolling(name, editorTyp) >= 0) return S_OK;
  }
  const RootHold root = Root();
  const LONG online = root && root->IsRecipientLoggedIn(name, editorTyp) ? 1 : 0;
  // The poller walks the list while it holds the poll-event list: both locks
  // for the change, in the order the poller takes them.
  const CPollListScope list(*this);
  bool first = false;
  {
    const CMessageLock locked(*this);
    if (FindUserPolling(name, editorTyp) >= 0) return S_OK;
    m_UserValues.push_back({name, online, editorTyp});
    first = m_UserValues.size() == 1;
  }
  if (first) m_PollEventList.AddEvent(CPollEvent(PollingEventUserWerteListe, 1, m_UserPollingInterval, -1, false), false);
  return S_OK;
}

HRESULT CNevoConnection::RemoveUserPolling(BSTR userName, RecipientEditorTyp editorTyp) {
  const CString name = View(userName);
  if (name.IsEmpty()) return S_OK;
  const CPollListScope list(*this);
  bool empty = false;
  {
    const CMessageLock locked(*this);
    const LONG found = FindUserPolling(name, editorTyp);
    if (found < 0) return S_OK;
    m_UserValues.erase(m_UserValues.begin() + found);
    empty = m_UserValues.empty();
  }
  if (empty) m_PollEventList.RemoveEventsOfType(PollingEventUserWerteListe);
  return S_OK;
}

HRESULT CNevoConnection::ClearUserPolling() {
  const CPollListScope list(*this);
  {
    const CMessageLock locked(*this);
    if (m_UserValues.empty()) return S_OK;
    m_UserValues.clear();
  }
  m_PollEventList.RemoveEventsOfType(PollingEventUserWerteListe);
  return S_OK;
}

HRESULT CNevoConnection::get_m_UserOnline(BSTR userName, RecipientEditorTyp editorTyp, LONG* online) {
  if (!online) return E_POINTER;
  *online = 0;
  const CString name = View(userName);
  if (name.IsEmpty()) return S_OK;
  const CMessageLock locked(*this);
  if (const LONG found = FindUserPolling(name, editorTyp); found >= 0)
    *online = m_UserValues[static_cast<std::size_t>(found)].value;
  return S_OK;
}

// --- server-side options ----------------------------------------------------------------------

HRESULT CNevoConnection::OptionPreconditions(const CString& section, const CString* key, RootHold& root) const {
  root = Root();
  if (!root) return E_POINTER;
  if (RealUserName().IsEmpty() || section.IsEmpty() || (key && key->IsEmpty())) return E_INVALIDARG;
  return S_OK;
}

HRESULT CNevoConnection::GetOption(BSTR sectionName, BSTR key, BSTR* value) {
  if (!value) return E_POINTER;
  const CString section = View(sectionName), name = View(key);
  RootHold root;
  if (const HRESULT refused = OptionPreconditions(section, &name, root); refused != S_OK) return refused;
  CString found;
  root->GetServerOption(RealUserName(), section, name, found);
  return Out(value, found);
}

HRESULT CNevoConnection::SetOption(BSTR sectionName, BSTR key, BSTR value) {
  const CString section = View(sectionName), name = View(key);
  RootHold root;
  if (const HRESULT refused = OptionPreconditions(section, &name, root); refused != S_OK) return refused;
  return root->SetServerOption(RealUserName(), section, name, View(value));
}

HRESULT CNevoConnection::DeleteOption(BSTR sectionName, BSTR key) {
  const CString section = View(sectionName), name = View(key);
  RootHold root;
  if (const HRESULT refused = OptionPreconditions(section, &name, root); refused != S_OK) return refused;
  return root->DeleteServerOption(RealUserName(), section, name);
}

HRESULT CNevoConnection::GetOptions(BSTR sectionName, LONG* count) {
  if (!count) return E_POINTER;
  const CString section = View(sectionName);
  RootHold root;
  if (const HRESULT refused = OptionPreconditions(section, nullptr, root); refused != S_OK) return refused;
  CString ignored;
  root->GetServerOption(RealUserName(), section, CString(), ignored);
  *count = root->GetOptionsCount();
  return S_OK;
}

HRESULT CNevoConnection::GetOptionsValue(BSTR key, BSTR* value) {
  if (!value) return E_POINTER;
  const RootHold root = Root();
  if (!root) return E_POINTER;
  return Out(value, root->GetOptionValue(View(key)));
}

// --- the editorial system's folder tree -------------------------------------------------------

bool CNevoConnection::LoadZorbFolders(bool refresh, HRESULT& result) {
  result = S_OK;
  std::lock_guard guard(m_ZorbLock);
  if (m_ZorbRoot && !refresh) return true;
  try {
    const COperationScope operation(*this);
    m_ZorbFolders.clear();
    m_ZorbRoot.Release();
    CComPtr<CComObject<CZorbFolder>> made;
    if (FAILED(zav::com::MakeObject(made))) {
      ReportString(467, StopOp);
      return true;
    }
    const RootHold root = Root();
    made->Load(this, root.get(), &m_ZorbFolders);
    m_ZorbRoot = std::move(made);
  } catch (const pre_exception&) {
    result = E_POINTER;
    return false;
  } catch (const rpc_exception&) {
  }
  return true;
}

HRESULT CNevoConnection::GetZorbFolders(LONG refresh, IZavZorbFolder** folder) {
  if (!folder) return E_INVALIDARG;
  *folder = nullptr;
  HRESULT result = S_OK;
  if (!LoadZorbFolders(refresh != 0, result)) return result;
  std::lock_guard guard(m_ZorbLock);
  if (m_ZorbRoot) {
    *folder = m_ZorbRoot.get();
    (*folder)->AddRef();
  }
  return S_OK;
}

HRESULT CNevoConnection::GetZorbFolder(BSTR zorbFolderId, IZavZorbFolder** folder) {
  if (!folder) return E_INVALIDARG;
  *folder = nullptr;
  HRESULT result = S_OK;
  if (!LoadZorbFolders(false, result)) return result;
  std::lock_guard guard(m_ZorbLock);
  if (const auto found = m_ZorbFolders.find(View(zorbFolderId)); found != m_ZorbFolders.end() && found->second) {
    *folder = found->second;
    (*folder)->AddRef();
  }
  return S_OK;
}

HRESULT CNevoConnection::GetZorbFolderByPath(BSTR zorbFolderPath, IZavZorbFolder** folder) {
  if (!folder) return E_INVALIDARG;
  *folder = nullptr;
  HRESULT result = S_OK;
  if (!LoadZorbFolders(false, result)) return result;
  const CString path = View(zorbFolderPath);
  std::lock_guard guard(m_ZorbLock);
  for (const auto& [id, candidate] : m_ZorbFolders)
    if (candidate && candidate->Path() + u"\\" + candidate->Name() == path) {
      *folder = candidate;
      (*folder)->AddRef();
      break;
    }
  return S_OK;
}

// --- the lists of automatic filters and profiles ------------------------------------------------

namespace {

// A new list of the kind, loaded through the connection, handed out with
// its one reference: E_INVALIDARG for a null pointer, E_POINTER without a session.
template <class List, class Interface>
HRESULT MakeLoadedList(CNevoConnection& connection, UINT failureText, Interface** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  return zav::com::Guard([&]() -> HRESULT {
    try {
      const COperationScope operation(connection);
      CComPtr<CComObject<List>> list;
      if (FAILED(zav::com::MakeObject(list))) {
        connection.ReportString(failureText, StopOp);
        return S_OK;
      }
      try {
        list->Load(&connection);
      } catch (const rpc_exception&) {
        // The list is handed out as far as it was filled.
      }
      *out = list.Detach();
    } catch (const pre_exception&) {
      return E_POINTER;
    } catch (const rpc_exception&) {
    }
    return S_OK;
  });
}

} // namespace

HRESULT CNevoConnection::GetNevoAutomaticFilterList(IZavNevoAutomaticFilterList** list) {
  return MakeLoadedList<CNevoAutomaticFilterList>(*this, 459, list);
}

HRESULT CNevoConnection::GetNevoProfileList(IZavNevoProfileList** list) {
  return MakeLoadedList<CNevoProfileList>(*this, 464, list);
}
