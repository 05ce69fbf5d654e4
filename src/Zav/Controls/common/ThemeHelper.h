#pragma once
// Visual styles of the controls. The platform's widget style stands in for
// the system's visual styles (themed drawing); with visual styles switched
// off the controls draw the classic 3D look with their own edges. Every
// themed drawing has that classic fallback.
#include "uikit/Dc.h"

class QWidget;

// Push-button states of themed drawing.
constexpr int PBS_NORMAL = 1;
constexpr int PBS_HOT = 2;
constexpr int PBS_PRESSED = 3;
constexpr int PBS_DISABLED = 4;
constexpr int PBS_DEFAULTED = 5;

// DrawFrameControl kinds and state flags.
constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFCS_BUTTONCHECK = 0x0000;
constexpr UINT DFCS_BUTTONRADIO = 0x0004;
constexpr UINT DFCS_BUTTON3STATE = 0x0008;
constexpr UINT DFCS_BUTTONPUSH = 0x0010;
constexpr UINT DFCS_INACTIVE = 0x0100;
constexpr UINT DFCS_PUSHED = 0x0200;
constexpr UINT DFCS_CHECKED = 0x0400;
constexpr UINT DFCS_HOT = 0x1000;
constexpr UINT DFCS_FLAT = 0x4000;

class CXThemeHelper {
 public:
  // Whether visual styles are on for the application (process-wide).
  static bool IsAppThemed();
  static bool IsThemeActive() { return IsAppThemed(); }
  static void SetAppThemed(bool themed);

  // Themed push-button background (PBS_ state) in rect.
  static void DrawPushButton(QPainter& painter, const QWidget* widget, const zui::Rect& rect, int state,
                             bool toolbarLook);
  // Themed check box or radio button of one state row (1..12: unchecked,
  // checked, mixed × normal, hot, pushed, disabled).
  static void DrawCheckBox(QPainter& painter, const zui::Rect& rect, int state, bool radio);
  // Themed header item: 1 normal, 2 hot, 3 pushed.
  static void DrawHeaderItem(QPainter& painter, const QWidget* widget, const zui::Rect& rect, int state);
};

// The themed-look questions of the owner-drawn controls (the tab strips, the
// tab-switch view and the themed edit frame). Visual themes are the platform
// style's: the first question decides with the application's style (its
// classic "Windows" style gives 0) and the answer is kept, so a style changed
// while the program runs leaves the controls' look as it was. Changing
// CXThemeHelper's switch lets the next question decide again.
int IsXPThemeActive();
// The system always has visual styles here.
inline int IsWindowsXPOrLater() { return 1; }
// The value rounded up to a multiple of 4 (the bytes of a 24-bit bitmap's scan line).
constexpr int RoundUpToMultipleOf4(int value) {
  const int rest = value % 4;
  return rest == 0 ? value : value + 4 - rest;
}

// The classic 3D drawing of buttons, check boxes and radio buttons.
bool DrawFrameControl(zui::Dc& dc, const zui::Rect& rect, UINT type, UINT state);
