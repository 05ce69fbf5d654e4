/*
 * Finds list items under the mouse and shows their clipped tooltips, paints a multi-selection
 * list, offers a day/night menu, and shows either a video or a notice in its place. In the painted
 * list, drawing also measures: a row may widen the horizontal extent, and deleting or clearing
 * starts it again from zero. Selection changes are found by comparing with a snapshot, which is
 * renewed when code sets the selection and when a change is noticed. The media window settles in
 * its constructor whether it can play, and its later calls depend on that.
 */
#include "Controls/edits/SmallWidgets.h"

#include "Controls/edits/MediaPlayback.h"
#include "Controls/common/Branding.h"
#include "Controls/common/ControlMessages.h"
#include "Controls/common/PrefixSearch.h"
#include "uikit/AppMessage.h"
#include "uikit/Color.h"
#include "uikit/Commands.h"
#include "uikit/Strings.h"
#include "utility/LoadedLibrary.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
constexpr UINT IDS_MEDIA_UNAVAILABLE = 18210;
constexpr int kTipLength = 79;

// The playback module, loaded when the first media control is made; null
// when it is not there (a build without Qt Multimedia) or cannot be loaded.
CreateMediaPlaybackFunction* MediaModule() {
  // Runs once: a failed load is kept as null and not tried again. The module object is static too,
  // because the function it hands out lives in that library.
  static CreateMediaPlaybackFunction* const create = [] {
    static const zav::CLoadedLibrary module(zav::CLoadedLibrary::BesideUtilityLibrary(kMediaModuleFileName).c_str());
    return module.Get<CreateMediaPlaybackFunction>(kCreateMediaPlaybackName);
  }();
  return create;
}
} // namespace

// ---- list box with item tooltips -----------------------------------------------

int CExListBox::ItemFromPointEx(int x, int y, bool& outside) const {
  // The point and the rectangles are both in viewport coordinates. Any miss sets outside, wherever
  // the point lies.
  for (int i = 0; i < count(); ++i)
    if (visualItemRect(item(i)).contains(x, y)) {
      outside = false;
      return i;
    }
  outside = true;
  return -1;
}

QString CExListBox::GetTextAtPoint(int x, int y) const {
  bool outside = false;
  const int i = ItemFromPointEx(x, y, outside);
  return i < 0 ? QString() : item(i)->text();
}

QString CExListBox::TipText(int i) const { return item(i) ? item(i)->text().left(kTipLength) : QString(); }

bool CExListBox::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    bool outside = false;
    const int i = ItemFromPointEx(help->pos().x(), help->pos().y(), outside);
    // The item's rectangle is passed along so that the tip closes when the mouse leaves it.
    if (i >= 0) QToolTip::showText(help->globalPos(), TipText(i), viewport(), visualItemRect(item(i)));
    else QToolTip::hideText();
    // Handled with or without an item, so the base class adds no tip of its own.
    return true;
  }
  return QListWidget::viewportEvent(event);
}

// ---- expert value list -----------------------------------------------------------

class ExpertListDelegate : public QStyledItemDelegate {
 public:
  explicit ExpertListDelegate(CExpertSimpleList* list) : QStyledItemDelegate(list), m_list(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    zui::Dc dc(*painter);
    dc.SelectFont(m_list->font());
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = m_list->hasFocus();
    const zui::Rect r = zui::Rect::fromQRect(option.rect);
    dc.FillSolidRect(r, !selected ? zui::GetSysColor(zui::COLOR_WINDOW) : focused ? m_list->m_selFocusBk : m_list->m_selNoFocusBk);
    COLORREF text = !selected ? zui::GetSysColor(zui::COLOR_WINDOWTEXT) : focused ? m_list->m_selFocusText : m_list->m_selNoFocusText;
    // Comes after the choice by selection, so the last row stays grey even while selected.
    if (m_list->m_greyLastItem && index.row() == m_list->count() - 1) text = RGB(125, 125, 125);
    dc.SetTextColor(text);
    dc.SetBkMode(TRANSPARENT);
    const QString caption = index.data().toString();
    dc.TextOut(r.left + 2, r.top + 2, caption);
    m_list->GrowExtent(dc.GetTextExtent(caption).cx);
    if (option.state & QStyle::State_HasFocus) dc.DrawFocusRect(r);
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const QFontMetrics fm(m_list->font());
    // Leaves two pixels on each side, matching the offset at which paint places the caption.
    return QSize(fm.horizontalAdvance(index.data().toString()) + 4, fm.height() + 4);
  }

 private:
  CExpertSimpleList* m_list;
};

CExpertSimpleList::CExpertSimpleList(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::MultiSelection);
  // Read once here and then used by paint for selected rows; unselected rows ask for the system
  // colours at each paint.
  m_selFocusText = zui::GetSysColor(zui::COLOR_HIGHLIGHTTEXT);
  m_selFocusBk = zui::GetSysColor(zui::COLOR_HIGHLIGHT);
  m_selNoFocusText = zui::GetSysColor(zui::COLOR_BTNTEXT);
  m_selNoFocusBk = zui::GetSysColor(zui::COLOR_BTNFACE);
  setItemDelegate(new ExpertListDelegate(this)); // owned by this list
}

// Called from painting, so the extent is 0 until a row has been drawn. A caption 100 pixels wide
// stores 104; one of 60 after it changes nothing.
void CExpertSimpleList::GrowExtent(int width) {
  if (width > m_extent) m_extent = width + 4;
}

void CExpertSimpleList::DeleteString(int index) {
  // The widest row may be the one removed; the rows left build the extent up again as they are
  // painted.
  m_extent = 0;
  // takeItem gives up ownership, so the item is deleted here; an index out of range yields null
  // and removes nothing.
  std::unique_ptr<QListWidgetItem> removed(takeItem(index));
}

