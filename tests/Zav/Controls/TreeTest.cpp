// The trees: tri-state propagation, clicks on mixed and fixed items, the
// disabling of uncheckable branches, expanded paths and expand buttons.
#include "Controls/common/ControlMessages.h"
#include "Controls/trees/TreeCtrls.h"
#include "ControlsFixture.h"

#include <gtest/gtest.h>

namespace {

using controlstest::Host;

// The fixture puts a tri-state tree into a recording host: one branch with three leaves and a
// second, empty top-level item. The tests set checks directly or click and type into the tree,
// then read the state image, the check value and the messages the host recorded. Programmatic
// checks need Complete() afterwards to bring the parents up to date. Here state image 1 is
// unchecked, 5 checked, 9 mixed, 4 disabled and 8 fixed.
class Tristate : public ::testing::Test {
 protected:
  void SetUp() override {
    tree = new CTristateTreeCtrl(&host); // owned by the host
    tree->setGeometry(0, 0, 250, 250);
    tree->show();
    root = Add(QStringLiteral("Wirtschaft"), nullptr);
    for (int i = 0; i < 3; ++i) leaves.push_back(Add(QStringLiteral("Leaf %1").arg(i), root));
    other = Add(QStringLiteral("Sport"), nullptr);
    tree->expandAll();
    // Layout has to be done before StateIcon() can ask for item rectangles.
    zuitest::pump();
  }
  HTREEITEM Add(const QString& text, HTREEITEM parent) {
    // The tree gets the raw pointer while the vector keeps ownership; through unique_ptr the
    // address stays valid when the vector grows. Entry 0 belongs to root, 1 to 3 to the leaves, 4
    // to other.
    data.push_back(std::make_unique<CItemData>(text, CItemData::kFlagEnabled));
    return tree->InsertItem(text, parent, data.back().get());
  }
  // What the owner does with a user toggle.
  void Complete(HTREEITEM item) {
    // The item's own check goes down to its subtree first, since the parents are then worked out
    // from what lies below them.
    tree->SetCheckRecursive(item, tree->GetCheck(item));
    int state = 0;
    tree->PropagateToParents(tree->topLevelItem(0), item, state);
  }
  // Works for visible items only; Qt returns an empty rectangle for an item under a collapsed
  // parent.
  QPoint StateIcon(HTREEITEM item) { return tree->visualItemRect(item).topLeft() + QPoint(3, 5); }

  Host host;
  CTristateTreeCtrl* tree = nullptr;
  HTREEITEM root = nullptr, other = nullptr;
  std::vector<HTREEITEM> leaves;
  std::vector<std::unique_ptr<CItemData>> data;
};

TEST_F(Tristate, ChecksPropagateToParentsAndTheRootLevel) {
  tree->SetCheck(leaves[0], 1);
  tree->SetCheck(leaves[1], 1);
  tree->SetCheck(leaves[2], 1);
  Complete(leaves[2]);
  EXPECT_EQ(tree->GetStateImage(root), 5);
  // Two of three leaves stay checked, so root turns from 5 to 9 and its group state is 2.
  tree->SetCheck(leaves[1], 0);
  Complete(leaves[1]);
  EXPECT_EQ(tree->GetStateImage(root), 9);
  EXPECT_EQ(tree->GetGroupState(root), 2);
  QStringList texts;
  tree->CollectCheckedTexts(tree->topLevelItem(0), texts, QString());
  EXPECT_EQ(texts, (QStringList{QStringLiteral("Leaf 0"), QStringLiteral("Leaf 2")}));
  HTREEITEM found = nullptr;
  EXPECT_TRUE(tree->FindItemByText(tree->topLevelItem(0), QStringLiteral("Leaf 2"), found));
  EXPECT_EQ(found, leaves[2]);
}

TEST_F(Tristate, ClicksToggleAndMixedBecomesUnchecked) {
  zuitest::click(tree->viewport(), StateIcon(leaves[0]));
  EXPECT_EQ(tree->GetCheck(leaves[0]), 1);
  auto changed = host.Messages(WM_CHECKSTATE_CHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].lParam, reinterpret_cast<LPARAM>(leaves[0]));
  // The upper part of wParam carries the new check value, the same 1 that GetCheck() returns.
  EXPECT_EQ(changed[0].wParam >> 16, 1u);
  // Sets the mixed image directly, without touching the leaves; the click must then lead to 0, not
  // 1.
  tree->SetStateImage(root, 9);
  zuitest::click(tree->viewport(), StateIcon(root));
  EXPECT_EQ(tree->GetCheck(root), 0);
  // A fixed item ignores clicks, Space and Delete; hovering it clears the hot look.
  zuitest::mouseMove(tree->viewport(), StateIcon(leaves[1]));
  EXPECT_EQ(tree->GetHotItem(), leaves[1]);
  HTREEITEM fixed = tree->InsertFixedItem(QStringLiteral("fest"), other);
  // The second branch had no children when SetUp() expanded the tree, so it must be opened now for
  // the fixed item to have a place on screen.
  tree->expandAll();
  zuitest::pump();
  zuitest::mouseMove(tree->viewport(), StateIcon(fixed));
  EXPECT_EQ(tree->GetHotItem(), nullptr);
  EXPECT_EQ(tree->GetStateImage(leaves[1]), 1);
  // Counted after the hovering, so any message from here on can only stem from selecting, clicking
  // or pressing keys on the fixed item.
  const std::size_t before = host.records.size();
  zuitest::click(tree->viewport(), StateIcon(fixed));
  tree->setCurrentItem(fixed);
  zuitest::pressKey(tree, Qt::Key_Space);
  zuitest::pressKey(tree, Qt::Key_Delete);
  EXPECT_EQ(tree->GetStateImage(fixed), 8);
  EXPECT_EQ(host.records.size(), before);
}

