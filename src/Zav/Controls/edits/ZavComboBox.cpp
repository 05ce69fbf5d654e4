/*
 * Draws the closed field and the popup rows of a combo box through one routine, so both look the
 * same. A vector of item objects runs parallel to Qt's own entry list: additions made here go
 * through Insert and removals through DeleteItem or ResetContent, which change both lists at the
 * same index. Entries that have no item object are tolerated and fall back to their plain Qt text.
 * A remembered index, separate from Qt's current one, lets callers ask whether the selection moved
 * since they last looked.
 */
#include "Controls/edits/ZavComboBox.h"

#include "Controls/common/PrefixSearch.h"
#include "Controls/edits/XPEdit.h"
#include "uikit/Color.h"
#include "uikit/Font.h"

#include <QAbstractItemView>
#include <QCollator>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

namespace {

// Hands the popup's painting and row height back to the combo box. The combo box is also its
// parent, so m_combo stays valid for the delegate's life.
class ComboDelegate : public QStyledItemDelegate {
 public:
  explicit ComboDelegate(CZavComboBox* combo) : QStyledItemDelegate(combo), m_combo(combo) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    zui::Dc dc(*painter);
    // DrawItem measures and draws with whatever font is selected and picks none itself, so its
    // callers select one first.
    dc.SelectFont(m_combo->font());
    m_combo->DrawItem(dc, index.row(), zui::Rect::fromQRect(option.rect), option.state & QStyle::State_Selected,
                      option.state & QStyle::State_HasFocus || option.state & QStyle::State_Selected);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QSize(option.rect.width(), m_combo->MeasureItem(index.row()));
  }

 private:
  CZavComboBox* m_combo;
};

} // namespace

// Each pass drops one character and adds a dot until there are three, then only drops characters:
// "Hamburg" becomes "Hambur.", "Hambu..", "Hamb...", "Ham...". The loop also ends at one
// character, so the result can still be wider than width.
QString ShortenWithDots(zui::Dc& dc, const QString& text, int width) {
  QString prefix = text;
  int dots = 0;
  auto shown = [&] { return prefix + QString(dots, u'.'); };
  while (dc.GetTextExtent(shown()).cx > width && prefix.size() > 1) {
    prefix.chop(1);
    if (dots < 3) ++dots;
  }
  return shown();
}

CZavComboBox::CZavComboBox(QWidget* parent) : QComboBox(parent), m_borderColor(zui::GetSysColor(zui::COLOR_ACTIVEBORDER)) {
  setItemDelegate(new ComboDelegate(this)); // owned by this combo box
}

CZavComboBox::~CZavComboBox() = default;

// at must lie between 0 and the size of m_items. The item goes in before Qt's entry because
// insertItem can select the first entry and notify listeners, who then already find the item.
int CZavComboBox::Insert(std::unique_ptr<CComboItem> item, int at) {
  const QString text = item->text;
  m_items.insert(m_items.begin() + at, std::move(item));
  insertItem(at, text);
  return at;
}

int CZavComboBox::AddItem(const QString& text, bool append) {
  if (text.isEmpty()) return -1;
  auto item = std::make_unique<CComboItem>();
  item->text = text;
  // Entries put at the front count from the end of the list, see DisplayText.
  item->ascending = append;
  return Insert(std::move(item), append ? count() : 0);
}

int CZavComboBox::AddNumberedItem(const QString& text, int number, bool append) {
  const int index = AddItem(text, append);
  // Having a number at all switches on the position prefix in DisplayText; the value itself is
  // drawn at the right by DrawItem. An empty text gave -1 and has no item to number.
  if (index >= 0) m_items[index]->number = number;
  return index;
}

int CZavComboBox::AddSortedItem(const QString& text, const QString& secondText, std::shared_ptr<const QImage> picture,
                                int kind) {
  if (text.isEmpty()) return -1;
  auto item = std::make_unique<CComboItem>();
  item->text = text;
  item->secondText = secondText;
  item->picture = std::move(picture);
  item->kind = kind;
  int at = count();
  // Kind 0 goes before the first entry that sorts after it, so equal texts keep their order of
  // insertion: "b" added to "a", "B", "c" lands at index 2. Other kinds stay at the end.
  if (kind == 0) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (int i = 0; i < count(); ++i)
      if (collator.compare(itemText(i), text) > 0) {
        at = i;
        break;
      }
  }
  return Insert(std::move(item), at);
}

int CZavComboBox::DeleteItem(int index) {
  if (index < 0 || index >= count()) return -1;
  removeItem(index);
  if (index < static_cast<int>(m_items.size())) m_items.erase(m_items.begin() + index);
  return count();
}

CComboItem* CZavComboBox::GetItem(int index) const {
  return index >= 0 && index < static_cast<int>(m_items.size()) ? m_items[index].get() : nullptr;
}

void CZavComboBox::ResetContent() {
  while (!m_items.empty()) m_items.pop_back();
  clear();
}

int CZavComboBox::SetCurSel(int index) {
  // The index is read back rather than trusted, since Qt may settle on another one. Remembering it
  // keeps IsSelectionChanged from reporting a selection made by the program.
  setCurrentIndex(index);
  m_remembered = currentIndex();
  return currentIndex();
}

