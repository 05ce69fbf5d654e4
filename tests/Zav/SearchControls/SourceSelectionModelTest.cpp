// The source selection's rules without windows: items and their two sort
// orders, check states passed down and up the bundle graph, the selected
// list, the quick search, departments and favourites.
#include "SearchControls/SourceSelectionModel.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

namespace {

// Each call makes a new record, so two calls with the same texts give two different sources.
// SetSelectedSourcesChoosesExactlyTheKnownEntitledOnes relies on this, since keys stand for the
// record and not for its abbreviation.
QuelleRef Source(const char* kuerzel, const char* name, bool berechtigt = true, bool hidden = false,
                 std::vector<CRessorts> ressorts = {}) {
  auto r = std::make_shared<QuelleRecord>();
  r->kuerzel = QString::fromUtf8(kuerzel);
  r->name = QString::fromUtf8(name);
  r->berechtigt = berechtigt;
  r->hidden = hidden;
  r->typ = 'T';
  r->ressorts = std::move(ressorts);
  return r;
}

// The entitlement goes into a number field, 1 or 0. Kind and priority come before the name in the
// department sort order, so tests choose them to decide a row's place.
CRessorts Ressort(const char* kuerzel, const char* name, int kind, int priority, bool berechtigt = true) {
  CRessorts r;
  r.m_strKuerzel = QString::fromUtf8(kuerzel);
  r.m_strName = QString::fromUtf8(name);
  r.m_nKind = kind;
  r.m_nPrioritaet = priority;
  r.m_nBerechtigt = berechtigt ? 1 : 0;
  return r;
}

// Gives a topic that holds only sources, while Parent gives one that holds only topics. Both leave
// the other fields at their defaults, so a test that needs an editable topic sets that itself.
SourceTopic Topic(const char* name, std::vector<QuelleRef> sources) {
  SourceTopic t;
  t.name = QString::fromUtf8(name);
  t.sources = std::move(sources);
  return t;
}

SourceTopic Parent(const char* name, std::vector<SourceTopic> topics) {
  SourceTopic t;
  t.name = QString::fromUtf8(name);
  t.topics = std::move(topics);
  return t;
}

// Looks at direct children only and compares the displayed text, which for built-in bundles
// depends on the language. It returns the first match, still owned by the bundle, or null. Many
// tests dereference the result at once, so a renamed topic shows up there as a crash and not as a
// failed expectation.
CBuendelItemData* Child(CBuendelItemData& bundle, const QString& name) {
  for (const auto& b : bundle.m_aBundles)
    if (b->GetText() == name) return b.get();
  return nullptr;
}

// Keeps the order of the items, so each comparison with a list checks the order as well as the
// content.
QStringList Names(const std::vector<CQuelleItemData*>& items) {
  QStringList out;
  for (const CQuelleItemData* i : items) out.push_back(i->GetText());
  return out;
}

// Three topics share DPA; a topic whose sources are all hidden and not
// entitled; a not entitled source that is shown.
struct Catalogue {
  // DPA and AFP both carry Politik, which the department test needs to see one row counted for two
  // sources. Inland has the other kind and comes from DPA alone, so it must vanish when DPA is
  // unticked.
  QuelleRef dpa = Source("DPA", "Deutsche Presse-Agentur", true, false,
                         {Ressort("POL", "Politik", kRessort, 1), Ressort("I", "Inland", kMetaRessort, 10)});
  // Wirtschaft is not entitled here and no other source offers it, so its row is expected to be
  // disabled although AFP itself may be used.
  QuelleRef afp = Source("AFP", "Agence France-Presse", true, false,
                         {Ressort("POL", "Politik", kRessort, 1), Ressort("WI", "Wirtschaft", kRessort, 2, false)});
  QuelleRef rtr = Source("RTR", "Reuters");
  // Locked and secret are both not entitled and differ in the hidden flag alone: locked must
  // appear in the graph, secret must not.
  QuelleRef locked = Source("LCK", "Locked Service", false);
  QuelleRef secret = Source("SEC", "Secret Service", false, true);
  // Members are initialised in the order of their declaration, so root has to stay below the
  // sources it copies. Moved above them, it would read pointers that are not yet constructed. DPA
  // is placed in Deutsch, Englisch and Neue Quellen.
  std::shared_ptr<SourceTopic> root = std::make_shared<SourceTopic>(
      Parent("root", {Parent("Agenturen", {Topic("Deutsch", {dpa}), Topic("Englisch", {afp, rtr, dpa}),
                                           Topic("Gesperrt", {locked})}),
                      Topic("Neue Quellen", {dpa}), Topic("Versteckt", {secret})}));
};

class SourceSelectionModelTest : public ::testing::Test {
 protected:
  // The language is set before loading because it is shared by the whole process and Top and Child
  // find bundles by displayed text. The model starts without favourites and without departments;
  // tests that need either load again.
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    model.Load(cat.root, nullptr, false);
  }
  CBuendelItemData* Top(const char* name) { return Child(model.Root(), QString::fromUtf8(name)); }
  // Gives null for a source that the graph leaves out, such as cat.secret.
  CQuelleItemData* Item(const QuelleRef& r) { return model.FindSource(QuelleKey(r)); }

