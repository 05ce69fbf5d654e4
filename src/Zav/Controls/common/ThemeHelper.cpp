/*
 * Draws buttons, check boxes, radio buttons and header sections in one of two looks. The
 * CXThemeHelper functions fill a Qt style option and leave the painting to a QStyle, while
 * DrawFrameControl paints edges and marks itself from system colours. IsXPThemeActive tells a
 * control which look to take; SetAppThemed is the switch behind it and also drops the kept answer.
 */
#include "Controls/common/ThemeHelper.h"

#include "uikit/Color.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QWidget>

#include <atomic>

namespace {
std::atomic<bool> g_themed{true};
// The kept answer of IsXPThemeActive: asked once, on the user-interface
// thread, and kept until the program's own switch changes the look.
bool g_xpComputed = false;
int g_xpAnswer = 0;

// Without a widget the application's style draws.
QStyle* Style(const QWidget* widget) { return widget ? widget->style() : QApplication::style(); }
} // namespace

bool CXThemeHelper::IsAppThemed() { return g_themed.load(); }
void CXThemeHelper::SetAppThemed(bool themed) {
  g_themed = themed;
  g_xpComputed = false; // the next question decides again
}

int IsXPThemeActive() {
  if (g_xpComputed) return g_xpAnswer;
  // The platform's classic style draws 3D edges of its own: with it the
  // owner-drawn controls take their classic look too.
  const QStyle* style = QApplication::style();
  // Qt's classic style is named "windows"; the comparison is exact apart from case, so a style
  // named "windowsvista" does not count as classic.
  const bool classic = style && style->name().compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0;
  g_xpAnswer = IsWindowsXPOrLater() && CXThemeHelper::IsThemeActive() && !classic ? 1 : 0;
  g_xpComputed = true;
  return g_xpAnswer;
}

void CXThemeHelper::DrawPushButton(QPainter& painter, const QWidget* widget, const zui::Rect& rect, int state,
                                   bool toolbarLook) {
  QStyleOptionButton option;
  option.rect = rect.toQRect();
  option.palette = widget ? widget->palette() : QApplication::palette();
  option.state = QStyle::State_Raised;
  if (state != PBS_DISABLED) option.state |= QStyle::State_Enabled;
  if (state == PBS_HOT) option.state |= QStyle::State_MouseOver;
  // Pushed swaps Raised for Sunken and keeps the other bits, so the button stays enabled.
  if (state == PBS_PRESSED) option.state = (option.state & ~QStyle::State_Raised) | QStyle::State_Sunken;
  if (state == PBS_DEFAULTED) option.features |= QStyleOptionButton::DefaultButton;
  if (toolbarLook) option.features |= QStyleOptionButton::Flat;
  if (toolbarLook && state == PBS_NORMAL) return; // a toolbar button shows its face only when hot or pushed
  Style(widget)->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, widget);
}

void CXThemeHelper::DrawCheckBox(QPainter& painter, const zui::Rect& rect, int state, bool radio) {
  // The state counts from 1 in groups of four. State 7 gives row (7 - 1) % 4 = 2 and set (7 - 1) /
  // 4 = 1, a checked box being pushed; state 12 gives row 3 and set 2, a mixed box that is
  // disabled.
  const int row = (state - 1) % 4; // 0 normal, 1 hot, 2 pushed, 3 disabled
  const int set = (state - 1) / 4; // 0 unchecked, 1 checked, 2 mixed
  QStyleOptionButton option;
  option.palette = QApplication::palette();
  option.rect = rect.toQRect();
  option.state = set == 0 ? QStyle::State_Off : set == 1 ? QStyle::State_On : QStyle::State_NoChange;
  if (row != 3) option.state |= QStyle::State_Enabled;
  if (row == 1) option.state |= QStyle::State_MouseOver;
  if (row == 2) option.state |= QStyle::State_Sunken;
  // The style takes its colours from the palette's current group, so the group has to change along
  // with the missing Enabled bit.
  if (row == 3) option.palette.setCurrentColorGroup(QPalette::Disabled);
  QApplication::style()->drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &option,
                                       &painter, nullptr);
}

void CXThemeHelper::DrawHeaderItem(QPainter& painter, const QWidget* widget, const zui::Rect& rect, int state) {
  QStyleOptionHeader option;
  option.rect = rect.toQRect();
  option.palette = widget ? widget->palette() : QApplication::palette();
  option.state = QStyle::State_Enabled | QStyle::State_Raised | QStyle::State_Horizontal;
  if (state == 2) option.state |= QStyle::State_MouseOver;
  if (state == 3) option.state |= QStyle::State_Sunken;
  Style(widget)->drawControl(QStyle::CE_HeaderSection, &option, &painter, widget);
}

namespace {

// A check mark of the classic look, 7 pixels wide, in a 13-pixel box.
void DrawClassicCheckMark(zui::Dc& dc, const zui::Rect& box, COLORREF colour) {
  const QColor c = zui::toQColor(colour);
  // Centres the mark in the box it is given. DrawFrameControl passes the inside of the edges: a
  // 13-pixel box with 3D edges leaves 9 pixels, so the mark starts (9 - 7) / 2 = 1 pixel in.
  const int x = box.left + (box.Width() - 7) / 2;
  const int y = box.top + (box.Height() - 7) / 2;
  // First and last row of each pixel column, both included: column 0 fills rows 2 to 4, and column
  // 2 reaches the lowest point at rows 4 to 6.
  static const int kColumns[7][2] = {{2, 4}, {3, 5}, {4, 6}, {3, 5}, {2, 4}, {1, 3}, {0, 2}};
  for (int i = 0; i < 7; ++i) dc.painter().fillRect(QRect(x + i, y + kColumns[i][0], 1, kColumns[i][1] - kColumns[i][0] + 1), c);
}

} // namespace

