/*
 * Ties a picture list to its owner for as long as the presentation lives, and turns fetched hits
 * and removal maps into changes of its entries.
 */
#include "HitList/Shared/ListDialog/PictureListPresentation.h"

CPictureListPresentation::CPictureListPresentation(IPictureListOwner* owner)
    : m_list(std::make_unique<CPictureListbox>()) {
  m_list->SetOwner(owner);
}

// The owner is detached while the list still exists; m_list destroys it only after this body.
CPictureListPresentation::~CPictureListPresentation() { m_list->SetOwner(nullptr); }

void CPictureListPresentation::SetItem(int row, IZavTreffer* hit) {
  if (hit) m_list->LoadTreffer(row, hit);
}

void CPictureListPresentation::RemoveHits(const CRemovalMap& map) {
  // From the last: a removal renumbers only the hits behind it.
  const std::vector<int>& entries = map.Entries();
  for (int hit = static_cast<int>(entries.size()) - 1; hit >= 0; --hit)
    if (entries[hit] < 0) m_list->RemoveTrefferAt(hit);
}