  Catalogue cat;
  CSourceSelectionModel model;
};

TEST(SourceItemsTest, SourceRowsPutEntitledFirstThenRankThenName) {
  auto item = [](const char* k, const char* n, bool b) { return CQuelleItemData(*Source(k, n, b)); };
  // Sign is the expected direction: -1 when a comes first, 1 when b does, 0 when they are equal.
  // The names are often chosen against the expected result, so that a comparison by name alone
  // would fail.
  struct Case {
    const char* what;
    CQuelleItemData a, b;
    int mode, sign;
  } cases[] = {
      {"own service ranks before a regional one", item("Uvo", "Z", true), item("Bay", "A", true), 0, -1},
      {"a listed rank before an unlisted one", item("Sah", "Z", true), item("DPA", "A", true), 0, -1},
      {"equal ranks by name", item("DPA", "Alpha", true), item("AFP", "Beta", true), 0, -1},
      {"rank is exact: lower case is unlisted", item("uvo", "A", true), item("Pex", "Z", true), 0, 1},
      {"entitled first, whatever rank or name", item("DPA", "Z", true), item("Uvo", "A", false), 0, -1},
      {"mode 1: same entitlement is equal", item("DPA", "Z", true), item("Uvo", "A", true), 1, 0},
      {"mode 1 still puts entitled first", item("Uvo", "A", false), item("DPA", "Z", true), 1, 1},
  };
  for (const Case& c : cases) {
    // The comparison may return any negative or positive number, so it is reduced to -1, 0 or 1
    // before the check.
    const int got = CompareSourceRows(c.a, c.b, c.mode);
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.what;
  }
  // Lower ranks come first, and an abbreviation that is not listed gets 15. This explains the
  // lower case row above: "uvo" is unlisted with 15, "Pex" has 1, so Pex goes first although its
  // name is Z.
  EXPECT_EQ(SourceRank(QStringLiteral("Uvo")), 0);
  EXPECT_EQ(SourceRank(QStringLiteral("Pex")), 1);
  EXPECT_EQ(SourceRank(QStringLiteral("XYZ")), 15);
}

TEST(SourceItemsTest, DepartmentRowsByKindPriorityThenOrdinalName) {
  // Meta has the lowest priority number and the first name, yet must come after low, which proves
  // that the kind is compared first. Low and high then differ in priority against their names, and
  // upper and lower differ in name only.
  CRessortItemData meta(Ressort("A", "Aaa", kMetaRessort, 0), 1), low(Ressort("B", "Zzz", kRessort, 1), 1),
      high(Ressort("C", "Aaa", kRessort, 2), 1), upper(Ressort("D", "Bbb", kRessort, 1), 1),
      lower(Ressort("E", "abc", kRessort, 1), 1);
  EXPECT_LT(CompareRessortRows(low, meta), 0);
  EXPECT_LT(CompareRessortRows(low, high), 0);
  EXPECT_LT(CompareRessortRows(upper, lower), 0); // ordinal: capitals first
  // By name "Themen" would follow "Aaa". A heading has to stand before the rows of its own kind
  // whatever its text, or it would land among them.
  auto heading = CRessortItemData::Heading(QStringLiteral("Themen"), kMetaRessort);
  EXPECT_LT(CompareRessortRows(*heading, meta), 0);
}

