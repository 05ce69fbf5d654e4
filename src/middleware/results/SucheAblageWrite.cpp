// Writing hits of any list into a storage folder named by the user: one hit,
// or the selected hits in their order (duplicates included), in one
// r_AddTrefferToAblage. When the server took them, every list of that folder
// open on the connection takes them as new hits at its end. Only the
// folder's own list removes hits from it (SucheAblage.cpp).
#include "middleware/results/Suche.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/Connection.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/search/HeldClient.h"
#include "middleware/search/SearchSessionHost.h"
#include "middleware/templates/CallArena.h"
#include "middleware/wrappers/ExtendedWrappers.h"

zav::wire::_CTrefferMutIndexListe* TrefferMutIndexToWire(const std::vector<std::pair<LONG, CString>>& hits,
                                                         CMemPool& arena) {
  zavnet::CXTrefferMutIndexListe list;
  for (const auto& [index, key] : hits) {
    zavnet::CXTrefferMutIndexListeElement element;
    element.Number = static_cast<DWORD>(index);
    element.Text = key;
    list.Add(element);
  }
  zav::wire::_CTrefferMutIndexListe* wire = nullptr;
  list.ToWire(&wire, &arena);
  return wire;
}

bool CSucheCore::SendToAblage(const std::vector<std::pair<LONG, CString>>& hits, const CString& ablageName) {
  const Binding binding = CurrentBinding();
  if (!binding.host) throw pre_exception();
  InitAblage();
  CConnection& connection = binding.host->Connection();
  ITemplateHost& templates = binding.host->Templates();
  const TemplateSession session = templates.Session();
  CCallArena arena;
  zav::wire::_CTrefferMutIndexListe* wire = TrefferMutIndexToWire(hits, arena);
  const auto [rc, status] = CallHeld(HoldMainClient(templates), [&](const auto& target, auto* client, auto** error) {
    return zav::trace::Traced_r_AddTrefferToAblage(target, client, session.sessionId, binding.rechercheId, wire,
                                                   ablageName.c_str(), u"", error);
  });
  // A refusal the connection has told: nothing was filed.
  if (!connection.CheckError(rc, &status, 213, true, None, TRUE, 0, FALSE)) return false;
  binding.host->NotifyAblageTreffer(ablageName, static_cast<ULONG>(hits.size()));
  return true;
}

HRESULT CSucheCore::AddTrefferToAblage(IZavTreffer* treffer, BSTR ablageName) {
  if (!treffer) return E_POINTER;
  try {
    const LONG index = FindTrefferIndex(treffer);
    if (index < 0) return S_FALSE; // another list's hit: nothing is sent
    if (!Connection()) return E_FAIL;
    IListTreffer* hit = ListTrefferOf(treffer);
    return SendToAblage({{index, hit ? hit->GetUniKey() : CString()}}, zavnet::View(ablageName)) ? S_OK : kZavRefusedTold;
  } catch (const std::exception&) {
    return E_FAIL;
  }
}

HRESULT CSucheCore::DoSaveAblageTrefferList(BSTR ablageName) {
  CConnection* connection = Connection();
  bool begun = false;
  HRESULT result = S_OK;
  try {
    // The selection stays as it is: neither cleared nor reordered.
    const std::vector<std::pair<LONG, CString>> hits = GetTrefferMutIndexListe();
    if (!hits.empty()) {
      if (!connection) throw pre_exception();
      connection->BeginOperation(false);
      begun = true;
      if (!SendToAblage(hits, zavnet::View(ablageName))) result = kZavRefusedTold;
    }
  } catch (const std::exception&) {
    result = E_FAIL;
  }
  if (begun) connection->EndOperation();
  return result;
}

// Hits leave a folder only through the folder's own list.
HRESULT CSucheCore::RemoveSelectedTLFromAblage() { return E_INVALIDARG; }
HRESULT CSucheCore::RemoveTrefferFromAblage(IZavTreffer*) { return E_INVALIDARG; }
