/*
 * Paints the bar over a splitter pane and turns clicks on it into state and maximise requests to
 * that pane. UpdateButtons asks the pane which buttons can act. Draw works out the rectangles of
 * the buttons, the tabs and the remaining text, and the mouse handlers test against them, so hits
 * follow the last paint. A press or move arms a button and the release acts on it. The toggles
 * change the pane but not m_paneState or m_maximized, which come in through SetStateDisplay,
 * SetMaximizedDisplay and Serialize.
 */
#include "FrameManager/PaneTitleWnd.h"

#include "FrameManager/FMDialogBase.h"
#include "FrameManager/FMFrameInfo.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/FMTheme.h"
#include "FrameManager/FrameServices.h"
#include "uikit/Color.h"
#include "uikit/Dc.h"
#include "uikit/Resources.h"
#include "uikit/Strings.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr UINT IDS_MAXIMIZE_PANE = 321;
constexpr UINT IDS_RESTORE_PANE = 322;
constexpr UINT IDS_OPEN_PANE = 323;
constexpr UINT IDS_CLOSE_PANE = 324;
constexpr UINT IDS_PANE_TO_FRONT = 330;
constexpr UINT IDS_PANE_TO_BACK = 331;
} // namespace

// Without mouse tracking, move events come only while a button is held, and hover and tooltips
// would not work.
CFMPaneTitleWnd::CFMPaneTitleWnd() : CHTMLStatic(nullptr) { setMouseTracking(true); }

CFMPaneTitleWnd::~CFMPaneTitleWnd() = default;

bool CFMPaneTitleWnd::Create(CFMSplitterBase* splitter, int paneIndex) {
  m_splitter = splitter;
  m_paneIndex = paneIndex;
  setParent(splitter);
  // The id is derived from the splitter's: pane 1 of a splitter with id 5 gets 5 + 1 + 100 = 106.
  setProperty("controlId", splitter ? splitter->property("controlId").toInt() + paneIndex + 100 : paneIndex + 100);
  setGeometry(0, 0, 10, 10);
  return splitter != nullptr;
}

// Only the pointer is kept, so the properties must outlive their use here or be replaced by
// another call; null is allowed and gives a bar without text and tabs.
void CFMPaneTitleWnd::SetProperties(CFMPaneTitleProperties* properties) {
  m_properties = properties;
  update();
}

QString CFMPaneTitleWnd::GetTitleText() const { return m_properties ? m_properties->m_text : QString(); }

void CFMPaneTitleWnd::SetTitleVisible(bool visible) {
  if (!m_properties || (m_properties->m_shown != 0) == visible) return;
  m_properties->m_shown = visible ? 1 : 0;
  update();
}

void CFMPaneTitleWnd::SetStateDisplay(int state) {
  if (m_paneState == state) return;
  m_paneState = state;
  update();
}

void CFMPaneTitleWnd::SetMaximizedDisplay(int maximised) {
  if (m_maximized == maximised) return;
  m_maximized = maximised;
  update();
}

void CFMPaneTitleWnd::SetOrientation(int orientation) {
  if (m_orientation == orientation) return;
  m_orientation = orientation;
  update();
}

void CFMPaneTitleWnd::SetButtonMode(int mode) {
  if (m_buttonMode == mode) return;
  m_buttonMode = mode;
  update();
}

// Takes over the button styles from the properties and the enabled flags from the pane, and
// repaints only when one of the four values changed.
void CFMPaneTitleWnd::UpdateButtons() {
  const int style = m_properties ? m_properties->m_collapseStyle : 0;
  bool stateEnabled = m_stateButtonEnabled;
  if (style != 0 && m_pane) {
    // In button mode 0 an open pane (state 1) is asked about closing; in the other cases the
    // question is for state 1.
    const int target = (m_buttonMode == 0 && m_paneState == 1) ? 0 : 1;
    stateEnabled = m_pane->ChangePaneState(target);
  }
  const int showMax = m_properties ? m_properties->m_secondButton : 0;
  bool maxEnabled = true;
  if (showMax && m_pane) {
    const int wanted = m_maximized == 1 ? 0 : 1;
    // A closed pane has to be opened before it can be maximised, so it must also accept state 1;
    // for an open pane that second question is skipped.
    maxEnabled = m_pane->CheckCanMaximize(wanted) && (m_paneState == 1 || m_pane->ChangePaneState(1));
  }
  if (style != m_stateButtonStyle || stateEnabled != m_stateButtonEnabled || showMax != m_showMaximize ||
      maxEnabled != m_maximizeButtonEnabled) {
    m_stateButtonStyle = style;
    m_stateButtonEnabled = stateEnabled;
    m_showMaximize = showMax;
    m_maximizeButtonEnabled = maxEnabled;
    update();
  }
}