int CZavComboBox::SelectString(int start, const QString& text) {
  const int found = FindEntryByPrefix(count(), start, text, [this](int i) { return itemText(i); });
  // A miss leaves the current selection alone, but the negative result is still remembered and
  // returned.
  if (found >= 0) setCurrentIndex(found);
  m_remembered = found;
  return found;
}

// Asking also acknowledges: a second call without a move in between gives false. m_remembered
// starts at a value no index can have, so the first call gives true unless SetCurSel or
// SelectString ran before.
bool CZavComboBox::IsSelectionChanged() {
  const int now = currentIndex();
  if (now == m_remembered) return false;
  m_remembered = now;
  return true;
}

QString CZavComboBox::DisplayText(int index) const {
  const CComboItem* item = GetItem(index);
  if (!item) return index >= 0 && index < count() ? itemText(index) : QString();
  if (!item->number) return item->text;
  // With three entries each added at the front, the newest at index 0 shows 3 and the oldest at
  // index 2 shows 1, so a further front insertion leaves their numbers unchanged.
  const int position = item->ascending ? index + 1 : count() - index;
  return QStringLiteral("%1.  %2").arg(position).arg(item->text);
}

int CZavComboBox::MeasureItem(int index) const {
  if (index < 0) return 0;
  const int fontHeight = std::abs(zui::fromQFont(font(), this).lfHeight);
  const CComboItem* item = GetItem(index);
  const int picture = item && item->picture ? item->picture->height() : 0;
  // A font height of 13 without a picture gives 26 + 8 = 34; a picture 40 high raises that to 48.
  return std::max(2 * fontHeight, picture) + 8;
}

void CZavComboBox::DrawItem(zui::Dc& dc, int index, const zui::Rect& rect, bool selected, bool focus) const {
  if (index < 0 || index >= count()) return;
  using zui::GetSysColor;
  COLORREF background, frame, text;
  if (selected && focus) {
    background = GetSysColor(zui::COLOR_HIGHLIGHT);
    frame = GetSysColor(zui::COLOR_WINDOWTEXT);
    text = GetSysColor(zui::COLOR_HIGHLIGHTTEXT);
  } else if (selected) {
    background = GetSysColor(zui::COLOR_BTNFACE);
    frame = GetSysColor(zui::COLOR_WINDOW);
    text = GetSysColor(zui::COLOR_BTNTEXT);
  } else {
    background = isEnabled() ? GetSysColor(zui::COLOR_WINDOW) : GetSysColor(zui::COLOR_BTNFACE);
    frame = focus ? GetSysColor(zui::COLOR_WINDOWTEXT) : GetSysColor(zui::COLOR_WINDOW);
    text = isEnabled() ? GetSysColor(zui::COLOR_WINDOWTEXT) : GetSysColor(zui::COLOR_GRAYTEXT);
  }
  const CComboItem* item = GetItem(index);
  // Set after the state colours, so this background also replaces the highlight of a selected
  // entry.
  if (item && item->kind == 1) background = m_kind1Background;
  if (m_greyLastItem && index == count() - 1) text = GetSysColor(zui::COLOR_GRAYTEXT);
  zui::Rect r = rect;
  dc.FillSolidRect(r, background);
  dc.FrameRect(zui::Rect(r.left, r.top, r.right - 1, r.bottom), frame);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(text);
  if (item && item->picture && !item->picture->isNull()) {
    const QImage& picture = *item->picture;
    // Picture, number and text share the row from right to left, each moving r.right for the next.
    // With r from 0 to 200, a picture 32 wide starts at 164, a number 14 wide at 146, and 142
    // remain for the text.
    const int x = r.right - 4 - picture.width();
    dc.DrawImage(x, r.top + (r.Height() - picture.height()) / 2, picture);
    r.right = x;
  }
  if (item && item->number) {
    const QString number = QString::number(*item->number);
    const zui::Size size = dc.GetTextExtent(number);
    const int x = r.right - 4 - size.cx;
    dc.TextOut(x, r.top + (r.Height() - size.cy) / 2, number);
    r.right = x;
  }
  const QString shown = ShortenWithDots(dc, DisplayText(index), r.Width() - 4);
  const zui::Size size = dc.GetTextExtent(shown);
  dc.DrawText(shown, zui::Rect(r.left + 4, r.top + (r.Height() - size.cy) / 2, r.right, r.bottom), DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE);
}

void CZavComboBox::paintEvent(QPaintEvent* event) {
  // The base class paints first, as the entry is then drawn over its edit field; the arrow lies
  // outside that rectangle. The optional frame comes last so that nothing covers it.
  QComboBox::paintEvent(event);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QRect edit = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  QPainter painter(this);
  zui::Dc dc(painter);
  dc.SelectFont(font());
  if (currentIndex() >= 0) DrawItem(dc, currentIndex(), zui::Rect::fromQRect(edit), hasFocus(), hasFocus());
  if (m_border) DrawXPEditFrame(dc, zui::Rect(0, 0, width(), height()), m_borderColor, zui::GetSysColor(zui::COLOR_WINDOW));
}
