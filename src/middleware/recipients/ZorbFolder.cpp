/*
 * Loads a folder tree from the server's linked nodes and hands it out through counted objects.
 * Load fetches the nodes while it holds the client, lets BuildFromList turn them into a staged
 * tree, and moves that tree into this folder only after CheckError accepts the outcome.
 * BuildFromList calls itself for each level, following pNext to siblings and pChild downwards.
 */
#include "middleware/recipients/ZorbFolder.h"

#include "middleware/common/TextCollation.h"
#include "middleware/connection/ComValues.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/session/ZavConnection.h"

#include <algorithm>

namespace {

CString FolderField(const char16_t* text) { return text ? CString(text) : CString(); }

} // namespace

void CZorbFolder::Load(IZorbFolderConnection* monitoring, CZavConnection* main, ZorbFolderMap* map) {
  m_Monitoring = monitoring;
  m_Main = main;
  if (!monitoring || !main) return;
  try {
    const CString mainUser = main->RealUserName(), stationUser = monitoring->StationUserName();
    int rc = 0;
    RpcErrorStatus status;
    // The reply is the client's until its next call: the tree is built from it
    // while the client is held, and taken over once the outcome is judged.
    CComPtr<CComObject<CZorbFolder>> staged;
    if (FAILED(zav::com::MakeObject(staged))) return;
    // Ids are collected apart from the caller's map, so a refused call adds nothing to it.
    ZorbFolderMap stagedMap;
    {
      const std::unique_lock hold = monitoring->HoldRecheClient();
      zav::wire::_CZorbFolder* list = nullptr;
      zav::wire::_CErrorStatus* error = nullptr;
      rc = zav::trace::Traced_r_ZorbGetFolders(monitoring->Trace(), monitoring->RecheClient(), monitoring->SessionId(),
                                               mainUser.c_str(), stationUser.c_str(), u"DEPOTANDUSER", &list, &error);
      status = PlainErrorStatus(error);
      if (rc == 0) staged->BuildFromList(list, CString(), &stagedMap, true);
    }
    if (!monitoring->CheckError(rc, status, 468)) return;
    // BuildFromList returns before setting an id when the list is null, whereas a built root has
    // the id "-1".
    if (staged->m_Id.IsEmpty()) return; // an empty list leaves the root as it was
    m_Id = staged->m_Id;
    m_Name = staged->m_Name;
    m_Path = staged->m_Path;
    m_ReadOnly = staged->m_ReadOnly;
    // Only the pointers move, not the folders, so the addresses in stagedMap stay valid. The
    // staged root is released on return, but it was never entered in that map.
    m_Children = std::move(staged->m_Children);
    if (map)
      for (const auto& [id, folder] : stagedMap) (*map)[id] = folder;
  } catch (const rpc_exception&) {
    // Reported (or a precondition): the tree stays as it was.
  }
}

// For the root, list is the first of the top-level siblings; otherwise it is the node this folder
// itself is filled from.
void CZorbFolder::BuildFromList(const zav::wire::_CZorbFolder* list, const CString& path, ZorbFolderMap* map,
                                bool root) {
  if (!list) return;
  const zav::wire::_CZorbFolder* children = nullptr;
  if (root) {
    m_Id = u"-1";
    m_Name = u"ROOT";
    m_Path.Empty();
    m_ReadOnly = 1;
    children = list;
  } else {
    m_Id = FolderField(list->Id);
    m_Name = FolderField(list->Name);
    m_Path = path;
    m_ReadOnly = list->ReadOnly;
    children = list->pChild;
  }
  m_Children.clear();
  // Folders directly under the root have an empty path; deeper ones the names above them.
  CString childPath = m_Path;
  // "Sport" under the root has an empty path, its child "Liga" gets "Sport", and a child of "Liga"
  // gets "Sport\Liga". The name ROOT never enters a path here.
  if (!root) {
    if (!childPath.IsEmpty()) childPath += u"\\";
    childPath += m_Name;
  }
  for (const auto* node = children; node; node = node->pNext) {
    CComPtr<CComObject<CZorbFolder>> child;
    // A folder that cannot be made is left out with all below it; its siblings still load.
    if (FAILED(zav::com::MakeObject(child))) continue;
    try {
      child->BuildFromList(node, childPath, map, false);
    } catch (const std::exception&) {
      continue;
    }
    // A folder without an id stays in the tree but cannot be found through the map.
    if (map && !child->m_Id.IsEmpty()) (*map)[child->m_Id] = child.get();
    m_Children.push_back(std::move(child));
  }
  // Each level sorts its own children; names that collate as equal keep the server's order.
  std::stable_sort(m_Children.begin(), m_Children.end(), [](const auto& a, const auto& b) {
    return zavnet::Collate(a->m_Name.str(), b->m_Name.str()) < 0;
  });
}

// Only the low byte is reported: 0x0101 reads as 1.
HRESULT CZorbFolder::get_m_ReadOnly(LONG* pVal) { return zavnet::Out(pVal, m_ReadOnly & 0xFF); }
HRESULT CZorbFolder::get_m_Id(BSTR* pVal) { return zavnet::Out(pVal, m_Id); }
HRESULT CZorbFolder::get_m_Name(BSTR* pVal) { return zavnet::Out(pVal, m_Name); }

// A nonzero completePath appends the folder's own name, so the root, whose path is empty, answers
// "ROOT".
HRESULT CZorbFolder::get_m_Path(LONG completePath, BSTR* pVal) {
  CString path = m_Path;
  if (completePath) {
    if (!path.IsEmpty()) path += u"\\";
    path += m_Name;
  }
  return zavnet::Out(pVal, path);
}

HRESULT CZorbFolder::get_m_NrOfChildFolders(LONG* pVal) {
  return zavnet::Out(pVal, static_cast<LONG>(m_Children.size()));
}

// The caller receives its own reference and must release it. An index out of range gives S_FALSE,
// which passes SUCCEEDED, and leaves *pVal untouched, so test for S_OK.
HRESULT CZorbFolder::get_m_ChildFolder(LONG index, IZavZorbFolder** pVal) {
  if (!pVal) return E_POINTER;
  if (index < 0 || static_cast<std::size_t>(index) >= m_Children.size()) return S_FALSE;
  *pVal = m_Children[static_cast<std::size_t>(index)].get();
  (*pVal)->AddRef();
  return S_OK;
}
