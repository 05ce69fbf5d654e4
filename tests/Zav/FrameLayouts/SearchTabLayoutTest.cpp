/*
 * Checks the frame trees that the search tab builders return: which frame ids exist, how the nodes
 * are nested, and their names, node ids, titles, positions and colours. Tests that need real
 * windows go through TabLayout, which builds a whole tab and shows it in a host; the others call a
 * builder directly and read the tree without showing it. Those direct tests declare the services,
 * then the factory, then the layout, so the layout is destroyed first, while the factory its
 * builder was given still exists. Options that shape a tree are set on the services before the
 * build.
 */
#include "TabLayoutFixture.h"

#include "FrameManager/PaneTitleProperties.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

namespace lytest {
namespace {

// Walks the tree in pre-order: the node itself, then all of its first side, then all of its
// second. Only splitters lead further down, and a null child simply ends that branch.
void Collect(CFMFrameInfo* node, std::vector<CFMFrameInfo*>& out) {
  if (!node) return;
  out.push_back(node);
  if (auto* split = dynamic_cast<CFMFrameInfoSplitter*>(node)) {
    Collect(split->GetFirst(), out);
    Collect(split->GetSecond(), out);
  }
}

// A null root gives an empty vector. The order depends only on the tree's shape, so two trees of
// equal shape can be compared index by index.
std::vector<CFMFrameInfo*> Nodes(CFMFrameInfo* root) {
  std::vector<CFMFrameInfo*> out;
  Collect(root, out);
  return out;
}

// Returns the first node in pre-order whose whole name is equal, trailing spaces included, or null
// when there is none.
CFMFrameInfo* ByName(CFMFrameInfo* root, const QString& name) {
  for (CFMFrameInfo* node : Nodes(root))
    if (node->GetName() == name) return node;
  return nullptr;
}

// Gives null both for an id that is not in the tree and for a node that is no splitter. Callers
// dereference the result at once, so pass only ids that are splitters in the layout at hand.
CFMFrameInfoSplitter* SplitterNode(CFMFrameInfo* root, int frameId) {
  return dynamic_cast<CFMFrameInfoSplitter*>(root->FindByFrameId(frameId));
}

TEST(SearchTabLayout, EveryTypeBuildsAndShowsItsScreen) {
  const std::pair<int, const char*> roots[] = {
      {0, "DlgIdNewsSplRoot"}, {1, "DlgIdArchivSplRoot"}, {2, "DlgIdTerminSplRoot"}, {3, "DlgIdFieldGroupsSplRoot"},
      {4, "DlgIdAlarmSplRoot"}, {5, "DlgIdAblageSplRoot"}, {6, "DlgIdZavNevoSplRoot"}};
  for (auto [type, rootName] : roots) {
    // The default arguments also show the tab, which the window check below needs. Each pass gets
    // its own tab, so nothing carries over from the type before.
    TabLayout tab(type);
    // Must be an ASSERT, since the lines below dereference the layout.
    ASSERT_TRUE(tab.layout) << type;
    EXPECT_EQ(tab.layout->GetName(), QString::fromLatin1(rootName));
    EXPECT_EQ(tab.layout->GetFrameId(), 171);
    // Every node got its window, and the header sits on top.
    for (CFMFrameInfo* node : Nodes(tab.layout.get())) EXPECT_TRUE(node->GetWindow()) << node->GetName().toStdString();
    EXPECT_EQ(dynamic_cast<CFMFrameInfoSplitter*>(tab.layout.get())->GetFirst()->GetFrameId(), 138);
  }
  // Type 7 lies just past the last valid type and yields no layout. It is built with show off
  // because Show would otherwise hand a null root to the host.
  TabLayout none(7, 1000, 700, false);
  EXPECT_FALSE(none.layout);
}

// A hit list that takes a search sets some splitters to the kind's stored
// search-center placement. None of them may hold the list: in the alarm,
// folder and inbox tabs the search center's splitters do, and setting them
// there closed the list and left the tab showing nothing but its header.
TEST(SearchTabLayout, TheSearchCenterPlacementNeverClosesTheList) {
  for (int type = 0; type <= 6; ++type) {
    TabLayout tab(type);
    // Without this check a tab that lacks the list altogether would pass, as the search for 143
    // below would then find nothing under any splitter.
    ASSERT_TRUE(tab.pane<QWidget>(143)) << type;
    for (int frameId : SearchCenterPlacementSplitters(type)) {
      // Placement ids that this tab does not have are skipped. The inner lookup starts at the
      // splitter itself, so a hit means that the list lies somewhere below it, at whatever depth.
      if (CFMFrameInfo* node = tab.layout->FindByFrameId(frameId)) {
        EXPECT_FALSE(node->FindByFrameId(143)) << type << " " << frameId;
      }
    }
  }
  // The alarm tab shows its list as built, inside both of the search center's splitters.
  TabLayout alarms(4);
  // Needs no null check: the loop above has already asserted a list pane for type 4.
  auto* list = alarms.pane<QWidget>(143);
  // isVisibleTo asks whether anything between the list and the host is hidden, so the answer does
  // not depend on the host being on screen. The height is checked as well because a pane can be
  // squeezed to nothing without being hidden.
  EXPECT_TRUE(list->isVisibleTo(alarms.host.get()) && list->height() > 0);
  for (int frameId : {183, 124}) EXPECT_TRUE(alarms.layout->FindByFrameId(frameId)->FindByFrameId(143)) << frameId;
}

TEST(SearchTabLayout, MetasearchExistsOnlyWithTheExternalSearchPermission) {
  for (bool allowed : {false, true}) {
    stubs::ScopedServices services;
    // Has to be set before the build, because the permission decides which nodes the tree gets.
    services.app.externSearch = allowed;
    stubs::StubFactory factory;
    auto layout = BuildResultLayout(ResultVariant::News, &factory, 1000);
    EXPECT_EQ(layout->FindByFrameId(1022) != nullptr, allowed);
    EXPECT_EQ(layout->FindByFrameId(775) != nullptr, allowed);
    CFMFrameInfoSplitter* statsList = SplitterNode(layout.get(), 189);
    EXPECT_EQ(statsList->GetName(), QStringLiteral("DlgIdNewsSplStatsUndListe"));
    EXPECT_EQ(statsList->GetFirst()->GetFrameId(), 120);
    // With the permission, 775 takes the second side, where the list 143 otherwise sits directly.
    // The first side is 120 either way.
    EXPECT_EQ(statsList->GetSecond()->GetFrameId(), allowed ? 775 : 143);
    // The events layout never has it.
    auto termin = BuildResultLayout(ResultVariant::Termin, &factory, 1000);
    EXPECT_FALSE(termin->FindByFrameId(1022));
  }
}

TEST(SearchTabLayout, ArticleViewTitleHasTheGeocodingButtonOnlyWhenSwitchedOn) {
  for (bool geocoding : {false, true}) {
    stubs::ScopedServices services;
    services.app.geocoding = geocoding;
    stubs::StubFactory factory;
    auto layout = BuildResultLayout(ResultVariant::Archiv, &factory, 1000);
    const CFMPaneTitleProperties* title = layout->FindByFrameId(185)->GetTitleProperties();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->m_text, zui::loadString(550));
    // Stops the test on a wrong count, since the lines below index into the buttons.
    ASSERT_EQ(title->m_buttons.size(), geocoding ? 2u : 1u);
    // This button comes first in both passes. The geocoding button is appended behind it, so index
    // 0 keeps its meaning whether or not the option is on.
    EXPECT_EQ(title->m_buttons[0].frameId, 923);
    EXPECT_EQ(title->m_buttons[0].frameIds, (std::vector<int>{121, 122}));
    if (geocoding) {
      EXPECT_EQ(title->m_buttons[1].frameId, 922);
    }
    // The compact layouts' article view has no buttons.
    auto alarm = BuildCompactLayout(CompactVariant::Alarm, &factory, 1000);
    EXPECT_TRUE(alarm->FindByFrameId(185)->GetTitleProperties()->m_buttons.empty());
  }
}

// The list's title offers the hits per source and the picture properties,
// which share a splitter; the pictures' entry is off until a search with
// picture sources comes.
TEST(SearchTabLayout, TheListTitleOffersTheHitsPerSourceAndThePicturePropertiesOff) {
  stubs::ScopedServices services;
  stubs::StubFactory factory;
  // All three result variants must carry the same two buttons in the same order, although their
  // trees differ elsewhere.
  for (ResultVariant variant : {ResultVariant::News, ResultVariant::Archiv, ResultVariant::Termin}) {
    auto layout = BuildResultLayout(variant, &factory, 1000);
    const CFMPaneTitleProperties* title = layout->FindByFrameId(189)->GetTitleProperties();
    ASSERT_TRUE(title);
    ASSERT_EQ(title->m_buttons.size(), 2u);
    EXPECT_EQ(title->m_buttons[0].frameId, 145);
    EXPECT_TRUE(title->m_buttons[0].enabled);
    EXPECT_EQ(title->m_buttons[1].frameId, 921);
    EXPECT_EQ(title->m_buttons[1].text, zui::loadString(278));
    EXPECT_EQ(title->m_buttons[1].frameIds, (std::vector<int>{120}));
    EXPECT_FALSE(title->m_buttons[1].enabled);
  }
}

TEST(SearchTabLayout, EventsLayoutHasNoPdfViewerAndTitlesItsSearchCenter) {
  stubs::ScopedServices services;
  stubs::StubFactory factory;
  auto termin = BuildResultLayout(ResultVariant::Termin, &factory, 1000);
  EXPECT_FALSE(termin->FindByFrameId(927));
  // The news and archive layouts have a splitter 124, and news keeps this title there. The events
  // tree has no such node, so the title sits on a splitter that is looked up by name instead.
  EXPECT_FALSE(termin->FindByFrameId(124));
  CFMFrameInfo* searchCenter = ByName(termin.get(), QStringLiteral("DlgIdTerminSplSearchCenter"));
  ASSERT_TRUE(searchCenter && searchCenter->GetTitleProperties());
  // The expected text is put together from the same services the builder used, with the type
  // number as the only difference: 2 for events here, 0 for news below.
  EXPECT_EQ(searchCenter->GetTitleProperties()->m_text,
            services.app.LoadBrandedString(546) + services.app.GetRechercheTypeTitle(2, false));
  // News carries the same title with its own type on the PDF splitter.
  auto news = BuildResultLayout(ResultVariant::News, &factory, 1000);
  EXPECT_EQ(news->FindByFrameId(124)->GetTitleProperties()->m_text,
            services.app.LoadBrandedString(546) + services.app.GetRechercheTypeTitle(0, false));
  // Frame 124 is fixed in the news tab but movable in the archive tab, so the id alone does not
  // settle this setting.
  EXPECT_FALSE(SplitterNode(news.get(), 124)->IsMovable());
  auto archiv = BuildResultLayout(ResultVariant::Archiv, &factory, 1000);
  EXPECT_TRUE(SplitterNode(archiv.get(), 124)->IsMovable());
}

TEST(SearchTabLayout, BarPositionsFollowTheMainWindowWidth) {
  stubs::ScopedServices services;
  stubs::StubFactory factory;
  auto news = BuildResultLayout(ResultVariant::News, &factory, 1000);
  // The values for 181 fit half the width, rounded down, plus 2: 1000 gives 500 + 2 = 502, and the
  // odd width 801 below gives 400 + 2 = 402.
  EXPECT_EQ(SplitterNode(news.get(), 181)->GetSplitPosSetting(), 502);
  EXPECT_EQ(SplitterNode(news.get(), 187)->GetSplitPosSetting(), 782);
  EXPECT_EQ(SplitterNode(news.get(), 185)->GetSplitPosSetting(), 2);
  auto ablage = BuildCompactLayout(CompactVariant::Ablage, &factory, 801);
  EXPECT_EQ(SplitterNode(ablage.get(), 181)->GetSplitPosSetting(), 402);
}

TEST(SearchTabLayout, TwoTabsOfOneTypeGetIndependentTreesWithEqualNames) {
  stubs::ScopedServices services;
  stubs::StubFactory factory;
  auto first = BuildResultLayout(ResultVariant::News, &factory, 1000);
  auto second = BuildResultLayout(ResultVariant::News, &factory, 1000);
  const auto a = Nodes(first.get());
  const auto b = Nodes(second.get());
  // Equal sizes are required before the loop, which uses one index for both vectors.
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    // The nodes must be separate objects, while the node ids and names must repeat exactly from
    // one tab to the next.
    EXPECT_NE(a[i], b[i]);
    EXPECT_EQ(a[i]->GetNodeId(), b[i]->GetNodeId());
    EXPECT_EQ(a[i]->GetName(), b[i]->GetName());
  }
}

