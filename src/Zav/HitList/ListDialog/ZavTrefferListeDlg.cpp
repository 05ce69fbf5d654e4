/*
 * Keeps the user's place among the hits while the dialog swaps its two list controls or turns
 * their order round. The place is saved as search indexes from the list being left and translated
 * back into rows once the next one is filled. That translation, RowFromTreffer, depends on
 * m_bNewestFirst and on the row count of the shown list, so code that changes either must
 * translate before or after the change with care. Until SetMessageListType has picked a list,
 * m_pActive is null and most calls do nothing. Requests from the lists leave as messages to the
 * parent widget, while hits and counts are read from the same parent through ITrefferListeHost.
 */
#include "HitList/ListDialog/ZavTrefferListeDlg.h"

#include "HitList/HitListMessages.h"
#include "HitList/TLHeader.h"
#include "HitList/TLPaintManager.h"
#include "HitList/TLTip.h"
#include "HitList/TrefferListeHost.h"
#include "app/drawing/DrawingHelpers.h"
#include "app/startup/ZavApp.h"

#include <QResizeEvent>

CZavTrefferListeDlg::CZavTrefferListeDlg(QWidget* parent)
    : QWidget(parent), m_List(std::make_unique<CTLControl>(true, this)),
      m_List2(std::make_unique<CTLControl>(false, this)) {
  for (CTLControl* list : {m_List.get(), m_List2.get()}) {
    list->SetOwner(this);
    list->hide();
  }
  AddBlockLayoutColumns(*m_List2->GetHeader());
}

CZavTrefferListeDlg::~CZavTrefferListeDlg() {
  // The lists are destroyed after this body, as members, and must not call back into a dialog that
  // is already going. They are Qt children too, but the members go before the QWidget base deletes
  // its children, so they are deleted once.
  for (CTLControl* list : {m_List.get(), m_List2.get()}) list->SetOwner(nullptr);
}

// Null without a parent, or with a parent that does not implement the interface, so callers have
// to test it.
ITrefferListeHost* CZavTrefferListeDlg::Host() const { return dynamic_cast<ITrefferListeHost*>(parentWidget()); }

LRESULT CZavTrefferListeDlg::SendToParent(UINT message, LPARAM lParam) {
  QWidget* parent = parentWidget();
  if (!parent) return 0;
  return zui::sendAppMessage(parent, message, static_cast<WPARAM>(zui::windowId(this)), lParam);
}

CTLPaintManager& CZavTrefferListeDlg::GetPaintManager() { return TLPaintManager(0); }

int CZavTrefferListeDlg::GetRechercheType() {
  // 7 marks a type not yet learned: the host is asked until it answers something else, and that
  // answer is then kept.
  if (m_nPaneType == 7)
    if (ITrefferListeHost* host = Host()) m_nPaneType = host->HostRechercheTyp();
  return m_nPaneType;
}

// ----- presentations -----

void CZavTrefferListeDlg::SetMessageListType(int messageListType, int displayMode) {
  if (messageListType == m_nMessageListType && displayMode == m_nDisplayMode) return;
  // A display mode not named below keeps the list now shown. If none is shown yet, type and mode
  // are still recorded and the method ends at the test of next.
  CTLControl* next = m_pActive;
  if (displayMode == 6) next = m_List.get();
  else if (displayMode == 1 || displayMode == 2 || displayMode == 7)
    next = messageListType == 1 ? m_List.get() : m_List2.get();
  // Must come before m_pActive changes, because the state is read from the list being left.
  if (m_pActive) SaveViewState();
  m_nMessageListType = messageListType;
  m_nDisplayMode = displayMode;
  if (!next) return;
  m_pActive = next;
  m_List2->GetHeader()->SetColumnVisible(u"Bild"_qs, displayMode == 2);
  m_pActive->setGeometry(rect()); // before it shows: its columns fit its real width
  for (CTLControl* list : {m_List.get(), m_List2.get()}) {
    list->setVisible(list == m_pActive);
    list->setEnabled(list == m_pActive);
  }
  RefillView();
}

void CZavTrefferListeDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only the shown list follows the resize; the hidden one gets its geometry in SetMessageListType
  // when it is its turn.
  if (m_pActive) m_pActive->setGeometry(rect());
}

