/*
 * Ties a stored host pointer to the link of its template host; Pin holds the owner under the
 * link's mutex before giving the host out.
 */
#include "middleware/search/SearchHostRef.h"
#include "middleware/search/SearchSessionHost.h"

SearchHostRef& SearchHostRef::operator=(ISearchSessionHost* host) {
  m_Host = host;
  m_Link = host ? host->Templates().Link() : nullptr;
  return *this;
}

ISearchSessionHost* SearchHostRef::Pin(CComPtr<IUnknown>& hold) const {
  if (!m_Link) return m_Host;
  std::lock_guard lock(m_Link->mutex);
  if (!m_Link->host || !m_Link->host->HoldOwner(hold)) return nullptr;
  return m_Host;
}
