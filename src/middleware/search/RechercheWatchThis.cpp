// The user's watch items as every session of the connection sees them: the
// list loaded once (again after each change), an item saved for a hit of the
// session's current search or deleted by its message key, and the alarm poll
// that lets the alarm side pick up a change.
#include "middleware/search/Recherche.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/Connection.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/resources/StringTable.h"
#include "middleware/templates/CallArena.h"

#include <algorithm>

namespace {

struct WatchItemCopy {
  CString key, title, quelle;
  ULONG created = 0;
};

zav::wire::_CTextList* WatchCodeList(const std::vector<CString>& codes, CMemPool& arena) {
  zav::wire::_CTextList* head = nullptr;
  zav::wire::_CTextList** next = &head;
  for (const CString& code : codes) {
    auto* node = static_cast<zav::wire::_CTextList*>(arena.AllocZero(sizeof(zav::wire::_CTextList),
                                                                     alignof(zav::wire::_CTextList)));
    auto* text = static_cast<char16_t*>(arena.Alloc((code.str().size() + 1) * sizeof(char16_t), alignof(char16_t)));
    // A code list that does not fit ends the call as a failure of the run time.
    if (!node || !text) throw rpc_exception();
    std::copy(code.str().begin(), code.str().end(), text);
    text[code.str().size()] = 0;
    node->Text = text;
    *next = node;
    next = &node->pNext;
  }
  return head;
}

// The hit's message key (field "MELDUNGSKEY"); empty without a hit.
CString MeldungsKeyOf(IZavTreffer* hit) {
  CComBSTR key;
  if (!hit || FAILED(hit->get_m_MeldungsKey(&key))) return CString();
  return CString(std::u16string(zav::com::BstrView(key)));
}

} // namespace

HRESULT CRechercheCore::ReceiveWatchThis() {
  if (!m_pWatchThis || ListsGone()) return E_FAIL;
  CWatchThisListe& list = *m_pWatchThis;
  if (!list.WantsLoad()) return S_OK;
  // The items are made apart from the list and go into it at once (another
  // thread's load that came first keeps its own). A load that stops part-way
  // keeps the items made so far; the list loads again only after a change.
  return InOperation([&](ITemplateHost& templates, const TemplateSession& session) {
    std::vector<WatchItemCopy> copies;
    const auto [rc, status] = HeldRecheCall(templates, [&](const auto& target, auto* client, auto** error) {
      zav::wire::_CWatchThisInfo* info = nullptr;
      const int result = zav::trace::Traced_r_GetWatchThisInfo(target, client, session.sessionId, &info, error);
      if (result == 0)
        for (const auto* node = info; node; node = node->pNext)
          copies.push_back({CString(node->Text1), CString(node->Text2), CString(node->Text3), node->Number});
      return result;
    });
    if (!templates.CheckError(rc, status, 216, None)) return;
    std::vector<CComPtr<CComObject<CWatchThis>>> items;
    try {
      for (const WatchItemCopy& copy : copies) {
        CComPtr<CComObject<CWatchThis>> item;
        if (FAILED(zav::com::MakeObject(item))) {
          templates.ReportError(zavnet::LoadResString(362), StopOp);
          throw stop_exception();
        }
        item->m_pMainConnection = &templates;
        item->SetFromWire(copy.key, copy.title, copy.created, copy.quelle);
        items.push_back(std::move(item));
      }
    } catch (...) {
      list.Fill(std::move(items), false);
      throw;
    }
    list.Fill(std::move(items), true);
  });
}

HRESULT CRechercheCore::NrOfWatchThis(LONG* retVal) {
  if (!retVal) return E_POINTER;
  if (ListsGone()) return E_FAIL;
  HRESULT hr = S_OK;
  if (m_pWatchThis && !m_pWatchThis->Loaded()) {
    hr = ReceiveWatchThis();
    if (FAILED(hr)) return hr;
  }
  *retVal = m_pWatchThis ? static_cast<LONG>(m_pWatchThis->Size()) : 0;
  return hr;
}