bool CFMPaneTitleWnd::UpdateFromProperties() {
  if (!m_properties) return true;
  const bool result = m_properties->UpdateFromOptions();
  update();
  return result;
}

// Searches from this pane's own layout node downwards as FindByFrameId does; null without a pane,
// a node for the id or a frame in that node.
CFMFrameBase* CFMPaneTitleWnd::FindPane(int frameId) const {
  CFMFrameInfo* root = m_pane ? m_pane->GetFrameInfo() : nullptr;
  CFMFrameInfo* node = root ? root->FindByFrameId(frameId) : nullptr;
  return node ? node->GetFrame() : nullptr;
}

void CFMPaneTitleWnd::DrawBackground(zui::Dc& dc, const zui::Rect& rect) {
  if (CFMTheme* theme = FMGetTheme())
    theme->DrawTitleBackground(dc, rect, m_properties && m_properties->m_bkColorSet == 1,
                               m_properties ? m_properties->m_bkColor : 0);
}

// Lays out and paints in one pass: each theme call gets the area still free and returns what it
// leaves, so the order of the calls decides who gets the space.
void CFMPaneTitleWnd::Draw(zui::Dc& dc) {
  const zui::Rect client(0, 0, width(), height());
  CFMTheme* theme = FMGetTheme();
  if (client.IsRectEmpty() || !theme) return;
  // Cleared on each pass, or paintEvent would go on drawing the line under a tab that is no longer
  // open.
  m_activeTabRect = zui::Rect();
  m_stateButtonRect = m_stateButtonStyle ? theme->GetStateButtonRect(dc, client, m_stateButtonStyle, m_orientation,
                                                                     m_paneIndex, m_paneState)
                                         : zui::Rect();
  m_maximizeButtonRect = theme->GetMaximizeButtonRect(dc, client, m_showMaximize, m_maximized == 1);
  zui::Rect overlap;
  if (overlap.IntersectRect(m_stateButtonRect, m_maximizeButtonRect)) {
    // On a bar too narrow for both, the state button wins. Clearing the flag also takes the
    // maximise button away from the mouse handlers until UpdateButtons sets it again from the
    // properties.
    m_showMaximize = 0;
    m_maximizeButtonRect = zui::Rect();
  }
  zui::Rect area = client;
  if (m_stateButtonStyle)
    area = theme->DrawStateButton(dc, area, m_stateButtonStyle, m_stateButtonEnabled, m_orientation, m_paneIndex,
                                  m_paneState, m_hoverState);
  area = theme->DrawMaximizeButton(dc, area, m_showMaximize, m_maximizeButtonEnabled, m_maximized == 1, m_hoverMaximize);

  const COLORREF textColour = m_properties ? m_properties->m_textColor : zui::GetSysColor(zui::COLOR_BTNTEXT);
  zui::Rect captionArea = area;
  // The button's width counts towards the reserve: with 60 reserved and a button of 16, the
  // caption's right edge moves by 16 - 60 + 5 = -39.
  if (m_reservedWidth > 0) captionArea.right += m_maximizeButtonRect.Width() - m_reservedWidth + 5;
  area = theme->DrawCaption(dc, captionArea, GetTitleText(), textColour, m_paneState, m_captionCut);
  area.right += 5;
  std::vector<CFMTitleButton>* buttons = m_properties ? &m_properties->m_buttons : nullptr;
  if (buttons && !buttons->empty() && area.Width() > 50) {
    // Each tab may take at most an equal share. With 300 free and three tabs the share is 100: a
    // text of 80 with a state width of 16 wants 80 + 32 + 16 = 128 and is cut to 100, while a text
    // of 40 keeps its 88.
    const int perTab = area.Width() / static_cast<int>(buttons->size());
    // Measured with style 1 whatever the bar's own style is, so tabs have room for their glyph
    // even on a bar without a state button.
    const int stateWidth = theme->GetStateButtonRect(dc, client, 1, m_orientation, m_paneIndex, 1).Width();
    // Tabs are placed from the right edge leftwards, so the first button in the list is the
    // rightmost one.
    for (CFMTitleButton& button : *buttons) {
      // The pane's real state overrides the stored one, so a tab follows a pane that was opened or
      // closed by other means; without a pane the stored state stays.
      if (CFMFrameBase* pane = FindPane(button.frameId)) button.state = pane->GetPaneState() == 1 ? 1 : 0;
      const int right = area.right;
      int left = right - dc.GetTextExtent(button.text).cx - 32 - stateWidth;
      if (right - perTab > left) left = right - perTab;
      button.rect = zui::Rect(left + 4, area.top, right, area.bottom);
      const zui::Rect fill(left + 6, area.top, right - 2, area.bottom);
      if (button.state == 1) {
        const COLORREF colour = FrameServices().GetColor(kColorDlgStatistics);
        theme->DrawTitleBackground(dc, fill, true, colour);
        m_activeTabRect = zui::Rect(fill.left + 1, fill.top + 1, fill.right, fill.bottom + 1);
        if (CFMFrameBase* pane = FindPane(button.frameId)) {
          const QPoint topLeft = mapToGlobal(QPoint(m_activeTabRect.left, m_activeTabRect.top));
          const zui::Rect screen(topLeft.x(), topLeft.y(), topLeft.x() + m_activeTabRect.Width(),
                                 topLeft.y() + m_activeTabRect.Height());
          // The message carries the address of a local rectangle in screen coordinates, so the
          // receiver must copy what it wants to keep.
          zui::sendAppMessage(pane->GetOwnWnd(), WM_FM_PANELINE, reinterpret_cast<WPARAM>(&screen), colour);
        }
      } else {
        theme->DrawTitleBackground(dc, fill, true, FrameServices().GetColor(kColorTitleDlgStatistics));
      }
      bool tabCut = false;
      const zui::Rect glyphArea(left + 6, area.top, right - 2, area.bottom);
      // A tab with a bitmap shows it in place of the theme's glyph; the text then starts at left +
      // 8, over the same area.
      const zui::Rect afterGlyph = button.bitmap
          ? glyphArea
          : theme->DrawTabGlyph(dc, glyphArea, m_stateButtonStyle ? m_stateButtonStyle : 1, button.enabled,
                                m_orientation, m_paneIndex, button.state, button.hot != 0, false);
      if (button.bitmap) {
        const QImage image = zui::loadBitmap(static_cast<UINT>(button.bitmap));
        if (!image.isNull()) dc.DrawImage(glyphArea.left + 2, glyphArea.top + (glyphArea.Height() - image.height()) / 2, image);
      }
      theme->DrawTabText(dc, zui::Rect(std::max(afterGlyph.left, left + 8), area.top, right - 8, area.bottom),
                         button.text, textColour, true, tabCut);
      // The next tab ends where this one's hit rectangle begins, so the hit rectangles touch
      // without overlapping.
      area.right = button.rect.left;
    }
  }
  // Whatever the tabs leave free goes to the HTML text that paintEvent draws next.
  m_textRect = area;
  if (m_reservedWidth > 0) m_textRect.right = std::min(m_textRect.right, client.right - m_reservedWidth);
  // A right-aligned text keeps off the title's edge as a left-aligned one does.
  if (m_horizontalAlignment == 2) m_textRect.right = std::max(m_textRect.left, m_textRect.right - kRightTextMargin);
}

void CFMPaneTitleWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  zui::Dc dc(painter);
  const zui::Rect client(0, 0, width(), height());
  DrawBackground(dc, client);
  Draw(dc);
  // Must come after Draw, which sets m_textRect.
  DrawHtml(painter, m_textRect);
  if (CFMTheme* theme = FMGetTheme()) {
    theme->DrawBorder(dc, client);
    // Drawn after the border, which would otherwise cover it: the bottom pixel row under the open
    // tab takes the tab's colour. With several open tabs only the last one drawn, the leftmost,
    // gets it.
    if (!m_activeTabRect.IsRectEmpty())
      dc.FillSolidRect(zui::Rect(m_activeTabRect.left, client.bottom - 1, m_activeTabRect.right, client.bottom),
                       FrameServices().GetColor(kColorDlgStatistics));
  }
}

// A tab that was never laid out has an empty rectangle and cannot be hit.
bool CFMPaneTitleWnd::TabHit(const CFMTitleButton& button, QPoint point) const {
  return rect().contains(point) && !button.rect.IsRectEmpty() && button.rect.PtInRect(zui::Point::fromQPoint(point));
}

void CFMPaneTitleWnd::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // Sets the hot marks from the press position itself, so a click works even when no move event
  // came before it.
  if (m_properties)
    for (CFMTitleButton& button : m_properties->m_buttons)
      if (button.enabled) button.hot = TabHit(button, p) ? 1 : 0;
  const zui::Point zp = zui::Point::fromQPoint(p);
  m_pressedState = m_stateButtonStyle != 0 && m_stateButtonRect.PtInRect(zp);
  m_pressedMaximize = m_showMaximize != 0 && m_maximizeButtonRect.PtInRect(zp);
  CHTMLStatic::mousePressEvent(event);
}

