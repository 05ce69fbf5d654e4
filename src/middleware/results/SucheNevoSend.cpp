// Sending the selected hits of any list to monitoring recipients: the
// recipient list (each text once, in the order added) and the send, one
// r_NevoSendMeldung a recipient with the same ascending selection, after
// which the recipients are emptied.
#include "middleware/results/Suche.h"

#include "middleware/common/ModuleUtilities.h"
#include "middleware/connection/ComValues.h"
#include "middleware/connection/Connection.h"
#include "middleware/connection/OperationScope.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/search/HeldClient.h"
#include "middleware/search/SearchSessionHost.h"
#include "middleware/templates/CallArena.h"
#include "middleware/wrappers/ExtendedWrappers.h"

#include <algorithm>

HRESULT CSucheCore::ClearNevoRecipientList() {
  std::lock_guard lock(m_Mutex);
  m_NevoRecipientList.clear();
  return S_OK;
}

HRESULT CSucheCore::AddNevoRecipientList(BSTR recipient) {
  const CString text = zavnet::View(recipient);
  if (text.IsEmpty()) return E_INVALIDARG;
  std::lock_guard lock(m_Mutex);
  if (std::ranges::find(m_NevoRecipientList, text) == m_NevoRecipientList.end()) m_NevoRecipientList.push_back(text);
  return S_OK;
}

std::vector<CString> CSucheCore::NevoRecipients() {
  std::lock_guard lock(m_Mutex);
  return m_NevoRecipientList;
}

CSucheCore::ServerCall CSucheCore::PrepareServerCall() {
  ServerCall call;
  call.binding = CurrentBinding();
  // A list without a session (the alarm list) makes no session's calls.
  if (!call.binding.host || !call.binding.session) return call;
  call.connection = &call.binding.host->Connection();
  call.templates = &call.binding.host->Templates();
  call.rechercheId = call.binding.session->ServerRechercheId();
  call.sessionId = call.templates->Session().sessionId;
  return call;
}

zav::wire::_CLongList* CSucheCore::IndexesToWire(const std::vector<LONG>& indexes, CCallArena& arena) {
  zavnet::CXLongList list;
  for (const LONG index : indexes) list.Add(index);
  zav::wire::_CLongList* wire = nullptr;
  list.ToWire(&wire, &arena);
  return wire;
}

std::vector<LONG> CSucheCore::SortedSelection() {
  std::lock_guard lock(m_Mutex);
  // Overlapping ranges select a hit once: a move that took it out twice
  // would take out the hit behind it as well.
  std::ranges::sort(m_SelectedTL);
  m_SelectedTL.erase(std::unique(m_SelectedTL.begin(), m_SelectedTL.end()), m_SelectedTL.end());
  return m_SelectedTL;
}

HRESULT CSucheCore::DoSendNevoSelectedTL(NevoRecipientTyp recipientTyp, BSTR note, LONG, LONG forceSend,
                                         LONG* pbSuccess) {
  return DoSendNevoMeldung(recipientTyp, zavnet::View(note), forceSend, pbSuccess);
}

HRESULT CSucheCore::DoSendNevoMeldung(NevoRecipientTyp recipientTyp, const CString& note, LONG, LONG*) {
  const std::vector<CString> recipients = NevoRecipients();
  if (recipients.empty()) return E_INVALIDARG;
  const Binding binding = CurrentBinding();
  if (!binding.host) return E_FAIL;
  {
    std::lock_guard lock(m_Mutex);
    if (m_SelectedTL.empty()) return S_OK;
  }
  CConnection& connection = binding.host->Connection();
  ITemplateHost& templates = binding.host->Templates();
  try {
    const USHORT rechercheId = GetRechercheId();
    const CString word = zavnet::NevoRecipientTypToText(recipientTyp);
    CCallArena arena;
    zav::wire::_CLongList* wire = IndexesToWire(SortedSelection(), arena);
    const COperationScope operation(connection);
    const ULONG sessionId = templates.Session().sessionId;
    bool all = true;
    for (const CString& recipient : recipients) {
      const auto [rc, status] = CallHeld(HoldMainClient(templates), [&](const auto& target, auto* client, auto** error) {
        return zav::trace::Traced_r_NevoSendMeldung(target, client, sessionId, rechercheId, wire, word.c_str(),
                                                    recipient.c_str(), note.c_str(), error);
      });
      if (!connection.CheckError(rc, &status, 435, true, None, TRUE)) all = false;
    }
    // Through the interface: a kind's own recipient list is the one emptied.
    static_cast<IZavSuche*>(this)->ClearNevoRecipientList();
    return all ? S_OK : S_FALSE;
  } catch (const pre_exception&) {
    return E_FAIL; // no session to send in: nothing was asked of the server
  } catch (const stop_exception&) {
    // The server stopped the send: the connection has shown its reason
    // already, so the caller shows nothing more.
    static_cast<IZavSuche*>(this)->ClearNevoRecipientList();
    return kZavRefusedTold;
  } catch (const std::exception&) {
    return E_FAIL;
  }
}
