#include "FrameManager/FrameServices.h"

#include "uikit/Color.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
IFrameServices* g_services = nullptr;
}

IFrameServices& FrameServices() {
  static CDefaultFrameServices defaults;
  return g_services ? *g_services : defaults;
}

void SetFrameServices(IFrameServices* services) { g_services = services; }

COLORREF CDefaultFrameServices::GetColor(int colourId) {
  switch (colourId) {
    case kColorFrmMgrSplitter: return RGB(245, 245, 242);
    case kColorFrmMgrEdge: return RGB(205, 202, 194);
    case 21: return 0xFFFFFF;
    case kColorDlgStatistics: return RGB(255, 255, 255);
    case kColorTitleDlgStatistics: return RGB(236, 233, 216);
    case 47: return RGB(0, 0, 255);
    case 48: return RGB(255, 0, 0);
    default: return zui::GetSysColor(zui::COLOR_BTNFACE);
  }
}

LOGFONT CDefaultFrameServices::GetFont(int) {
  LOGFONT lf;
  lf.SetFaceName(u"Tahoma");
  lf.lfHeight = -11;
  lf.lfWeight = FW_NORMAL;
  return lf;
}

bool CDefaultFrameServices::GetBool(int optionId) {
  if (optionId == kOptionPaneMaximized) return false; // reads 0 always
  return optionId == 8 || optionId == 9;              // link underline options default to 1
}

void CDefaultFrameServices::PutBool(int optionId, bool value) {
  if (optionId == kOptionPaneMaximized) m_paneMaximized = value;
}

// Nothing stored: overlapping on small screens, side by side otherwise.
int CDefaultFrameServices::GetListTextLayout() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int width = screen ? screen->availableGeometry().width() : 1280;
  return width <= 1024 ? 2 : 1;
}