TEST(SearchTabLayout, EventsShareTheGeocodingSplitterNamesOfTheNewsTab) {
  stubs::ScopedServices services;
  stubs::StubFactory factory;
  auto termin = BuildResultLayout(ResultVariant::Termin, &factory, 1000);
  // Each entry is the frame id, the expected name and the expected node id. The names keep the
  // news prefix although the tree is the events one.
  for (auto [frameId, name, nodeId] : {std::tuple{122, "DlgIdNewsSplGeocodingSDoc", 104},
                                       std::tuple{121, "DlgIdNewsSplMessageGCodeSDoc", 103},
                                       std::tuple{922, "DlgIdNewsGeocodingTreffer", 101},
                                       std::tuple{923, "DlgIdNewsSimilarTreffer", 102}}) {
    CFMFrameInfo* node = termin->FindByFrameId(frameId);
    EXPECT_EQ(node->GetName(), QString::fromLatin1(name));
    EXPECT_EQ(node->GetNodeId(), nodeId);
  }
  // Only part of the tree borrows news names; this node carries the events tab's own prefix.
  EXPECT_TRUE(ByName(termin.get(), QStringLiteral("DlgIdTerminSplMessage")));
}

TEST(SearchTabLayout, StoredNamesKeepTheirOddSpellings) {
  stubs::ScopedServices services;
  stubs::StubFactory factory;
  auto groups = BuildFieldGroupLayout(&factory, 1000);
  // The name ends in a space. ByName compares exactly, so the next line proves that the trimmed
  // spelling is not in the tree.
  EXPECT_TRUE(ByName(groups.get(), QStringLiteral("DlgIdFieldGroupsList ")));
  EXPECT_FALSE(ByName(groups.get(), QStringLiteral("DlgIdFieldGroupsList")));
  auto alarm = BuildCompactLayout(CompactVariant::Alarm, &factory, 1000);
  // The splitter is spelled with \"Alarme\" and the list with \"Alarm\"; both spellings are
  // pinned, so making them uniform fails here.
  EXPECT_EQ(alarm->FindByFrameId(124)->GetName(), QStringLiteral("DlgIdAlarmeSplPdfViewer"));
  EXPECT_EQ(alarm->FindByFrameId(143)->GetName(), QStringLiteral("DlgIdAlarmList"));
  auto nevo = BuildCompactLayout(CompactVariant::ZavNevo, &factory, 1000);
  EXPECT_EQ(nevo->FindByFrameId(124)->GetName(), QStringLiteral("DlgIdZavNevoSplPdfViewer"));
  EXPECT_EQ(nevo->FindByFrameId(139)->GetNodeId(), 178);
}