// -1 means that no list is shown, as opposed to 0 for a shown list without rows.
int CZavTrefferListeDlg::ActiveCount() const { return m_pActive ? m_pActive->GetTrefferCount() : -1; }

int CZavTrefferListeDlg::GetTrefferCount() const { return ActiveCount(); }

int CZavTrefferListeDlg::RowFromTreffer(int searchIndex) const {
  // Negative values pass through unchanged, so -1 for "none" survives the translation in both
  // directions.
  if (!m_bNewestFirst || searchIndex < 0) return searchIndex;
  const int count = ActiveCount();
  // With 10 hits, index 0 lands on row 9 and index 9 on row 0; applying it twice gives the start
  // value back, but only within 0 to 9. An index past the end turns negative (12 gives -3), as
  // does any index while no list is shown (3 gives -5), so callers must test the row's range.
  return count >= 0 ? count - searchIndex - 1 : -2 - searchIndex;
}

bool CZavTrefferListeDlg::IsValidTrefferIndex(int searchIndex) const {
  if (searchIndex < 0) return false;
  ITrefferListeHost* host = Host();
  const int count = host ? host->HostTrefferCount() : ActiveCount();
  return searchIndex < count;
}

void CZavTrefferListeDlg::SetTrefferCount(int count) {
  // Remembered even while no list is shown, so that RefillView can fill the first list that
  // appears.
  m_nTrefferCount = std::max(0, count);
  if (!m_pActive) return;
  const bool redraw = m_pActive->SetRedraw(false);
  m_pActive->SetTrefferCount(m_nTrefferCount);
  if (m_nTrefferCount > 0) {
    // Translated only after the list has its new count, on which the reversal depends. With 50
    // hits and newest first, index 0 gives row 49, while m_bSelectLast picks index 49 and so row
    // 0.
    const int row = RowFromTreffer(m_bSelectLast ? m_nTrefferCount - 1 : 0);
    m_pActive->SelectIndex(row);
    m_pActive->EnsureVisible(row);
  }
  m_pActive->SetRedraw(redraw);
  m_pActive->Redraw();
}

void CZavTrefferListeDlg::SetItem(int searchIndex, IZavTreffer* hit) {
  if (!hit || !m_pActive) return;
  m_pActive->SetItem(RowFromTreffer(searchIndex), hit);
}

void CZavTrefferListeDlg::SetItemMissing(int searchIndex) {
  // The null goes to the list directly, because SetItem above ignores a null hit and would leave
  // the row untouched.
  if (m_pActive) m_pActive->SetItem(RowFromTreffer(searchIndex), nullptr);
}

void CZavTrefferListeDlg::SetNewestFirst(bool on, bool noRefill) {
  if (on == m_bNewestFirst) return;
  const bool refill = m_pActive && ActiveCount() > 0 && !noRefill;
  // Saved before the flag turns, since rows are translated with the old order here and with the
  // new one in RefillView. Of 10 hits, a focus on row 2 is saved as index 2 and comes back on row
  // 7.
  if (refill) SaveViewState();
  m_bNewestFirst = on;
  if (refill) RefillView();
}

void CZavTrefferListeDlg::SetShowRead(bool on) {
  m_bShowRead = on;
  if (m_pActive) m_pActive->Redraw();
}

void CZavTrefferListeDlg::SaveViewState() {
  if (!m_pActive) return;
  m_nTrefferCount = m_pActive->GetTrefferCount();
  m_nSavedTop = TrefferFromRow(m_pActive->GetTopIndex());
  m_nSavedFocus = GetCurTrefferIndex();
  m_nSavedCurSel = m_pActive->GetCurSel() >= 0 ? TrefferFromRow(m_pActive->GetCurSel()) : -1;
  // Pins and multiple selection are taken from the list without header alone. Leaving the other
  // list keeps what was saved earlier, ready for the next time m_List2 is shown.
  if (m_pActive != m_List2.get()) return;
  m_aSavedPinned.clear();
  m_aSavedSelected.clear();
  for (int row = 0; row < m_List2->GetTrefferCount(); ++row) {
    if (m_List2->IsPinned(row)) m_aSavedPinned.push_back(TrefferFromRow(row));
    if (m_List2->IsSelected(row)) m_aSavedSelected.push_back(TrefferFromRow(row));
  }
  m_bSavedPinnedOnly = m_List2->IsPinnedView();
}

