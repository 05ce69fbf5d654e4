// The connection's search templates.
#include "middleware/session/TemplateState.h"

#include <algorithm>
#include <memory>

void TemplateState::AddSuchvorlage(IZavSuchvorlageEntry* entry, bool makeCurrent) {
  if (!entry) return;
  CComPtr<IZavSuchvorlageEntry> held(entry);
  const CString product = entry->ProductLetter();
  std::vector<CComPtr<IZavSuchvorlageEntry>>* list = &m_AgenturSuchvorlagen;
  CComPtr<IZavSuchvorlageEntry>* current = std::addressof(m_AktAgenturSuchvorlage);
  if (product == u"C") {
    list = &m_CrossSuchvorlagen;
    current = std::addressof(m_AktCrossSuchvorlage);
  } else if (product == u"T") {
    list = &m_TerminSuchvorlagen;
    current = std::addressof(m_AktTerminSuchvorlage);
  }
  const CString name = entry->TemplateName();
  const CString key = entry->TemplateKey();
  std::erase_if(*list, [&](const CComPtr<IZavSuchvorlageEntry>& listed) {
    return listed->TemplateName() == name && listed->TemplateKey() == key;
  });
  CString lower = name;
  lower.MakeLower();
  auto at = std::ranges::find_if(*list, [&](const CComPtr<IZavSuchvorlageEntry>& listed) {
    CString other = listed->TemplateName();
    other.MakeLower();
    return !(other.str() < lower.str());
  });
  list->insert(at, held);
  if (makeCurrent) *current = held;
}

void TemplateState::ClearSuchvorlagen() {
  m_AgenturSuchvorlagen.clear();
  m_CrossSuchvorlagen.clear();
  m_TerminSuchvorlagen.clear();
  m_AktAgenturSuchvorlage.Release();
  m_AktCrossSuchvorlage.Release();
  m_AktTerminSuchvorlage.Release();
  m_AgenturSuchvorlagenState = m_CrossSuchvorlagenState = m_TerminSuchvorlagenState = 0;
}