TEST(SearchTabLayout, NodeSettingsAndColoursComeFromTheTablesAndOptions) {
  stubs::ScopedServices services;
  // Set before the build so that the dialogs checked below can take it. Such an unusual colour is
  // unlikely to match by way of a default.
  services.settings.SetColor(kColorDlgExpertSearch, RGB(1, 2, 3));
  stubs::StubFactory factory;
  auto news = BuildResultLayout(ResultVariant::News, &factory, 1000);
  CFMFrameInfoSplitter* extended = SplitterNode(news.get(), 179);
  EXPECT_EQ(extended->GetPaneRules(), (std::array<bool, 4>{true, true, false, false}));
  EXPECT_EQ(extended->GetPaneStatesSetting(), (std::pair{0, 1}));
  // Splitter 177 has the pane states 0 and 0 in the news tab but 1 and 1 in the archive tab
  // further down, so the setting belongs to the variant, not to the frame id.
  EXPECT_EQ(SplitterNode(news.get(), 177)->GetPaneStatesSetting(), (std::pair{0, 0}));
  EXPECT_TRUE(SplitterNode(news.get(), 124)->m_keepHeight);
  EXPECT_FALSE(SplitterNode(news.get(), 171)->IsMovable());
  EXPECT_EQ(SplitterNode(news.get(), 115)->GetBarWidth(), 0);
  EXPECT_EQ(dynamic_cast<CFMFrameInfoDialog*>(news->FindByFrameId(140))->m_bkColor, RGB(1, 2, 3));
  auto archiv = BuildResultLayout(ResultVariant::Archiv, &factory, 1000);
  EXPECT_EQ(SplitterNode(archiv.get(), 177)->GetPaneStatesSetting(), (std::pair{1, 1}));
  auto groups = BuildFieldGroupLayout(&factory, 1000);
  // The one colour option must reach all three of these dialogs.
  for (int id : {991, 992, 993}) EXPECT_EQ(dynamic_cast<CFMFrameInfoDialog*>(groups->FindByFrameId(id))->m_bkColor, RGB(1, 2, 3));
}

} // namespace
} // namespace lytest
