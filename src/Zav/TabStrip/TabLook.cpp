/*
 * Paints the strip's tab controls and places the small buttons on them.
 * CMyXTPTabPaintManager::Draw runs one pass: the control's fills, then for every tab that meets
 * the dirty area its background, caption and buttons, and last the navigate button if there is
 * one. Tab colours come from the owner through the colour set picked at construction; both keep a
 * plain pointer to the owner, which must outlive them. An item's data word holds the button flags
 * that text layout and button drawing share: 1 close, 2 close hot, 4 delete, 8 delete hot. The
 * navigate button draws nothing until Reposition has given it a rectangle.
 */
#include "TabStrip/TabLook.h"

#include "Controls/common/ControlMessages.h"
#include "FrameManager/FMTheme.h"
#include "FrameManager/FrameServices.h"
#include "TabStrip/MyXTPTabControl.h"
#include "uikit/Color.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>

COLORREF LightColor(COLORREF c1, COLORREF c2, int amount) { return FMBlendColor(c2, c1, amount); }

// ----- appearance -----

CMyAppearanceSet::CMyAppearanceSet() : m_showDelete(FrameServices().GetBool(kOptionAblageShowTabDelete)) {}

// The margin d is half the height left over: an item 20 high with its right edge at 100 and top at
// 0 gives d = 3 and a button from (83, 3) to (97, 17). An odd leftover puts the extra pixel below,
// and an item lower than the button by two pixels or more makes d negative, so the button sticks
// out of the item.
zui::Rect CMyAppearanceSet::CloseButtonRect(const zui::Rect& item) {
  const int d = (item.Height() - kCloseButtonHeight) / 2;
  return zui::Rect(item.right - kCloseButtonWidth - d, item.top + d, item.right - d, item.top + d + kCloseButtonHeight);
}

zui::Rect CMyAppearanceSet::DeleteButtonRect(const zui::Rect& item) {
  zui::Rect r = CloseButtonRect(item);
  // For the item whose close button starts at 83 this one spans 64 to 78, leaving a gap of 5
  // pixels.
  r.OffsetRect(-kDeleteButtonOffset, 0);
  return r;
}

void CMyAppearanceSet::FillControl(zui::Dc& dc, const zui::Rect& rect) const { dc.FillSolidRect(rect, m_headerFill); }

void CMyAppearanceSet::DrawItemButtons(zui::Dc& dc, const zui::Rect& item, int flags, COLORREF textColour) const {
  if (flags & 1) {
    const zui::Rect button = CloseButtonRect(item);
    zui::Rect cross = button;
    cross.DeflateRect(3, 3);
    dc.SelectPen(PS_SOLID, 2, textColour);
    dc.MoveTo(cross.left, cross.top);
    dc.LineTo(cross.right, cross.bottom);
    dc.MoveTo(cross.right, cross.top);
    dc.LineTo(cross.left, cross.bottom);
    if (flags & 2) dc.FrameRect(button, kHotFrame);
  }
  if (m_showDelete && (flags & 4)) {
    const zui::Rect button = DeleteButtonRect(item);
    // A small bin: lid, body and two ribs.
    const zui::Rect bitmap(button.left, button.top, button.left + 15, button.top + 15);
    // The shapes below stay within the 14 x 14 button, so the hot frame drawn last encloses the
    // whole bin.
    const COLORREF ink = RGB(96, 96, 96);
    dc.FillSolidRect(zui::Rect(bitmap.left + 2, bitmap.top + 2, bitmap.left + 13, bitmap.top + 4), ink);
    dc.FillSolidRect(zui::Rect(bitmap.left + 6, bitmap.top + 1, bitmap.left + 9, bitmap.top + 2), ink);
    dc.FrameRect(zui::Rect(bitmap.left + 3, bitmap.top + 5, bitmap.left + 12, bitmap.top + 14), ink);
    dc.FillSolidRect(zui::Rect(bitmap.left + 6, bitmap.top + 7, bitmap.left + 7, bitmap.top + 12), ink);
    dc.FillSolidRect(zui::Rect(bitmap.left + 8, bitmap.top + 7, bitmap.left + 9, bitmap.top + 12), ink);
    if (flags & 8) dc.FrameRect(button, kHotFrame);
  }
}

