/*
 * Builds small trees of splitter and pane nodes, by hand or through the Layout fixture, and checks
 * lookup, window creation, storing and pane replacement. A node only describes its place; its
 * window appears when Create asks the factory for the node's frame id, and goes back to that
 * factory when the tree is destroyed. Hand-built nodes keep the factory's address, so the factory
 * is declared before them and, as locals die in reverse order, outlives them.
 */
#include "FrameFixture.h"

#include "support/UiTest.h"

#include <gtest/gtest.h>

namespace fmtest {
namespace {

TEST(LayoutTree, FindsNodesInPreOrderAndWindows) {
  Layout layout(600, 400);
  EXPECT_EQ(layout.root->FindById(3), layout.inner);
  EXPECT_EQ(layout.root->FindByFrameId(145)->GetNodeId(), 5);
  EXPECT_EQ(layout.root->FindByFrameId(4711), nullptr);
  EXPECT_TRUE(layout.root->ContainsWnd(layout.pane(145)));
  EXPECT_FALSE(layout.inner->ContainsWnd(layout.pane(143)));
  // Two nodes sharing an id: the first in pre-order wins.
  Factory factory;
  CFMFrameInfoSplitter twice(1, "A", &factory, 177, 0, 3, new CFMFrameInfoDialog(7, "B", &factory, 143),
                             new CFMFrameInfoDialog(7, "C", &factory, 144));
  EXPECT_EQ(twice.FindById(7)->GetName(), QStringLiteral("B"));
}

TEST(LayoutTree, SettersOfTheSplitterNodeKeepTheirRules) {
  Factory factory;
  HostView host; // outlives the tree, as a view outlives its layouts
  host.resize(300, 200);
  CFMFrameInfoSplitter node(1, "S", &factory, 177, 1, -5, new CFMFrameInfoDialog(2, "A", &factory, 143),
                            new CFMFrameInfoDialog(3, "B", &factory, 144));
  node.SetSplitPos(40);
  // Of the negative positions only -1 is taken over as a setting; -5 is ignored, so the 40 set
  // before it must survive.
  node.SetSplitPos(-5);
  EXPECT_EQ(node.GetSplitPosSetting(), 40);
  node.SetSplitPos(-1);
  EXPECT_EQ(node.GetSplitPosSetting(), -1);
  node.SetSplitPos(0);
  EXPECT_EQ(node.GetSplitPosSetting(), 0);
  ASSERT_NE(node.Create(&node, &host), nullptr);
  EXPECT_EQ(node.GetSplitter()->GetBarWidth(), 3); // a negative width becomes 3
}

TEST(LayoutTree, CreationFailsCleanlyAndGivesObjectsBack) {
  Factory factory;
  HostView host;
  CFMFrameInfoDialog unknown(1, "X", &factory, 4000); // the factory knows no such id
  EXPECT_EQ(unknown.Create(&unknown, &host), nullptr);
  CFMFrameInfoDialog wrong(1, "Y", &factory, 999); // not a pane
  EXPECT_EQ(wrong.Create(&wrong, &host), nullptr);
  // The factory did make an object for 999, so the failed Create has to hand it back, or it would
  // leak.
  EXPECT_EQ(factory.destroyed[999], 1);
  CFMFrameInfoDialog orphan(1, "Z", &factory, 143);
  EXPECT_EQ(orphan.Create(&orphan, nullptr), nullptr);
  CFMFrameInfoDialog noFactory(1, "N", nullptr, 143);
  EXPECT_EQ(noFactory.Create(&noFactory, &host), nullptr);
}

TEST(LayoutTree, DestroyingTheTreeGivesEveryWindowBackToTheFactory) {
  auto layout = std::make_unique<Layout>(600, 400);
  Factory* factory = &layout->factory;
  // Only the tree goes; the factory is a member of the still living Layout, so its counters can be
  // read afterwards.
  layout->root.reset();
  for (int id : {143, 144, 145, 177, 181}) EXPECT_EQ(factory->destroyed[id], 1) << id;
}

TEST(LayoutTree, AnExistingPaneKeepsItsWindow) {
  Layout first(600, 400);
  TestPane* pane = first.pane(144);
  // Passing false leaves the windows uncreated, so the pane to reuse can be registered before
  // Create asks the factory for 144.
  Layout second(600, 400, false);
  second.factory.reuse[144] = pane;
  ASSERT_TRUE(second.Create());
  EXPECT_EQ(second.pane(144), pane);
  EXPECT_EQ(pane->parentWidget(), second.stacked());
  second.root.reset(); // its factory keeps the shared pane
  EXPECT_EQ(second.factory.destroyed[144], 1);
  // A Qt parent deletes its children, and second is destroyed before first; detaching the pane
  // rules out a second deletion.
  pane->setParent(nullptr); // the first layout still owns it and deletes it
}

TEST(LayoutTree, StoresOneFlagWordPerNodeAndRestoresTheLayout) {
  Layout layout(600, 400);
  CArchive bare;
  ASSERT_TRUE(layout.root->Store(bare, false, false));
  // Without the optional parts a node writes one 32-bit word: two splitters and three panes give 5
  // x 4 = 20 zero bytes.
  EXPECT_EQ(bare.buffer(), std::vector<std::uint8_t>(5 * 4, 0));

  CArchive full;
  layout.outer()->SetSplitPos(260);
  ASSERT_TRUE(layout.root->Store(full, true, true));
  Layout other(600, 400);
  CArchive in(full.buffer());
  ASSERT_TRUE(other.root->Load(in));
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(other.outer()->GetSplitPos(), 260);
  // Thirty bytes stop in the middle of the data, and Load must report that by throwing.
  CArchive truncated(std::vector<std::uint8_t>(full.buffer().begin(), full.buffer().begin() + 30));
  EXPECT_THROW(other.root->Load(truncated), CArchiveException);
}

TEST(LayoutTree, RecreateAndExchangePanes) {
  Layout layout(600, 400);
  CFMFrameInfoDialog* node = dynamic_cast<CFMFrameInfoDialog*>(layout.root->FindByFrameId(144));
  TestPane* before = layout.pane(144);
  const QRect placement = before->geometry();
  // Recreate puts a new pane in the same place, with the same geometry and child index, and
  // returns the old one hidden and disabled. The old pane is not deleted, which is what lets it be
  // put back below.
  CFMDialogBase* old = node->Recreate();
  EXPECT_EQ(old, before);
  ASSERT_NE(layout.pane(144), before);
  EXPECT_EQ(layout.pane(144)->geometry(), placement);
  EXPECT_EQ(layout.stacked()->GetChild(0), layout.pane(144));
  EXPECT_TRUE(before->isHidden());
  EXPECT_FALSE(before->isEnabled());

  // Back again: allowed for a pane of the same factory.
  CFMDialogBase* fresh = node->Exchange(before);
  EXPECT_EQ(layout.pane(144), before);
  EXPECT_EQ(layout.stacked()->GetChild(0), before);
  EXPECT_TRUE(before->isEnabled()); // taken out disabled, back in the place's state
  EXPECT_FALSE(before->isHidden());
  // Exchange hands the replaced pane to the caller, so it has to be deleted here.
  delete fresh;
  CDlgText foreign;
  EXPECT_EQ(node->Exchange(&foreign), nullptr); // made by no factory
}

} // namespace
} // namespace fmtest
