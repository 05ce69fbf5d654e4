// The user's storage folders: the names cache, deletion, renaming, sending
// and approval, the storage-folder sessions (made, found again by their exact
// folder name, renamed and dropped with their folder), and the look-up of a
// product's first session.
#include "middleware/session/ZavConnection.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/TracedCall.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/resources/StringTable.h"
#include "middleware/results/SucheAlarm.h"
#include "middleware/search/RechercheAblage.h"
#include "middleware/session/ResearchCall.h"
#include "middleware/valuelists/ValueLists.h"

#include <algorithm>

using zavnet::Out;
using zavnet::View;

namespace {

// A change of a folder as deletion and renaming make it: inside an operation
// of the connection and only with the folder right (without it nothing is
// done or reported); E_POINTER without a session, else what the change answers.
template <class Change>
HRESULT FolderChange(CZavConnection& connection, Change&& change) {
  HRESULT result = S_OK;
  const HRESULT guarded = zav::com::Guard([&] {
    try {
      connection.BeginOperation(false);
      if (!connection.m_Permission[kAblagen]) throw rpc_exception();
      result = change();
    } catch (const pre_exception&) {
      result = E_POINTER;
    } catch (const rpc_exception&) {
      // Reported by the check.
    }
    connection.EndOperation();
    return S_OK;
  });
  return FAILED(guarded) ? guarded : result;
}

CString Trimmed(BSTR text) {
  CString name = View(text);
  name.Trim();
  return name;
}

} // namespace

void CZavConnection::InvalidateAblageNamen() { m_AblageNamen.Drop(); }

std::optional<std::vector<CString>> CZavConnection::AblageNamen() {
  if (auto names = m_AblageNamen.Names()) return names;
  if (m_Connected == 0) return std::nullopt;
  const std::uint64_t generation = m_AblageNamen.Generation();
  try {
    std::vector<CString> names;
    const bool ok = ResearchCall(*this, 208,
        [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** status) {
          zav::wire::_CAblageNamen* list = nullptr;
          const int rc = zav::trace::Traced_r_GetAblageNamen(target, client, m_SessionId, u"", u"", &list, status);
          for (const auto* node = list; node; node = node->pNext)
            names.emplace_back(node->Name ? CString(node->Name) : CString());
          return rc;
        });
    // A refusal stays a failure (reported by the check), asked again at the next read.
    return m_AblageNamen.Keep(std::move(names), ok, generation);
  } catch (const rpc_exception&) {
    // No session, or the connection dropped during the fetch (reported): not
    // known, and asked again at the next read.
  }
  return std::nullopt;
}

HRESULT CZavConnection::get_m_NrOfAblageNamen(LONG* anzahl) {
  if (!anzahl) return E_POINTER;
  return zav::com::Guard([&] {
    const auto names = AblageNamen();
    if (!names) {
      *anzahl = -1;
      return E_FAIL;
    }
    *anzahl = static_cast<LONG>(names->size());
    return S_OK;
  });
}

HRESULT CZavConnection::get_m_AblageNamen(LONG index, BSTR* val) {
  if (!val) return E_POINTER;
  return zav::com::Guard([&] {
    const auto names = AblageNamen();
    if (!names) return E_FAIL;
    if (index < 0 || static_cast<std::size_t>(index) >= names->size()) return S_OK;
    return Out(val, (*names)[static_cast<std::size_t>(index)]);
  });
}

HRESULT CZavConnection::DeleteAblage(BSTR ablageName) {
  const CString name = Trimmed(ablageName);
  return FolderChange(*this, [&] {
    if (!ResearchCall(*this, 211,
            [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** status) {
              return zav::trace::Traced_r_DeleteAblage(target, client, m_SessionId, name.c_str(), u"", status);
            }))
      return S_FALSE; // a refusal (reported by the check) is no failure of the member, but no deletion either
    // The session of the deleted folder leaves the list; whoever holds it keeps it.
    const bool locked = m_PollEventList.LockMessages(&m_Log);
    const auto it = std::ranges::find_if(m_AblageRecherchen, [&](const SessionEntry& session) {
      return session && session->SessionName() == name;
    });
    if (it != m_AblageRecherchen.end()) m_AblageRecherchen.erase(it);
    if (locked) m_PollEventList.UnlockMessages(&m_Log);
    InvalidateAblageNamen();
    return S_OK;
  });
}