// ----- colour sets -----

COLORREF CMyColorSet::TextColor(COLORREF group, bool selected) const {
  const COLORREF text = zui::GetSysColor(zui::COLOR_WINDOWTEXT);
  // An unselected tab gets the window text colour shifted only 35/1000 towards its group; Draw
  // uses the result for the cross of the close button, not for the caption.
  return selected ? text : LightColor(group, text, 35);
}

COLORREF CMyColorSet::ItemColor(int item) const { return m_owner->GetItemColor({m_row, m_placement, item}); }

void CMyColorSetVisualStudio::FillHeader(zui::Dc& dc, const zui::Rect& rect) const {
  dc.FillSolidRect(rect, m_owner->GetBkColor());
}

COLORREF CMyColorSetVisualStudio::FillItem(zui::Dc& dc, const zui::Rect& rect, COLORREF group, bool selected,
                                          bool) const {
  dc.FillSolidRect(rect, group);
  return selected ? 0 : group;
}

void CMyColorSetOffice2003::FillHeader(zui::Dc& dc, const zui::Rect& rect) const {
  const COLORREF background = m_owner->GetBkColor();
  dc.GradientFill(rect, background, LightColor(background, zui::GetSysColor(zui::COLOR_3DFACE), 50), true);
}

COLORREF CMyColorSetOffice2003::FillItem(zui::Dc& dc, const zui::Rect& rect, COLORREF group, bool selected,
                                        bool) const {
  // The upper 65 percent runs from a lighter shade to the group colour and the rest from the group
  // colour to a darker one, so the two gradients meet without a step. A height of 24 splits into
  // 15 and 9 rows. The selected tab starts halfway between white and its group, an unselected one
  // much nearer to white.
  const int split = rect.top + static_cast<int>(rect.Height() * 0.65);
  dc.GradientFill(zui::Rect(rect.left, rect.top, rect.right, split), LightColor(group, 0xFFFFFF, selected ? 500 : 110),
                  group, true);
  dc.GradientFill(zui::Rect(rect.left, split, rect.right, rect.bottom), group, LightColor(0, group, 110), true);
  return selected ? 0 : group;
}

// ----- paint manager -----

CMyXTPTabPaintManager::CMyXTPTabPaintManager(ITabGroupDlg* owner, int row, int placement, int look)
    : m_owner(owner), m_row(row), m_placement(placement), m_normal(QApplication::font()), m_bold(QApplication::font()) {
  // Only 1 picks the flat set; any other value falls back to the gradient one.
  if (look == 1) m_colorSet = std::make_unique<CMyColorSetVisualStudio>(owner, row, placement);
  else m_colorSet = std::make_unique<CMyColorSetOffice2003>(owner, row, placement);
  m_bold.setBold(true);
}

// Must stay in step with TextRect: a bold caption 50 wide on a closable tab gives 50 + 2 + 0 + 16
// + 15 = 83, and TextRect with flag 4 takes 16 and 15 off again, leaving 52, the caption and its
// two spare pixels. The font is read from the application at each call, while the painter keeps
// the fonts it copied when it was built.
int CMyXTPTabPaintManager::ItemWidthShowing(const QString& caption, bool closable) {
  QFont bold = QApplication::font();
  bold.setBold(true);
  // A pixel either side: the ellipsis test rounds the advance of each glyph.
  return QFontMetrics(bold).horizontalAdvance(caption) + 2 + kMarginLeft + kMarginRight + (closable ? 15 : 0);
}

zui::Rect CMyXTPTabPaintManager::TextRect(const zui::Rect& item, int flags) {
  zui::Rect r(item.left + kMarginLeft, item.top + kMarginTop, item.right - kMarginRight, item.bottom - kMarginBottom);
  if (flags & 4) r.right -= 15;
  return r;
}

