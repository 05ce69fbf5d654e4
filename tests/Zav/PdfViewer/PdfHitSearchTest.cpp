// The search for the next hit with a PDF through the list: matches by type,
// the shown hit ending the search, identical documents passed over, the end
// of the list, a missing hit object, the step limit and cancelling.
#include "PdfViewer/PdfHitSearch.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using Attachments = std::vector<std::pair<QString, QString>>;

// A list of hits by offset from the selected row (offset 0 = list index 10).
class FakeList {
 public:
  std::map<int, Attachments> rows;
  std::set<int> missingObjects;
  std::set<int> loading;
  std::optional<PdfHitProbe> operator()(int offset) {
    ++asked;
    if (!rows.count(offset)) return std::nullopt;
    PdfHitProbe probe;
    probe.listIndex = missingObjects.count(offset) ? -1 : 10 + offset;
    probe.loading = loading.count(offset) > 0;
    probe.attachments = rows[offset];
    return probe;
  }
  int asked = 0;
};

PdfHitSearchRequest Request(int start, int step) {
  PdfHitSearchRequest request;
  request.start = start;
  request.step = step;
  return request;
}

TEST(PdfHitSearch, FindsTheNearestHitWithAPdfInEitherLetterCase) {
  FakeList list;
  list.rows = {{0, {}}, {1, {{"BILD", ""}}}, {2, {{"BILD", ""}, {"pdf", "b.pdf"}}}, {3, {{"PDF", "c.pdf"}}}};
  const PdfHitSearchResult found = FindPdfHit(Request(1, 1), std::ref(list));
  EXPECT_EQ(found.outcome, PdfHitSearchResult::Outcome::Found);
  EXPECT_EQ(found.offset, 2);
  EXPECT_EQ(found.listIndex, 12);
  EXPECT_EQ(found.attachment, 1);
}

TEST(PdfHitSearch, TheShownHitEndsTheSearch) {
  FakeList list;
  list.rows = {{-1, {}}, {-2, {}}, {-3, {{"PDF", "x"}}}};
  PdfHitSearchRequest request = Request(-1, -1);
  request.currentPdfHit = 8; // offset -2
  const PdfHitSearchResult found = FindPdfHit(request, std::ref(list));
  EXPECT_EQ(found.outcome, PdfHitSearchResult::Outcome::Found);
  EXPECT_EQ(found.listIndex, 8);
  EXPECT_EQ(found.attachment, -1);
}

TEST(PdfHitSearch, IdenticalDocumentsShownElsewhereArePassedOver) {
  FakeList list;
  list.rows = {{1, {{"PDF", "same.pdf"}}}, {2, {{"PDF", "other.pdf"}}}};
  PdfHitSearchRequest request = Request(1, 1);
  request.skipIdentical = true;
  request.shown = {{"same.pdf", 10}};
  EXPECT_EQ(FindPdfHit(request, std::ref(list)).offset, 2);
  // Shown at this very position, or the option off: taken.
  request.shown = {{"same.pdf", 11}};
  EXPECT_EQ(FindPdfHit(request, std::ref(list)).offset, 1);
  request.shown = {{"same.pdf", 10}};
  request.skipIdentical = false;
  EXPECT_EQ(FindPdfHit(request, std::ref(list)).offset, 1);
}

TEST(PdfHitSearch, EndOfListMissingObjectStepLimitAndCancel) {
  FakeList list;
  for (int i = 1; i <= 40; ++i) list.rows[i] = {};
  EXPECT_EQ(FindPdfHit(Request(1, 1), std::ref(list)).outcome, PdfHitSearchResult::Outcome::EndOfList);
  PdfHitSearchRequest limited = Request(1, 1);
  limited.maxSteps = 30;
  list.asked = 0;
  EXPECT_EQ(FindPdfHit(limited, std::ref(list)).outcome, PdfHitSearchResult::Outcome::GaveUp);
  EXPECT_EQ(list.asked, 30);
  int steps = 0;
  EXPECT_EQ(FindPdfHit(Request(1, 1), std::ref(list), [&] { return ++steps < 5; }).outcome,
            PdfHitSearchResult::Outcome::Cancelled);
  list.missingObjects = {3};
  EXPECT_EQ(FindPdfHit(Request(1, 1), std::ref(list)).outcome, PdfHitSearchResult::Outcome::NoHitObject);
}

// A row whose hit is on its way stops the search there, before a PDF beyond it.
TEST(PdfHitSearch, ARowWhoseHitIsLoadingStopsTheSearchAtItsOffset) {
  FakeList list;
  list.rows = {{1, {}}, {2, {}}, {3, {{"PDF", "x"}}}};
  list.loading = {2};
  const PdfHitSearchResult result = FindPdfHit(Request(1, 1), std::ref(list));
  EXPECT_EQ(result.outcome, PdfHitSearchResult::Outcome::Loading);
  EXPECT_EQ(result.offset, 2);
  list.loading.clear();
  EXPECT_EQ(FindPdfHit(Request(1, 1), std::ref(list)).offset, 3);
}

} // namespace
