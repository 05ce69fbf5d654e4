#include "middleware/monitoring/NevoAutomaticFilter.h"

#include "middleware/connection/ComValues.h"
#include "middleware/monitoring/NevoCalls.h"

using zavnet::Out;
using zavnet::View;

namespace {

CString Field(const char16_t* text) { return text ? CString(text) : CString(); }

} // namespace

// --- one rule -------------------------------------------------------------------------------

void CNevoAutomaticFilter::InitFromWire(const zav::wire::_CNevoFilterList* record, CNevoConnection* connection,
                                        bool stored) {
  m_Connection = connection;
  m_ConnectionRef = connection ? static_cast<IZavNevoConnection*>(connection) : nullptr;
  if (record) {
    m_DestAblageName = Field(record->DestAblageName);
    m_Name = Field(record->Name);
    m_Suchbegriff = Field(record->Suchbegriff);
    m_ExcludeFromInbox = record->ExcludeFromInbox != 0;
    m_Active = record->Active != 0;
    m_ServerName = m_Name;
  }
  m_Modified = false;
  m_Stored = stored;
}

HRESULT CNevoAutomaticFilter::get_m_DestAblageName(BSTR* pVal) { return Out(pVal, m_DestAblageName); }
HRESULT CNevoAutomaticFilter::get_m_Name(BSTR* pVal) { return Out(pVal, m_Name); }
HRESULT CNevoAutomaticFilter::get_m_Suchbegriff(BSTR* pVal) { return Out(pVal, m_Suchbegriff); }
HRESULT CNevoAutomaticFilter::get_m_ExcludeFromInbox(LONG* pVal) { return Out(pVal, m_ExcludeFromInbox ? 1 : 0); }
HRESULT CNevoAutomaticFilter::get_m_Active(LONG* pVal) { return Out(pVal, m_Active ? 1 : 0); }

namespace {

// The puts of a text: null refused; an empty text ignored unless allowed; a
// change stored and marked.
HRESULT PutText(BSTR value, CString& field, bool& modified, bool emptyAllowed) {
  if (!value) return E_POINTER;
  const CString text = View(value);
  if ((text.IsEmpty() && !emptyAllowed) || text == field) return S_OK;
  field = text;
  modified = true;
  return S_OK;
}

HRESULT PutFlag(LONG value, bool& field, bool& modified) {
  if ((value != 0) == field) return S_OK;
  field = value != 0;
  modified = true;
  return S_OK;
}

} // namespace

HRESULT CNevoAutomaticFilter::put_m_DestAblageName(BSTR newVal) {
  return PutText(newVal, m_DestAblageName, m_Modified, false);
}
HRESULT CNevoAutomaticFilter::put_m_Name(BSTR newVal) { return PutText(newVal, m_Name, m_Modified, false); }
HRESULT CNevoAutomaticFilter::put_m_Suchbegriff(BSTR newVal) {
  return PutText(newVal, m_Suchbegriff, m_Modified, true);
}
HRESULT CNevoAutomaticFilter::put_m_ExcludeFromInbox(LONG newVal) {
  return PutFlag(newVal, m_ExcludeFromInbox, m_Modified);
}
HRESULT CNevoAutomaticFilter::put_m_Active(LONG newVal) { return PutFlag(newVal, m_Active, m_Modified); }

HRESULT CNevoAutomaticFilter::Save() {
  if (!m_Connection || !m_Modified) return S_OK;
  CNevoConnection& connection = *m_Connection;
  bool stored = false;
  try {
    stored = NevoCall(connection, 454, [&](const auto& target, auto* client, auto** status) {
      return zav::trace::Traced_r_SetNevoFilter(target, client, connection.m_SessionId, m_DestAblageName.c_str(),
                                                m_Name.c_str(), m_Suchbegriff.c_str(),
                                                static_cast<BYTE>(m_ExcludeFromInbox ? 1 : 0),
                                                static_cast<BYTE>(m_Active ? 1 : 0), status);
    });
  } catch (const rpc_exception&) {
    // Stopped, or the session is gone: the rule stays modified.
  }
  if (!stored) return S_FALSE;
  m_ServerName = m_Name;
  m_Modified = false;
  return S_OK;
}

bool CNevoAutomaticFilter::DeleteNamed(const CString& name) {
  CNevoConnection& connection = *m_Connection;
  return NevoCall(connection, 458, [&](const auto& target, auto* client, auto** status) {
    return zav::trace::Traced_r_DeleteNevoFilter(target, client, connection.m_SessionId, name.c_str(), status);
  });
}

int CNevoAutomaticFilter::DeleteOldNameOnServer() {
  if (!m_Stored || !m_Connection || m_ServerName == m_Name) return 0;
  const CString old = m_ServerName;
  // Whatever the server answers, the rule is stored under its name from now on.
  m_ServerName = m_Name;
  return DeleteNamed(old) ? 0 : 1;
}