void CMyXTPTabPaintManager::Draw(zui::Dc& dc, const CMyXTPTabControl& control, const QRect& dirty) const {
  const zui::Rect client(0, 0, control.width(), control.height());
  // Both fills cover the whole client area, so the dc has to be clipped to dirty: otherwise they
  // would wipe out the tabs that the loop skips.
  m_appearance.FillControl(dc, client);
  m_colorSet->FillHeader(dc, client);
  for (int i = 0; i < control.GetItemCount(); ++i) {
    const CMyXTPTabControl::Item& item = control.GetItem(i);
    // A tab outside the area to draw again keeps its pixels: its caption
    // is not laid out for nothing.
    if (item.rect.IsRectEmpty() || !item.rect.toQRect().intersects(dirty)) continue;
    const bool selected = i == control.GetCurSel();
    const COLORREF group = m_colorSet->ItemColor(i);
    // A group without a colour of its own takes the strip's background, so the blends below never
    // work on CLR_NONE.
    const COLORREF colour = group == CLR_NONE ? m_owner->GetBkColor() : group;
    m_colorSet->FillItem(dc, item.rect, colour, selected, i == control.GetHotItem());
    if (m_colorSet->DrawsOutline()) dc.FrameRect(item.rect, LightColor(0, colour, 300));
    dc.SelectFont(selected ? m_bold : m_normal);
    dc.SetTextColor(0x000000); // the strip's captions are always black
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(item.caption, TextRect(item.rect, item.data),
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    m_appearance.DrawItemButtons(dc, item.rect, item.data, m_colorSet->TextColor(colour, selected));
  }
  if (const CNavigateButtonArrowConfig* button = control.GetNavigateButton()) button->Draw(dc);
}

// ----- navigate button -----

zui::Rect CNavigateButtonArrowConfig::Reposition(const zui::Rect& available) {
  QMenu menu;
  m_owner->GetGroupMenu(menu);
  m_hasMenu = !menu.actions().isEmpty();
  // An available span of 0 to 200 puts the button at 185 to 200 and returns 0 to 185 for the tabs.
  // The span must be at least kWidth wide, or the returned right edge falls left of its left edge.
  m_rect = zui::Rect(available.right - kWidth, available.top, available.right, available.bottom);
  return zui::Rect(available.left, available.top, available.right - kWidth, available.bottom);
}

void CNavigateButtonArrowConfig::Draw(zui::Dc& dc) const {
  if (m_rect.IsRectEmpty()) return;
  // Uses the text colour left in the dc, which is black once Draw has painted a tab.
  const COLORREF ink = dc.GetTextColor();
  dc.SelectPen(PS_SOLID, 1, ink);
  if (m_hasMenu) dc.SelectBrush(ink);
  else dc.SelectNullBrush();
  // A small downward arrow in the middle of the button.
  const int cx = (m_rect.left + m_rect.right) / 2;
  const int cy = (m_rect.top + m_rect.bottom) / 2;
  // Each row starts one pixel further right and ends one further left, so the lengths are 7, 5, 3
  // and 1.
  for (int i = 0; i < 4; ++i) {
    dc.MoveTo(cx - 3 + i, cy - 1 + i);
    dc.LineTo(cx + 4 - i, cy - 1 + i);
  }
}

void CNavigateButtonArrowConfig::Click() {
  // The menu is filled afresh, as its entries may have changed since Reposition set m_hasMenu.
  QMenu menu;
  m_owner->GetGroupMenu(menu);
  if (menu.actions().isEmpty()) return;
  const QPoint below = m_control->mapToGlobal(QPoint(m_rect.left, m_rect.bottom));
  // A dismissed menu returns 0 and sends nothing. The command is posted, not run here, so it is
  // handled after this method and its local menu are done.
  if (const UINT id = TrackPopup(menu, below)) zui::postAppMessage(m_owner->GetHwnd(), WM_COMMAND, id);
}