void CZavTrefferListeDlg::RefillView() {
  if (!m_pActive) return;
  m_pActive->LockRedraw();
  // Comes first: it sets the count that the translations below rely on, and it selects a first or
  // last hit that the saved focus then replaces. If the saved focus is out of range, that default
  // selection stays.
  SetTrefferCount(m_nTrefferCount);
  // A saved top beyond the present count can translate to a negative row, which is raised to 0.
  m_pActive->SetTopIndex(std::max(0, RowFromTreffer(m_nSavedTop)));
  if (m_nSavedFocus >= 0 && m_nSavedFocus < m_nTrefferCount) m_pActive->SelectIndex(RowFromTreffer(m_nSavedFocus));
  if (m_nSavedCurSel >= 0) m_pActive->SetCurSel(RowFromTreffer(m_nSavedCurSel), false);
  if (m_pActive == m_List2.get()) {
    for (int hit : m_aSavedPinned) m_List2->SetPinned(RowFromTreffer(hit), true);
    for (int hit : m_aSavedSelected) m_List2->SetSelected(RowFromTreffer(hit), true);
    // The view is narrowed to the pinned rows only after the pins are back, and then starts at its
    // top instead of the saved position.
    if (m_bSavedPinnedOnly) {
      m_List2->SetPinnedView(true);
      m_List2->SetTopIndex(0);
    }
  }
  m_pActive->SetRedrawPending();
  m_pActive->UnlockRedraw();
}

void CZavTrefferListeDlg::SetListColors(const TLListColors& c) {
  // The paint manager is fetched with a fixed 0, not per dialog, so colours and fonts set here are
  // not private to this dialog.
  CTLColorSlots& colorSlots = GetPaintManager().Colors();
  // The line colours cross over: evenLine goes to the odd-row slot and oddLine to the even-row
  // slot, and the preview pair does the same.
  const std::pair<int, COLORREF> user[] = {
      {kSlotOddRow, c.evenLine},        {kSlotEvenRow, c.oddLine},         {kSlotPreviewOdd, c.previewEvenLine},
      {kSlotPreviewEven, c.previewOddLine}, {kSlotSelText, c.selText},     {kSlotSelBack, c.selBack},
      {kSlotSelTextNoFocus, c.selTextNoFocus}, {kSlotSelBackNoFocus, c.selBackNoFocus},
      {kSlotCurrentFrame, c.marker},    {kSlotPrio12, c.prio12},           {kSlotPrio34, c.prio34},
      {kSlotPrio5Up, c.prio5up},        {kSlotText, c.fore}};
  // A colour left at kNoColor does not touch its slot, so what was applied there before remains.
  for (const auto& [slot, colour] : user)
    if (colour != kNoColor) colorSlots.ApplyUserColor(slot, colour);
  GetPaintManager().ApplyFonts();
  for (CTLControl* list : {m_List.get(), m_List2.get()}) {
    list->SetLayoutDirty();
    list->Redraw();
  }
}

void CZavTrefferListeDlg::SetColumnLayout(const QString& columnSet, const QString& layout) {
  m_bApplyingLayout = true;
  m_strColumnLayoutSet = columnSet;
  // The display mode is read at this moment, so SetMessageListType has to run first for a layout
  // meant for mode 7. The layout goes to the list with header even while the other one is shown.
  m_List->GetHeader()->ReadColumnLayout(columnSet, layout, m_nDisplayMode == 7);
  m_bApplyingLayout = false;
}

QString CZavTrefferListeDlg::GetColumnLayout() const { return m_List->GetHeader()->WriteColumnLayout(); }

// ----- arrivals and removals -----

void CZavTrefferListeDlg::AddNewTreffer(bool scroll) {
  if (!m_pActive) return;
  // With newest first, the rows of the earlier hits move down by one while their search indexes
  // stay: hit 3 of 10 is on row 6, and on row 7 once there are 11.
  const int row = m_pActive->InsertTreffer(m_bNewestFirst);
  ++m_nTrefferCount;
  if (row < 0 || row >= m_pActive->GetTrefferCount()) return;
  if (m_bJumpToNewest && scroll) m_pActive->EnsureVisible(row);
  m_pActive->Redraw();
}

