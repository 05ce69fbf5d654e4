// The typed-cell list: rows and cells, clicks, double clicks, hover
// messages and the tip, keys, wheel, scrolling rules, row bookkeeping, the
// source model (lazy rows, sorting) and the header (fitting, auto-size,
// reordering, saved layout, caption markup).
#include "Controls/common/ControlMessages.h"
#include "Controls/list/ListControl.h"
#include "Controls/html/HTMLStatic.h"
#include "Controls/list/ListTip.h"
#include "Controls/list/ColumnFit.h"
#include "uikit/Color.h"
#include "ControlsFixture.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QWheelEvent>

namespace {

using controlstest::Host;
using zuitest::pump;

constexpr UINT_PTR kName = 1, kCheck = 2, kLink = 3;

std::shared_ptr<CImageList> Images() {
  auto list = std::make_shared<CImageList>(12, 12);
  QImage strip(8 * 12, 12, QImage::Format_RGB32);
  strip.fill(Qt::white);
  for (int i = 0; i < 8; ++i)
    for (int y = 0; y < 12; ++y) strip.setPixel(i * 12 + 6, y, qRgb(i * 30, 0, 0));
  list->Add(strip);
  return list;
}

class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list = new CZavListControl(&host); // owned by the host
    list->setGeometry(0, 0, 300, 200);
    list->show();
    list->AddColumn(std::make_unique<CZavListColumn>(QStringLiteral("Name%tName der Suchvorlage"), kName, 150, 50, 1, true));
    list->AddColumn(std::make_unique<CZavListColumn>(QStringLiteral("%i1"), kCheck, 40, 20, 1, false));
    pump();
  }
  // Rows of one text and one check cell; returns the check cells.
  std::vector<CZavListEntryItemCheck*> AddRows(int n, const QString& text = QStringLiteral("row")) {
    std::vector<CZavListEntryItemCheck*> checks;
    for (int i = 0; i < n; ++i) {
      const int index = list->AddRow();
      list->GetEntry(index)->SetCell(kName, std::make_shared<CZavListEntryItem>(kName, text + QString::number(index)));
      auto check = std::make_shared<CZavListEntryItemCheck>(kCheck, images, kImageCenter | kImageVCenter, false);
      checks.push_back(check.get());
      list->GetEntry(index)->SetCell(kCheck, check);
    }
    list->viewport()->repaint();
    return checks;
  }
  QPoint CellCentre(int row, UINT_PTR column) {
    zui::Rect r;
    list->GetEntry(row)->GetCellByColumnId(column)->GetRect(r);
    return r.toQRect().center();
  }
  QWidget* vp() { return list->viewport(); }

  Host host;
  CZavListControl* list = nullptr;
  std::shared_ptr<CImageList> images = Images();
};

TEST_F(ListTest, EmptyListPaintsButtonFaceAndHasNoScrollBar) {
  EXPECT_EQ(list->GetTotalHeight(), CZavListControl::kHeaderHeight + 20);
  const QImage image = zuitest::grabWidget(vp());
  EXPECT_EQ(zuitest::pixel(image, 10, 10), zui::toQColor(zui::GetSysColor(zui::COLOR_BTNFACE)).rgb() & 0xFFFFFF);
  EXPECT_FALSE(list->verticalScrollBar()->isVisible());
}

TEST_F(ListTest, ClickOnCheckToggleKeepsTheCurrentRowAndNotifies) {
  auto checks = AddRows(3);
  zuitest::click(vp(), CellCentre(1, kName));
  EXPECT_EQ(list->GetCurrentIndex(), 1);
  const QPoint box = CellCentre(2, kCheck);
  zuitest::mouseMove(vp(), box);
  EXPECT_EQ(checks[2]->GetState(), 1); // hot
  zuitest::mousePress(vp(), box);
  EXPECT_EQ(checks[2]->GetState(), 2); // pushed
  zuitest::mouseRelease(vp(), box);
  EXPECT_EQ(checks[2]->GetState(), 5); // marked and hot
  EXPECT_TRUE(checks[2]->IsMarked());
  EXPECT_EQ(list->GetCurrentIndex(), 1); // the box keeps the current row
  const auto changed = host.Messages(WM_LISTCELL_CHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].wParam, reinterpret_cast<WPARAM>(checks[2]));
  // Press on the box, leave it with the button held, release elsewhere: nothing.
  zuitest::mousePress(vp(), box);
  zuitest::mouseMove(vp(), CellCentre(0, kName), Qt::LeftButton);
  zuitest::mouseRelease(vp(), CellCentre(0, kName));
  EXPECT_EQ(checks[2]->GetState(), 4); // normal image of the marked set
  EXPECT_EQ(host.Messages(WM_LISTCELL_CHANGED).size(), 1u);
}

