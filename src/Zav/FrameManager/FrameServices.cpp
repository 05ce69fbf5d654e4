/*
 * Answers the frame framework's questions about colours, fonts, options and placements from
 * memory. FrameServices() returns the installed object or, without one, a single default object
 * that lives until the program ends. Most getters look in a map first and then ask a default rule.
 * The setters for numbers and pane states consult the same rule and erase an entry that equals it,
 * so those maps hold only deviations. Splitter placements are kept as text and pass through the
 * format and parse functions here.
 */
#include "FrameManager/FrameServices.h"

#include "uikit/Color.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

namespace {
IFrameServices* g_services = nullptr;

// Without a primary screen the size is 1280 x 1024, so the defaults below show the status bar
// (1024 > 768) and give list/text layout 1 (1280 > 1024).
QSize WorkArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry().size() : QSize(1280, 1024);
}
} // namespace

// The default object is built on the first call even when services are installed. What was written
// to it survives an installation and is visible again after SetFrameServices(nullptr).
IFrameServices& FrameServices() {
  static CDefaultFrameServices defaults;
  return g_services ? *g_services : defaults;
}

// A reference fetched earlier still points to the former object, so callers that must see the new
// services have to call FrameServices() again.
void SetFrameServices(IFrameServices* services) { g_services = services; }

// Bar positions 300 and 420 with sizes 200 x 100 and 150 x 80 give "300,420,(200,100),(150,80)".
QString FormatSplitterPlacement(const CSplitterPlacement& p) {
  return QStringLiteral("%1,%2,(%3,%4),(%5,%6)")
      .arg(p.stacked)
      .arg(p.sideBySide)
      .arg(p.first.cx)
      .arg(p.first.cy)
      .arg(p.second.cx)
      .arg(p.second.cy);
}

// Blanks around the numbers are accepted and text after the last bracket is ignored, as the
// pattern is anchored only at the start. Minus signs must stay allowed, because an unset placement
// is written with -1 in all six positions.
bool ParseSplitterPlacement(const QString& text, CSplitterPlacement& out) {
  static const QRegularExpression form(
      QStringLiteral(R"(^\s*(-?\d+)\s*,\s*(-?\d+)\s*,\s*\(\s*(-?\d+)\s*,\s*(-?\d+)\s*\)\s*,\s*\(\s*(-?\d+)\s*,\s*(-?\d+)\s*\))"));
  const QRegularExpressionMatch match = form.match(text);
  if (!match.hasMatch()) return false;
  int values[6];
  for (int i = 0; i < 6; ++i) {
    bool ok = false;
    // Group 0 is the whole match, so the numbers are groups 1 to 6.
    values[i] = match.captured(i + 1).toInt(&ok);
    if (!ok) return false; // beyond the range of a number
  }
  // Written only after all six conversions, so a failed parse leaves the caller's placement as it
  // was.
  out = {values[0], values[1], {values[2], values[3]}, {values[4], values[5]}};
  return true;
}

// A colour set with SetColor wins, even black (0), because the test is for the entry and not for
// its value.
COLORREF CDefaultFrameServices::GetColor(int colourId) {
  if (auto it = m_colors.find(colourId); it != m_colors.end()) return it->second;
  switch (colourId) {
    case kColorFrmMgrSplitter: return RGB(245, 245, 242);
    case kColorFrmMgrEdge: return RGB(205, 202, 194);
    case kColorDlgHeader: return 0xFFFFFF;
    case kColorDlgStatistics: return RGB(255, 255, 255);
    case kColorTitleDlgStatistics: return RGB(236, 233, 216);
    // Hexadecimal colours are in COLORREF order, blue-green-red: 0x7578FF is red 255, green 120,
    // blue 117.
    case kColorTabNews: return 0x7578FF;
    case kColorTabArchiv: return 0xDCADDB;
    case kColorTabTermin: return 0x7A9585;
    case kColorTabAlarm: return 0x7768CE;
    case kColorTabNewTab: return 0x808080;
    case kColorLink: return RGB(0, 0, 255);
    case kColorMouseOverLink: return RGB(255, 0, 0);
    case kColorTabAblage: return 0x87969F;
    case kColorTabFieldGroups: return 0xADA893;
    case kColorTabZavNevo: return 0x0047B3;
    // A title's caption is text on the title's background: never the face colour both would get.
    case kColorTitleTextDlgSearchCenter:
    case kColorTitleTextDlgSourceSelection:
    case kColorTitleTextDlgExpertSearch:
    case kColorTitleTextDlgVisualisation:
    case kColorTitleTextDlgList:
    case kColorTitleTextDlgText: return zui::GetSysColor(zui::COLOR_BTNTEXT);
    default: return zui::GetSysColor(zui::COLOR_BTNFACE);
  }
}

LOGFONT CDefaultFrameServices::GetFont(int) {
  LOGFONT lf;
  lf.SetFaceName(u"Tahoma");
  // A negative height asks for the character height without the internal leading; a positive one
  // would mean the cell height.
  lf.lfHeight = -11;
  lf.lfWeight = FW_NORMAL;
  return lf;
}

// Both variants go through the virtual GetFont, so a subclass that overrides it changes these
// fonts too.
LOGFONT CDefaultFrameServices::GetDisplayFont(int fontId, bool) { return GetFont(fontId); }
LOGFONT CDefaultFrameServices::GetNevoFont(int fontId) { return GetFont(fontId); }
DWORD CDefaultFrameServices::GetNevoOption(int) { return 0; }

