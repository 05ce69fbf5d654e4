#pragma once
// The connection's state of search templates: the template rights of the
// login reply and the template lists of the three products with their
// current templates. Its code: Templates.cpp.
#include "middleware/session/SessionObjects.h"
#include "platform/CString.h"
#include "platform/com/Com.h"

#include <vector>

struct TemplateState {
  // What a session's end resets (ResetSession): the lists and current templates.
  void Reset() { ClearSuchvorlagen(); }

  // Into the list of its product ("C" cross, "T" event calendar, any other
  // agency), replacing one of the same name and key, sorted by name.
  void AddSuchvorlage(IZavSuchvorlageEntry* entry, bool makeCurrent);
  void ClearSuchvorlagen();

  CString m_FlagAllgSuchvorlagen;
  CString m_FlagGruppenSuchvorlagen;
  CComPtr<IZavSuchvorlageEntry> m_AktAgenturSuchvorlage, m_AktCrossSuchvorlage, m_AktTerminSuchvorlage;
  std::vector<CComPtr<IZavSuchvorlageEntry>> m_AgenturSuchvorlagen, m_CrossSuchvorlagen, m_TerminSuchvorlagen;
  LONG m_AgenturSuchvorlagenState = 0, m_CrossSuchvorlagenState = 0, m_TerminSuchvorlagenState = 0;
};
