// The image-similarity sources in the cross topic tree: the similarity
// search's results belong to cross sessions, whose topic tree then offers
// those sources too.
#include "middleware/valuelists/ValueLists.h"

#include <memory>

namespace {

constexpr const char16_t* kImageGroup = u"Bildähnlichkeitsquellen";
constexpr const char16_t* kBundleGroup = u"Quellenbündelung";

} // namespace

ThemaRef* CValueLists::GetImageSourceThema() {
  const std::lock_guard guard(m_Lock);
  ThemaRef& cross = m_Store.m_CrossThemen;
  const CThema* sources = GetBildaehnlichkeitsQuellen();
  if (!sources) return std::addressof(cross);
  if (!cross) cross = CThema::Make(u"ROOT");
  if (!cross || cross->FindThema(kImageGroup)) return std::addressof(cross); // put in once
  CThema* holder = cross->FindThema(kBundleGroup);
  if (!holder) holder = cross;
  // The fetched group sits in the sources' own bundle group.
  const CThema* group = sources->FindThema(kBundleGroup);
  ThemaRef copy = CThema::Make(kImageGroup);
  if (!copy) return std::addressof(cross);
  copy->CopyFrom(group ? *group : *sources);
  holder->m_Themen.push_back(std::move(copy));
  return std::addressof(cross);
}
