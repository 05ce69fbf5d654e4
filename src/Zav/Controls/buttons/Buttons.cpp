/*
 * Implements the push buttons in layers. COddButton keeps the button type and default state that a
 * dialog asks for, CXButtonXP adds toggling, hover tracking and drawing, and the classes above it
 * add keys, commands and a toolbar look. Mouse and key handlers only change state flags and
 * request a repaint; painting derives the look from them through IsShownPushed(). Drawing runs
 * background, picture, caption, focus frame, because the picture step narrows the rectangle the
 * caption gets.
 */
#include "Controls/buttons/Buttons.h"

#include "Controls/pictures/ControlBitmaps.h"
#include "Controls/common/ControlMessages.h"
#include "uikit/AppMessage.h"
#include "uikit/Color.h"
#include "uikit/Commands.h"
#include "uikit/Resources.h"
#include "uikit/Strings.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The disabled look of an image: grey, lighter, transparency kept.
QImage DisabledImage(const QImage& source) {
  // This format keeps colour and alpha independent, so the grey can be written without scaling it
  // by the alpha.
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // Maps brightness to the upper half of the range: black becomes 128, white 128 + 127 = 255.
      const int grey = 128 + qGray(line[x]) / 2;
      line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
    }
  }
  return image;
}

} // namespace

void SetControlToolTip(QWidget* control, const QString& text) { control->setToolTip(text); }

// ---- COddButton ------------------------------------------------------------------

void COddButton::PreSubclassWindow(UINT style) {
  // The type bits in m_style are about to be replaced by BS_OWNERDRAW, so the real type is kept in
  // m_buttonType. A default push button is recorded as a plain one plus the default flag, which
  // can then move between buttons without changing the type.
  UINT type = style & BS_TYPEMASK;
  if (type == BS_DEFPUSHBUTTON) {
    m_isDefault = m_canBeDefault = true;
    type = BS_PUSHBUTTON;
  } else if (type == BS_PUSHBUTTON) {
    m_canBeDefault = true;
  }
  m_buttonType = type;
  m_style = (style & ~BS_TYPEMASK) | BS_OWNERDRAW;
  setDefault(m_isDefault);
  setAutoDefault(m_canBeDefault);
  update();
}

// Changes only the default flag and the style bits; m_buttonType stays as set by
// PreSubclassWindow. A type other than the two push button kinds leaves the default flag as it
// was.
void COddButton::SetButtonStyle(UINT style) {
  const UINT type = style & BS_TYPEMASK;
  if (type == BS_DEFPUSHBUTTON) m_isDefault = true;
  else if (type == BS_PUSHBUTTON) m_isDefault = false;
  m_style = (style & ~BS_TYPEMASK & ~0x4u) | BS_OWNERDRAW;
  setDefault(m_isDefault);
  update();
}

UINT COddButton::GetDlgCode() const {
  UINT code = DLGC_BUTTON;
  if (m_buttonType == BS_RADIOBUTTON || m_buttonType == BS_AUTORADIOBUTTON) code |= DLGC_RADIOBUTTON;
  // Assigns instead of adding, so a group box drops the button code and counts as static.
  if (m_buttonType == BS_GROUPBOX) code = DLGC_STATIC;
  if (m_canBeDefault || m_isDefault) code |= m_isDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON;
  return code;
}

// ---- CXButtonXP ------------------------------------------------------------------

CXButtonXP::CXButtonXP(QWidget* parent) : COddButton(parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover, true);
}

// Icon and bitmap are kept apart, and DrawImage prefers the icon. A bitmap set while an icon is
// present therefore stays unseen until the icon is replaced by a null image.
void CXButtonXP::SetImage(const QImage& image, int alignment, bool isIcon) {
  (isIcon ? m_icon : m_normalBitmap) = image;
  m_imageAlignment = alignment;
  repaint();
}

void CXButtonXP::SetIcon(UINT iconId, int alignment) {
  const QIcon icon = zui::loadIcon(iconId);
  SetImage(icon.isNull() ? QImage() : icon.pixmap(32, 32).toImage(), alignment, true);
}

