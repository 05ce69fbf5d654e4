/*
 * Paints department rows in colours that depend on their kind and state. The delegate asks RowLook
 * at each paint, which gathers the row's state and leaves the choice to RessortRowColours, so
 * changes of focus, selection or palette show at the next repaint without stored colours to
 * update.
 */
#include "SearchControls/RessortsListCtrl.h"

#include "SearchControls/SourceItems.h"
#include "uikit/Dc.h"

#include <QStyledItemDelegate>

#include <algorithm>

namespace {

class CRessortsListDelegate : public QStyledItemDelegate {
 public:
  explicit CRessortsListDelegate(CRessortsListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    zui::Dc dc(*painter);
    dc.SelectFont(option.font);
    const RessortRowLook look = m_list->RowLook(index.row(), (option.state & QStyle::State_Selected) != 0);
    const zui::Rect r = zui::Rect::fromQRect(option.rect);
    dc.FillSolidRect(r, look.back);
    int x = r.left;
    // State images count from 1: state 1 draws image 0, and state 0 draws none, so the text then
    // starts at the row's left edge.
    const int state = index.data(CCheckListCtrl::StateImageRole).toInt();
    if (const CImageList* images = m_list->CheckImages(); images && look.checkImage && state > 0) {
      // The height also serves as the width. With 16 pixel images in a row 20 high, the box sits 2
      // pixels in from the left and top and the text starts at 20.
      const int side = images->GetImageSize().cy;
      images->Draw(dc, state - 1, x + 2, r.top + (r.Height() - side) / 2);
      x += side + 4;
    }
    dc.SetTextColor(look.text);
    dc.SetBkMode(TRANSPARENT);
    // DT_NOPREFIX shows an ampersand in a name as it is instead of underlining the next letter.
    dc.DrawText(index.data(Qt::DisplayRole).toString(), zui::Rect(x, r.top, r.right, r.bottom),
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (look.checkImage && (option.state & QStyle::State_HasFocus)) dc.DrawFocusRect(r);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Keeps rows at least 2 pixels higher than the check image, so a small font does not clip it.
    if (const CImageList* images = m_list->CheckImages())
      size.setHeight(std::max(size.height(), images->GetImageSize().cy + 2));
    return size;
  }

 private:
  CRessortsListCtrl* m_list;
};

} // namespace

// The order of the tests is the precedence: heading, then disabled, then selected. A disabled row
// therefore stays grey on the normal background even when selected.
RessortRowLook RessortRowColours(const RessortRowState& row, COLORREF text, COLORREF back,
                                 const SelectionColors& selection) {
  if (row.heading) return {CRessortsListCtrl::kGrey, back, false};
  if (!row.enabled) return {CRessortsListCtrl::kGrey, back, true};
  if (!row.selected) return {text, back, true};
  return row.focused ? RessortRowLook{selection.selectedText, selection.selectedBack, true}
                     : RessortRowLook{selection.selectedTextNoFocus, selection.selectedBackNoFocus, true};
}

CRessortsListCtrl::CRessortsListCtrl(QWidget* parent) : CCheckListCtrl(parent) {
  setItemDelegate(new CRessortsListDelegate(this)); // owned by this list
}

// Entries that are not CRessortItemData keep heading false but still follow their own enabled
// state.
RessortRowLook CRessortsListCtrl::RowLook(int item, bool selected) const {
  RessortRowState state;
  // A row without an item is an ordinary department row.
  if (const CItemData* data = GetItemData(item)) {
    if (const auto* ressort = dynamic_cast<const CRessortItemData*>(data)) state.heading = ressort->IsHeading();
    state.enabled = data->IsEnabled();
  }
  state.selected = selected;
  state.focused = hasFocus();
  return RessortRowColours(state, m_uncheckedText, zui::fromQColor(palette().color(QPalette::Base)), m_selection);
}
