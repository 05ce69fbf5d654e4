#pragma once
// The template of a derived list: a copy of its parent's, searching the
// words as they stand (no stemming, no concept search).
#include "middleware/templates/Suchvorlage.h"

namespace zavnet {

inline CComPtr<IZavSuchvorlage> DerivedTemplate(IZavSuchvorlage* parent, bool plainWords = true) {
  auto* core = dynamic_cast<CSuchvorlageCore*>(parent);
  CComPtr<IZavSuchvorlage> copy;
  if (!core || FAILED(core->CloneSuchvorlage(&copy)) || !copy) return nullptr;
  if (plainWords) {
    copy->put_m_Stemming(0);
    copy->put_m_KonzeptSuche(0);
  }
  return copy;
}

// Cluster, or the parent's own kind for similarity lists.
inline SuchType DerivedSuchtyp(SuchType parent) {
  return parent == SuchType::Similar || parent == SuchType::SimilarImage ? parent : SuchType::Cluster;
}

} // namespace zavnet