HRESULT CZavConnection::RenameAblage(BSTR oldAblageName, BSTR newAblageName) {
  const CString oldName = Trimmed(oldAblageName), newName = Trimmed(newAblageName);
  return FolderChange(*this, [&] {
    if (!ResearchCall(*this, 215,
            [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** status) {
              return zav::trace::Traced_r_RenameAblage(target, client, m_SessionId, oldName.c_str(), u"",
                                                       newName.c_str(), status);
            }))
      return S_FALSE;
    const bool locked = m_PollEventList.LockMessages(&m_Log);
    for (const auto& session : m_AblageRecherchen)
      if (auto* ablage = dynamic_cast<CRechercheAblage*>(session.get()); ablage && ablage->GetAblageName() == oldName) {
        ablage->SetAblageName(newName);
        break;
      }
    if (locked) m_PollEventList.UnlockMessages(&m_Log);
    InvalidateAblageNamen();
    return S_OK;
  });
}

HRESULT CZavConnection::SendAblage(BSTR ablageName, BSTR receiverUserName, BSTR note, LONG sendInfoMail) {
  if (m_Connected == 0) return E_ABORT;
  const CString name = View(ablageName), receiver = View(receiverUserName), text = View(note);
  return zav::com::Guard([&] {
    try {
      // The receivers as a list of exactly one name.
      zav::wire::_CTextList receivers{};
      receivers.Text = receiver.IsEmpty() ? nullptr : const_cast<char16_t*>(receiver.c_str());
      ResearchCall(*this, 220,
          [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** status) {
            return zav::trace::Traced_r_SendAblage(target, client, m_SessionId, name.c_str(), u"", &receivers,
                                                   static_cast<USHORT>(sendInfoMail), text.c_str(), status);
          });
    } catch (const pre_exception&) {
      return E_FAIL;
    } catch (const rpc_exception&) {
      // Reported by the check.
    }
    return S_OK;
  });
}

HRESULT CZavConnection::ApproveAblage(LONG approve, BSTR ablageName, BSTR newAblageName) {
  if (m_Connected == 0) return E_ABORT;
  const CString name = View(ablageName), newName = View(newAblageName);
  return zav::com::Guard([&] {
    try {
      if (!ResearchCall(*this, 419,
              [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** status) {
                return zav::trace::Traced_r_ApproveAblage(target, client, m_SessionId, approve != 0 ? 1 : 0,
                                                          name.c_str(), newName.c_str(), status);
              }))
        return S_FALSE; // refused (told by the check): the folder did not come
      InvalidateAblageNamen();
    } catch (const pre_exception&) {
      return E_FAIL;
    } catch (const rpc_exception&) {
      return S_FALSE; // reported by the check; no folder came either
    }
    return S_OK;
  });
}

// --- the storage-folder sessions -------------------------------------------------------------

