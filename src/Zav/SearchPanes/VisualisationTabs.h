#pragma once
// Which view tabs the visualisation dialog has: one per view kind in a fixed
// order, less the kinds its host leaves out (the gap closes, so tab indices,
// captions and views stay in step), and the family a kind belongs to, which
// decides most of what a command means on its tab.
#include "uikit/WinDefs.h"

#include <array>
#include <map>
#include <vector>

namespace zvistab {

constexpr int kLandscape = 1;
constexpr int kList = 2;
constexpr int kTime = 3;
constexpr int kHills = 4;
constexpr int kWeb = 5;
constexpr int kMap = 7;
// The order in which the tabs are made.
constexpr std::array<int, 6> kKindOrder = {kTime, kLandscape, kList, kWeb, kHills, kMap};

enum class Family { None, Time, Cluster };
// Kind 3 is the time family; every other kind from 1 to 7 a cluster view.
Family FamilyOf(int kind);
// The string id of a kind's caption (the map's is translated like the others); 0 for an unknown kind.
UINT CaptionIdOf(int kind);

struct TabLayout {
  std::vector<int> kinds; // by tab index
  std::map<int, int> tabToKind;
  std::map<int, int> kindToTab;
  int KindOf(int tab) const;
  int TabOf(int kind) const; // -1 when the kind has no tab
};
// All six tabs, then each excluded kind's tab taken out in the order given:
// the tabs after it move down by one.
TabLayout LayoutTabs(const std::vector<int>& excluded);

} // namespace zvistab