TEST_F(Tristate, ItemIconsComeFromTheTreesImages) {
  tree->SetItemImage(root, 0);
  tree->SetItemImage(leaves[0], 2);
  EXPECT_FALSE(root->icon(0).isNull());
  EXPECT_NE(root->icon(0).pixmap(16, 16).toImage(), leaves[0]->icon(0).pixmap(16, 16).toImage());
}

TEST_F(Tristate, UncheckableBranchesAreDisabled) {
  // Root's data comes first, so leaf n is at index n + 1.
  data[1]->SetEnabled(false); // leaf 0
  data[3]->SetEnabled(false); // leaf 2
  tree->DisableUncheckable(tree->topLevelItem(0));
  EXPECT_EQ(tree->GetStateImage(leaves[0]), 4);
  EXPECT_NE(tree->GetStateImage(root), 4); // leaf 1 can still be checked
  data[2]->SetEnabled(false);
  tree->DisableUncheckable(tree->topLevelItem(0));
  EXPECT_EQ(tree->GetStateImage(root), 4);
  // The call also writes to the item data: root was enabled until its last enabled leaf was gone.
  EXPECT_FALSE(data[0]->IsEnabled());
}

TEST(Trees, ExpandedPathsAndExpandButtons) {
  CSelectionColorTreeCtrl tree;
  HTREEITEM r = tree.InsertItem(QStringLiteral("R"));
  HTREEITEM a = tree.InsertItem(QStringLiteral("A"), r);
  tree.InsertItem(QStringLiteral("x"), a);
  r->setExpanded(true);
  a->setExpanded(true);
  QStringList paths;
  tree.GetExpandedPaths(paths);
  // A parent's path precedes its child's, and "x" is missing because it was not expanded.
  EXPECT_EQ(paths, (QStringList{QStringLiteral("\\R"), QStringLiteral("\\R\\A")}));
  tree.collapseAll();
  // An unknown path is skipped without ending the restore, a trailing backslash does no harm, and
  // "\R\A" alone opens R as well as A.
  tree.RestoreExpandedPaths(QStringList{QStringLiteral("\\Gone\\A"), QStringLiteral("\\R\\A\\")});
  EXPECT_TRUE(r->isExpanded());
  EXPECT_TRUE(a->isExpanded());
  tree.collapseAll();
  tree.RestoreExpandedPaths(QStringList{QStringLiteral("\\Gone\\A")});
  EXPECT_FALSE(r->isExpanded());

  CExpandButtonTreeCtrl buttons;
  HTREEITEM total = buttons.InsertItem(QStringLiteral("Alle"));
  buttons.SetMetaDescription(total, QString());
  EXPECT_EQ(buttons.KeyText(total), QStringLiteral("gesamt"));
  buttons.InsertItem(QStringLiteral("c"), total);
  buttons.SetStateImage(total, 5);
  // Reporting the checked state 5 opens the item; collapsing it afterwards resets the image to 1.
  buttons.Notify(total, WM_CHECKSTATE_CHANGED);
  EXPECT_TRUE(total->isExpanded());
  buttons.Expand(total, TVE_COLLAPSE);
  EXPECT_EQ(buttons.GetStateImage(total), 1);
}

TEST(Trees, ColourTreeAsksItsParent) {
  struct Parent : controlstest::Host {
    LRESULT onAppMessage(zui::AppMessage& m) override {
      // The answer goes back through the pointer in lParam, so it must be written before the tree
      // reads it on return.
      if (m.message == WM_GET_ITEM_TEXTCOLOR) *reinterpret_cast<COLORREF*>(m.lParam) = RGB(200, 0, 0);
      return Host::onAppMessage(m);
    }
  } parent;
  // Declared after its parent so that it is destroyed first and leaves the parent's child list; in
  // the reverse order the parent would delete a stack object.
  CItemColorTreeCtrl tree(&parent);
  HTREEITEM item = tree.InsertItem(QStringLiteral("rot"));
  EXPECT_EQ(tree.ItemTextColor(item), RGB(200, 0, 0));
}

} // namespace