// Acts on the hot and pressed flags, not on the release position; mouseMoveEvent takes the flags
// back when the pointer leaves.
void CFMPaneTitleWnd::mouseReleaseEvent(QMouseEvent* event) {
  if (m_properties) {
    auto& buttons = m_properties->m_buttons;
    auto hit = std::find_if(buttons.begin(), buttons.end(), [](const CFMTitleButton& b) { return b.hot && b.enabled; });
    if (hit != buttons.end()) {
      hit->state = hit->state == 0 ? 1 : 0;
      // Open tabs of other panes are closed before the clicked one opens. With A closed and B
      // open, a click on A sends B state 0 first, then A state 1. A tab with the same frame id is
      // left alone.
      for (CFMTitleButton& other : buttons)
        if (&other != &*hit && other.frameId != hit->frameId && other.state == 1) {
          other.state = 0;
          OnTabButton(other.frameId, 0, other.frameIds);
        }
      OnTabButton(hit->frameId, hit->state, hit->frameIds);
      hit->hot = 0;
      update();
    }
  }
  if (m_pressedState) ToggleState();
  if (m_pressedMaximize) ToggleMaximize();
  m_hoverState = m_pressedState = m_hoverMaximize = m_pressedMaximize = false;
  CHTMLStatic::mouseReleaseEvent(event);
}

void CFMPaneTitleWnd::mouseDoubleClickEvent(QMouseEvent* event) {
  CHTMLStatic::mouseDoubleClickEvent(event);
  const QPoint p = event->position().toPoint();
  if (m_properties)
    for (const CFMTitleButton& button : m_properties->m_buttons)
      if (TabHit(button, p)) return;
  if (m_showMaximize) ToggleMaximize();
  else ToggleState();
}