TEST(SourceItemsTest, BuiltinBundleNamesShowInTheUsersLanguage) {
  // This changes a setting of the whole process, so German is put back at the end. The loop uses
  // EXPECT and not ASSERT, so a failing row does not skip that step.
  zui::setLanguage(zui::Language::English);
  struct Case {
    const char16_t* name;
    const char* text;
  } cases[] = {{u"Favoriten", "Favourites"},
               {u"Quellenb\u00FCndelung", "Source bundles"},
               {u"Alle Quellen alphabetisch", "All sources alphabetically"},
               {u"favoriten", "favoriten"},
               {u"Meine Agenturen", "Meine Agenturen"}};
  for (const Case& c : cases)
    EXPECT_EQ(CBuendelItemData(QString::fromUtf16(c.name)).GetText(), QString::fromUtf8(c.text)) << c.text;
  zui::setLanguage(zui::Language::German);
}

TEST(SourceItemsTest, BundleStateComesFromEntitledMembersOnly) {
  // The items are declared before the bundles and so outlive them. This matters because a bundle
  // that is destroyed takes itself out of its sources' container lists.
  CQuelleItemData a(*Source("A", "A")), b(*Source("B", "B")), locked(*Source("L", "L", false));
  CBuendelItemData bundle(QStringLiteral("x"));
  EXPECT_FALSE(bundle.IsBerechtigt());
  bundle.AddSource(&locked);
  EXPECT_FALSE(bundle.IsBerechtigt()) << "a not entitled source entitles nothing";
  bundle.AddSource(&a);
  bundle.AddSource(&b);
  // A second add of the same item must change nothing: locked, a and b make 3, not 4.
  bundle.AddSource(&a);
  EXPECT_TRUE(bundle.IsBerechtigt());
  EXPECT_EQ(bundle.CountSources(false), 3) << "a source is added once";
  a.SetCheck(1);
  // The return value tells whether the state changed, not what it is. With a checked and b
  // unchecked the state becomes 2, mixed, and the call returns 1; once both are checked a repeated
  // call returns 0.
  EXPECT_EQ(bundle.UpdateCheckFromMembers(), 1);
  EXPECT_EQ(bundle.GetCheck(), 2);
  b.SetCheck(1);
  bundle.UpdateCheckFromMembers();
  EXPECT_EQ(bundle.GetCheck(), 1) << "the unchecked locked source does not count";
  EXPECT_EQ(bundle.UpdateCheckFromMembers(), 0);
  CBuendelItemData empty(QStringLiteral("e"));
  empty.AddSource(&locked);
  // The bundle is checked first on purpose, so the update has to reset it to 0 and cannot pass by
  // leaving the initial value alone.
  empty.SetCheck(1);
  empty.UpdateCheckFromMembers();
  EXPECT_EQ(empty.GetCheck(), 0) << "without an entitled member a bundle is unchecked";
}

