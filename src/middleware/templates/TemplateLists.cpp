#include "middleware/templates/TemplateLists.h"

#include "middleware/common/TextCollation.h"

#include <algorithm>

namespace {

CString LowerName(const CSuchvorlageCore& suchvorlage) {
  CString name = suchvorlage.GetInfo() ? suchvorlage.GetInfo()->m_Name : CString();
  return name.MakeLower();
}

bool SameNameAndOwner(const CSuchvorlageCore& a, const CSuchvorlageCore& b) {
  return a.GetInfo() && b.GetInfo() && a.GetInfo()->m_Name == b.GetInfo()->m_Name &&
         a.GetInfo()->SameOwner(*b.GetInfo());
}

} // namespace

void AddSuchvorlage(CSuchvorlagenListe& list, CSuchvorlageCore& suchvorlage, bool def) {
  CComPtr<IZavSuchvorlage> held(suchvorlage.Self());
  std::erase_if(list.entries, [&](const CComPtr<IZavSuchvorlage>& entry) {
    const CSuchvorlageCore* listed = CoreOf(entry);
    return listed && SameNameAndOwner(*listed, suchvorlage);
  });
  const CString name = LowerName(suchvorlage);
  const auto at = std::find_if(list.entries.begin(), list.entries.end(), [&](const CComPtr<IZavSuchvorlage>& entry) {
    const CSuchvorlageCore* listed = CoreOf(entry);
    return listed && zavnet::Collate(LowerName(*listed).str(), name.str()) >= 0;
  });
  list.entries.insert(at, held);
  if (def) list.current = held;
}

HRESULT CSuchvorlageCore::SetDefault(bool def) {
  if (!m_Connection) return E_POINTER;
  CSuchvorlagenListe* list = m_Connection->Suchvorlagen(ProductLetter());
  if (!list) return S_OK;
  CSuchvorlageCore* current = CoreOf(list->current);
  const bool isCurrent = current == this;
  if (current && def != isCurrent) {
    if (current->m_Info) current->m_Info->m_Default = 0;
    list->current.Release();
  }
  CSuchvorlageCore* chosen = nullptr;
  if (def) {
    chosen = this;
  } else {
    for (const auto& entry : list->entries) {
      CSuchvorlageCore* listed = CoreOf(entry);
      if (listed && listed->m_Info && listed->m_Info->m_Default) {
        chosen = listed;
        break;
      }
    }
    if (!chosen || SameNameAndOwner(*chosen, *this)) {
      chosen = nullptr;
      const CString own = m_Info ? m_Info->m_Name : CString();
      for (const auto& entry : list->entries) {
        CSuchvorlageCore* listed = CoreOf(entry);
        if (listed && listed != this && listed->m_Info && listed->m_Info->m_Name != own) {
          chosen = listed;
          break;
        }
      }
    }
  }
  if (chosen && chosen->m_Info) chosen->m_Info->m_Default = 1;
  list->current = chosen ? chosen->Self() : nullptr;
  return S_OK;
}