void CFMPaneTitleWnd::mouseMoveEvent(QMouseEvent* event) {
  CHTMLStatic::mouseMoveEvent(event);
  if (!window()->isActiveWindow()) return;
  const QPoint p = event->position().toPoint();
  const zui::Point zp = zui::Point::fromQPoint(p);
  const bool hoverState = m_stateButtonStyle != 0 && m_stateButtonEnabled && m_stateButtonRect.PtInRect(zp);
  const bool hoverMax = m_showMaximize != 0 && m_maximizeButtonEnabled && m_maximizeButtonRect.PtInRect(zp);
  if (hoverState != m_hoverState) {
    m_hoverState = hoverState;
    // Dragging off the button disarms it, so a release elsewhere does nothing.
    if (!hoverState) m_pressedState = false;
    update();
  }
  if (hoverMax != m_hoverMaximize) {
    m_hoverMaximize = hoverMax;
    if (!hoverMax) m_pressedMaximize = false;
    update();
  }
  QString tip;
  // The tooltip tests the rectangle without the enabled flag, so a disabled button still explains
  // itself.
  if (hoverMax || (m_showMaximize && m_maximizeButtonRect.PtInRect(zp)))
    tip = zui::loadString(m_maximized == 1 ? IDS_RESTORE_PANE : IDS_MAXIMIZE_PANE);
  else if (m_stateButtonStyle && m_stateButtonRect.PtInRect(zp))
    tip = zui::loadString(m_buttonMode == 1 ? (m_paneState == 0 ? IDS_PANE_TO_FRONT : IDS_PANE_TO_BACK)
                                            : (m_paneState == 0 ? IDS_OPEN_PANE : IDS_CLOSE_PANE));
  else if (m_captionCut && m_textRect.PtInRect(zp))
    tip = GetTitleText();
  if (!tip.isEmpty()) {
    m_currentTooltip = tip;
    SetTooltip(tip, zui::Rect());
  }
  if (m_properties)
    for (CFMTitleButton& button : m_properties->m_buttons)
      if (button.enabled) {
        const int hot = TabHit(button, p) ? 1 : 0;
        if (hot != button.hot) {
          button.hot = hot;
          // Only the tab whose mark changed is repainted, not the whole bar.
          update(button.rect.toQRect());
        }
      }
}

void CFMPaneTitleWnd::leaveEvent(QEvent* event) {
  CHTMLStatic::leaveEvent(event);
  m_hoverState = m_hoverMaximize = false;
  if (m_properties)
    for (CFMTitleButton& button : m_properties->m_buttons) button.hot = 0;
  update();
}

void CFMPaneTitleWnd::ToggleState() {
  // The press handler arms a disabled button too, so the enabled flag has to be checked here.
  if (!m_splitter || m_stateButtonStyle == 0 || !m_stateButtonEnabled || !m_pane) return;
  m_pane->SetPaneState(m_paneState == 1 ? 0 : 1, true);
  update();
}

void CFMPaneTitleWnd::ToggleMaximize() {
  if (!m_showMaximize || !m_maximizeButtonEnabled || !m_pane) return;
  if (m_maximized == 1) {
    // A pane that was closed before it was maximised is closed again: from state 0, the first
    // click opens and maximises it, the second sets state 0 and then ends the maximising.
    if (m_stateBeforeMaximize == 0) m_pane->SetPaneState(0, true);
    m_pane->MaximizePane(0);
  } else {
    m_stateBeforeMaximize = m_pane->GetPaneState();
    if (m_stateBeforeMaximize == 0) m_pane->SetPaneState(1, true);
    m_pane->MaximizePane(1);
  }
  update();
}

// Opening a tab opens its further panes first, then the main one; closing leaves the further panes
// as they are. The main pane's window is told the requested state even when SetPaneState returns
// false.
bool CFMPaneTitleWnd::OnTabButton(int frameId, int state, const std::vector<int>& frameIds) {
  if (state == 1)
    for (int id : frameIds)
      if (CFMFrameBase* pane = FindPane(id)) pane->SetPaneState(1, true);
  CFMFrameBase* pane = FindPane(frameId);
  if (!pane) return false;
  const bool result = pane->SetPaneState(state, true);
  zui::sendAppMessage(pane->GetOwnWnd(), WM_FM_PANETAB, static_cast<WPARAM>(state), 0);
  return result;
}

// The archive holds a presence byte, the properties' own data if present, then five 32-bit values;
// storing and loading must keep the same order.
void CFMPaneTitleWnd::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(m_properties ? 1 : 0);
    if (m_properties) m_properties->Serialize(ar);
    ar << std::int32_t(m_orientation) << std::int32_t(m_buttonMode) << std::int32_t(m_paneState)
       << std::int32_t(m_stateBeforeMaximize) << std::int32_t(m_maximized);
    return;
  }
  BYTE has = 0;
  ar >> has;
  if (has == 1) {
    if (!m_properties) return;
    m_properties->Serialize(ar);
  }
  std::int32_t values[5];
  for (auto& v : values) ar >> v;
  m_orientation = values[0];
  m_buttonMode = values[1];
  m_paneState = values[2];
  m_stateBeforeMaximize = values[3];
  m_maximized = values[4];
}