TEST(SourceItemsTest, EntitlementFlowsUpThroughEveryContainerAndDeepCountsFollowChildOrder) {
  CQuelleItemData a(*Source("A", "A", false)), b(*Source("B", "B")), c(*Source("C", "C"));
  CBuendelItemData top(QStringLiteral("top"));
  auto child = std::make_unique<CBuendelItemData>(QStringLiteral("child"));
  // The plain pointer is taken before the move, since top owns the child afterwards. It stays
  // valid until the removed bundle is reset further down and must not be used after that.
  CBuendelItemData* raw = child.get();
  top.AddBundle(std::move(child));
  top.AddSource(&c);
  // The child already hangs below top when its sources arrive, so entitlement has to travel up
  // through existing links.
  raw->AddSource(&a);
  raw->AddSource(&b);
  EXPECT_TRUE(raw->IsBerechtigt());
  EXPECT_TRUE(top.IsBerechtigt());
  EXPECT_EQ(top.CountSources(false), 1);
  EXPECT_EQ(top.CountSources(true), 3);
  // The deep order is a bundle's own sources first, then those of its child bundles: c is at 0
  // although the child was added before it, then a and b follow at 1 and 2. An index past the end
  // gives null, and so does 1 in the shallow count, where top holds only c.
  EXPECT_EQ(top.GetSourceAt(0, true), &c);
  EXPECT_EQ(top.GetSourceAt(1, true), &a);
  EXPECT_EQ(top.GetSourceAt(2, true), &b);
  EXPECT_EQ(top.GetSourceAt(3, true), nullptr);
  EXPECT_EQ(top.GetSourceAt(1, false), nullptr);
  // Entitlement is raised upwards when a source is added, but not worked out again when an item
  // loses it.
  b.SetBerechtigt(false);
  EXPECT_TRUE(raw->IsBerechtigt()) << "taking entitlement away touches only the item";
  // Removal hands the ownership to the caller, so the bundle lives until the reset. With no bundle
  // left, the same call returns null.
  auto removed = top.RemoveBundleAt(0);
  ASSERT_TRUE(removed);
  removed.reset();
  EXPECT_TRUE(a.m_aContainers.empty()) << "a deleted bundle leaves its sources' containers";
  EXPECT_EQ(top.RemoveBundleAt(0), nullptr);
}

TEST_F(SourceSelectionModelTest, GraphHoldsOneItemPerSourceAndLeavesOutEmptyTopics) {
  // The four are DPA, AFP, Reuters and Locked. DPA counts once although three topics list it,
  // which lets one check state serve all its bundles.
  EXPECT_EQ(model.SourceItems().size(), 4u) << "the hidden not entitled source is left out";
  EXPECT_EQ(Top("Versteckt"), nullptr) << "a topic without shown sources is not shown";
  CQuelleItemData* dpa = Item(cat.dpa);
  ASSERT_TRUE(dpa);
  EXPECT_EQ(dpa->m_aContainers.size(), 4u) << "three topics and its initial in all sources";
  CBuendelItemData* gesperrt = Child(*Top("Agenturen"), QStringLiteral("Gesperrt"));
  ASSERT_TRUE(gesperrt) << "a not entitled source that is not hidden is shown";
  EXPECT_FALSE(gesperrt->IsBerechtigt());
  ASSERT_TRUE(model.AllSources());
  QStringList letters;
  for (const auto& b : model.AllSources()->m_aBundles) letters << b->GetText();
  // There is no S, because the secret source never becomes an item.
  EXPECT_EQ(letters, (QStringList{"A", "D", "L", "R"}));
  EXPECT_EQ(model.SelectedBundle(), Top("Agenturen")) << "the first top-level bundle with children is shown";
}

TEST_F(SourceSelectionModelTest, CheckingOneSourceUpdatesEveryBundleHoldingIt) {
  CQuelleItemData* dpa = Item(cat.dpa);
  // The expected states follow from the members: Deutsch holds only DPA and becomes 1, Englisch
  // has one of three checked and becomes 2, and so Agenturen above them is mixed too.
  EXPECT_TRUE(model.CheckAvailable(dpa, true));
  CBuendelItemData* deutsch = Child(*Top("Agenturen"), QStringLiteral("Deutsch"));
  CBuendelItemData* englisch = Child(*Top("Agenturen"), QStringLiteral("Englisch"));
  EXPECT_EQ(deutsch->GetCheck(), 1);
  EXPECT_EQ(englisch->GetCheck(), 2);
  EXPECT_EQ(Top("Neue Quellen")->GetCheck(), 1);
  EXPECT_EQ(Top("Agenturen")->GetCheck(), 2);
  EXPECT_EQ(Child(*model.AllSources(), QStringLiteral("D"))->GetCheck(), 1);
  EXPECT_EQ(model.AllSources()->GetCheck(), 2);
  EXPECT_EQ(Names(model.Selected()), QStringList{"Deutsche Presse-Agentur"});
  EXPECT_FALSE(model.CheckAvailable(dpa, true)) << "no change, nothing to tell";
}

