/*
 * Gives the program one access point to the application's services, with built-in defaults
 * answering while none are installed. The defaults take titles and message texts from the string
 * table. The title and file-name helpers keep no state.
 */
#include "FrameManager/AppServices.h"

#include "Controls/common/Branding.h"
#include "FrameManager/FormatText.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

namespace {
IAppServices* g_app = nullptr;

constexpr UINT IDS_TYPE_NEWS = 541;
constexpr UINT IDS_TYPE_ARCHIV = 542;
constexpr UINT IDS_TYPE_TERMIN = 543;
constexpr UINT IDS_TYPE_ALARM = 544;
constexpr UINT IDS_TYPE_FIELDGROUPS = 592;
constexpr UINT IDS_TYPE_ABLAGE = 282;
constexpr UINT IDS_TYPE_INBOX = 792;
constexpr UINT IDS_NEW_WINDOW_SUFFIX = 725;
constexpr UINT IDS_DONT_SHOW_AGAIN = 21050;
} // namespace

IAppServices& AppServices() {
  static CDefaultAppServices defaults;
  return g_app ? *g_app : defaults;
}

// Only the pointer is stored, so the object must outlive its use here; null brings the defaults
// back.
void SetAppServices(IAppServices* services) { g_app = services; }

UINT RechercheTypeStringId(int type) {
  // The order is that of the type numbers, not of the ids: type 3 gives 592 and type 4 gives 544,
  // while -1 or 7 give 0.
  static const UINT kIds[] = {IDS_TYPE_NEWS, IDS_TYPE_ARCHIV, IDS_TYPE_TERMIN, IDS_TYPE_FIELDGROUPS,
                              IDS_TYPE_ALARM, IDS_TYPE_ABLAGE, IDS_TYPE_INBOX};
  return type >= 0 && type <= 6 ? kIds[type] : 0;
}

QString RechercheTypeTitleFromStrings(int type, bool withSuffix) {
  const UINT id = RechercheTypeStringId(type);
  if (!id) return {};
  const QString title = zui::loadString(id);
  // String 725 is a format text into which the title is inserted.
  return withSuffix ? zui::FormatText(zui::loadString(IDS_NEW_WINDOW_SUFFIX), title) : title;
}

QString CDefaultAppServices::GetRechercheTypeTitle(int type, bool withSuffix) {
  return RechercheTypeTitleFromStrings(type, withSuffix);
}

// The leading :: reaches the free function; without it the method would call itself without end.
QString CDefaultAppServices::LoadBrandedString(UINT id) { return ::LoadBrandedString(id); }

int CDefaultAppServices::MessageBoxCheck(const QString& text, UINT style, bool& checked, QWidget* owner) {
  return zui::messageBoxCheck(owner, text, zui::loadString(IDS_DONT_SHOW_AGAIN), style, checked);
}

int CDefaultAppServices::QuestionBoxCheck(const QString& text, bool& checked, UINT style) {
  return zui::messageBoxCheck(nullptr, text, zui::loadString(IDS_DONT_SHOW_AGAIN), style, checked);
}

QString CDefaultAppServices::TransformFileName(const QString& text) {
  QString name;
  // Drops control characters and those forbidden in file names: "a/b: c?" becomes "ab c". The
  // result can be empty.
  for (QChar c : text)
    if (c.unicode() >= 0x20 && !QStringLiteral("\\/:*?\"<>|").contains(c)) name += c;
  return name.trimmed();
}