void CXButtonXP::SetBitmap(UINT bitmapId, int alignment) { SetImage(zui::loadBitmap(bitmapId), alignment, false); }

void CXButtonXP::SetDisabledBitmap(UINT bitmapId) {
  m_disabledBitmap = zui::loadBitmap(bitmapId);
  repaint();
}

void CXButtonXP::SetHotBitmap(UINT bitmapId) {
  m_hotBitmap = zui::loadBitmap(bitmapId);
  repaint();
}

bool CXButtonXP::IsShownPushed() const {
  if (!m_toggle) return isDown();
  // A toggle flips m_checked at the press, so while the pointer is dragged outside the previous
  // state is shown. For example, an unchecked button becomes checked and looks pushed, looks
  // raised when the pointer leaves, and looks pushed again when it returns.
  return (m_leftDown && !m_pressInside) ? !m_checked : m_checked;
}

void CXButtonXP::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_leftDown = true;
    m_pressInside = true;
    if (m_toggle) {
      m_checked = !m_checked;
      update();
    }
  }
  COddButton::mousePressEvent(event);
}

void CXButtonXP::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_leftDown = false;
    // A toggle released outside cancels the press.
    if (m_toggle && !rect().contains(event->position().toPoint())) {
      m_checked = !m_checked;
      update();
    }
  }
  COddButton::mouseReleaseEvent(event);
}

void CXButtonXP::mouseMoveEvent(QMouseEvent* event) {
  const bool inside = rect().contains(event->position().toPoint());
  // While a button is held, moves arrive from outside the control too, so hover has to be worked
  // out from the position and not only from enter and leave events.
  if (inside != m_hot) {
    m_hot = inside;
    update();
  }
  if (m_leftDown && inside != m_pressInside) {
    m_pressInside = inside;
    update();
  }
  COddButton::mouseMoveEvent(event);
}

void CXButtonXP::enterEvent(QEnterEvent* event) {
  m_hot = true;
  update();
  COddButton::enterEvent(event);
}

void CXButtonXP::leaveEvent(QEvent* event) {
  m_hot = false;
  repaint();
  COddButton::leaveEvent(event);
}

void CXButtonXP::keyPressEvent(QKeyEvent* event) {
  // Toggles at the key press and emits clicked() itself. The base class is skipped so that it does
  // not start a press of its own and click a second time on release; repeats of a held key do not
  // toggle.
  if (m_toggle && event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
    m_checked = !m_checked;
    update();
    emit clicked(m_checked);
    return;
  }
  COddButton::keyPressEvent(event);
}

void CXButtonXP::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  zui::Dc dc(painter);
  dc.SelectFont(parentWidget() ? parentWidget()->font() : font());
  dc.SetBkMode(TRANSPARENT);
  DrawItem(dc, zui::Rect(0, 0, width(), height()));
}