TEST_F(SourceSelectionModelTest, CheckingABundlePassesDownThenUpAndKeepsTheCheckingOrder) {
  ASSERT_TRUE(model.CheckBundle(Child(*Top("Agenturen"), QStringLiteral("Englisch")), 1));
  // Selected keeps the order in which sources were checked, here the member order of Englisch,
  // whereas SelectedRows is sorted for display.
  EXPECT_EQ(Names(model.Selected()), (QStringList{"Agence France-Presse", "Reuters", "Deutsche Presse-Agentur"}));
  EXPECT_EQ(Child(*Top("Agenturen"), QStringLiteral("Deutsch"))->GetCheck(), 1);
  EXPECT_EQ(Top("Agenturen")->GetCheck(), 1) << "the locked topic does not count";
  EXPECT_EQ(Item(cat.locked)->GetCheck(), 0) << "a not entitled source is never checked";
  EXPECT_EQ(Names(model.SelectedRows()), (QStringList{"Agence France-Presse", "Deutsche Presse-Agentur", "Reuters"}))
      << "the selected list is sorted";
  // Nothing below Gesperrt may be checked, so the call changes nothing and returns false.
  EXPECT_FALSE(model.CheckBundle(Child(*Top("Agenturen"), QStringLiteral("Gesperrt")), 1));

  ASSERT_TRUE(model.CheckBundle(Top("Agenturen"), 0));
  EXPECT_TRUE(model.Selected().empty());
  EXPECT_EQ(model.SelectedRows().size(), 3u) << "unchecked rows stay until removed";
  EXPECT_EQ(model.SelectedState(), 0);
  // The caption shows checked sources against rows in the list, so the three rows that were kept
  // give 0/3.
  EXPECT_EQ(model.SelectedCaption(), QStringLiteral("Alle gew\u00E4hlten Quellen [ 0/3 ]"));
  EXPECT_TRUE(model.RemoveUncheckedSources());
  EXPECT_TRUE(model.SelectedRows().empty());
}

TEST_F(SourceSelectionModelTest, RemoveModeDropsUncheckedRowsAtOnce) {
  model.CheckBundle(Top("Agenturen"), 1);
  // With the mode still off the unticked Reuters row stays, so there are 3 rows. Turning the mode
  // on clears it at once, and from then on unticking drops a row directly.
  model.CheckAvailable(Item(cat.rtr), false);
  EXPECT_EQ(model.SelectedRows().size(), 3u);
  model.SetRemoveUncheckedMode(true);
  EXPECT_EQ(Names(model.SelectedRows()), (QStringList{"Agence France-Presse", "Deutsche Presse-Agentur"}));
  model.CheckSelectedRow(Item(cat.afp), false);
  EXPECT_EQ(Names(model.SelectedRows()), QStringList{"Deutsche Presse-Agentur"});
  // Only DPA is left of the three sources in Englisch, so unticking in the selected list has
  // reached the topics too.
  EXPECT_EQ(Child(*Top("Agenturen"), QStringLiteral("Englisch"))->GetCheck(), 2);
}

TEST_F(SourceSelectionModelTest, SetSelectedSourcesChoosesExactlyTheKnownEntitledOnes) {
  // Reuters is checked beforehand to show that the call replaces the selection and does not add to
  // it.
  model.CheckAvailable(Item(cat.rtr), true);
  // Same texts as cat.dpa but another record, so its key is unknown to the model and must be
  // skipped.
  QuelleRef stranger = Source("DPA", "Deutsche Presse-Agentur");
  EXPECT_TRUE(model.SetSelectedSources({QuelleKey(cat.afp), QuelleKey(cat.locked), QuelleKey(stranger),
                                        QuelleKey(cat.dpa)}));
  EXPECT_EQ(Names(model.Selected()), (QStringList{"Agence France-Presse", "Deutsche Presse-Agentur"}))
      << "matched by identity, not by abbreviation; the locked one is ignored";
  EXPECT_EQ(Item(cat.rtr)->GetCheck(), 0);
}