int CZavTrefferListeDlg::RemoveTreffer(const std::vector<std::pair<int, int>>& ranges) {
  if (!m_pActive || ranges.empty()) return 1;
  const int count = m_pActive->GetTrefferCount();
  // A row, not a hit: the focus later returns to the same position in the list, whichever hit is
  // there by then.
  const int remembered = m_pActive->GetSelectedIndex(0, true);
  // New search indexes of the hits, -1 for the removed ones.
  std::vector<int> newSearch(static_cast<std::size_t>(count));
  int removed = 0;
  // One pass over hits and ranges together, which is why the ranges must be ascending; both ends
  // belong to a range. Six hits without {1,2} and {4,4} give 0, -1, -1, 1, -1, 2.
  for (int s = 0, range = 0; s < count; ++s) {
    while (range < static_cast<int>(ranges.size()) && ranges[static_cast<std::size_t>(range)].second < s) ++range;
    const bool gone = range < static_cast<int>(ranges.size()) && ranges[static_cast<std::size_t>(range)].first <= s;
    newSearch[static_cast<std::size_t>(s)] = gone ? -1 : s - removed;
    if (gone) ++removed;
  }
  const int left = count - removed;
  std::vector<int> newRow(static_cast<std::size_t>(count));
  for (int row = 0; row < count; ++row) {
    const int s = TrefferFromRow(row);
    const int to = newSearch[static_cast<std::size_t>(s)];
    // Rows are mapped before RemoveRows, as TrefferFromRow still needs the old count, while the
    // target uses the new one. In the example with newest first, old row 2 is hit 3, which becomes
    // hit 1 of 3 and so row 1.
    newRow[static_cast<std::size_t>(row)] = to < 0 ? -1 : (m_bNewestFirst ? left - to - 1 : to);
  }
  m_pActive->RemoveRows(newRow);
  m_nTrefferCount = left;
  // A remembered row beyond the new end, or none at all, falls back to the last row: row 4 with 3
  // hits left becomes row 2.
  if (left > 0) m_pActive->SetFocusIndex(remembered >= 0 && remembered < left ? remembered : left - 1);
  else update();
  return 1;
}

int CZavTrefferListeDlg::GetCurTrefferIndex() {
  // Without a shown list the answer is 0, whereas a shown list without a focus row gives -1.
  if (!m_pActive) return 0;
  const int focus = m_pActive->GetFocusTrefferIndex();
  return focus < 0 ? -1 : TrefferFromRow(focus);
}

int CZavTrefferListeDlg::SelectTreffer(int searchIndex, bool scroll) {
  if (!m_pActive || !IsValidTrefferIndex(searchIndex)) return 0;
  const int row = RowFromTreffer(searchIndex);
  // The index was checked against the host's count, which can differ from the rows in the list, so
  // the row needs a test of its own. A refusal returns 0, the same value as for the first row.
  if (row < 0 || row >= m_pActive->GetTrefferCount()) return 0;
  m_pActive->SelectIndex(row);
  if (scroll) m_pActive->EnsureVisible(row);
  return row;
}

// ----- what the presentations ask -----

CComPtr<IZavTreffer> CZavTrefferListeDlg::GetTrefferFromSearch(int hitIndex) {
  ITrefferListeHost* host = Host();
  const int searchIndex = TrefferFromRow(hitIndex);
  if (!host || searchIndex < 0 || searchIndex >= host->HostTrefferCount()) return nullptr;
  return host->HostLoadedTreffer(searchIndex);
}

void CZavTrefferListeDlg::NotifyTrefferSelected(int hitIndex) { SendToParent(WM_TL_NEEDDATA, TrefferFromRow(hitIndex)); }

void CZavTrefferListeDlg::NotifyTrefferAction(int hitIndex, int version, int show) {
  // The record lives on the stack and travels as a pointer, so the receiver must not keep it
  // beyond the call.
  TLTrefferAction action;
  action.values[0] = TrefferFromRow(hitIndex);
  action.values[1] = version;
  action.values[3] = show;
  SendToParent(WM_TL_TREFFERACTION, reinterpret_cast<LPARAM>(&action));
}

