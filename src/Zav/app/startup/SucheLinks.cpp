/*
 * Gets related searches through IZavSuche: each function queries the given object for it, makes
 * one call and wraps the result, or returns an empty reference on failure.
 */
#include "app/startup/SucheLinks.h"

#include "middleware/interfaces/IZavSuche.h"

namespace zavapp {

SearchRef SelectRangeOf(IUnknown* search, int first, int last) {
  CComQIPtr<IZavSuche> suche(search);
  CComPtr<IZavSuche> range;
  // The null test comes first so that an empty pointer is never called through.
  if (!suche || FAILED(suche->SelectRange(first, last, &range))) return {};
  return SearchRef(range.get());
}

SearchRef ParentClusterOf(IUnknown* search) {
  CComQIPtr<IZavSuche> suche(search);
  CComPtr<IZavSuche> parent;
  if (!suche || FAILED(suche->get_m_ParentCluster(&parent))) return {};
  return SearchRef(parent.get());
}

SearchRef ParentTimeDistributionOf(IUnknown* search) {
  CComQIPtr<IZavSuche> suche(search);
  CComPtr<IZavSuche> parent;
  if (!suche || FAILED(suche->get_m_ParentTimeDistribution(&parent))) return {};
  return SearchRef(parent.get());
}

} // namespace zavapp