// Used for reading and for deciding what PutDWORD keeps, so a changed default also changes which
// values are stored.
DWORD CDefaultFrameServices::DefaultDWORD(int optionId) {
  switch (optionId) {
    case kOptionLinkUnderline:
    case kOptionMouseLinkUnderline:
    case kOptionPrinterUsesDisplayFonts:
    case kOptionSingleLineTabs:
    case kOptionAblageShowTabDelete:
    case kOptionAblageDelete:
    case kOptionListFocusNewest:
    case kOptionSortCriteria:
    case kOptionPurgeQuellen:
    case kOptionMsgNoResult:
    case kOptionSearchWarning:
    case kOptionDigestReuseTab: return 1;
    case kOptionTrefferVorschau: return 3;
    case kOptionMessageFormat: return 5;
    case kOptionSearchWarningSourceCount: return 10;
    // Worked out at each call, so an option without an entry follows the current screen: height
    // 768 gives 0, 769 gives 1.
    case kOptionShowStatusBar: return WorkArea().height() > 768 ? 1 : 0;
    default: return 0;
  }
}

bool CDefaultFrameServices::GetBool(int optionId) {
  if (optionId == kOptionPaneMaximized) return false; // reads 0 always
  return GetDWORD(optionId) != 0;
}

// Goes through PutDWORD so that defaults are dropped here too: true for kOptionLinkUnderline
// erases the entry, false stores 0. The maximized state never reaches the map.
void CDefaultFrameServices::PutBool(int optionId, bool value) {
  if (optionId == kOptionPaneMaximized) {
    m_paneMaximized = value;
    return;
  }
  PutDWORD(optionId, value ? 1 : 0);
}

DWORD CDefaultFrameServices::GetDWORD(int optionId) {
  if (optionId == kOptionPaneMaximized) return 0;
  auto it = m_dwords.find(optionId);
  return it != m_dwords.end() ? it->second : DefaultDWORD(optionId);
}

void CDefaultFrameServices::PutDWORD(int optionId, DWORD value) {
  if (optionId == kOptionPaneMaximized) {
    m_paneMaximized = value != 0;
    return;
  }
  if (value == DefaultDWORD(optionId)) m_dwords.erase(optionId);
  else m_dwords[optionId] = value;
}

QString CDefaultFrameServices::GetString(int stringId) {
  auto it = m_strings.find(stringId);
  return it != m_strings.end() ? it->second : QString();
}

// An empty text and a missing one are the same to GetString, so nothing is kept for it.
void CDefaultFrameServices::PutString(int stringId, const QString& text) {
  if (text.isEmpty()) m_strings.erase(stringId);
  else m_strings[stringId] = text;
}

// The order of the tests matters. Type 8 gives 1 for every name, even "Statistics"; for other
// types the four listed names give 0. "SearchCenter" then gives 1 for types 1 and 2 and 0 for the
// rest, and any other name gives 1. Names are compared with case.
DWORD CDefaultFrameServices::DefaultDlgPlacement(int rechercheType, const QString& name) {
  if (rechercheType == 8) return 1;
  static const QString kClosedPanes[] = {QStringLiteral("SimilarImageParameter"), QStringLiteral("GeocodingTreffer"),
                                         QStringLiteral("Statistics"), QStringLiteral("SimilarTreffer")};
  for (const QString& closed : kClosedPanes)
    if (name == closed) return 0;
  if (rechercheType == 1 || rechercheType == 2) return 1;
  return name == QLatin1String("SearchCenter") ? 0 : 1;
}

DWORD CDefaultFrameServices::GetDlgPlacement(int rechercheType, const QString& name) {
  auto it = m_placements.find({rechercheType, name});
  return it != m_placements.end() ? it->second : DefaultDlgPlacement(rechercheType, name);
}

void CDefaultFrameServices::PutDlgPlacement(int rechercheType, const QString& name, DWORD value) {
  if (value == DefaultDlgPlacement(rechercheType, name)) m_placements.erase({rechercheType, name});
  else m_placements[{rechercheType, name}] = value;
}

// The text is checked only here, when it is read, so a malformed raw entry counts as nothing
// stored.
bool CDefaultFrameServices::GetSplitterPlacement(const QString& name, CSplitterPlacement& out, int variant) {
  auto it = m_splitters.find({variant, name});
  return it != m_splitters.end() && ParseSplitterPlacement(it->second, out);
}

// Unlike the other setters this one drops nothing: even a placement of all -1 is kept, and
// GetSplitterPlacement then returns true for it.
void CDefaultFrameServices::PutSplitterPlacement(const QString& name, const CSplitterPlacement& placement,
                                                 int variant) {
  m_splitters[{variant, name}] = FormatSplitterPlacement(placement);
}

// Nothing stored: overlapping on small screens, side by side otherwise.
int CDefaultFrameServices::GetListTextLayout() {
  // Negative means nothing stored, so putting -1 brings back the screen's choice: width 1024 gives
  // 2, 1025 gives 1.
  if (m_listTextLayout >= 0) return m_listTextLayout;
  return WorkArea().width() <= 1024 ? 2 : 1;
}

void CDefaultFrameServices::PutListTextLayout(int value) { m_listTextLayout = value; }

// The key is built exactly as in SetIniString, so case does not matter: "Prefs" and "Key" become
// "PREFS\KEY". A stored empty value is returned as it is, without the fallback.
QString CDefaultFrameServices::GetIniString(const QString& section, const QString& key, const QString& fallback) {
  auto it = m_ini.find(section.toUpper() + QLatin1Char('\\') + key.toUpper());
  return it != m_ini.end() ? it->second : fallback;
}
