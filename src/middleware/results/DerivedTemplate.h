#pragma once
// The template of a derived list: a copy of its parent's, searching the
// words as they stand (no stemming, no concept search).
#include "middleware/templates/SuchvorlageKinds.h"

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

// A bare template of the kind a list of the product searches with.
inline CComPtr<IZavSuchvorlage> NewTemplateOfKind(ProdType product) {
  const auto make = [](auto object) -> CComPtr<IZavSuchvorlage> {
    if (FAILED(zav::com::MakeObject(object)) || !object) return nullptr;
    return object->Self();
  };
  switch (product) {
    case Agenturen: return make(CComPtr<CComObject<CSuchvorlageAgentur>>());
    case Termine: return make(CComPtr<CComObject<CSuchvorlageTermin>>());
    case Ablage: return make(CComPtr<CComObject<CSuchvorlageAblage>>());
    default: return make(CComPtr<CComObject<CSuchvorlageCross>>());
  }
}

// The template of a cluster, entity or selection list of a list of the
// product: the parent's copied when it has one, else a bare one of the
// list's kind (a parent without a template still gets its child lists);
// null only when none can be made.
inline CComPtr<IZavSuchvorlage> DerivedTemplate(IZavSuchvorlage* parent, ProdType product) {
  if (parent) return DerivedTemplate(parent);
  CComPtr<IZavSuchvorlage> made = NewTemplateOfKind(product);
  if (made) {
    made->put_m_Stemming(0);
    made->put_m_KonzeptSuche(0);
  }
  return made;
}

// Cluster, or the parent's own kind for similarity lists.
inline SuchType DerivedSuchtyp(SuchType parent) {
  return parent == SuchType::Similar || parent == SuchType::SimilarImage ? parent : SuchType::Cluster;
}

} // namespace zavnet