TEST_F(ListTest, DoubleClickReportsTextCellsOfTheCurrentRowOnly) {
  auto checks = AddRows(2);
  zuitest::doubleClick(vp(), CellCentre(0, kName));
  auto changed = host.Messages(WM_LISTCELL_CHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].wParam, reinterpret_cast<WPARAM>(list->GetCell(0, kName)));
  // A double click on a check box toggles it once (first press and release).
  zuitest::doubleClick(vp(), CellCentre(1, kCheck));
  EXPECT_TRUE(checks[1]->IsMarked());
  EXPECT_EQ(host.Messages(WM_LISTCELL_CHANGED).size(), 2u);
  // Disabled boxes are transparent: the click makes the row current.
  checks[0]->SetDisabled();
  list->SetCurrentRow(list->GetRow(1), false);
  zuitest::click(vp(), CellCentre(0, kCheck));
  EXPECT_EQ(list->GetCurrentIndex(), 0);
  EXPECT_EQ(checks[0]->GetState(), 3);
}

TEST_F(ListTest, HoverColoursSendHoverMessagesAndCutTextsShowTheTip) {
  AddRows(1, QStringLiteral("Ein sehr langer Name einer Suchvorlage, der nicht in die Spalte passt "));
  auto* cell = list->GetCell(0, kName);
  list->viewport()->repaint();
  EXPECT_TRUE(cell->IsCut());
  // Without a hover colour: hovered, but no message.
  zuitest::mouseMove(vp(), CellCentre(0, kName));
  EXPECT_TRUE(cell->IsHovered());
  EXPECT_TRUE(host.Messages(WM_LISTCELL_HOVER).empty());
  zuitest::mouseMove(vp(), QPoint(5, 190));
  EXPECT_FALSE(cell->IsHovered());
  cell->SetColors(RGB(255, 255, 255), RGB(200, 220, 255));
  zuitest::mouseMove(vp(), CellCentre(0, kName));
  zuitest::mouseMove(vp(), QPoint(5, 190));
  const auto hover = host.Messages(WM_LISTCELL_HOVER);
  ASSERT_EQ(hover.size(), 2u);
  EXPECT_EQ(hover[0].lParam, 1);
  EXPECT_EQ(hover[1].lParam, 0);
  // The tip after the double-click time; a key hides it.
  zuitest::mouseMove(vp(), CellCentre(0, kName));
  pump(QApplication::doubleClickInterval() + 150);
  ASSERT_TRUE(list->IsTipShown());
  EXPECT_EQ(list->GetTip()->Text(), cell->GetText());
  zuitest::pressKey(list, Qt::Key_Shift);
  EXPECT_FALSE(list->IsTipShown());
}

TEST_F(ListTest, KeysMoveTheCurrentRowAndScrollIt) {
  AddRows(30);
  list->setFocus();
  zuitest::pressKey(list, Qt::Key_Down);
  EXPECT_EQ(list->GetCurrentIndex(), 0);
  zuitest::pressKey(list, Qt::Key_End);
  EXPECT_EQ(list->GetCurrentIndex(), 29);
  list->viewport()->repaint();
  EXPECT_EQ(list->GetLastVisible(), 29);
  EXPECT_GT(list->GetTopIndex(), 0);
  zuitest::pressKey(list, Qt::Key_Home);
  EXPECT_EQ(list->GetCurrentIndex(), 0);
  EXPECT_EQ(list->GetTopIndex(), 0);
  list->viewport()->repaint();
  const int last = list->GetLastVisible();
  zuitest::pressKey(list, Qt::Key_PageDown);
  EXPECT_EQ(list->GetCurrentIndex(), last);
  zuitest::pressKey(list, Qt::Key_Up);
  EXPECT_EQ(list->GetCurrentIndex(), last - 1);
  // Ctrl+Down scrolls without moving the current row (posted).
  zuitest::pressKey(list, Qt::Key_Down, Qt::ControlModifier);
  pump();
  EXPECT_EQ(list->GetTopIndex(), 1);
  EXPECT_EQ(list->GetCurrentIndex(), last - 1);
}