HRESULT CZavConnection::CreateRechercheAblage(BSTR ablageName, BSTR kostenstelle, LONG* anzahlNichtBerechtigt,
                                              BSTR* note, IZavRechercheAblage** rech) {
  const CString name = Trimmed(ablageName);
  // The cost centre goes to the session as given: no 8-bit code page in between.
  const CString cost = View(kostenstelle);
  HRESULT result = S_OK;
  bool refused = false; // the server said no and the error callback has told why
  const HRESULT guarded = zav::com::Guard([&] {
    // The sessions take the merged source list, which a cross session's creation loads.
    // (Read under the lists' lock: a sign-out on another thread may be emptying them.)
    const auto noSources = [](const CValueListStore& store) { return store.m_AlleQuellen.empty(); };
    if (m_Connected != 0 && m_ValueLists && m_ValueLists->ReadStore(noSources)) {
      IZavRechercheCross* loader = nullptr;
      // Only the lists are wanted: the session goes at once, with its server session
      // (an interface pointer is its IUnknown, whatever the kind's header declares).
      if (SUCCEEDED(CreateRechercheCross(nullptr, &loader)) && loader) reinterpret_cast<IUnknown*>(loader)->Release();
    }
    try {
      SetOperationName(u"ABLAGE");
      BeginOperation(false);
      SetOperationName(CString());
      if (!rech) throw pre_exception();
      *rech = nullptr;
      if (!m_Permission[kAblagen]) throw rpc_exception();
      CComPtr<IZavSessionNode> existing;
      {
        const bool locked = m_PollEventList.LockMessages(&m_Log);
        const auto found = std::ranges::find_if(m_AblageRecherchen.rbegin(), m_AblageRecherchen.rend(),
                                                [&](const SessionEntry& session) {
                                                  return session && session->SessionName() == name;
                                                });
        if (found != m_AblageRecherchen.rend()) existing = HoldListed(*found);
        if (locked) m_PollEventList.UnlockMessages(&m_Log);
      }
      if (existing) {
        existing->QueryInterface(iid_of<IZavRechercheAblage>(), reinterpret_cast<void**>(rech));
        throw rpc_exception(); // to the end, nothing more to do
      }
      const auto known = AblageNamen();
      if (!known || std::ranges::find(*known, name) == known->end()) {
        FireInformation(10, zavnet::LoadResString(500));
        if (!ResearchCall(*this, 214,
                [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** status) {
                  return zav::trace::Traced_r_CreateAblage(target, client, m_SessionId, name.c_str(), u"", status);
                })) {
          refused = true;
          throw pre_exception();
        }
        InvalidateAblageNamen();
      }
      FireInformation(10, zavnet::LoadResString(491));
      AblageOpening opening;
      if (!CRechercheAblage::OpenOnServer(m_SessionHost, name, opening)) throw rpc_exception();
      if (!m_AblageNamen.Contains(name)) InvalidateAblageNamen();
      CComPtr<CComObject<CRechercheAblage>> made;
      if (FAILED(zav::com::MakeObject(made))) {
        ReportErrorCallback(zavnet::LoadResString(361), CString(), StopOp, true, 0, false);
        throw stop_exception();
      }
      made->Setup(AblageSetup{&m_AblageRecherchen, m_ValueLists ? &m_ValueLists->Store().m_AlleQuellen : nullptr,
                              opening.rechercheId, name, cost, opening.anzahl,
                              opening.hasPeriod ? &opening.period : nullptr, &m_SessionHost, true});
      made->SetAnzahlNichtBerechtigt(opening.nichtBerechtigt);
      made->SetNote(opening.note);
      *rech = made.get();
      made->AddRef();
      {
        const bool locked = m_PollEventList.LockMessages(&m_Log);
        m_AblageRecherchen.emplace_back(static_cast<IZavSessionNode*>(made.get()));
        if (locked) m_PollEventList.UnlockMessages(&m_Log);
      }
      if (anzahlNichtBerechtigt) *anzahlNichtBerechtigt = opening.nichtBerechtigt;
      if (note) *note = zav::com::AllocBstr(opening.note.str());
    } catch (const pre_exception&) {
      // S_FALSE: no folder, and the user has been told by the error callback.
      result = refused ? S_FALSE : E_POINTER;
    } catch (const rpc_exception&) {
      // Reported where it arose (a missing right, or a session found again: nothing to report).
    }
    SetOperationName(u"VUZIRIZODO");
    EndOperation();
    FireInformation(0, CString());
    return S_OK;
  });
  return FAILED(guarded) ? guarded : result;
}

USHORT CZavConnection::GetFirstRechercheId(ProdType product) {
  const RechercheList* list = nullptr;
  switch (product) {
    case Agenturen: list = &m_AgenturRecherchen; break;
    case Termine: list = &m_TerminRecherchen; break;
    case CrossRe: list = &m_CrossRecherchen; break;
    case FieldGroups: list = &m_FieldGroupsRecherchen; break;
    // The monitoring storages' list begins with the inbox (an empty slot when the server sent none).
    case Nevo: list = &m_NevoRecherchen; break;
    case AlarmRe: {
      const CComPtr<IZavSuche> alarm = SucheAlarm();
      CSucheAlarm* list = AsSucheAlarm(alarm);
      return list ? list->AlarmRechercheId() : 0;
    }
    default: return 0; // storage folders and the rest have no database of their own
  }
  const bool locked = m_PollEventList.LockMessages(&m_Log);
  const USHORT id = list->empty() || !list->front() ? 0 : static_cast<USHORT>(list->front()->SessionRechercheId());
  if (locked) m_PollEventList.UnlockMessages(&m_Log);
  return id;
}

USHORT CConnectionTemplateHost::FirstRechercheId(ProdType product) {
  return m_Connection.GetFirstRechercheId(product);
}