void CXButtonXP::DrawItem(zui::Dc& dc, const zui::Rect& item) {
  const bool pushed = IsShownPushed();
  const bool focused = hasFocus();
  const bool disabled = !isEnabled();
  zui::Rect r = item;
  const bool classic = !Themed();
  if (!classic) {
    // The first match wins: a pressed look beats disabled, disabled beats hot, and hot beats the
    // default look shared by the focused and the default button.
    const int state = pushed     ? PBS_PRESSED
                      : disabled ? PBS_DISABLED
                      : m_hot    ? PBS_HOT
                      : (focused || m_isDefault) ? PBS_DEFAULTED
                                                 : PBS_NORMAL;
    CXThemeHelper::DrawPushButton(dc.painter(), this, r, state, m_toolbarLook);
  } else {
    if (focused) {
      if (!(m_toggle && pushed)) dc.FrameRect(r, RGB(0, 0, 0));
      // Makes room for the black focus frame. Picture and caption are laid out from the full item
      // rectangle, so they do not move when the focus comes or goes.
      r.DeflateRect(1, 1);
    }
    if (m_toggle) {
      dc.FillSolidRect(r, zui::GetSysColor(zui::COLOR_BTNFACE));
      zui::Rect edge = r;
      dc.DrawEdge(edge, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    } else {
      dc.FillSolidRect(r, zui::GetSysColor(zui::COLOR_BTNFACE));
      if (pushed) dc.FrameRect(r, zui::GetSysColor(zui::COLOR_BTNSHADOW));
      else DrawFrameControl(dc, r, DFC_BUTTON, DFCS_BUTTONPUSH | (disabled ? DFCS_INACTIVE : 0) | (m_hot ? DFCS_HOT : 0));
    }
  }
  zui::Rect textRect = item;
  DrawImage(dc, item, textRect, pushed, classic);
  DrawButtonText(dc, textRect, pushed, classic);
  if (focused) {
    zui::Rect focus = item;
    focus.DeflateRect(3, 3);
    // DrawButtonText may have left a grey or custom colour selected, so the text colour is set
    // anew before the focus frame.
    dc.SetTextColor(zui::GetSysColor(zui::COLOR_BTNTEXT));
    dc.DrawFocusRect(focus);
  }
}

void CXButtonXP::DrawImage(zui::Dc& dc, const zui::Rect& rect, zui::Rect& textRect, bool pushed, bool classic) {
  // Without an icon the normal bitmap is required: when it is missing nothing is drawn, even if a
  // hot or disabled bitmap is set.
  QImage image = !m_icon.isNull() ? m_icon : m_normalBitmap;
  if (image.isNull()) return;
  const bool disabled = !isEnabled();
  if (m_icon.isNull()) {
    if (disabled) image = m_disabledBitmap.isNull() ? DisabledImage(m_normalBitmap) : m_disabledBitmap;
    else if (m_hot && !m_hotBitmap.isNull()) image = m_hotBitmap;
  } else if (disabled) {
    image = DisabledImage(m_icon);
  }
  const int w = image.width(), h = image.height();
  int x;
  if (!text().isEmpty()) {
    // Half the picture's width serves as margin. In a button from 0 to 100 with a 16-pixel
    // picture, the left layout puts the picture at 8 and the caption from 32 to 92; alignment 2
    // puts the picture at 76 and the caption from 8 to 76.
    const int half = w / 2;
    if (m_imageAlignment == 2) {
      x = rect.right - half - w;
      textRect.left = rect.left + half;
      textRect.right = rect.right - half - w;
    } else {
      x = rect.left + half;
      textRect.left = rect.left + 2 * w;
      textRect.right = rect.right - half;
    }
  } else {
    x = rect.left + (rect.Width() - w) / 2;
  }
  int y = rect.top + (rect.Height() - h) / 2;
  if (pushed && classic) ++x, ++y;
  dc.DrawImage(x, y, image);
}

void CXButtonXP::DrawButtonText(zui::Dc& dc, zui::Rect textRect, bool pushed, bool classic) {
  const QString caption = text();
  if (caption.isEmpty()) return;
  UINT format = DT_SINGLELINE | DT_WORDBREAK | DT_VCENTER;
  if (m_icon.isNull()) format |= DT_CENTER;
  if (pushed && classic) textRect.OffsetRect(1, 1);
  // Beside an icon the caption is left-aligned and centred by hand: it is measured first, then
  // moved down by half the spare height. A measured height of 13 in 30 gives a shift of 8.
  if (!m_icon.isNull()) {
    const zui::Rect s = textRect;
    dc.DrawText(caption, textRect, format | DT_CALCRECT);
    textRect.OffsetRect(0, (s.Height() - textRect.Height()) / 2);
  }
  if (!isEnabled()) {
    if (classic) {
      // The light copy, one pixel right and down, must come first so that the shadow-coloured text
      // lies over it and looks engraved.
      zui::Rect embossed = textRect;
      embossed.OffsetRect(1, 1);
      dc.SetTextColor(zui::GetSysColor(zui::COLOR_BTNHIGHLIGHT));
      dc.DrawText(caption, embossed, format);
      dc.SetTextColor(zui::GetSysColor(zui::COLOR_BTNSHADOW));
    } else {
      dc.SetTextColor(zui::GetSysColor(zui::COLOR_GRAYTEXT));
    }
  } else {
    dc.SetTextColor(m_textColor != CLR_NONE ? m_textColor : zui::GetSysColor(zui::COLOR_BTNTEXT));
  }
  dc.DrawText(caption, textRect, format);
}

// ---- CZavButton ------------------------------------------------------------------

void CZavButton::SetToolTipText(const QString& text) {
  m_tooltipText = text;
  SetControlToolTip(this, text);
}

void CZavButton::LoadToolTipText(UINT stringId) { SetToolTipText(zui::loadString(stringId)); }

UINT CZavButton::GetDlgCode() const {
  UINT code = CXButtonXP::GetDlgCode();
  // Asks for the arrow and Enter keys only when keyPressEvent has a use for them; otherwise they
  // are left to the dialog's navigation.
  if (m_arrowClick) code |= DLGC_WANTARROWS;
  if (m_enterCommand) code |= DLGC_WANTALLKEYS;
  return code;
}

void CZavButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Down && m_arrowClick) {
    click();
    return;
  }
  // A command id of 0 turns this off and Enter goes on to the base class. With an id, the router
  // of the top-level window runs the command at once; if there is no router, the command is posted
  // to that window as WM_COMMAND.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_enterCommand) {
    // The command goes to the main window, not to this button's clicked().
    if (zui::CommandRouter* router = zui::CommandRouter::forWindow(window())) router->execute(m_enterCommand);
    else zui::postAppMessage(window(), WM_COMMAND, m_enterCommand, 0);
    return;
  }
  CXButtonXP::keyPressEvent(event);
}

