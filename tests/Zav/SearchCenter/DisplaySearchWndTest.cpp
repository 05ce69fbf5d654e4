// The display-search window over a display of its own: counts and totals,
// "Übernehmen" joining the chosen terms with " ODER " and the field prefix,
// the order shared by every window of the run, and the copied text.
#include "SearchCenter/DisplaySearchWnd.h"
#include "SearchCenterFixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <vector>

namespace {

using zuitest::pump;

// Index terms with their counts, as the session's display hands them out.
class FixedDisplay : public IZavDisplay {
 public:
  explicit FixedDisplay(std::vector<std::pair<const char16_t*, LONG>> terms) : m_terms(std::move(terms)) {}
  // A successful query hands out a reference, hence the AddRef; the caller owes a Release.
  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (iid != IID_IUnknown && iid != iid_of<IZavDisplay>()) return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  // Reaching zero deletes nothing, because the object lives in the fixture or on a test's stack.
  // The count is there to be read by the tests.
  ULONG Release() override { return --refs; }
  HRESULT get_m_NrOfBegriffe(LONG* n) override {
    *n = static_cast<LONG>(m_terms.size());
    return S_OK;
  }
  // Detach gives the caller a string of its own to free. An index outside the terms makes at()
  // throw instead of reading past the end.
  HRESULT get_m_Begriff(LONG i, BSTR* term) override {
    *term = CComBSTR(m_terms.at(i).first).Detach();
    return S_OK;
  }
  HRESULT get_m_Anzahl(LONG i, LONG* count) override {
    *count = m_terms.at(i).second;
    return S_OK;
  }
  // Starts at 1 for the owner, so a display that no window holds reads 1.
  ULONG refs = 1;