HRESULT CRechercheCore::WatchThisAt(LONG index, IZavWatchThis** watchThis) {
  if (!watchThis) return E_POINTER;
  if (!m_pWatchThis || ListsGone()) return E_FAIL;
  if (!m_pWatchThis->Loaded()) {
    const HRESULT hr = ReceiveWatchThis();
    if (FAILED(hr)) return hr;
  }
  if (index < 0) return E_FAIL;
  CWatchThisListe::Entry item = m_pWatchThis->At(static_cast<std::size_t>(index));
  if (!item) return E_FAIL;
  *watchThis = item.Detach();
  return S_OK;
}

void CRechercheCore::WatchThisChanged() {
  CConnection& connection = m_pHost->Connection();
  connection.m_PollEventList.AddEvent(CPollEvent(PollingEventAlarm, 1, m_PollingInterval, 0xFFFF, false), true);
  connection.SignalPoller();
  if (m_pWatchThis) m_pWatchThis->Clear();
}

HRESULT CRechercheCore::DeleteWatchThisKey(BSTR meldungsKey) {
  const CString key = zavnet::View(meldungsKey);
  if (key.IsEmpty()) return E_POINTER;
  return InOperation([&](ITemplateHost& templates, const TemplateSession& session) {
    USHORT ignored = 180;
    const auto [rc, status] = HeldRecheCall(templates, [&](const auto& target, auto* client, auto** error) {
      return zav::trace::Traced_r_DeleteWatchThis(target, client, session.sessionId, key.c_str(), &ignored, error);
    });
    if (templates.CheckError(rc, status, 217, None)) WatchThisChanged();
  });
}

HRESULT CRechercheCore::SaveWatchThisHit(LONG trefferIndex, IZavSuchvorlageCross* svCross) {
  if (!m_pSuche || !svCross) return E_POINTER;
  const LONG count = GetTrefferCount();
  if (count < trefferIndex) return E_INVALIDARG;
  const CString key = MeldungsKeyOf(GetTreffer(trefferIndex));
  if (key.IsEmpty()) return E_INVALIDARG;
  // The scope as the template holds it now; its content is not loaded for this.
  std::vector<CString> agencies, newspapers, sections;
  CString metaSections;
  if (const CSuchvorlageCore* core = CoreOf(svCross)) {
    for (const auto& quelle : core->m_Quellen) {
      QuellenTyp typ = QTNotSpecified;
      if (!quelle || FAILED(quelle->get_m_QuellenTyp(&typ))) continue;
      if (typ == QTAgentur) agencies.push_back(KuerzelOf(quelle.get()));
      else if (typ == QTZeitung) newspapers.push_back(KuerzelOf(quelle.get()));
    }
    for (const auto& meta : core->m_MetaRessorts) metaSections += KuerzelOf(meta.get());
    for (const auto& ressort : core->m_Ressorts) sections.push_back(KuerzelOf(ressort.get()));
  }
  return InOperation([&](ITemplateHost& templates, const TemplateSession& session) {
    CCallArena arena;
    zav::wire::_CTextList* agencyList = WatchCodeList(agencies, arena);
    zav::wire::_CTextList* sectionList = WatchCodeList(sections, arena);
    zav::wire::_CTextList* newspaperList = WatchCodeList(newspapers, arena);
    USHORT ignored = 180;
    const auto [rc, status] = HeldRecheCall(templates, [&](const auto& target, auto* client, auto** error) {
      return zav::trace::Traced_r_SaveWatchThis(target, client, session.sessionId, m_RechercheId,
                                                static_cast<DWORD>(trefferIndex), key.c_str(), agencyList,
                                                metaSections.c_str(), sectionList, newspaperList, &ignored, error);
    });
    if (templates.CheckError(rc, status, 218, None)) WatchThisChanged();
  });
}