// Returns false and draws nothing for another type or an empty rectangle. DFCS_BUTTONPUSH is
// tested first, then DFCS_BUTTONRADIO; what remains is a check box, since DFCS_BUTTONCHECK is 0
// and cannot be tested as a bit.
bool DrawFrameControl(zui::Dc& dc, const zui::Rect& rect, UINT type, UINT state) {
  if (type != DFC_BUTTON || rect.IsRectEmpty()) return false;
  using zui::GetSysColor;
  if (state & DFCS_BUTTONPUSH) {
    zui::Rect r = rect;
    dc.FillSolidRect(r, GetSysColor(zui::COLOR_BTNFACE));
    // A pushed button has its dark edge at the top left and the light one at the bottom right, the
    // reverse of a raised one, so it seems to sink in.
    if (state & DFCS_PUSHED) {
      dc.Draw3dRect(r, GetSysColor(zui::COLOR_3DDKSHADOW), GetSysColor(zui::COLOR_BTNHIGHLIGHT));
      r.DeflateRect(1, 1);
      dc.Draw3dRect(r, GetSysColor(zui::COLOR_BTNSHADOW), GetSysColor(zui::COLOR_3DLIGHT));
    } else {
      dc.Draw3dRect(r, GetSysColor(zui::COLOR_BTNHIGHLIGHT), GetSysColor(zui::COLOR_3DDKSHADOW));
      r.DeflateRect(1, 1);
      dc.Draw3dRect(r, (state & DFCS_HOT) ? GetSysColor(zui::COLOR_BTNHIGHLIGHT) : GetSysColor(zui::COLOR_3DLIGHT),
                    GetSysColor(zui::COLOR_BTNSHADOW));
    }
    return true;
  }
  const bool inactive = state & DFCS_INACTIVE;
  const bool pushed = state & DFCS_PUSHED;
  // Inactive and pushed boxes share the grey face; the mark turns grey for inactive ones alone.
  const COLORREF face = (inactive || pushed) ? GetSysColor(zui::COLOR_BTNFACE) : GetSysColor(zui::COLOR_WINDOW);
  const COLORREF mark = inactive ? GetSysColor(zui::COLOR_BTNSHADOW) : GetSysColor(zui::COLOR_WINDOWTEXT);
  if (state & DFCS_BUTTONRADIO) {
    // The radio branch changes the render hint, pen and brush, so the caller's painter state is
    // saved here and restored before the return.
    dc.painter().save();
    dc.painter().setRenderHint(QPainter::Antialiasing, true);
    dc.painter().setPen(zui::toQColor((state & DFCS_FLAT) ? GetSysColor(zui::COLOR_BTNSHADOW) : GetSysColor(zui::COLOR_3DDKSHADOW)));
    dc.painter().setBrush(zui::toQColor(face));
    // The half-pixel inset keeps the one-pixel pen inside the rectangle: 13 pixels wide, the
    // outline runs from 0.5 to 12.5 and the pen covers 0 to 13.
    dc.painter().drawEllipse(QRectF(rect.left + 0.5, rect.top + 0.5, rect.Width() - 1.0, rect.Height() - 1.0));
    if (state & DFCS_CHECKED) {
      dc.painter().setPen(Qt::NoPen);
      dc.painter().setBrush(zui::toQColor(mark));
      // The dot fills the middle third in both directions.
      const double side = rect.Width() / 3.0;
      dc.painter().drawEllipse(QRectF(rect.left + side, rect.top + rect.Height() / 3.0, side, rect.Height() / 3.0));
    }
    dc.painter().restore();
    return true;
  }
  zui::Rect r = rect;
  if (state & DFCS_FLAT) {
    dc.FrameRect(r, GetSysColor(zui::COLOR_BTNSHADOW));
  } else {
    dc.Draw3dRect(r, GetSysColor(zui::COLOR_BTNSHADOW), GetSysColor(zui::COLOR_BTNHIGHLIGHT));
    r.DeflateRect(1, 1);
    dc.Draw3dRect(r, GetSysColor(zui::COLOR_3DDKSHADOW), GetSysColor(zui::COLOR_3DLIGHT));
  }
  r.DeflateRect(1, 1);
  // DFCS_BUTTON3STATE shows the mixed look only together with DFCS_CHECKED: a light grey face with
  // a grey mark. Without DFCS_CHECKED the box is drawn like an ordinary empty one.
  const bool mixed = state & DFCS_BUTTON3STATE;
  dc.FillSolidRect(r, mixed && (state & DFCS_CHECKED) ? GetSysColor(zui::COLOR_3DLIGHT) : face);
  if (state & DFCS_CHECKED) DrawClassicCheckMark(dc, r, mixed ? GetSysColor(zui::COLOR_BTNSHADOW) : mark);
  // Drawn last, inside the edges, so neither the face nor the mark covers it.
  if ((state & DFCS_HOT) && !inactive) dc.FrameRect(r, GetSysColor(zui::COLOR_HOTLIGHT));
  return true;
}
