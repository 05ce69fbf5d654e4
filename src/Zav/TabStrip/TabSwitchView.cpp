/*
 * A tab control whose tabs can be disabled one by one, each with a tooltip that may differ while
 * it is disabled. AddTab, SetTabEnabled and Serialize maintain a map of states and two text lists,
 * all keyed by tab index, so tabs have to be appended through AddTab for the indexes to agree.
 * Arrow keys and the automatic move off a disabled tab search for an enabled one and go through
 * SelectTab, which lets the parent refuse. Mouse changes are checked in OnSelChanging instead.
 */
#include "TabStrip/TabSwitchView.h"

#include "Controls/common/ThemeHelper.h"
#include "uikit/Resources.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>

namespace {
// Splits a strip of 16-pixel images, magenta transparent.
std::vector<QImage> ImagesOf(UINT bitmapId) {
  std::vector<QImage> images;
  const QImage strip = zui::loadBitmap(bitmapId);
  if (strip.isNull()) return images;
  // Only whole images are taken: a strip 40 wide yields two and its last 8 pixels are dropped. The
  // ARGB32 copy is needed so that a pixel can be stored with zero alpha.
  for (int x = 0; x + 16 <= strip.width(); x += 16) {
    QImage image = strip.copy(x, 0, 16, strip.height()).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int i = 0; i < image.width(); ++i)
        if ((image.pixel(i, y) & 0xFFFFFF) == 0xFF00FF) image.setPixel(i, y, 0);
    images.push_back(image);
  }
  return images;
}
} // namespace

CTabSwitchView::CTabSwitchView(UINT bitmapId, bool iconsOnly, DWORD extraStyles, int minTabWidth, QWidget* parent)
    : CXPTabCtrl(parent), m_bitmapId(bitmapId), m_iconsOnly(iconsOnly), m_extraStyles(extraStyles),
      m_minTabWidth(minTabWidth) {}

void CTabSwitchView::PreSubclassWindow() {
  ModifyStyle(0, 0); // the orientation follows the style
  if (m_iconsOnly) SetImageList(ImagesOf(m_bitmapId));
  if (m_minTabWidth == -1) SetPadding(QSize(0, 0));
  else SetMinTabWidth(m_minTabWidth);
  ModifyStyle(0, TCS_MULTILINE | m_extraStyles);
  // Runs after the extra styles are added, so a TCS_BOTTOM among them is removed again, and
  // TCS_HOTTRACK too when themes are off.
  if (IsXPThemeActive()) ModifyStyle(TCS_BOTTOM, 0);
  else ModifyStyle(TCS_BOTTOM | TCS_HOTTRACK, 0);
  if (!IsTabEnabled(0))
    if (const int next = FindNextEnabled(0, true); next >= 0) SelectTab(next);
}

int CTabSwitchView::AddTab(const QString& text, int image) {
  const CString value = CString::FromUtf8(text.toStdString());
  m_texts.push_back(value);
  m_disabledTexts.push_back(value);
  // With icons only, the item has no caption and the text shows up just in the tooltip; without
  // icons the image index is ignored.
  return m_iconsOnly ? InsertItem(GetItemCount(), QString(), image) : InsertItem(GetItemCount(), text);
}

void CTabSwitchView::SetTabEnabled(int index, bool enabled, const QString& text) {
  if (index < 0 || index >= GetItemCount()) return;
  m_states[index] = enabled ? 1 : 0;
  if (!enabled && index < static_cast<int>(m_disabledTexts.size()))
    m_disabledTexts[index] = text.isEmpty() ? m_texts[index] : CString::FromUtf8(text.toStdString());
  // The search starts at tab 0, not at the current one, and tries tab 0 last: with tab 2 of three
  // selected and disabled, it picks 1 if enabled, else 0. If no tab is enabled the selection
  // stays.
  if (!IsTabEnabled(GetCurSel()))
    if (const int next = FindNextEnabled(0, true); next >= 0) SelectTab(next);
}

bool CTabSwitchView::IsTabEnabled(int index) const {
  auto it = m_states.find(index);
  // A tab without an entry counts as enabled, and so does an index out of range; callers check the
  // range themselves.
  return it == m_states.end() || it->second != 0;
}

