// F1 in a search pane opens the help of the pane's context: its own help
// base within the context range, per kind of search tab.
#include "Panes/ZavDialogBase.h"
#include "SearchCenter/Expert/DlgExpertSearch.h"
#include "SearchPanes/DlgExternSearch.h"
#include "SearchPanes/DlgExtraFeatures.h"
#include "SearchPanes/DlgFieldGroups.h"
#include "SearchPanes/DlgFieldGroupsArt.h"
#include "SearchPanes/DlgFieldGroupsSearchCenter.h"

#include <gtest/gtest.h>

namespace {

TEST(SearchPaneHelp, EachPaneHasTheContextOfItsHelpBaseAndTabKind) {
  CDlgExpertSearch expert;
  CDlgFieldGroupsSearchCenter fieldTerm;
  CDlgFieldGroupsArt fieldArea;
  CDlgFieldGroups fieldRows;
  CDlgExtraFeatures extra;
  CDlgExternSearch external;
  struct Case {
    const char* pane;
    const CZavDialogBase& dialog;
    int context;
  } cases[] = {
      {"field-group term", fieldTerm, 0x20000 + 0x2400 + 3 * 16},
      {"field-group area", fieldArea, 0x20000 + 0x2500 + 3 * 16},
      {"field-group rows", fieldRows, 0x20000 + 0x2600 + 3 * 16},
      {"extra features before a search", extra, 0x20000 + 0xD00 + 7 * 16},
      {"external search", external, 0x20000}, // it has no help base of its own
  };
  for (const Case& c : cases) EXPECT_EQ(c.dialog.GetHelpId(), c.context) << c.pane;
  // The expert pane and the extra features take the kind of the tab they serve.
  expert.SetRecherche(nullptr, 1);
  EXPECT_EQ(expert.GetHelpId(), 0x20000 + 1280 + 16);
  extra.SetDisplayMode(2);
  EXPECT_EQ(extra.GetHelpId(), 0x20000 + 0xD00 + 2 * 16);
}

} // namespace