TEST_F(SourceSelectionModelTest, AvailableRowsAreUniqueByNameAndSorted) {
  // Twin differs from DPA in its abbreviation only, and the two share one row. Locked Service
  // comes last because it is not entitled, although L sorts before R.
  QuelleRef twin = Source("DPA2", "Deutsche Presse-Agentur");
  auto root = std::make_shared<SourceTopic>(Parent("r", {Topic("Zwei", {cat.rtr, cat.dpa, twin, cat.locked})}));
  model.Load(root, nullptr, false);
  EXPECT_EQ(Names(model.Available()), (QStringList{"Deutsche Presse-Agentur", "Reuters", "Locked Service"}));
  // This count and the caption cover entitled rows only, so they say 2 while the list has 3 rows.
  EXPECT_EQ(model.AvailableEntitledCount(), 2);
  EXPECT_EQ(model.AvailableCaption(), QStringLiteral("Quellen aus Zwei [ 2 ]"));
  model.CheckAllAvailable(1);
  EXPECT_EQ(model.AvailableState(), 1);
  EXPECT_EQ(model.Selected().size(), 2u);
  model.CheckAllAvailable(2);
  EXPECT_EQ(model.AvailableState(), 0) << "a mixed caption counts as unchecked";
}

TEST_F(SourceSelectionModelTest, QuickSearchMatchesAbbreviationsAndNameParts) {
  // The text is split at commas, blanks around a part and empty parts are ignored, and case does
  // not count. An empty text as a whole finds all shown sources, including the not entitled one.
  // The second value says whether an exact abbreviation suppresses name matches.
  struct Case {
    const char* text;
    bool abbreviationWins;
    QStringList found;
  } cases[] = {
      {"afp, reut", false, {"Agence France-Presse", "Reuters"}},
      {" AFP ,, ", false, {"Agence France-Presse"}},
      {"presse", false, {"Deutsche Presse-Agentur", "Agence France-Presse"}},
      {"nothing", false, {}},
      {"", false, {"Deutsche Presse-Agentur", "Agence France-Presse", "Reuters", "Locked Service"}},
  };
  // All searches run on the same model, so the checks below also prove that a new search takes the
  // place of the last result instead of adding another bundle.
  for (const Case& c : cases) {
    CBuendelItemData* result = model.QuickSearch(QString::fromUtf8(c.text), c.abbreviationWins);
    QStringList got;
    result->ForEachSource(false, [&](CQuelleItemData* s) { got << s->GetText(); });
    EXPECT_EQ(got, c.found) << c.text;
    EXPECT_EQ(model.SelectedBundle(), result);
    EXPECT_EQ(model.Root().m_aBundles.back().get(), result) << "one result bundle, last at the top";
  }
  // An abbreviation that also occurs in a name: with the rule on the exact
  // abbreviation wins and the name matches gathered before it are dropped.
  QuelleRef early = Source("X1", "Kanal dpa plus"), exact = Source("dpa", "Agentur");
  auto root = std::make_shared<SourceTopic>(Parent("r", {Topic("t", {early, exact})}));
  model.Load(root, nullptr, false);
  QStringList both, exactOnly;
  model.QuickSearch(QStringLiteral("DPA"), false)->ForEachSource(false, [&](CQuelleItemData* s) { both << s->GetText(); });
  model.QuickSearch(QStringLiteral("DPA"), true)->ForEachSource(false, [&](CQuelleItemData* s) { exactOnly << s->GetText(); });
  EXPECT_EQ(both, (QStringList{"Agentur", "Kanal dpa plus"}));
  EXPECT_EQ(exactOnly, QStringList{"Agentur"});
}

TEST_F(SourceSelectionModelTest, CheckingFoundSourcesUpdatesTheirTopics) {
  CBuendelItemData* result = model.QuickSearch(QStringLiteral("reut"));
  // The result bundle holds the same items as the topics, so checking it is enough to turn
  // Englisch mixed, with one of three checked.
  EXPECT_TRUE(model.CheckBundle(result, 1));
  EXPECT_EQ(result->GetCheck(), 1);
  EXPECT_EQ(Child(*Top("Agenturen"), QStringLiteral("Englisch"))->GetCheck(), 2);
  EXPECT_EQ(Names(model.Selected()), QStringList{"Reuters"});
}

