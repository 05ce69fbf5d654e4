/*
 * Keeps a list control and its caption box in step with a source list model, which holds the rows
 * and their checks. Changes made through the methods go to the model first, then ShowRows rebuilds
 * the list from it, and Changed tells the parent when checks were altered. Ticks made in the list
 * itself arrive through onAppMessage, which updates the model without rebuilding the list. List
 * rows and model rows share one index throughout.
 */
#include "SearchControls/QuellenAuswahlDlg.h"

#include "Controls/buttons/Checkbox.h"
#include "Controls/common/ControlMessages.h"
#include "SearchControls/PopupTracking.h"
#include "uikit/Color.h"
#include "uikit/Strings.h"

#include <QContextMenuEvent>
#include <QMenu>

#include <algorithm>

namespace {
constexpr int kIdBox = 1000, kIdList = 1001;
constexpr UINT ID_PROPERTIES = 32781, IDS_PROPERTIES = 19007;
} // namespace

// m_model is a reference: a model passed in is shared and must outlive this widget, otherwise the
// widget's own rows are used. Only the caption is shown here, so rows already in a passed model
// appear with the first ShowRows.
CQuellenAuswahlDlg::CQuellenAuswahlDlg(QWidget* parent, CSourceListModel* model)
    : QWidget(parent), m_model(model ? *model : m_own) {
  m_box = new CCheckbox(this);
  m_box->setProperty("controlId", kIdBox);
  m_box->setObjectName(QStringLiteral("caption"));
  m_list = new CQuelleListCtrl(this);
  m_list->setProperty("controlId", kIdList);
  m_list->setObjectName(QStringLiteral("list"));
  // Reordering by dragging would break the match between list row and model index.
  m_list->m_dragReordering = false;
  connect(m_box, &QAbstractButton::clicked, this, [this] {
    m_model.SetCheckAll(m_box->GetCheck() == 1);
    ShowRows();
    Changed();
  });
  ShowCaption();
}

void CQuellenAuswahlDlg::ShowRows() {
  m_list->setUpdatesEnabled(false);
  m_list->clear();
  for (int i = 0; i < m_model.GetCount(); ++i) {
    const auto& row = m_model.At(i);
    m_list->InsertItem(i, row.name, nullptr, false);
    m_list->SetStateImage(i, row.checked ? (row.enabled ? 5 : 8) : (row.enabled ? 1 : 4));
  }
  m_list->setUpdatesEnabled(true);
  ShowCaption();
}

void CQuellenAuswahlDlg::ShowCaption() {
  m_box->setText(m_caption);
  m_box->setEnabled(m_model.CaptionEnabled());
  m_box->SetCheck(m_model.CaptionState());
}

// The parent gets no details, only this window's id, and has to ask for the checks itself.
void CQuellenAuswahlDlg::Changed() {
  ShowCaption();
  if (parentWidget()) zui::sendAppMessage(parentWidget(), WM_SOURCELIST_CHANGED, zui::windowId(this), 0);
}

// Adding or clearing rows refreshes the view but sends the parent no message, unlike a change of
// checks.
void CQuellenAuswahlDlg::AddSources(const std::vector<QuelleRef>& sources) {
  m_model.AddSources(sources);
  ShowRows();
}

void CQuellenAuswahlDlg::AddDepartment(const CRessorts& ressort, bool entitled) {
  m_model.AddDepartment(ressort, entitled);
  ShowRows();
}

void CQuellenAuswahlDlg::ClearDepartments() {
  m_model.Clear();
  ShowRows();
}

int CQuellenAuswahlDlg::GetSelectionMark() const { return m_list->currentRow(); }

void CQuellenAuswahlDlg::SetCheck(int index, bool checked) {
  if (index < 0 || index >= m_model.GetCount()) return;
  m_model.SetCheck(index, checked);
  ShowRows();
  Changed();
}

void CQuellenAuswahlDlg::SetCheckAll(bool checked) {
  m_model.SetCheckAll(checked);
  ShowRows();
  Changed();
}

bool CQuellenAuswahlDlg::TickKuerzel(const QString& kuerzel) {
  // The search starts after -1, that is at row 0, so with duplicates the first match is ticked.
  const int at = m_model.FindNextByKuerzel(-1, kuerzel);
  if (at < 0) return false;
  SetCheck(at, true);
  return true;
}

void CQuellenAuswahlDlg::DeleteRow(int index) {
  if (index < 0 || index >= m_model.GetCount()) return;
  // Read before the removal, after which the index names another row or none. The parent is told
  // only when a ticked row went away.
  const bool wasChecked = m_model.IsChecked(index);
  m_model.RemoveAt(index);
  ShowRows();
  if (wasChecked) Changed();
}

void CQuellenAuswahlDlg::Clear() {
  m_model.Clear();
  ShowRows();
}

void CQuellenAuswahlDlg::SetCaption(const QString& text) {
  m_caption = text;
  ShowCaption();
}

void CQuellenAuswahlDlg::SetColors(COLORREF text, COLORREF back, const SelectionColors& colors) {
  m_box->m_textColor = text;
  m_box->m_bkColor = back;
  m_list->m_selFocusText = colors.selectedText;
  m_list->m_selFocusBk = colors.selectedBack;
  m_list->m_selNoFocusText = colors.selectedTextNoFocus;
  QPalette p = palette();
  p.setColor(QPalette::Window, zui::toQColor(back));
  setPalette(p);
  setAutoFillBackground(true);
  update();
}

LRESULT CQuellenAuswahlDlg::onAppMessage(zui::AppMessage& message) {
  if (message.message != WM_CHECKLIST_CHANGED) return 0;
  // The high word of wParam is the new check and lParam the row: 0x10000 with row 3 ticks row 3,
  // and a negative row stands for all rows.
  const bool checked = ((message.wParam >> 16) & 0xFFFF) != 0;
  const int row = static_cast<int>(message.lParam);
  if (row < 0) m_model.SetCheckAll(checked);
  else m_model.SetCheck(row, checked);
  Changed();
  return 1;
}

void CQuellenAuswahlDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The caption box (title and "tick all") over the list, which takes the rest.
  const int h = m_box->sizeHint().height();
  // With a box 20 high in a pane of 300 × 200, the box is 292 wide and the list starts at 24 with
  // a height of 176. The lower bound of 0 keeps a tiny pane from giving negative sizes.
  m_box->setGeometry(6, 2, std::max(0, width() - 8), h);
  m_list->setGeometry(0, h + 4, width(), std::max(0, height() - h - 4));
}

void CQuellenAuswahlDlg::contextMenuEvent(QContextMenuEvent* event) {
  if (!m_contextMenu) return;
  QMenu menu(this);
  menu.addAction(zui::loadString(IDS_PROPERTIES))->setData(ID_PROPERTIES);
  if (TrackSearchPopup(menu, event->globalPos()) == ID_PROPERTIES && parentWidget())
    zui::sendAppMessage(parentWidget(), WM_COMMAND, ID_PROPERTIES, 0);
}
