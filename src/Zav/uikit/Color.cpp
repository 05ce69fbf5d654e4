/*
 * Answers a system colour index by picking a role of the application's palette and converting that
 * colour to a COLORREF. The palette is fetched on each call and nothing is cached, so a changed
 * palette shows at the next call. Several indexes share one role and therefore cannot differ in
 * colour.
 */
#include "uikit/Color.h"

#include <QApplication>
#include <QPalette>

namespace zui {

COLORREF GetSysColor(int index) {
  const QPalette palette = QApplication::palette();
  // Active is the default group, so the result does not depend on which window has the focus.
  auto role = [&](QPalette::ColorRole r, QPalette::ColorGroup g = QPalette::Active) {
    return fromQColor(palette.color(g, r));
  };
  switch (index) {
    case COLOR_WINDOW: return role(QPalette::Base);
    case COLOR_WINDOWTEXT:
    case COLOR_MENUTEXT:
    case COLOR_CAPTIONTEXT: return role(QPalette::WindowText);
    case COLOR_BTNFACE:
    case COLOR_MENU:
    case COLOR_MENUBAR:
    case COLOR_SCROLLBAR:
    case COLOR_ACTIVEBORDER:
    case COLOR_INACTIVEBORDER: return role(QPalette::Button);
    case COLOR_BTNTEXT: return role(QPalette::ButtonText);
    case COLOR_BTNSHADOW: return role(QPalette::Mid);
    case COLOR_3DDKSHADOW:
    case COLOR_WINDOWFRAME: return role(QPalette::Shadow);
    case COLOR_BTNHIGHLIGHT: return role(QPalette::Light);
    case COLOR_3DLIGHT: return role(QPalette::Midlight);
    case COLOR_HIGHLIGHT:
    case COLOR_MENUHILIGHT:
    case COLOR_ACTIVECAPTION: return role(QPalette::Highlight);
    case COLOR_HIGHLIGHTTEXT: return role(QPalette::HighlightedText);
    // Greyed text is the ordinary text role in its disabled group.
    case COLOR_GRAYTEXT:
    case COLOR_INACTIVECAPTIONTEXT: return role(QPalette::WindowText, QPalette::Disabled);
    case COLOR_INFOTEXT: return role(QPalette::ToolTipText);
    case COLOR_INFOBK: return role(QPalette::ToolTipBase);
    case COLOR_HOTLIGHT: return role(QPalette::Link);
    case COLOR_APPWORKSPACE:
    case COLOR_BACKGROUND: return role(QPalette::Dark);
    // These three are fixed and do not follow a palette change.
    case COLOR_INACTIVECAPTION: return RGB(191, 205, 219);
    case COLOR_GRADIENTACTIVECAPTION: return RGB(185, 209, 234);
    case COLOR_GRADIENTINACTIVECAPTION: return RGB(215, 228, 242);
    // An unlisted index, such as 25, gives 0, which is also the value of black.
    default: return 0;
  }
}

} // namespace zui