int CTabSwitchView::FindNextEnabled(int from, bool wrap) const {
  const int count = GetItemCount();
  for (int i = from + 1; i < count; ++i)
    if (IsTabEnabled(i)) return i;
  if (!wrap) return -1;
  // The wrapped part stops before from itself: of three tabs, from 1 tries 2, then 0, then gives
  // up. For from 0 this loop is empty, and the test after it covers tab 0.
  for (int i = 0; i < from && i < count; ++i)
    if (IsTabEnabled(i)) return i;
  if (from == 0 && count > 0 && IsTabEnabled(0)) return 0;
  return -1;
}

int CTabSwitchView::FindPrevEnabled(int from, bool wrap) const {
  const int count = GetItemCount();
  // The minimum lets a from beyond the end start at the last tab.
  for (int i = std::min(from, count) - 1; i >= 0; --i)
    if (IsTabEnabled(i)) return i;
  if (!wrap) return -1;
  for (int i = count - 1; i > from; --i)
    if (IsTabEnabled(i)) return i;
  return -1;
}

bool CTabSwitchView::SelectTab(int index) {
  // The parent is asked before the change, and a negative answer cancels it. The index is not
  // checked here, so callers pass one they found enabled.
  if (NotifyParent(TCN_SELCHANGING) < 0) return false;
  SetCurSel(index);
  NotifyParent(TCN_SELCHANGE);
  return true;
}

bool CTabSwitchView::OnSelChanging() {
  CXPTabCtrl::OnSelChanging();
  const int hit = HitTest(MousePoint());
  // True refuses the change, as is usual for TCN_SELCHANGING; a point outside the tabs gives -1
  // and refuses nothing.
  return hit >= 0 && !IsTabEnabled(hit);
}

void CTabSwitchView::keyPressEvent(QKeyEvent* event) {
  int next = -2;
  switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down: next = FindNextEnabled(GetCurSel(), false); break;
    case Qt::Key_Left:
    case Qt::Key_Up: next = FindPrevEnabled(GetCurSel(), false); break;
    default: CXPTabCtrl::keyPressEvent(event); return;
  }
  // The search does not wrap, so at either end the selection stays; disabled tabs in between are
  // skipped.
  if (next >= 0) SelectTab(next);
  event->accept(); // the arrow keys are the control's, found or not
}

QString CTabSwitchView::TooltipOf(int index) const {
  if (index < 0 || index >= static_cast<int>(m_texts.size())) return {};
  const CString& text = IsTabEnabled(index) ? m_texts[index] : m_disabledTexts[index];
  return QString::fromStdU16String(text.str());
}

bool CTabSwitchView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = TooltipOf(HitTest(help->pos()));
    if (tip.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), tip, this);
    return true;
  }
  return CXPTabCtrl::event(event);
}

void CTabSwitchView::mousePressEvent(QMouseEvent* event) {
  CXPTabCtrl::mousePressEvent(event);
  // update() only queues the repaint, so the parent draws after the base class has dealt with the
  // press.
  if (parentWidget()) parentWidget()->update();
}

void CTabSwitchView::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // Loading below reads the same order and integer widths: states, texts, disabled texts, each
    // after its count. It refills these containers only and inserts no tabs.
    ar << static_cast<std::uint32_t>(m_states.size());
    for (auto [index, enabled] : m_states) ar << static_cast<std::int32_t>(index) << static_cast<std::int32_t>(enabled);
    ar << static_cast<std::uint32_t>(m_texts.size());
    for (const CString& text : m_texts) ar << text;
    ar << static_cast<std::uint32_t>(m_disabledTexts.size());
    for (const CString& text : m_disabledTexts) ar << text;
    return;
  }
  m_states.clear();
  m_texts.clear();
  m_disabledTexts.clear();
  // Counts come from a stored state: entries are read one by one, so a count
  // beyond the data ends at the archive's end instead of a large allocation.
  std::uint32_t count = 0;
  ar >> count;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::int32_t index = 0, enabled = 0;
    ar >> index >> enabled;
    m_states[index] = enabled;
  }
  ar >> count;
  for (std::uint32_t i = 0; i < count; ++i) m_texts.push_back(ar.ReadCString());
  ar >> count;
  for (std::uint32_t i = 0; i < count; ++i) m_disabledTexts.push_back(ar.ReadCString());
}