bool CZavTrefferListeDlg::ConfirmActivation(int hitIndex) {
  TLTrefferAction action;
  action.values[0] = TrefferFromRow(hitIndex);
  action.values[3] = 1;
  // The same message as NotifyTrefferAction, but here the parent's answer counts; without a parent
  // it is 0 and the activation is refused. values[4] stays 0, which marks a chosen row and not a
  // mere move of the selection.
  return SendToParent(WM_TL_TREFFERACTION, reinterpret_cast<LPARAM>(&action)) != 0;
}

void CZavTrefferListeDlg::NotifyDoubleClick() { SendToParent(WM_TL_DOUBLECLICK, 0); }

void CZavTrefferListeDlg::NotifySelectionChanged(int a, int b, int c) {
  SendToParent(WM_TL_LISTSTATE, a);
  // Sent past SendToParent, because wParam has to carry b here and not the dialog's window.
  if (QWidget* parent = parentWidget()) zui::sendAppMessage(parent, WM_TL_SELECTIONSTATE, static_cast<WPARAM>(b), c);
}

void CZavTrefferListeDlg::OnCurrentTrefferRemoved(int) {
  SendToParent(WM_TL_ACTIVATED, 1);
  if (m_pActive) m_pActive->setFocus();
}

void CZavTrefferListeDlg::OnListFocus() { SendToParent(WM_TL_LISTFOCUS, static_cast<LPARAM>(zui::windowId(m_pActive))); }

void CZavTrefferListeDlg::OnEscape() { SendToParent(WM_TL_ESCAPE, 0); }

void CZavTrefferListeDlg::ShowTrefferProperties(int hitIndex) { SendToParent(WM_TL_PROPERTIES, TrefferFromRow(hitIndex)); }

void CZavTrefferListeDlg::StartChainSearch(int hitIndex) { SendToParent(WM_TL_CHAINSEARCH, TrefferFromRow(hitIndex)); }

void CZavTrefferListeDlg::OpenAttachment(int hitIndex, int attachment, int flag) {
  TLTrefferAction action;
  action.values[0] = hitIndex;
  action.values[2] = attachment;
  action.values[4] = flag;
  SendToParent(WM_TL_OPENATTACHMENT, reinterpret_cast<LPARAM>(&action));
  if (QWidget* parent = parentWidget()) parent->update();
}

void CZavTrefferListeDlg::PrepareTip(CTLTip& tip, CTLTrefferItem*) {
  // The copied formatting and the timed hiding belong to the monitoring lists.
  tip.SetCopyFormatting(false);
  tip.SetHideAfter(0);
}

// Sorting by a column comes with the column sorter; until then no column offers it.
bool CZavTrefferListeDlg::IsColumnSortable(const QString&) { return false; }

void CZavTrefferListeDlg::NotifyHeaderChange(int flag) {
  // Changes that SetColumnLayout itself causes in the header are not reported, so the parent does
  // not take them for the user's.
  if (!m_bApplyingLayout) SendToParent(WM_TL_COLUMNSCHANGED, flag);
}

void CZavTrefferListeDlg::ZoomListFont(bool up, bool withHeader) {
  CZavApp* app = theAppPtr();
  if (!app) return;
  const int first = withHeader ? 7 : 3, second = withHeader ? 6 : 5;
  // The single | is deliberate in effect: both fonts are zoomed even if the first has already
  // changed, where || would skip the second.
  const bool changed = ZoomFont(app->Parameters(), first, up) | ZoomFont(app->Parameters(), second, up);
  if (!changed) return;
  GetPaintManager().ApplyFonts();
  // The hidden list is marked as well, so that it does not come back with a layout measured for
  // the old font.
  for (CTLControl* list : {m_List.get(), m_List2.get()}) {
    list->SetLayoutDirty();
    list->Redraw();
  }
}

LRESULT CZavTrefferListeDlg::onAppMessage(zui::AppMessage&) { return 0; }

// Commands reach the shown list alone; without one they count as not handled.
bool CZavTrefferListeDlg::onCommand(UINT id) { return m_pActive && m_pActive->onCommand(id); }

bool CZavTrefferListeDlg::onUpdateCommand(zui::CmdUI& ui) {
  if (!m_pActive) return false;
  return m_pActive->onUpdateCommand(ui);
}
