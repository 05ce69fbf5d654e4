// The stored templates of a session's product: the names loaded once per
// login into the connection's list (favourites become topics of the
// favourites node), entries by index and their deletion, new templates for
// the user and templates loaded by an external id.
#include "middleware/search/Recherche.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/Connection.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/resources/StringTable.h"

#include <tuple>

namespace {

// A name record copied out of the reply, which is the client's only until its next call.
struct NameRecordCopy {
  CString name, owner, group;
  bool general = false, def = false;
  USHORT typeFlags = 0;

  zav::wire::_CSuchvorlageName Record() const {
    zav::wire::_CSuchvorlageName record{};
    record.Name = const_cast<char16_t*>(name.c_str());
    record.Flag1 = general ? 1 : 0;
    record.Text2 = const_cast<char16_t*>(owner.c_str());
    record.Text3 = const_cast<char16_t*>(group.c_str());
    record.Flag2 = def ? 1 : 0;
    record.Number = typeFlags;
    return record;
  }
};

} // namespace

HRESULT CRechercheCore::ReceiveSuchvorlage(bool favourites, RpcCallOutcome& outcome) {
  if (ListsGone()) return E_FAIL;
  // Sessions without a template family have nothing to load.
  if (!m_pSuchvorlagen) return S_OK;
  CSuchvorlagenListe& list = *m_pSuchvorlagen;
  if (list.Loaded()) return S_OK;
  if (!favourites && !list.WantsLoad()) return S_OK;
  const ThemaRef root = favourites ? Favoriten() : ThemaRef();
  if (favourites && (!root || root->HasThemen())) return S_OK;
  auto load = [&](ITemplateHost& templates, const TemplateSession& session) {
    std::vector<NameRecordCopy> records;
    std::tie(outcome.rc, outcome.status) =
        HeldRecheCall(templates, [&](const auto& target, auto* client, auto** error) {
          zav::wire::_CSuchvorlageNameListe* names = nullptr;
          const int rc = zav::trace::Traced_r_GetSuchvorlageNamen(target, client, session.sessionId, m_RechercheId,
                                                                  favourites ? 1 : 0, &names, error);
          if (rc == 0)
            for (const auto* node = names; node; node = node->pNext) {
              const auto& r = node->TemplateName;
              records.push_back({CString(r.Name), CString(r.Text2), CString(r.Text3), r.Flag1 != 0, r.Flag2 != 0,
                                 r.Number});
            }
          return rc;
        });
    if (!templates.CheckError(outcome.rc, outcome.status, 340, None)) return;
    // The names (the favourites' topics) are made apart from the list (the
    // favourites node) and go into it at once: another thread's load or save
    // that came first keeps it as it made it. A load that stops part-way gives
    // it what it made, and leaves the list unloaded.
    std::vector<CSuchvorlagenListe::LoadedName> made;
    std::vector<ThemaRef> topics;
    const auto handOver = [&](bool complete) {
      if (favourites) root->TakeThemenIfNone(std::move(topics));
      else list.Fill(std::move(made), complete);
    };
    try {
      for (const NameRecordCopy& copy : records) {
        CComPtr<IZavSuchvorlage> entry;
        CSuchvorlageCore* core = SUCCEEDED(NewKindSuchvorlage(entry)) ? CoreOf(entry) : nullptr;
        if (!core) {
          templates.ReportError(zavnet::LoadResString(310), StopOp);
          throw stop_exception();
        }
        core->SetConnection(&templates);
        // The default mark is the list's to give (Fill).
        core->SetFromNameRecord(copy.Record(), false, favourites);
        if (!favourites) {
          made.push_back({entry, copy.def, copy.general});
          continue;
        }
        // A favourite is loaded whole and becomes a topic of the favourites node.
        core->EnsureLoaded();
        ThemaRef topic = CThema::Make();
        if (!topic || !core->CopyToThema(topic.get())) {
          templates.ReportError(zavnet::LoadResString(311), StopOp);
          throw stop_exception();
        }
        topic->m_Product = root->m_Product;
        topic->m_Connection = root->m_Connection;
        topics.push_back(std::move(topic));
      }
    } catch (...) {
      handOver(false);
      throw;
    }
    handOver(true);
  };
  return InOperation(load, [&] { m_pHost->Connection().m_Log.Log(u"ReceiveSuchvorlage rpc_exception\n"); });
}

HRESULT CRechercheCore::MakeSuchvorlage(CComPtr<IZavSuchvorlage>& made) {
  if (FAILED(NewKindSuchvorlage(made)) || !made) return E_FAIL;
  CSuchvorlageCore* core = CoreOf(made);
  core->InitForUser(m_pHost ? &m_pHost->Templates() : nullptr);
  return S_OK;
}