 private:
  std::vector<std::pair<const char16_t*, LONG>> m_terms;
};

// Reads the rows from top to bottom, so the result shows the current sort order.
QStringList Terms(const CDisplaySearchWnd& wnd) {
  QStringList terms;
  for (int i = 0; i < wnd.List()->topLevelItemCount(); ++i) terms << wnd.List()->topLevelItem(i)->text(0);
  return terms;
}

// Sets the state of each row, so an earlier selection is replaced; terms that are not in the list
// are ignored.
void Select(CDisplaySearchWnd& wnd, const QStringList& terms) {
  for (int i = 0; i < wnd.List()->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = wnd.List()->topLevelItem(i);
    item->setSelected(terms.contains(item->text(0)));
  }
}

class DisplaySearchWndTest : public ::testing::Test {
 protected:
  // The sort order outlives the windows, so it is reset before and after each test; otherwise a
  // test that clicks the header would change what the next one sees.
  DisplaySearchWndTest() { CDisplaySearchWnd::ResetSortOrder(); }
  ~DisplaySearchWndTest() override { CDisplaySearchWnd::ResetSortOrder(); }
  FixedDisplay display{{{u"wirtin", 12}, {u"wirtschaft", 940}, {u"wirt", 88}, {u"wirtshaus", 88}}};
};

TEST_F(DisplaySearchWndTest, ChosenTermsJoinWithTheFieldPrefix) {
  CDisplaySearchWnd wnd(&display, QStringLiteral("TI=wirt*"));
  wnd.show();
  pump();
  EXPECT_EQ(wnd.CountLabel()->text(), QStringLiteral("Display-Begriffe: 4"));
  // The total is the sum of the counts: 12 + 940 + 88 + 88 = 1128.
  EXPECT_EQ(wnd.TotalLabel()->text(), QStringLiteral("Gesamtanzahl: 1128"));
  EXPECT_FALSE(wnd.ApplyButton()->isEnabled());
  // The most frequent first.
  EXPECT_EQ(Terms(wnd).first(), QStringLiteral("wirtschaft"));
  // The display hands out wirtin first, so its place at the end comes from sorting by count. The
  // two terms with 88 tie, and their order is left unchecked.
  EXPECT_EQ(Terms(wnd).last(), QStringLiteral("wirtin"));
  Select(wnd, {QStringLiteral("wirtschaft"), QStringLiteral("wirtin")});
  EXPECT_TRUE(wnd.ApplyButton()->isEnabled());
  zuitest::saveArtefact(zuitest::grabWidget(&wnd), QStringLiteral("SearchCenter_display_search"));
  wnd.accept();
  // The prefix TI= is taken from the search text and repeated before each term, not set once for
  // the whole expression.
  EXPECT_EQ(wnd.GetResult(), QStringLiteral("TI=wirtschaft ODER TI=wirtin"));
  EXPECT_EQ(wnd.result(), QDialog::Accepted);

  // Without a field, the bare terms; Cancel leaves no result.
  CDisplaySearchWnd bare(&display, QStringLiteral("wirt*"));
  Select(bare, {QStringLiteral("wirt")});
  bare.accept();
  EXPECT_EQ(bare.GetResult(), QStringLiteral("wirt"));
  CDisplaySearchWnd cancelled(&display, QStringLiteral("wirt*"));
  Select(cancelled, {QStringLiteral("wirt")});
  cancelled.reject();
  EXPECT_TRUE(cancelled.GetResult().isEmpty());
}

TEST_F(DisplaySearchWndTest, AnEmptyDisplayOffersNothingToTake) {
  FixedDisplay empty{{}};
  CDisplaySearchWnd wnd(&empty, QStringLiteral("xyz*"));
  EXPECT_EQ(wnd.CountLabel()->text(), QStringLiteral("Display-Begriffe: 0"));
  EXPECT_EQ(wnd.TotalLabel()->text(), QStringLiteral("Gesamtanzahl: 0"));
  EXPECT_FALSE(wnd.ApplyButton()->isEnabled());
  wnd.accept(); // Enter does nothing without a chosen term
  EXPECT_TRUE(wnd.GetResult().isEmpty());
  // The dialog has not ended as accepted, so accept() itself must check the selection: the
  // disabled button does not stop a direct call.
  EXPECT_NE(wnd.result(), QDialog::Accepted);
}

TEST_F(DisplaySearchWndTest, TheOrderIsSharedByTheWindowsOfTheRun) {
  {
    // This window is destroyed at the end of the block, so the order found afterwards cannot come
    // from a living window.
    CDisplaySearchWnd wnd(&display, QStringLiteral("wirt*"));
    wnd.show();
    pump();
    QHeaderView* header = wnd.List()->header();
    // The first click on the term column sorts upwards, the second turns the order round. The
    // events are pumped before, so that the header has its layout when the position is computed.
    zuitest::click(header->viewport(), QPoint(header->sectionPosition(0) + 5, header->height() / 2));
    EXPECT_EQ(Terms(wnd), QStringList({"wirt", "wirtin", "wirtschaft", "wirtshaus"}));
    zuitest::click(header->viewport(), QPoint(header->sectionPosition(0) + 5, header->height() / 2));
    EXPECT_EQ(Terms(wnd), QStringList({"wirtshaus", "wirtschaft", "wirtin", "wirt"}));
    // The copy follows the order on view, with a tab between the columns and a line break after
    // each row, the last one too.
    EXPECT_EQ(wnd.CopyText(), QStringLiteral("Begriff\tAnzahl\nwirtshaus\t88\nwirtschaft\t940\nwirtin\t12\nwirt\t88\n"));
  }
  CDisplaySearchWnd next(&display, QStringLiteral("wirt*"));
  EXPECT_EQ(Terms(next), QStringList({"wirtshaus", "wirtschaft", "wirtin", "wirt"}));
  // One reference is the display's own and one belongs to next. A count of 3 would mean that the
  // closed window never released its reference.
  EXPECT_EQ(display.refs, 2u); // the open window holds the display
}

} // namespace
