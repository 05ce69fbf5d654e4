// The flat source lists and the six category lists of the event-date search:
// filling, look-ups by abbreviation that miss, a template's choice shown in
// the lists and written back.
#include "SearchControls/SourceListModel.h"

#include <gtest/gtest.h>

namespace {

// Builds one source record; the defaults give an entitled, visible source with no departments and
// no availability date. typ decides the category list it lands in: below, 'T' goes to Quellen, 'R'
// to Region, 'V' to Veranstaltungsart, and 'X' fits none.
QuelleRef Source(const char* kuerzel, const char* name, char typ, bool berechtigt = true, bool hidden = false,
                 std::vector<CRessorts> ressorts = {}, const char* from = "") {
  auto r = std::make_shared<QuelleRecord>();
  r->kuerzel = QString::fromUtf8(kuerzel);
  r->name = QString::fromUtf8(name);
  r->typ = typ;
  r->berechtigt = berechtigt;
  r->hidden = hidden;
  r->ressorts = std::move(ressorts);
  r->verfuegbarkeitFrom = QString::fromUtf8(from);
  return r;
}

// m_nBerechtigt is a number, so the flag is stored as 1 or 0. A lower priority sorts first: KON
// with 1 comes before SPT with 2.
CRessorts Ressort(const char* kuerzel, const char* name, int priority, bool berechtigt = true) {
  CRessorts r;
  r.m_strKuerzel = QString::fromUtf8(kuerzel);
  r.m_strName = QString::fromUtf8(name);
  r.m_nPrioritaet = priority;
  r.m_nBerechtigt = berechtigt ? 1 : 0;
  return r;
}

// Reads the abbreviations in row order, so comparing the result checks the order of the rows as
// well as their presence.
QStringList Codes(const CSourceListModel& list) {
  QStringList out;
  for (int i = 0; i < list.GetCount(); ++i) out << list.GetKuerzelAt(i);
  return out;
}

TEST(SourceListModelTest, RowsAreUniqueByNameWithEntitledFirst) {
  CSourceListModel list;
  EXPECT_FALSE(list.CaptionEnabled());
  EXPECT_EQ(list.CaptionState(), 0);
  // The locked source is passed first but must end in the last row, behind both entitled ones.
  // AddSources answers true when it added a row.
  EXPECT_TRUE(list.AddSources({Source("L", "Locked", 'T', false), Source("A", "Alpha", 'T'), Source("B", "Beta", 'T')}));
  EXPECT_FALSE(list.AddSources({Source("A2", "Alpha", 'T')})) << "a name already listed adds nothing";
  EXPECT_EQ(Codes(list), (QStringList{"A", "B", "L"}));
  EXPECT_FALSE(list.At(2).enabled);
  // The caption state is 0 for no ticks, 1 for all and 2 for some. It counts enabled rows alone:
  // with A and B ticked and L disabled it is 1, and once B in row 1 is unticked it is 2.
  EXPECT_TRUE(list.SetCheckAll(true));
  EXPECT_EQ(list.CheckedKuerzel(), (QStringList{"A", "B"})) << "ticking all leaves disabled rows alone";
  EXPECT_EQ(list.CaptionState(), 1);
  list.SetCheck(1, false);
  EXPECT_EQ(list.CaptionState(), 2);
  EXPECT_EQ(list.GetCheckedKuerzel(0), QStringLiteral("A"));
  EXPECT_EQ(list.GetCheckedKuerzel(1), QString());
}

TEST(SourceListModelTest, ALookUpThatMissesTicksNothing) {
  CSourceListModel list;
  // Entitled rows keep the order they were given in, not that of their names, so DPA is row 0 and
  // AFP row 1.
  list.AddSources({Source("DPA", "Deutsche Presse-Agentur", 'T'), Source("AFP", "Agence France-Presse", 'T')});
  struct Case {
    const char* what;
    const char* code;
    int found;
  } cases[] = {{"the abbreviation", "AFP", 1},
               {"case matters", "afp", -1},
               {"the shown name is not compared", "Agence France-Presse", -1},
               {"empty", "", -1}};
  // The search begins after the row passed in, so -1 starts it at row 0. Starting at 1 leaves out
  // AFP's own row, and the search does not wrap round to the top.
  for (const Case& c : cases) EXPECT_EQ(list.FindNextByKuerzel(-1, QString::fromUtf8(c.code)), c.found) << c.what;
  EXPECT_EQ(list.FindNextByKuerzel(1, QStringLiteral("AFP")), -1) << "only rows after the given one";

  EXPECT_FALSE(list.TickKuerzel(QStringLiteral("Agence France-Presse")));
  EXPECT_EQ(list.GetCheckedCount(), 0) << "a miss never ticks every row";
  // A missed look-up yields -1. If SetCheck took -1 to mean every row, passing a miss on to it
  // would tick the whole list. Index 2 is the first one past the two rows.
  EXPECT_FALSE(list.SetCheck(-1, true));
  EXPECT_FALSE(list.SetCheck(2, true));
  EXPECT_EQ(list.GetCheckedCount(), 0) << "-1 and indexes out of range change nothing";
  EXPECT_TRUE(list.TickKuerzel(QStringLiteral("AFP")));
  EXPECT_EQ(list.CheckedKuerzel(), QStringList{"AFP"});
}

TEST(SourceListModelTest, ADepartmentAddedAgainNotEntitledIsUncheckedAndDisabled) {
  CSourceListModel list;
  list.AddDepartment(Ressort("POL", "Politik", 1), true);
  list.AddDepartment(Ressort("WI", "Wirtschaft", 2), true);
  // Both rows are ticked first, so that the loss of POL's tick can be seen. Adding POL again
  // replaces its row instead of making a second one, and moves it from row 0 to behind the
  // entitled WI.
  list.SetCheckAll(true);
  list.AddDepartment(Ressort("POL", "Politik", 1), false);
  EXPECT_EQ(Codes(list), (QStringList{"WI", "POL"}));
  EXPECT_FALSE(list.At(1).enabled);
  EXPECT_FALSE(list.At(1).checked);
}

// Sources chosen for their edge cases: KON belongs to both TER and MES, KON and POT share priority
// 1 so that the name decides, and the locked X has priority 0, which would put it first if it were
// let in. The member all must stay last, because members are initialised in the order of their
// declaration and it copies the others.
struct Session {
  QuelleRef ter = Source("TER", "Terminkalender", 'T', true, false,
                         {Ressort("SPT", "Sport", 2), Ressort("KON", "Konzerte", 1), Ressort("X", "Gesperrt", 0, false)},
                         "20100101");
  QuelleRef mes = Source("MES", "Messen", 'T', true, false, {Ressort("KON", "Konzerte", 1), Ressort("POT", "Politik", 1)},
                         "20050301");
  QuelleRef by = Source("BY", "Bayern", 'R');
  QuelleRef be = Source("BE", "Berlin", 'R');
  QuelleRef konz = Source("KONZ", "Konzert", 'V');
  QuelleRef hidden = Source("HID", "Versteckt", 'T', false, true);
  QuelleRef other = Source("ZZ", "Anders", 'X');
  std::vector<QuelleRef> all{ter, mes, by, be, konz, hidden, other};
};

TEST(CategoryListsTest, SourcesGoToTheListOfTheirTypeAndEmptyListsHide) {
  Session s;
  CategoryLists lists;
  FillCategoryLists(lists, s.all);
  EXPECT_EQ(Codes(lists.lists[kCatQuellen]), (QStringList{"TER", "MES"})) << "the hidden locked source is left out";
  EXPECT_EQ(Codes(lists.lists[kCatRegion]), (QStringList{"BY", "BE"}));
  EXPECT_EQ(Codes(lists.lists[kCatVeranstaltungsart]), QStringList{"KONZ"});
  EXPECT_FALSE(lists.visible[kCatBranche]);
  EXPECT_FALSE(lists.visible[kCatServiceFeatures]);
  // The Ressorts list counts as visible although no Quelle is ticked yet. With Quellen, Region and
  // Veranstaltungsart that makes the four visible lists.
  EXPECT_TRUE(lists.visible[kCatRessorts]);
  EXPECT_EQ(lists.VisibleCount(), 4);
  CategoryLists bare;
  FillCategoryLists(bare, {s.ter});
  EXPECT_EQ(bare.VisibleCount(), 2) << "only Quellen and Ressorts";
}

TEST(CategoryListsTest, RessortsFollowTheTickedQuellenByPriorityAndKeepTheirTicks) {
  Session s;
  CategoryLists lists;
  FillCategoryLists(lists, s.all);
  lists.lists[kCatQuellen].TickKuerzel(QStringLiteral("TER"));
  lists.lists[kCatQuellen].TickKuerzel(QStringLiteral("MES"));
  RefreshRessortList(lists, s.all);
  EXPECT_EQ(Codes(lists.lists[kCatRessorts]), (QStringList{"KON", "POT", "SPT"}))
      << "once each, by priority then name, the locked one left out";
  lists.lists[kCatRessorts].TickKuerzel(QStringLiteral("POT"));
  lists.lists[kCatRessorts].TickKuerzel(QStringLiteral("SPT"));
  // POT comes from MES alone and goes with it, while KON stays because TER has it too. SPT's tick
  // has to survive the rebuilding of the list.
  lists.lists[kCatQuellen].SetCheck(1, false); // MES
  RefreshRessortList(lists, s.all);
  EXPECT_EQ(Codes(lists.lists[kCatRessorts]), (QStringList{"KON", "SPT"}));
  EXPECT_EQ(lists.lists[kCatRessorts].CheckedKuerzel(), QStringList{"SPT"});
  lists.lists[kCatQuellen].SetCheck(0, false);
  RefreshRessortList(lists, s.all);
  EXPECT_EQ(lists.lists[kCatRessorts].GetCount(), 0) << "no Quelle, no Ressorts";
}

TEST(CategoryListsTest, SelectionGoesToTheTemplateAndBack) {
  Session s;
  CategoryLists lists;
  FillCategoryLists(lists, s.all);
  // Flattens a selection to codes, sources before departments. The "r:" prefix keeps a department
  // from being taken for a source with the same code.
  auto codes = [](const ListSelection& sel) {
    QStringList out;
    for (const QuelleRef& q : sel.sources) out << q->kuerzel;
    for (const CRessorts& r : sel.ressorts) out << QStringLiteral("r:") + r.m_strKuerzel;
    return out;
  };
  lists.lists[kCatRegion].TickKuerzel(QStringLiteral("BY"));
  EXPECT_TRUE(codes(SelectionOfLists(lists, s.all)).isEmpty()) << "without a ticked Quelle nothing is written";

  lists.lists[kCatQuellen].TickKuerzel(QStringLiteral("TER"));
  lists.lists[kCatVeranstaltungsart].TickKuerzel(QStringLiteral("KONZ"));
  // Department rows come from the ticked Quellen, so the list is refreshed after TER is ticked and
  // before KON is.
  RefreshRessortList(lists, s.all);
  lists.lists[kCatRessorts].TickKuerzel(QStringLiteral("KON"));
  EXPECT_EQ(codes(SelectionOfLists(lists, s.all)), (QStringList{"TER", "KONZ", "BY", "r:KON"}))
      << "Quellen, Veranstaltungsart, then Region";
  // BY and BE are all the regions there are, so both drop out of the result. KONZ is also the only
  // row of its list and yet is written: the rule is not applied to Veranstaltungsart.
  lists.lists[kCatRegion].TickKuerzel(QStringLiteral("BE"));
  EXPECT_EQ(codes(SelectionOfLists(lists, s.all)), (QStringList{"TER", "KONZ", "r:KON"}))
      << "every region ticked is no restriction";

  // Back: a template naming a source no list carries ticks nothing for it.
  CategoryLists shown;
  FillCategoryLists(shown, s.all);
  // Ticks MES as well, so that the check below shows ShowInLists clearing ticks the template does
  // not name.
  shown.lists[kCatQuellen].SetCheckAll(true);
  // The codes that found no row come back in the order given, sources first and then departments.
  // SPT is expected to be ticked although the test itself does not refresh the Ressorts list.
  const QStringList missed = ShowInLists(shown, {s.ter, s.be, s.hidden, s.other}, {QStringLiteral("SPT"), QStringLiteral("NONE")}, s.all);
  EXPECT_EQ(missed, (QStringList{"HID", "ZZ", "NONE"}));
  EXPECT_EQ(shown.lists[kCatQuellen].CheckedKuerzel(), QStringList{"TER"}) << "the other entries are unticked";
  EXPECT_EQ(shown.lists[kCatRegion].CheckedKuerzel(), QStringList{"BE"});
  EXPECT_EQ(shown.lists[kCatRessorts].CheckedKuerzel(), QStringList{"SPT"});
}

TEST(CategoryListsTest, EarliestAvailabilityIsTheSmallestGivenDate) {
  Session s;
  // The dates are year, month, day strings, so comparing text compares dates. BY has none and is
  // skipped, as an empty string would otherwise sort first. The second argument is used only when
  // no source gives a date: here 20030101 is earlier than both dates and still not returned.
  EXPECT_EQ(EarliestVerfuegbarkeit({s.ter, s.mes, s.by}, QStringLiteral("20030101")), QStringLiteral("20050301"));
  EXPECT_EQ(EarliestVerfuegbarkeit({s.by}, QStringLiteral("20030101")), QStringLiteral("20030101"));
  EXPECT_EQ(EarliestVerfuegbarkeit({}, QString()), QString());
}

} // namespace