void CExpertSimpleList::ResetContent() {
  m_extent = 0;
  clear();
}

std::vector<int> CExpertSimpleList::SelectedRows() const {
  std::vector<int> rows;
  for (int i = 0; i < count(); ++i)
    if (item(i)->isSelected()) rows.push_back(i);
  return rows;
}

void CExpertSimpleList::SetSel(int index, bool selected) {
  // Index -1 addresses all rows; any other index without an item is ignored.
  if (index == -1) {
    for (int i = 0; i < count(); ++i) item(i)->setSelected(selected);
  } else if (item(index)) {
    item(index)->setSelected(selected);
  }
  // Renewed here so that IsSelectionChanged does not report a selection set through this method.
  m_snapshot = SelectedRows();
}

// Reports a change once: the snapshot is renewed before returning true, so a second call gives
// false. Rows are distinct, so with equal counts it is enough to look for each current row in the
// snapshot: {1, 3} against {1, 4} fails at 3.
bool CExpertSimpleList::IsSelectionChanged() {
  const std::vector<int> now = SelectedRows();
  if (now.size() != m_snapshot.size()) {
    m_snapshot = now;
    return true;
  }
  if (now.empty()) return false;
  for (int row : now)
    if (std::find(m_snapshot.begin(), m_snapshot.end(), row) == m_snapshot.end()) {
      m_snapshot = now;
      return true;
    }
  return false;
}

int CExpertSimpleList::SetCurSel(int index) {
  setCurrentRow(index);
  // Read back from the list, so the result is the row it really took.
  m_remembered = currentRow();
  return m_remembered;
}

int CExpertSimpleList::SelectString(int start, const QString& text) {
  const int found = FindEntryByPrefix(count(), start, text, [this](int i) { return item(i)->text(); });
  if (found >= 0) {
    setCurrentRow(found);
    m_remembered = found;
  }
  return found;
}

// ---- monitoring status bar -----------------------------------------------------

QMenu* CNevoStatusBar::PopupMenu() {
  // One menu serves all later calls, so its captions stay those loaded on first use. The member is
  // destroyed before the base class deletes its children, so the menu is not deleted twice.
  if (m_menu) return m_menu.get();
  m_menu = std::make_unique<QMenu>(this);
  for (UINT id : {ID_DAY_MODE, ID_NIGHT_MODE}) {
    if (id == ID_NIGHT_MODE) m_menu->addSeparator();
    // The station's day and night words are the edition's.
    QAction* action = m_menu->addAction(LoadBrandedString(id));
    // The id is captured by value because the loop variable is gone by then. The router is looked
    // up at the click; a window without one gets the command posted as a message.
    connect(action, &QAction::triggered, this, [this, id] {
      if (zui::CommandRouter* router = zui::CommandRouter::forWindow(window())) router->execute(id);
      else zui::postAppMessage(window(), WM_COMMAND, id, 0);
    });
  }
  return m_menu.get();
}

void CNevoStatusBar::mousePressEvent(QMouseEvent* event) {
  QStatusBar::mousePressEvent(event);
  // popup returns at once, so the menu has to outlive this call; the member keeps it.
  if (event->button() == Qt::LeftButton) PopupMenu()->popup(event->globalPosition().toPoint());
}

void CNevoStatusBar::contextMenuEvent(QContextMenuEvent* event) { PopupMenu()->popup(event->globalPos()); }

void ZavSliderControl::SetFocused(bool focused) {
  // Giving up the focus means handing it to the parent; a slider without one keeps it.
  if (focused) setFocus(Qt::OtherFocusReason);
  else if (parentWidget()) parentWidget()->setFocus(Qt::OtherFocusReason);
}

// ---- media player ----------------------------------------------------------------

struct CMediaplayer::Impl {
  std::unique_ptr<IMediaPlayback> playback;
  QLabel* notice = nullptr; // owned by the window
};

CMediaplayer::CMediaplayer(QWidget* parent) : QWidget(parent), m_impl(std::make_unique<Impl>()) {
  auto* layout = new QVBoxLayout(this); // owned by this window
  layout->setContentsMargins(0, 0, 0, 0);
  // Both a missing module and a module that returns null leave playback empty and lead to the
  // notice below.
  if (CreateMediaPlaybackFunction* create = MediaModule()) m_impl->playback.reset(create(this));
  if (m_impl->playback) {
    layout->addWidget(m_impl->playback->Video());
    return;
  }
  m_impl->notice = new QLabel(zui::loadString(IDS_MEDIA_UNAVAILABLE), this); // owned by this window
  m_impl->notice->setAlignment(Qt::AlignCenter);
  m_impl->notice->setWordWrap(true);
  layout->addWidget(m_impl->notice);
}

CMediaplayer::~CMediaplayer() = default; // the playback stops before its video goes with the window

bool CMediaplayer::Create(const QString& name, const QRect& rect, QWidget* parent, int controlId) {
  setObjectName(name);
  setParent(parent);
  setGeometry(rect);
  setProperty("controlId", controlId);
  // setParent hides a widget, so it has to be shown again.
  show();
  return true;
}

bool CMediaplayer::IsPlaybackAvailable() const { return m_impl->playback != nullptr; }

// The label exists only when playback does not, so an empty text means that videos can be played.
QString CMediaplayer::StatusText() const { return m_impl->notice ? m_impl->notice->text() : QString(); }

bool CMediaplayer::Play(const QString& source) {
  if (!IsPlaybackAvailable()) return false;
  m_impl->playback->Play(source);
  return true;
}

void CMediaplayer::Stop() {
  if (m_impl->playback) m_impl->playback->Stop();
}
