// A hit's own monitoring note, which the hit reads and writes through its
// list: fetched on the notes' client, stored and deleted on the main one.
// The calls stand outside the connection's operation, so that a hit can be
// asked for its note while an operation of the list runs.
#include "middleware/results/Suche.h"

#include "middleware/connection/Connection.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/search/HeldClient.h"
#include "middleware/search/SearchSessionHost.h"
#include "middleware/templates/CallArena.h"
#include "middleware/wrappers/ExtendedWrappers.h"

HRESULT CSucheCore::FetchNevoNote(LONG index, CString& note) {
  const ServerCall call = PrepareServerCall();
  if (!call) return E_FAIL;
  CConnection& connection = *call.connection;
  try {
    CCallArena arena;
    zav::wire::_CLongList* wire = IndexesToWire({index}, arena);
    CString fetched;
    const auto [rc, status] = CallHeld(HoldResearchClient(*call.binding.host, 2, RpcClientNotes),
                                       [&](const auto& target, auto* client, auto** error) {
                                         zav::wire::_CTextList* texts = nullptr;
                                         const int r = zav::trace::Traced_r_NevoGetNotiz(target, client, call.sessionId,
                                                                                         call.rechercheId, wire, &texts, error);
                                         if (r == 0 && texts && texts->Text) fetched = texts->Text.Get();
                                         return r;
                                       });
    if (!connection.CheckError(rc, &status, 436, true, None, TRUE)) return S_FALSE;
    note = std::move(fetched);
    return S_OK;
  } catch (const std::exception&) {
    return S_FALSE;
  }
}

HRESULT CSucheCore::StoreNevoNote(LONG index, const CString& note) {
  const ServerCall call = PrepareServerCall();
  if (!call) return E_FAIL;
  CConnection& connection = *call.connection;
  ITemplateHost& templates = *call.templates;
  const bool remove = note.IsEmpty();
  try {
    CCallArena arena;
    zav::wire::_CLongList* wire = remove ? IndexesToWire({index}, arena) : nullptr;
    const auto [rc, status] = CallHeld(HoldMainClient(templates), [&](const auto& target, auto* client, auto** error) {
      return remove ? zav::trace::Traced_r_NevoDeleteNotiz(target, client, call.sessionId, call.rechercheId, wire, error)
                    : zav::trace::Traced_r_NevoSetNotiz(target, client, call.sessionId, call.rechercheId,
                                                        static_cast<DWORD>(index), note.c_str(), error);
    });
    return connection.CheckError(rc, &status, remove ? 439 : 438, true, None, TRUE) ? S_OK : S_FALSE;
  } catch (const std::exception&) {
    return S_FALSE; // the hit keeps the note it showed
  }
}