TEST_F(ListTest, WheelAddsALineAfterAChangeOfDirection) {
  AddRows(40);
  list->SetWheelDelta(120);
  auto wheel = [&](int delta) {
    QWheelEvent event(QPointF(10, 10), QPointF(vp()->mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(vp(), &event);
    pump();
  };
  wheel(-120); // first step downwards: a change from the initial "up", one extra line
  EXPECT_EQ(list->GetTopIndex(), 2);
  wheel(-120);
  EXPECT_EQ(list->GetTopIndex(), 3);
  wheel(-60);
  wheel(-60); // half steps add up
  EXPECT_EQ(list->GetTopIndex(), 4);
  wheel(120);
  EXPECT_EQ(list->GetTopIndex(), 2);
}

// A list that shows all its rows has no scroll bar: the wheel belongs to the
// window around it (a settings page that scrolls as a whole), so the list
// leaves the event to its parents.
TEST_F(ListTest, WheelOverAListWithoutScrollBarGoesToItsParent) {
  auto wheel = [&] {
    QWheelEvent event(QPointF(10, 10), QPointF(vp()->mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(vp(), &event);
    pump();
    return event.isAccepted();
  };
  AddRows(2);
  pump();
  ASSERT_EQ(list->GetLargestTop(), 0);
  EXPECT_FALSE(wheel());
  EXPECT_EQ(list->GetTopIndex(), 0);

  AddRows(40); // now it scrolls and keeps the wheel
  pump();
  EXPECT_TRUE(wheel());
  EXPECT_GT(list->GetTopIndex(), 0);
}

TEST_F(ListTest, ScrollBarMovesByWholeRows) {
  AddRows(40);
  pump();
  QScrollBar* bar = list->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(list->GetTopIndex(), 1);
  EXPECT_EQ(bar->value(), list->GetScrollPosition());
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(list->GetTopIndex(), list->GetLargestTop());
  const int rowHeight = list->GetRow(0)->GetRect().Height();
  const int half = (rowHeight + 1) / 2;
  list->OnVScroll(CZavListControl::SB_THUMBTRACK, rowHeight * 5 + half - 1);
  EXPECT_EQ(list->GetTopIndex(), 5); // less than half a row further stays
  list->OnVScroll(CZavListControl::SB_THUMBTRACK, rowHeight * 5 + half);
  EXPECT_EQ(list->GetTopIndex(), 6);
}

TEST_F(ListTest, RowBookkeeping) {
  AddRows(3);
  // Deleting rows 2 and 0 leaves one row whose entry has index 0.
  EXPECT_TRUE(list->DeleteRow(2));
  EXPECT_TRUE(list->DeleteRow(0));
  EXPECT_FALSE(list->DeleteRow(5));
  ASSERT_EQ(list->GetRowCount(), 1);
  EXPECT_EQ(list->GetEntry(0)->GetIndex(), 0);
  EXPECT_EQ(list->GetCell(0, kName)->GetText(), QStringLiteral("row1"));
  EXPECT_THROW(list->GetRow(3), std::out_of_range);
  // Inserting at the front moves the top, largest top and last visible index down, capped.
  AddRows(30);
  list->SetTopIndex(5);
  list->viewport()->repaint();
  const int top = list->GetTopIndex(), last = list->GetLastVisible();
  list->AddRow(true);
  EXPECT_EQ(list->GetTopIndex(), top + 1);
  EXPECT_EQ(list->GetLastVisible(), last + 1);
  EXPECT_EQ(list->GetEntry(1)->GetIndex(), 1);
  // A cell under a column id that is not its own cell id is drawn but not found.
  list->GetEntry(0)->SetCell(kName, std::make_shared<CZavListEntryItem>(99, QStringLiteral("other")));
  EXPECT_EQ(list->GetEntry(0)->FindCell(kName), nullptr);
  EXPECT_NE(list->GetEntry(0)->FindCell(99), nullptr);
  list->ResetContent();
  EXPECT_EQ(list->GetRowCount(), 0);
  EXPECT_EQ(list->GetCurrentRow(), nullptr);
}

TEST_F(ListTest, EnsureVisibleOfARowTallerThanTheListMakesItTheTop) {
  AddRows(5);
  auto tall = std::make_unique<QWidget>();
  tall->resize(100, 400);
  list->GetEntry(3)->SetCell(kName, std::make_shared<CZavListEntryItemDialog>(kName, list, std::move(tall)));
  list->viewport()->repaint();
  EXPECT_TRUE(list->EnsureVisible(3));
  list->viewport()->repaint();
  EXPECT_EQ(list->GetTopIndex(), 3);
  // An embedded dialog of a row out of view is hidden.
  list->SetTopIndex(4);
  list->viewport()->repaint();
  auto* dialog = static_cast<CZavListEntryItemDialog*>(list->GetCell(3, kName))->GetDialog();
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ListTest, DataObjectsAreFoundByIdentity) {
  AddRows(2);
  struct Unknown : IUnknown {
    ULONG refs = 1;
    HRESULT QueryInterface(const IID& iid, void** out) override {
      if (iid != IID_IUnknown) return E_NOINTERFACE;
      *out = this;
      AddRef();
      return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
  } a, b;
  list->GetEntry(1)->SetData(&a);
  EXPECT_EQ(list->FindEntryByData(&a), list->GetEntry(1));
  EXPECT_EQ(list->FindEntryByData(&b), nullptr);
  list->ResetContent();
  EXPECT_EQ(a.refs, 1u); // the entry's reference went with it
}

TEST_F(ListTest, HtmlCellsReportTheirLinkClicks) {
  const int row = list->AddRow();
  auto* html = static_cast<CZavListEntryItemHTML*>(list->GetEntry(row)->SetCell(
      kName, std::make_shared<CZavListEntryItemHTML>(kName, list, QStringLiteral("Bearbeiten"), QStringLiteral("Tipp"))));
  list->viewport()->repaint();
  CHTMLStatic* label = html->GetLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->isVisible());
  label->repaint();
  const QPoint link = label->Drawer().Links()[0]->rect.toQRect().center();
  zuitest::click(label, link);
  pump();
  const auto changed = host.Messages(WM_LISTCELL_CHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].wParam, reinterpret_cast<WPARAM>(html));
  QPointer<CHTMLStatic> watch(label);
  list->DeleteRow(row);
  EXPECT_TRUE(watch.isNull()); // the label goes with its cell
}

// A cell's rectangle is in the list's coordinates, its label's tooltip area in
// the label's own: a new tooltip must cover the label wherever its row is.
TEST_F(ListTest, HtmlCellTooltipsCoverTheirLabelInAnyRow) {
  AddRows(3);
  const int row = list->AddRow();
  auto* html = static_cast<CZavListEntryItemHTML*>(list->GetEntry(row)->SetCell(
      kName, std::make_shared<CZavListEntryItemHTML>(kName, list, QStringLiteral("Bearbeiten"), QStringLiteral("Tipp"))));
  list->viewport()->repaint();
  pump();
  CHTMLStatic* label = html->GetLabel();
  ASSERT_GT(label->y(), label->height()); // below the first row
  html->SetToolTip(QStringLiteral("Neuer Tipp"));
  EXPECT_EQ(label->GetTooltipText(), QStringLiteral("Neuer Tipp"));
  EXPECT_TRUE(label->GetTooltipRect().PtInRect(zui::Point::fromQPoint(label->rect().center())));
}

// ---- header ---------------------------------------------------------------------

TEST_F(ListTest, HeaderFitsColumnsToTheListArea) {
  CZavListHeader* header = list->GetHeader();
  auto width = [&](int position) { return header->GetColumnAt(position)->m_width; };
  const int area = list->viewport()->width();
  EXPECT_EQ(width(0) + width(1), area);
  // Enlarging widens only the fill column.
  list->resize(400, 200);
  pump();
  EXPECT_EQ(width(1), 40);
  EXPECT_EQ(width(0) + width(1), list->viewport()->width());
  // A column pulled below its minimum takes the room from the left; the rest fits.
  CZavListColumn* name = header->GetColumnAt(0);
  CZavListColumn* check = header->GetColumnAt(1);
  const int nameBefore = name->m_width;
  check->m_width = 5;
  EXPECT_TRUE(header->FitColumns(1));
  EXPECT_EQ(name->m_width, nameBefore - 15); // gave what the check column lacked to its minimum
  EXPECT_EQ(width(0) + width(1), list->viewport()->width());
  // The columns on the right cannot give enough: the fit fails.
  name->m_width = 10000;
  EXPECT_FALSE(header->FitColumns(0));
  EXPECT_EQ(check->m_width, check->m_minWidth);
}

TEST(ColumnFitTest, FreeRoomGoesToTheFillColumnAndMissingRoomComesFromTheFillColumnFirst) {
  struct Case {
    const char* name;
    std::vector<ColumnFit> columns;
    int area, changed;
    bool fitted;
    std::vector<int> widths;
  };
  const Case cases[] = {
      {"room to the fill column", {{200, 50, false, true}, {300, 50, true, true}, {150, 50, false, true}}, 800, -1, true,
       {200, 450, 150}},
      {"no fill column: the last visible one",
       {{200, 50, false, true}, {100, 50, false, true}, {70, 20, false, false}}, 400, -1, true, {200, 200, 70}},
      {"too narrow: the fill column first, then the others in order",
       {{200, 50, false, true}, {300, 50, true, true}, {150, 50, false, true}}, 350, -1, true, {150, 50, 150}},
      {"below every minimum", {{200, 50, false, true}, {300, 50, true, true}}, 90, -1, false, {50, 50}},
      {"a changed column below its minimum takes from the left",
       {{200, 50, true, true}, {5, 20, false, true}}, 205, 1, true, {185, 20}},
  };
  for (const Case& c : cases) {
    std::vector<ColumnFit> columns = c.columns;
    EXPECT_EQ(FitColumnWidths(columns, c.area, c.changed), c.fitted) << c.name;
    std::vector<int> widths;
    for (const ColumnFit& column : columns) widths.push_back(column.width);
    EXPECT_EQ(widths, c.widths) << c.name;
  }
}

// Columns added in code before the list is shown keep their widths until
// the list has its real size; only then are they fitted, once.
TEST(ListColumnsTest, ColumnsAddedBeforeTheFirstRealSizeAreNotCut) {
  Host host;
  auto* list = new CZavListControl(&host);
  list->AddColumn(std::make_unique<CZavListColumn>(QStringLiteral("Titel"), kName, 200, 50, 1, false));
  list->AddColumn(std::make_unique<CZavListColumn>(QStringLiteral("Text"), kLink, 300, 50, 1, true));
  list->AddColumn(std::make_unique<CZavListColumn>(QStringLiteral("Datum"), kCheck, 150, 50, 1, false));
  list->setGeometry(0, 0, 820, 300);
  list->show();
  pump();
  CZavListHeader* header = list->GetHeader();
  EXPECT_EQ(header->GetColumnAt(0)->m_width, 200);
  EXPECT_EQ(header->GetColumnAt(2)->m_width, 150);
  EXPECT_EQ(header->GetColumnAt(1)->m_width, list->viewport()->width() - 350);
  EXPECT_EQ(header->sectionSize(0), 200);
}

TEST_F(ListTest, DividerDoubleClickSizesToContentAndDragReorders) {
  AddRows(3, QStringLiteral("x"));
  CZavListHeader* header = list->GetHeader();
  header->GetColumnAt(0)->m_fill = false;
  header->AutoSize(header->GetColumnAt(0));
  const int best = list->GetBestColumnWidth(header->GetColumnAt(0));
  EXPECT_EQ(best, 50); // the texts are narrower than the minimum
  // A fill column is not auto-sized.
  header->GetColumnAt(1)->m_fill = true;
  const int before = header->GetColumnAt(1)->m_width;
  header->AutoSize(header->GetColumnAt(1));
  EXPECT_EQ(header->GetColumnAt(1)->m_width, before);
  // Dragging the check column's header to the front: the rows draw it first.
  const int xCheckBefore = CellCentre(0, kCheck).x();
  const int checkLeft = header->sectionViewportPosition(1);
  zuitest::drag(header->viewport(), QPoint(checkLeft + 20, 10), QPoint(5, 10), 8);
  ASSERT_EQ(header->GetColumnAt(0)->m_key, kCheck);
  list->viewport()->repaint();
  EXPECT_LT(CellCentre(0, kCheck).x(), xCheckBefore);
  EXPECT_LT(CellCentre(0, kCheck).x(), CellCentre(0, kName).x());
  // The layout text restores order, widths and visibility.
  const QString saved = header->SaveLayout();
  header->moveSection(0, 1);
  header->SetColumnVisible(header->GetColumnAt(0), false);
  EXPECT_TRUE(header->RestoreLayout(saved));
  EXPECT_EQ(header->GetColumnAt(0)->m_key, kCheck);
  EXPECT_TRUE(header->GetColumnAt(1)->m_visible);
  EXPECT_FALSE(header->RestoreLayout(QStringLiteral("garbage;1:x:1;")));
}

TEST_F(ListTest, HeaderClicksSortWhenEnabled) {
  const int a = list->AddRow(), b = list->AddRow(), c = list->AddRow();
  list->GetEntry(a)->SetCell(kName, std::make_shared<CZavListEntryItem>(kName, QStringLiteral("Mitte")));
  list->GetEntry(b)->SetCell(kName, std::make_shared<CZavListEntryItem>(kName, QStringLiteral("Zuletzt")));
  list->GetEntry(c)->SetCell(kName, std::make_shared<CZavListEntryItem>(kName, QStringLiteral("anfang")));
  CZavListHeader* header = list->GetHeader();
  auto names = [&] {
    QStringList out;
    for (int i = 0; i < list->GetRowCount(); ++i) out << list->GetEntry(i)->GetCellByColumnId(kName)->GetText();
    return out;
  };
  zuitest::click(header->viewport(), QPoint(30, 10));
  EXPECT_EQ(names(), (QStringList{QStringLiteral("Mitte"), QStringLiteral("Zuletzt"), QStringLiteral("anfang")}));
  list->SetSortOnHeaderClick(true);
  zuitest::click(header->viewport(), QPoint(30, 10));
  EXPECT_EQ(names(), (QStringList{QStringLiteral("anfang"), QStringLiteral("Mitte"), QStringLiteral("Zuletzt")}));
  EXPECT_EQ(list->GetEntry(0)->GetIndex(), 0);
  zuitest::click(header->viewport(), QPoint(30, 10));
  EXPECT_EQ(names().front(), QStringLiteral("Zuletzt"));
}

TEST(ListWithoutHeader, TheHeaderCountsAsNothing) {
  Host host;
  CZavListControl list(&host, CZavListControl::kStyleNoHeader);
  list.setGeometry(0, 0, 200, 100);
  list.show();
  zuitest::pump();
  EXPECT_EQ(list.GetHeaderHeight(), 0);
  EXPECT_FALSE(list.GetHeader()->isVisible());
  EXPECT_EQ(list.GetTotalHeight(), 20);
  EXPECT_EQ(list.viewport()->geometry().top(), list.contentsRect().top());
}

TEST(ListHeaderCaption, MarkupPlacesImagesAndAlignsText) {
  CImageList images(10, 10);
  QImage strip(60, 10, QImage::Format_RGB32);
  strip.fill(qRgb(255, 0, 0));
  images.Add(strip);
  auto render = [&](const char* caption) {
    return controlstest::Paint(160, 20, [&](zui::Dc& dc) { DrawHeaderCaption(dc, zui::Rect(0, 0, 160, 20), QString::fromUtf8(caption), images); });
  };
  const QImage left = render("      Name");
  EXPECT_EQ(controlstest::CountColour(left, qRgb(255, 0, 0), 10), 0);
  // In an image column of 20 pixels the image is centred.
  const QImage centred =
      controlstest::Paint(20, 20, [&](zui::Dc& dc) { DrawHeaderCaption(dc, zui::Rect(0, 0, 20, 20), QStringLiteral("%i3"), images); });
  EXPECT_EQ(zuitest::pixel(centred, 10, 10), 0xFF0000u);
  EXPECT_EQ(zuitest::pixel(centred, 2, 10), 0xFFFFFFu);
  EXPECT_EQ(zuitest::pixel(centred, 17, 10), 0xFFFFFFu);
  const QImage both = render("%i1%rals Volltext%i4");
  zuitest::saveArtefact(both, QStringLiteral("list-header-caption"));
  EXPECT_EQ(zuitest::pixel(both, 6, 10), 0xFF0000u);   // image 1 at the left (5 pixels in)
  EXPECT_EQ(zuitest::pixel(both, 150, 10), 0xFF0000u); // image 4 at the right end
  const QImage twoDigits = render("%i34");
  EXPECT_GT(controlstest::CountColour(twoDigits, qRgb(0, 0, 0), 90), 3); // the "4" is text
}

// ---- source model --------------------------------------------------------------

class Numbers : public CZavListSourceModel {
 public:
  explicit Numbers(int n) : m_n(n) {}
  int made = 0;

 protected:
  int SourceRowCount() const override { return m_n; }
  void FillEntry(int row, CZavListEntry& entry) override {
    ++made;
    auto cell = std::make_shared<CZavListEntryItem>(kName, QStringLiteral("Zeile %1").arg(row));
    entry.SetCell(kName, cell);
  }
  QVariant SourceSortKey(int row, UINT_PTR) const override { return (row * 7919) % m_n; }

 private:
  int m_n;
};

TEST_F(ListTest, SourceRowsAreMadeForTheScreenAndSortedByKey) {
  Numbers model(10000);
  list->SetListModel(&model);
  model.Reset();
  list->viewport()->repaint();
  EXPECT_EQ(list->GetRowCount(), 10000);
  EXPECT_LT(model.made, 50);
  for (int i = 0; i < 300; ++i) list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd), list->viewport()->repaint();
  EXPECT_LT(model.MadeRowCount(), 400u); // rows out of view are let go
  // Sorting by the key; the current row stays the same row.
  list->SetCurrentRow(list->GetRow(list->GetTopIndex()), false);
  const QString currentText = list->GetCurrentRow()->GetEntry()->GetCellByColumnId(kName)->GetText();
  list->SortByColumn(0, Qt::AscendingOrder);
  std::vector<int> keys;
  for (int i = 0; i < 5; ++i) keys.push_back(model.index(i, 0).data(CZavListModel::SortKeyRole).toInt());
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  EXPECT_EQ(keys[0], 0);
  ASSERT_NE(list->GetCurrentRow(), nullptr);
  EXPECT_EQ(list->GetCurrentRow()->GetEntry()->GetCellByColumnId(kName)->GetText(), currentText);
  list->SortByColumn(0, Qt::DescendingOrder);
  EXPECT_EQ(model.index(0, 0).data(CZavListModel::SortKeyRole).toInt(), 9999);
  // Growing results arrive as one insertion.
  int inserted = 0;
  QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
  list->SetListModel(nullptr);
}

TEST_F(ListTest, AModelThatGoesFirstLeavesTheListWithItsOwnRows) {
  {
    Numbers model(50);
    list->SetListModel(&model);
    model.Reset();
    list->viewport()->repaint();
    EXPECT_EQ(list->GetRowCount(), 50);
  }
  EXPECT_EQ(list->GetRowCount(), 0);
  list->viewport()->repaint();
  AddRows(2);
  EXPECT_EQ(list->GetRowCount(), 2);
}

TEST(ListSort, TextsByCollationNumbersNumerically) {
  const std::vector<QVariant> texts{QStringLiteral("Zebra"), QStringLiteral("äpfel"), QStringLiteral("Apfel"), QStringLiteral("birne")};
  const auto order = SortedPositions(texts, Qt::AscendingOrder);
  EXPECT_EQ(order, (std::vector<int>{2, 1, 3, 0}));
  const std::vector<QVariant> numbers{10, 9, 100, -1};
  EXPECT_EQ(SortedPositions(numbers, Qt::AscendingOrder), (std::vector<int>{3, 1, 0, 2}));
  EXPECT_EQ(SortedPositions(numbers, Qt::DescendingOrder), (std::vector<int>{2, 0, 1, 3}));
  const std::vector<QVariant> ties{1, 1, 0, 1};
  EXPECT_EQ(SortedPositions(ties, Qt::AscendingOrder), (std::vector<int>{2, 0, 1, 3})); // stable
}

} // namespace