HRESULT CRechercheCore::MakeExtSuchvorlage(CComPtr<IZavSuchvorlage>& slot, const CString& extId) {
  if (slot) return S_OK;
  CSuchvorlageCore* core = SUCCEEDED(NewKindSuchvorlage(slot)) ? CoreOf(slot) : nullptr;
  if (!core) {
    slot.Release();
    if (m_pHost) m_pHost->Templates().ReportError(zavnet::LoadResString(310), StopOp);
    return S_OK;
  }
  if (!m_pHost) return E_FAIL;
  ITemplateHost& templates = m_pHost->Templates();
  core->SetConnection(&templates);
  const TemplateSession session = templates.Session();
  NameRecordCopy record;
  record.name = extId;
  record.owner = session.usernamePrefix + session.userName;
  core->SetFromNameRecord(record.Record(), false, false);
  RpcCallOutcome outcome;
  return core->ReceiveExtSuchvorlage(extId, outcome);
}

HRESULT CRechercheCore::DeleteSuchvorlageAt(LONG index, ErrorLevel* retVal) {
  if (!retVal) return E_POINTER;
  if (!m_pSuchvorlagen || ListsGone()) return E_FAIL;
  CSuchvorlagenListe& list = *m_pSuchvorlagen;
  if (!list.Loaded()) {
    RpcCallOutcome outcome;
    const HRESULT hr = ReceiveSuchvorlage(false, outcome);
    if (FAILED(hr)) return hr;
  }
  if (index < 0) return E_FAIL;
  // The entry leaves the list only when the server deleted it: one the
  // server kept (a refused or failed delete) is still listed, as a fresh
  // load would list it. It is held through the server call and taken out by
  // itself, not by its index, which another thread's change of the list may
  // have moved meanwhile.
  const CComPtr<IZavSuchvorlage> entry = list.At(static_cast<std::size_t>(index));
  if (!entry) return E_FAIL;
  CSuchvorlageCore* core = CoreOf(entry);
  const HRESULT hr = core ? core->DeleteSuchvorlage(retVal) : E_FAIL;
  // A delete the server refused leaves the entry when the server still lists
  // it; one it answered "not stored" for goes, as the server holds none.
  bool gone = SUCCEEDED(hr) && *retVal == None;
  if (!gone && SUCCEEDED(hr) && core && core->m_Info)
    gone = !ServerStillLists(core->m_Info->m_Name, core->m_Info->m_User);
  if (gone) list.Remove(entry);
  return hr;
}

bool CRechercheCore::ServerStillLists(const CString& name, const CString& owner) {
  bool listed = true;
  auto ask = [&](ITemplateHost& templates, const TemplateSession& session) {
    bool found = false;
    RpcCallOutcome outcome;
    std::tie(outcome.rc, outcome.status) =
        HeldRecheCall(templates, [&](const auto& target, auto* client, auto** error) {
          zav::wire::_CSuchvorlageNameListe* names = nullptr;
          const int rc =
              zav::trace::Traced_r_GetSuchvorlageNamen(target, client, session.sessionId, m_RechercheId, 0, &names, error);
          if (rc == 0)
            for (const auto* node = names; node; node = node->pNext)
              if (CString(node->TemplateName.Name) == name) {
                // A record without an owner is the signed-in user's, as the list's load takes it.
                const CString listedOwner(node->TemplateName.Text2);
                if (listedOwner.IsEmpty() || listedOwner == owner) found = true;
              }
          return rc;
        });
    if (templates.CheckError(outcome.rc, outcome.status, 340, None)) listed = found;
  };
  InOperation(ask, [&] { m_pHost->Connection().m_Log.Log(u"ServerStillLists rpc_exception\n"); });
  return listed;
}

HRESULT CRechercheCore::GetExtSuchvorlageOf(BSTR extSvId, IZavSuchvorlage** extSuchvorlage) {
  if (!extSuchvorlage) return E_POINTER;
  *extSuchvorlage = nullptr;
  if (!m_pHost) return ListsGone() ? E_FAIL : E_POINTER;
  CComPtr<IZavSuchvorlage> slot;
  try {
    if (MakeExtSuchvorlage(slot, zavnet::View(extSvId)) == S_OK && slot) *extSuchvorlage = slot.Detach();
  } catch (const rpc_exception&) {
    // A failure that ended the load was reported where it arose: no template.
  }
  return S_OK;
}
