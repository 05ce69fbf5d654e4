// Column sorting: the criteria and their tie-breaks on keys, keys read
// from hits, the order's arrivals and removals, and a sort applied to the
// list's rows with their marks.
#include "HitList/Shared/ColumnSort.h"
#include "HitList/Shared/SortKeys.h"
#include "HitList/Shared/TrefferSortOrder.h"
#include "HitListFixture.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

namespace {

using Keys = std::vector<TrefferSortKey>;

// The text fields stay empty, so only the number and the time can decide an order.
TrefferSortKey Number(std::int64_t n, std::optional<std::int64_t> time) {
  TrefferSortKey k;
  k.number = n;
  k.time = time;
  return k;
}

// All days lie in the same month, so a higher day is a later time. The optional result lets a Day
// stand beside std::nullopt for a hit without a valid time.
std::optional<std::int64_t> Day(int day, int hour = 12) { return PackTime(2026, 12, day, hour, 0); }

TEST(SortOrderTest, EachColumnHasItsCriterionAndFirstDirection) {
  zui::setLanguage(zui::Language::German);
  struct Case {
    QString key;
    int criterion, direction;
  };
  // Datum and Zeit share one criterion, as do Notiz and Memo, and the latter two alone start
  // descending (2). A key that is not known falls back to the search order.
  for (const Case& c : {Case{u"Quelle"_qs, kSortSource, 1}, Case{u"Datum"_qs, kSortDate, 1}, Case{u"Zeit"_qs, kSortDate, 1},
                        Case{u"Titel"_qs, kSortTitle, 1}, Case{u"Priorität"_qs, kSortPriority, 1},
                        Case{u"Relevanz"_qs, kSortRelevance, 1}, Case{u"Notiz"_qs, kSortNote, 2},
                        Case{u"Memo"_qs, kSortNote, 2}, Case{u"Kategorie"_qs, kSortCategory, 1},
                        Case{u"Letzte Änderung"_qs, kSortLastChange, 1}, Case{u"Storytype"_qs, kSortStorytype, 1},
                        Case{u"Unbekannt"_qs, kSortSearchOrder, 1}}) {
    EXPECT_EQ(GetSortCriterion(c.key), c.criterion) << c.key.toStdString();
    EXPECT_EQ(GetDefaultSortDirection(c.key), c.direction) << c.key.toStdString();
  }
}

TEST(SortOrderTest, EqualValuesFallBackToTheMessageTimeWithInvalidTimesFirstAscending) {
  // Priorities 2, 1, 1, 1 with times: day 5, day 9, none, day 3.
  const Keys keys{Number(2, Day(5)), Number(1, Day(9)), Number(1, std::nullopt), Number(1, Day(3))};
  // The result lists hit indices from the top row down. Among the three hits of priority 1, the
  // one without a time (2) comes first, then day 3 (3) and day 9 (1); priority 2 follows.
  EXPECT_EQ(SortedOrder(keys, kSortPriority, 1), (std::vector<int>{2, 3, 1, 0}));
  // The direction turns the tie-break round too, so this is the exact reverse of the ascending
  // order.
  EXPECT_EQ(SortedOrder(keys, kSortPriority, 2), (std::vector<int>{0, 1, 3, 2})) << "descending: valid times first";
  EXPECT_EQ(SortedOrder(keys, kSortDate, 1), (std::vector<int>{2, 3, 0, 1})) << "the date is the tie-break alone";
  EXPECT_EQ(SortedOrder(keys, kSortSearchOrder, 1), (std::vector<int>{0, 1, 2, 3}));
  // Reversing the search order is a criterion of its own and needs no direction, hence the 0.
  EXPECT_EQ(SortedOrder(keys, kSortReverseOrder, 0), (std::vector<int>{3, 2, 1, 0}));
  // Hits equal in every step keep their search order, however often they are sorted.
  const Keys same(5, Number(1, Day(1)));
  // Descending must not be made by reversing the ascending result, since that would turn these
  // equal hits into 4, 3, 2, 1, 0.
  EXPECT_EQ(SortedOrder(same, kSortPriority, 2), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(SortOrderTest, SourceCategoryRelevanceAndLastChangeFollowTheirOwnRules) {
  // Whether a hit has a source is a flag beside its text, and the flag decides before the text is
  // compared.
  auto source = [&](const QString& text, bool has) {
    TrefferSortKey k;
    k.text = TextKey(text);
    k.hasSource = has;
    return k;
  };
  const Keys sources{source(u"dpa"_qs, true), source({}, false), source(u"AFP"_qs, true)};
  EXPECT_EQ(SortedOrder(sources, kSortSource, 1), (std::vector<int>{1, 2, 0})) << "without source first, case ignored";
  EXPECT_EQ(SortedOrder(sources, kSortSource, 2), (std::vector<int>{0, 2, 1})) << "and last descending";

  // Category 0 (none) reads as 65535: after every category.
  const Keys categories{Number(65535, Day(1)), Number(3, Day(1)), Number(1, Day(1))};
  EXPECT_EQ(SortedOrder(categories, kSortCategory, 1), (std::vector<int>{2, 1, 0}));

  TrefferSortKey a, b;
  a.ordinal = u"9%"_qs;
  b.ordinal = u"10%"_qs;
  // As numbers 9 would come before 10, but as text "9" is greater than "1", so "9%" does not come
  // first.
  EXPECT_FALSE(TrefferComesBefore(a, b, kSortRelevance, 1)) << "relevance compares the text exactly";
  a.changed = Day(2);
  b.changed = std::nullopt;
  a.time = Day(1);
  b.time = Day(9);
  // A missing change time sorts before day 2, so b leads although its message time, day 9, is the
  // later one.
  EXPECT_TRUE(TrefferComesBefore(b, a, kSortLastChange, 1)) << "no further tie-break by the message time";
}

TEST(SortOrderTest, TextsCompareWithoutCaseAndAccentsFirst) {
  struct Case {
    QString before, after;
  };
  // The pairs form chains that show the levels: base letters and length decide first, and an
  // accent counts only between otherwise equal texts. So "Éclair" follows "eclair" but still
  // precedes "eclairs", and "ß" reads as "ss" before it differs from it.
  for (const Case& c : {Case{u"apfel"_qs, u"Äpfel"_qs}, Case{u"Äpfel"_qs, u"Birne"_qs}, Case{u"Birne"_qs, u"zebra"_qs},
                        Case{u"a"_qs, u"ab"_qs}, Case{u"eclair"_qs, u"Éclair"_qs}, Case{u"Éclair"_qs, u"eclairs"_qs},
                        Case{u"Strasse"_qs, u"Straße"_qs}, Case{u"Straße"_qs, u"strassen"_qs}}) {
    EXPECT_LT(TextKey(c.before), TextKey(c.after)) << c.before.toStdString() << " < " << c.after.toStdString();
  }
  EXPECT_EQ(TextKey(u"Berlin"_qs), TextKey(u"BERLIN"_qs)) << "case alone never orders";
  // Latin texts take their keys from the per-letter tables, the rest by normalising the whole
  // text: both give the same key, so the two kinds of text order together.
  for (const QString& text : {u""_qs, u"Ölpreis ÄPFEL Straße Fußball"_qs, u"ǕǗ Œuvre Ĳssel ſ µ İ Ø Þ"_qs,
                              u"Kraków Łódź Çağrı ñandú"_qs, u"Αθήνα Ölpreis"_qs, u"e\u0301clair"_qs})
    EXPECT_EQ(TextKey(text), TextKeyGeneral(text)) << text.toStdString();
}

TEST(SortOrderTest, KeysAreReadFromTheHitsOnce) {
  zui::setLanguage(zui::Language::German);
  std::vector<CComPtr<IZavTreffer>> hits;
  for (const char16_t* title : {u"zebra", u"Äpfel", u"apfel", u"Birne"}) hits.push_back(hitlisttest::CFakeTreffer::Make(QString::fromUtf16(title)));
  CTrefferSortOrder order;
  int reads = 0;
  // The order gets its hits through two callbacks, one for the count and one for the hit at a
  // search index. The second counts its calls here.
  order.SetHitSource([] { return 4; }, [&](int i) {
    ++reads;
    return hits[static_cast<std::size_t>(i)];
  });
  // The count starts again so that only the reads of SetSort are measured, not those SetHitSource
  // may have made.
  reads = 0;
  ASSERT_TRUE(order.SetSort(kSortTitle, 1));
  EXPECT_EQ(reads, 4) << "one read per hit, not per comparison";
  EXPECT_EQ(order.Order(), (std::vector<int>{2, 1, 3, 0})) << "case ignored, an umlaut after its plain letter";
  // Setting the same criterion and direction again reports no change.
  EXPECT_FALSE(order.SetSort(kSortTitle, 1));
  // GetSearchIndex leads from row to hit and GetRowIndex from hit to row; each must undo the other
  // after a sort.
  for (int row = 0; row < 4; ++row) EXPECT_EQ(order.GetRowIndex(order.GetSearchIndex(row)), row);
}

TEST(SortOrderTest, ArrivalsGoToTheirEndAndRemovalsKeepTheOtherRows) {
  CTrefferSortOrder order;
  int count = 3;
  // The count is captured by reference, so raising the variable later acts as a hit arriving in
  // the search.
  order.SetHitSource([&] { return count; }, [](int) { return hitlisttest::CFakeTreffer::Make(u"x"_qs); });
  order.SetSearchAndOrder(nullptr, true); // a null search changes nothing
  EXPECT_EQ(order.Order(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(order.GetSearchIndex(5), -1);
  EXPECT_EQ(order.GetRowIndex(-1), -1);

  // The result 4 is not the index of any of the three hits; Count shows that no row was added.
  EXPECT_EQ(order.AddNewSearchIndex(), 4) << "the search has no new hit: nothing changes";
  EXPECT_EQ(order.Count(), 3);
  count = 4;
  EXPECT_EQ(order.AddNewSearchIndex(), 3);
  EXPECT_EQ(order.Order(), (std::vector<int>{0, 1, 2, 3})) << "appended at the bottom";

  // Only the row goes and the hits keep their search indices, so hit 3 is now found at row 2.
  order.RemoveOrderRow(1);
  EXPECT_EQ(order.Order(), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(order.GetRowIndex(3), 2);
  // The search dropped hit 1 and renumbered the rest.
  EXPECT_EQ(order.Remap({0, -1, 1, 2}, true), 1);
  EXPECT_EQ(order.Order(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(order.GetRowIndex(2), 2);
  // When the last hit goes too, the count of removed hits is still right.
  EXPECT_EQ(order.Remap({0, 1, -1}, true), 1);
  order.Compact();
  EXPECT_EQ(order.Order(), (std::vector<int>{0, 1}));
  EXPECT_EQ(order.GetRowIndex(1), 1);
}

TEST(SortOrderTest, NewHitsOfASortedViewGoToTheTopOrBottomNotToTheirSortedPlace) {
  std::vector<CComPtr<IZavTreffer>> hits;
  for (const char16_t* title : {u"b", u"c", u"a"}) hits.push_back(hitlisttest::CFakeTreffer::Make(QString::fromUtf16(title)));
  // An index past the end gives a null hit, so the order may ask for one the search does not hold.
  auto source = [&](int i) { return i < static_cast<int>(hits.size()) ? hits[static_cast<std::size_t>(i)] : nullptr; };
  for (const bool newestFirst : {false, true}) {
    CTrefferSortOrder order;
    order.SetHitSource([&] { return static_cast<int>(hits.size()); }, source);
    order.SetSort(kSortTitle, 1);
    order.SetNewestFirst(newestFirst);
    EXPECT_EQ(order.Order(), (std::vector<int>{2, 0, 1})) << "the sort stays";
    // The title "0" would sort before "a". At the top that looks the same as a sorted insert, so
    // it is the pass with newestFirst false, where the hit lands at the bottom, that proves the
    // rule.
    hits.push_back(hitlisttest::CFakeTreffer::Make(u"0"_qs));
    const int row = order.AddNewSearchIndex();
    EXPECT_EQ(order.Order(), newestFirst ? (std::vector<int>{3, 2, 0, 1}) : (std::vector<int>{2, 0, 1, 3}));
    EXPECT_EQ(order.GetRowIndex(3), newestFirst ? 0 : 3);
    // The result is 3 in both passes: it matches the new hit's search index, not its row, which is
    // 0 with newest first.
    EXPECT_EQ(row, 3);
    EXPECT_EQ(order.GetRowIndex(2), newestFirst ? 1 : 0);
    // The callbacks read the shared list, so the next pass needs it back at three hits.
    hits.pop_back();
  }
  // Back to no sort: the search order, reversed with newest first.
  CTrefferSortOrder order;
  order.SetHitSource([&] { return static_cast<int>(hits.size()); }, source);
  order.SetNewestFirst(true);
  EXPECT_EQ(order.Order(), (std::vector<int>{2, 1, 0}));
}

TEST(SortOrderTest, AnArrivalTakenAtOnceGivesTheRowsOfItsHitsTakenOneByOne) {
  std::vector<CComPtr<IZavTreffer>> hits;
  for (const char16_t* title : {u"b", u"c", u"a"}) hits.push_back(hitlisttest::CFakeTreffer::Make(QString::fromUtf16(title)));
  auto source = [&](int i) { return i < static_cast<int>(hits.size()) ? hits[static_cast<std::size_t>(i)] : nullptr; };
  // Newest first or not; an arrival told with more hits than the search holds takes only those.
  for (const bool newestFirst : {false, true})
    for (const int told : {3, 5}) {
      SCOPED_TRACE(testing::Message() << "newest first " << newestFirst << ", told " << told);
      // Drops the arrivals of the pass before. The orders must be set up before the new hits are
      // added, or they would take them in with the first three.
      hits.resize(3);
      CTrefferSortOrder single, batch;
      for (CTrefferSortOrder* order : {&single, &batch}) {
        order->SetHitSource([&] { return static_cast<int>(hits.size()); }, source);
        order->SetSort(kSortTitle, 1);
        order->SetNewestFirst(newestFirst);
      }
      for (const char16_t* title : {u"x", u"y", u"z"}) hits.push_back(hitlisttest::CFakeTreffer::Make(QString::fromUtf16(title)));
      // When told 5, the last two calls find no new hit and must leave the order as it is.
      for (int i = 0; i < told; ++i) single.AddNewSearchIndex();
      // The result counts the hits really taken, 3 whether 3 or 5 were told.
      EXPECT_EQ(batch.AddNewSearchIndices(told), 3);
      EXPECT_EQ(batch.Order(), single.Order());
      for (int hit = 0; hit < 6; ++hit) EXPECT_EQ(batch.GetRowIndex(hit), single.GetRowIndex(hit)) << hit;
      EXPECT_EQ(batch.AddNewSearchIndices(2), 0) << "no hit beyond the search's";
    }
}

class ColumnSortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    list = std::make_unique<CTLControl>(true);
    list->SetOwner(&owner);
    owner.hits.clear();
    for (const char16_t* title : {u"Delta", u"alpha", u"Charlie", u"bravo"})
      owner.hits.push_back(hitlisttest::CFakeTreffer::Make(QString::fromUtf16(title)));
    owner.LoadAll();
    hitlisttest::UseNewsColumns(*list);
    list->resize(420, 300);
    list->show();
    list->SetTrefferCount(4);
    zuitest::pump();
  }
  // Declared before the list, which is given a pointer to it, so that the list is destroyed first.
  hitlisttest::CFakeOwner owner;
  std::unique_ptr<CTLControl> list;
};

TEST_F(ColumnSortTest, ApplyingASortMovesRowsWithTheirSelectionAndFocus) {
  list->SelectIndex(2); // "Charlie"
  list->SetPinned(0, true);
  // Row i's hit moves to row newRow[i]: the title order alpha, bravo, Charlie, Delta.
  EXPECT_FALSE(list->ApplySortOrder({0, 0, 1, 2})) << "not a permutation";
  // This maps old row to new row, the inverse of what Order() lists. Delta goes from 0 to 3 with
  // its pin, alpha from 1 to 0 and bravo from 3 to 1, while Charlie stays at 2 with selection and
  // focus.
  ASSERT_TRUE(list->ApplySortOrder({3, 0, 2, 1}));
  EXPECT_EQ(list->GetFocusTrefferIndex(), 2);
  EXPECT_TRUE(list->IsSelected(2));
  EXPECT_TRUE(list->IsPinned(3)) << "the mark went with its hit";
  EXPECT_FALSE(list->IsPinned(0));
}

TEST_F(ColumnSortTest, WithoutASearchNothingIsSorted) {
  CTrefferSortOrder order;
  // The list has four rows but the search is null, so the result is 0. Below, a list without rows
  // gives 1 despite the same null search, so the two cases must stay distinct.
  EXPECT_EQ(SortListByColumn(order, *list, nullptr, u"Titel"_qs, 1, false, {}), 0);
  CTLControl empty(true);
  EXPECT_EQ(SortListByColumn(order, empty, nullptr, u"Titel"_qs, 1, false, {}), 1) << "an empty list needs no sort";
}

} // namespace
