/*
 * Translates between view kinds, their tabs and captions. LayoutTabs first gives each kind in
 * kKindOrder a tab, then takes out the excluded ones. After each removal kinds, tabToKind and
 * kindToTab agree again, with tabs numbered from 0 without gaps.
 */
#include "SearchPanes/VisualisationTabs.h"

namespace zvistab {

Family FamilyOf(int kind) {
  if (kind == kTime) return Family::Time;
  // The time kind is handled before the range test, so it cannot count as a cluster kind.
  return kind >= 1 && kind <= 7 ? Family::Cluster : Family::None;
}

UINT CaptionIdOf(int kind) {
  switch (kind) {
    case kTime: return 455;
    case kLandscape: return 456;
    case kList: return 457;
    case kWeb: return 458;
    case kHills: return 459;
    case kMap: return 24665;
    default: return 0;
  }
}

int TabLayout::KindOf(int tab) const {
  const auto it = tabToKind.find(tab);
  return it == tabToKind.end() ? -1 : it->second;
}

int TabLayout::TabOf(int kind) const {
  const auto it = kindToTab.find(kind);
  return it == kindToTab.end() ? -1 : it->second;
}

TabLayout LayoutTabs(const std::vector<int>& excluded) {
  TabLayout layout;
  for (int kind : kKindOrder) {
    const int tab = static_cast<int>(layout.kinds.size());
    layout.kinds.push_back(kind);
    layout.tabToKind[tab] = kind;
    layout.kindToTab[kind] = tab;
  }
  for (int kind : excluded) {
    const auto gone = layout.kindToTab.find(kind);
    if (gone == layout.kindToTab.end()) continue; // not a kind of ours, or already out
    // The tab is copied first, because erasing the entry invalidates gone.
    const int tab = gone->second;
    layout.kindToTab.erase(gone);
    for (auto& [other, index] : layout.kindToTab)
      if (index > tab) --index;
    const int last = static_cast<int>(layout.kinds.size()) - 1;
    // Taking out tab 1 of 0 to 4 moves the kinds of tabs 2, 3 and 4 to 1, 2 and 3; key 4 is then
    // left over and erased.
    for (int i = tab; i < last; ++i) layout.tabToKind[i] = layout.tabToKind[i + 1];
    layout.tabToKind.erase(last);
    layout.kinds.erase(layout.kinds.begin() + tab);
  }
  return layout;
}

} // namespace zvistab
