#include "middleware/search/SearchHostRef.h"
#include "middleware/search/SearchSessionHost.h"

SearchHostRef& SearchHostRef::operator=(ISearchSessionHost* host) {
  m_Host = host;
  m_Link = host ? host->Templates().Link() : nullptr;
  return *this;
}