TEST_F(SourceSelectionModelTest, DepartmentsFollowTheSelectedSources) {
  // The headings are set before loading, since the rows are expected to contain them straight
  // after it, even with no source selected.
  model.SetRessortHeadings(QStringLiteral("Themen"), QStringLiteral("Dienste"));
  model.Load(cat.root, nullptr, true);
  // Each row becomes "name:sources:enabled". "Politik:2:1" means that two selected sources offer
  // Politik and the row can be used.
  auto rows = [&] {
    QStringList out;
    for (const auto& r : model.RessortRows())
      out << QStringLiteral("%1:%2:%3").arg(r->GetText()).arg(r->m_nSourceCount).arg(r->IsEnabled() ? 1 : 0);
    return out;
  };
  EXPECT_EQ(rows(), (QStringList{"Themen:0:0", "Dienste:0:0"}));
  model.CheckAvailable(Item(cat.dpa), true);
  model.CheckAvailable(Item(cat.afp), true);
  EXPECT_EQ(rows(), (QStringList{"Politik:2:1", "Wirtschaft:1:0", "Themen:0:0", "Inland:1:1", "Dienste:0:0"}))
      << "a shared department shows once; one nobody may use is disabled";
  // Two checked departments, as many as there are enabled rows, without the test having ticked
  // one.
  EXPECT_EQ(model.CheckedRessorts().size(), 2u);
  model.CheckAvailable(Item(cat.dpa), false);
  EXPECT_EQ(rows(), (QStringList{"Politik:1:1", "Wirtschaft:1:0", "Themen:0:0", "Dienste:0:0"}));
  model.CheckAvailable(Item(cat.afp), false);
  EXPECT_EQ(rows(), (QStringList{"Politik:0:0", "Wirtschaft:0:0", "Themen:0:0", "Dienste:0:0"}))
      << "the last source's departments stay as disabled rows";
  model.CheckAvailable(Item(cat.dpa), true);
  EXPECT_EQ(rows(), (QStringList{"Politik:1:1", "Themen:0:0", "Inland:1:1", "Dienste:0:0"}))
      << "another source chosen first replaces them";
  model.ClearRessortChecks();
  // A department is identified by abbreviation and kind together: "I" exists as kMetaRessort, but
  // the same abbreviation as kRessort is not found and returns false.
  EXPECT_TRUE(model.SetRessortCheck(QStringLiteral("I"), kMetaRessort));
  EXPECT_FALSE(model.SetRessortCheck(QStringLiteral("I"), kRessort));
  ASSERT_EQ(model.CheckedRessorts().size(), 1u);
  EXPECT_EQ(model.CheckedRessorts()[0]->m_strKuerzel, QStringLiteral("I"));
}

// Choosing the sources again (after a favourite was saved or deleted, or a
// stale tab read its favourites) keeps the departments the user unticked.
TEST_F(SourceSelectionModelTest, ChoosingTheSameSourcesAgainKeepsTheDepartmentTicks) {
  model.Load(cat.root, nullptr, true);
  // The row is looked up again on each use, because a change of sources can alter the rows and a
  // kept pointer might no longer be valid.
  const auto politik = [&]() -> CRessortItemData* {
    for (const auto& r : model.RessortRows())
      if (r->m_strKuerzel == QStringLiteral("POL")) return r.get();
    return nullptr;
  };
  for (const std::vector<const void*>& chosen :
       {std::vector<const void*>{QuelleKey(cat.dpa)}, std::vector<const void*>{QuelleKey(cat.dpa), QuelleKey(cat.afp)}}) {
    SCOPED_TRACE(chosen.size());
    model.SetSelectedSources(chosen);
    ASSERT_TRUE(politik());
    // The first round leaves Politik unticked, and that survives as long as DPA stays chosen. All
    // departments are ticked again so that unticking Politik is a real change and returns true in
    // the second round as well.
    model.CheckAllRessorts(1);
    ASSERT_TRUE(model.CheckRessortRow(politik(), false));
    const auto before = model.CheckedRessorts();
    EXPECT_FALSE(model.SetSelectedSources(chosen)) << "nothing changed";
    EXPECT_EQ(politik()->GetCheck(), 0);
    // The lists hold pointers, so being equal means the very same row objects and not just equal
    // departments.
    EXPECT_EQ(model.CheckedRessorts(), before);
    // Only a source that goes or comes changes the rows.
    model.SetSelectedSources({QuelleKey(cat.dpa), QuelleKey(cat.rtr)});
    EXPECT_EQ(politik()->GetCheck(), 0) << "DPA stayed chosen";
    EXPECT_EQ(Names(model.Selected()).front(), QStringLiteral("Deutsche Presse-Agentur"));
  }
}