// ---- CZavButtonHighlighted -------------------------------------------------------

CZavButtonHighlighted::CZavButtonHighlighted(QWidget* parent) : CZavButton(parent) { m_toolbarLook = true; }

void CZavButtonHighlighted::DrawItem(zui::Dc& dc, const zui::Rect& item) {
  m_toolbarLook = true;
  const bool pushed = IsShownPushed();
  const bool classic = !Themed();
  if (!classic) {
    // Unlike the plain button, focus and default state do not affect the background here. In the
    // classic look a button neither pressed nor hovered over stays flat, without a frame.
    const int state = pushed ? PBS_PRESSED : !isEnabled() ? PBS_DISABLED : m_hot ? PBS_HOT : PBS_NORMAL;
    CXThemeHelper::DrawPushButton(dc.painter(), this, item, state, true);
  } else {
    dc.FillSolidRect(item, zui::GetSysColor(zui::COLOR_BTNFACE));
    if (pushed) dc.FrameRect(item, zui::GetSysColor(zui::COLOR_BTNSHADOW));
    else if (m_hot) DrawFrameControl(dc, item, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_HOT);
  }
  zui::Rect textRect = item;
  DrawImage(dc, item, textRect, pushed, classic);
  // Falls back to the standard lead picture when no own one is set. White counts as transparent
  // when it is drawn.
  const QImage lead = ControlBitmap(m_leadBitmap ? m_leadBitmap : IDB_BUTTON_LEAD);
  if (!lead.isNull()) {
    const int x = item.left + 10;
    const int y = item.top + (item.Height() - lead.height()) / 2;
    dc.DrawTransparentBitmap(lead, x, y, RGB(255, 255, 255));
    if (pushed && classic) textRect.OffsetRect(1, 1);
    // Moves the caption's left edge by the lead picture's width, on top of what DrawImage has
    // already taken off for the button's own picture.
    textRect.left += lead.width();
  }
  // Passes false because the pressed shift has already gone into textRect beside the lead picture;
  // passing the pressed state would move the caption twice.
  DrawButtonText(dc, textRect, false, classic);
  if (hasFocus()) {
    zui::Rect focus = item;
    focus.DeflateRect(3, 3);
    dc.DrawFocusRect(focus);
  }
}

void CTooltipButton::SetToolTipText(const QString& text) { SetControlToolTip(this, text); }