int CNevoAutomaticFilter::DeleteOnServer() {
  if (!m_Stored || !m_Connection) return 0;
  return DeleteNamed(m_Name) ? 0 : 1;
}

// --- the list ---------------------------------------------------------------------------------

CComPtr<CComObject<CNevoAutomaticFilter>> CNevoAutomaticFilterList::NewFilter() {
  CComPtr<CComObject<CNevoAutomaticFilter>> filter;
  if (FAILED(zav::com::MakeObject(filter))) {
    if (m_Connection) m_Connection->ReportString(457, StopOp);
    return nullptr;
  }
  return filter;
}

void CNevoAutomaticFilterList::Load(CNevoConnection* connection) {
  m_Connection = connection;
  m_ConnectionRef = connection ? static_cast<IZavNevoConnection*>(connection) : nullptr;
  if (!connection) return;
  std::vector<CComPtr<CComObject<CNevoAutomaticFilter>>> loaded;
  try {
    // The rules are made while the reply is the client's.
    const bool ok = NevoCall(*connection, 456, [&](const auto& target, auto* client, auto** status) {
      zav::wire::_CNevoFilterList* list = nullptr;
      const int rc = zav::trace::Traced_r_GetNevoFilter(target, client, connection->m_SessionId, &list, status);
      for (const auto* record = list; rc == 0 && record; record = record->pNext) {
        CComPtr<CComObject<CNevoAutomaticFilter>> filter;
        if (FAILED(zav::com::MakeObject(filter))) {
          loaded.emplace_back(); // reported once the client is free
          continue;
        }
        filter->InitFromWire(record, connection, true);
        loaded.push_back(std::move(filter));
      }
      return rc;
    });
    if (!ok) return;
  } catch (const rpc_exception&) {
    return; // reported: the list keeps what it had
  }
  m_Filters.clear();
  for (auto& filter : loaded) {
    if (filter) m_Filters.push_back(std::move(filter));
    else connection->ReportString(457, StopOp);
  }
}

ULONG CNevoAutomaticFilterList::CountFiltersInto(const CString& storageName) const {
  ULONG count = 0;
  for (const auto& filter : m_Filters)
    if (filter->DestAblageName() == storageName) ++count;
  return count;
}

HRESULT CNevoAutomaticFilterList::get_m_NrOfNevoAutomaticFilter(LONG* count) {
  return Out(count, static_cast<LONG>(m_Filters.size()));
}

HRESULT CNevoAutomaticFilterList::get_m_NevoAutomaticFilter(LONG index, IZavNevoAutomaticFilter** filter) {
  if (!filter) return E_POINTER;
  *filter = nullptr;
  if (index >= 0 && static_cast<std::size_t>(index) < m_Filters.size()) {
    *filter = m_Filters[static_cast<std::size_t>(index)].get();
    (*filter)->AddRef();
  }
  return S_OK;
}

HRESULT CNevoAutomaticFilterList::CreateAutomaticFilter(LONG* index, IZavNevoAutomaticFilter** filter) {
  if (!index || !filter) return E_POINTER;
  *filter = nullptr;
  return zav::com::Guard([&]() -> HRESULT {
    CComPtr<CComObject<CNevoAutomaticFilter>> made;
    try {
      made = NewFilter();
    } catch (const rpc_exception&) {
    }
    if (!made) return E_OUTOFMEMORY;
    made->InitFromWire(nullptr, m_Connection, false);
    m_Filters.push_back(made);
    *index = static_cast<LONG>(m_Filters.size()) - 1;
    *filter = made.get();
    (*filter)->AddRef();
    return S_OK;
  });
}

HRESULT CNevoAutomaticFilterList::DeleteAutomaticFilter(BSTR name, LONG* index) {
  if (!index) return E_POINTER;
  const CString wanted = View(name);
  if (wanted.IsEmpty()) return S_OK;
  *index = -1;
  LONG position = 0;
  for (auto it = m_Filters.begin(); it != m_Filters.end();) {
    if ((*it)->Name() == wanted) {
      *index = position; // the removed rule's place at that moment
      m_Removed.push_back(std::move(*it));
      it = m_Filters.erase(it);
    } else {
      ++it;
      ++position;
    }
  }
  return S_OK;
}

HRESULT CNevoAutomaticFilterList::Save() {
  return zav::com::Guard([&]() -> HRESULT {
    int failed = 0;
    try {
      for (const auto& filter : m_Filters) failed |= filter->DeleteOldNameOnServer();
      for (const auto& filter : m_Filters) failed |= filter->Save() == S_OK ? 0 : 1;
      for (const auto& filter : m_Removed) failed |= filter->DeleteOnServer();
      m_Removed.clear();
    } catch (const rpc_exception&) {
      // Stopped, or the session is gone: the removed rules wait for the next
      // save, so that no deletion is lost.
      failed = 1;
    }
    if (m_Connection) m_Connection->UpdateFilterCounts(this);
    return failed ? S_FALSE : S_OK;
  });
}