// Unticking a bundle as a whole shows in every bundle above it.
TEST_F(SourceSelectionModelTest, ABundleTickedAsAWholeUpdatesItsContainers) {
  SourceTopic favourites = Parent("Favoriten", {Topic("Mix", {cat.rtr})});
  // Favourites come in as a separate tree next to the topics, and Mix holds the same Reuters item
  // as Englisch.
  model.Load(cat.root, &favourites, false);
  CBuendelItemData* mix = model.Favourites()->GetBundle(0);
  ASSERT_TRUE(model.CheckBundle(mix, 1));
  EXPECT_EQ(model.Favourites()->GetCheck(), 1);
  ASSERT_TRUE(model.CheckBundle(mix, 0));
  EXPECT_EQ(mix->GetCheck(), 0);
  EXPECT_EQ(model.Favourites()->GetCheck(), 0) << "the only favourite unticked: the favourites are too";
}

TEST_F(SourceSelectionModelTest, FavouritesGoAfterNewSourcesAndReloadKeepsTheChoice) {
  SourceTopic favourites = Parent("Favoriten", {Topic("Meine", {cat.rtr})});
  // Set before loading, because the bundle's IsEditable is expected to reflect the topic's flag.
  favourites.topics[0].editable = true;
  model.Load(cat.root, &favourites, false);
  QStringList tops;
  for (const auto& b : model.Root().m_aBundles) tops << b->GetText();
  EXPECT_EQ(tops, (QStringList{"Agenturen", "Neue Quellen", "Favoriten", "Alle Quellen alphabetisch"}));
  EXPECT_EQ(model.FavouriteNames(), QStringList{"Meine"});
  EXPECT_TRUE(model.Favourites()->GetBundle(0)->IsEditable());
  // A checked source and a shown favourite are the state that the reload has to keep while it
  // replaces the favourite bundles.
  model.CheckAvailable(Item(cat.afp), true);
  model.SelectBundle(model.Favourites()->GetBundle(0));

  SourceTopic more = Parent("Favoriten", {Topic("Meine", {cat.rtr}), Topic("Zweite", {cat.afp})});
  model.ReloadFavourites(&more);
  EXPECT_EQ(model.FavouriteNames(), (QStringList{"Meine", "Zweite"}));
  // AFP was checked before this bundle existed, so the state is taken from the members when the
  // bundle is built.
  EXPECT_EQ(model.Favourites()->GetBundle(1)->GetCheck(), 1) << "a new favourite takes its members' state";
  EXPECT_EQ(Names(model.Selected()), QStringList{"Agence France-Presse"});
  EXPECT_EQ(model.SelectedBundle()->GetText(), QStringLiteral("Meine")) << "the shown favourite is found again";

  // Unlike an ordinary topic without sources, the favourites bundle stays when it is empty. The
  // favourite that was shown is gone, so the selection falls back to this bundle.
  SourceTopic none = Parent("Favoriten", {});
  model.ReloadFavourites(&none);
  EXPECT_TRUE(model.FavouriteNames().isEmpty());
  EXPECT_FALSE(model.Favourites()->IsBerechtigt()) << "an empty favourites bundle shows disabled";
  EXPECT_EQ(model.SelectedBundle(), model.Favourites());
}

} // namespace
