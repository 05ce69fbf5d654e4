/*
 * Keeps each colour as item data beside the item's name and draws both itself. The delegate paints
 * the rows of the open list and paintEvent() the closed field, and both go through DrawItem(), so
 * an item looks alike in either place. Searches by colour or name run from the first item and stop
 * at the first match. The two DDX functions move a selection between the picker and a variable, in
 * the direction given by their flag.
 */
#include "Controls/edits/ColorPickerCB.h"

#include "uikit/Color.h"
#include "uikit/Dc.h"
#include "uikit/Strings.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

namespace {

// Qt's default role for user data, UserRole itself, stays free for other use.
constexpr int kColourRole = Qt::UserRole + 1;

class ColourDelegate : public QStyledItemDelegate {
 public:
  explicit ColourDelegate(CColorPickerCB* picker) : QStyledItemDelegate(picker), m_picker(picker) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The base class is not called, so DrawItem() has to paint the whole row, background included.
    zui::Dc dc(*painter);
    dc.SelectFont(m_picker->font());
    m_picker->DrawItem(dc, index.row(), zui::Rect::fromQRect(option.rect), option.state & QStyle::State_Selected,
                       option.state & QStyle::State_HasFocus);
  }

 private:
  CColorPickerCB* m_picker;
};

} // namespace

CColorPickerCB::CColorPickerCB(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new ColourDelegate(this)); // owned by the combo box
}

int CColorPickerCB::AddColor(const QString& name, COLORREF colour) {
  addItem(name);
  const int index = count() - 1;
  // The wide unsigned type brings values above 0xFFFFFF back unchanged, which DrawItem() needs to
  // recognise items without a real colour.
  setItemData(index, static_cast<qulonglong>(colour), kColourRole);
  return index;
}

int CColorPickerCB::AddColor(UINT nameId, COLORREF colour) { return AddColor(zui::loadString(nameId), colour); }

// CLR_NONE is the answer for an index out of range and for an item added without a colour.
COLORREF CColorPickerCB::GetItemColor(int index) const {
  const QVariant v = itemData(index, kColourRole);
  return v.isValid() ? static_cast<COLORREF>(v.toULongLong()) : CLR_NONE;
}

// With nothing selected the result is 0, the same value as black, and not CLR_NONE.
COLORREF CColorPickerCB::GetSelectedColor() const { return currentIndex() < 0 ? 0 : GetItemColor(currentIndex()); }

QString CColorPickerCB::GetSelectedColorName() const { return currentIndex() < 0 ? QString() : itemText(currentIndex()); }

int CColorPickerCB::FindColor(COLORREF colour) const {
  for (int i = 0; i < count(); ++i)
    if (GetItemColor(i) == colour) return i;
  return -1;
}

// A colour that is not in the list leaves the selection as it was.
void CColorPickerCB::SelectColor(COLORREF colour) {
  if (const int i = FindColor(colour); i >= 0) setCurrentIndex(i);
}

void CColorPickerCB::SelectColorName(const QString& name) {
  for (int i = 0; i < count(); ++i)
    if (itemText(i) == name) {
      setCurrentIndex(i);
      return;
    }
}

// If several items share the colour, the first one goes and the others stay.
bool CColorPickerCB::RemoveColor(COLORREF colour) {
  const int i = FindColor(colour);
  if (i < 0) return false;
  removeItem(i);
  return true;
}

bool CColorPickerCB::RemoveColorName(const QString& name) {
  for (int i = 0; i < count(); ++i)
    if (itemText(i) == name) {
      removeItem(i);
      return true;
    }
  return false;
}

void CColorPickerCB::DrawItem(zui::Dc& dc, int index, const zui::Rect& rect, bool selected, bool focused) const {
  using zui::GetSysColor;
  const COLORREF background = selected ? GetSysColor(zui::COLOR_HIGHLIGHT) : GetSysColor(zui::COLOR_WINDOW);
  // The complement sets the top byte too, and the mask clears it again: black text, 0, becomes
  // 0xFFFFFF, white.
  COLORREF text = selected ? (~GetSysColor(zui::COLOR_WINDOWTEXT) & 0xFFFFFF) : GetSysColor(zui::COLOR_WINDOWTEXT);
  dc.FillSolidRect(rect, background);
  if (focused) dc.DrawFocusRect(rect);
  // The background is already painted here, so an invalid index leaves an empty row.
  if (index < 0 || index >= count()) return;
  zui::Rect box = rect;
  box.DeflateRect(2, 2);
  // The box takes the left quarter. For a row at 0, 100 wide and 20 high, it spans 2 to 25 across
  // and 2 to 18 down, and the name starts at 27.
  box.right = rect.left + rect.Width() / 4;
  COLORREF boxColour = GetItemColor(index);
  if (!isEnabled()) text = boxColour = GetSysColor(zui::COLOR_GRAYTEXT);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(text);
  const QString name = itemText(index);
  // Values above 24 bits are no RGB colour: the name moves to the left edge and no box is drawn.
  if (boxColour > 0xFFFFFF) {
    dc.TextOut(rect.left + 2, rect.top + 2, name);
    return;
  }
  dc.TextOut(box.right + 2, rect.top + 2, name);
  dc.FillSolidRect(box, boxColour);
  dc.FrameRect(box, RGB(0, 0, 0));
}

// The base class draws frame and arrow first; DrawItem() then covers just the edit field's
// rectangle. Without a selection the base drawing stands.
void CColorPickerCB::paintEvent(QPaintEvent* event) {
  QComboBox::paintEvent(event);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  QPainter painter(this);
  zui::Dc dc(painter);
  dc.SelectFont(font());
  if (currentIndex() >= 0) DrawItem(dc, currentIndex(), zui::Rect::fromQRect(field), false, false);
}

void CColorPickerCB::mousePressEvent(QMouseEvent* event) {
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  QComboBox::mousePressEvent(event);
}

// Loading a colour that the list lacks keeps the old selection, and a null picker leaves the
// variable untouched.
void DDX_ColorPicker(bool save, CColorPickerCB* picker, COLORREF& colour) {
  if (!picker) return;
  if (save) colour = picker->GetSelectedColor();
  else picker->SelectColor(colour);
}

void DDX_ColorPickerName(bool save, CColorPickerCB* picker, QString& name) {
  if (!picker) return;
  if (save) name = picker->GetSelectedColorName();
  else picker->SelectColorName(name);
}
