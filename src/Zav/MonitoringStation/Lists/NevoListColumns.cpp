/*
 * Builds the column strings of a station list and picks the options that steer its new hits. The
 * columns start from one of two fixed pairs of templates, by edition, and a helper fills in the
 * placeholders. The folder number then decides which option ids are read through the caller's
 * function. Nothing is cached, so a changed setting shows on the next call.
 */
#include "MonitoringStation/Lists/NevoListColumns.h"

#include "app/helpers/SearchHelpers.h"

namespace {

// Placeholders: note, second section, last change, category, word count (the
// Kiv edition: note, last change, category, word count); the layouts: note
// and second section (Kiv: note).
constexpr char16_t kDefinitions[] =
    u"Typ;17;25;%s;20;20;Status;18;40;Kostenpflichtig;20;20;Quelle;20;80;Meldung;20;70;Ressort;20;50;%s;20;80;"
    u"Datum;20;65;Zeit;20;40;%s;20;100;Priorität;20;20;%s;20;20;%s;20;20;Verkettung;20;20;Titel;16;4048";
constexpr char16_t kLayout[] = u"Typ;25;%s;40;Meldung;70;Ressort;50;%s;50;Datum;65;Zeit;40;Titel;4048";
constexpr char16_t kKivDefinitions[] =
    u"Typ;17;25;%s;20;20;Status;18;40;Kostenpflichtig;20;20;Quelle;20;80;Meldung;20;70;Ressort;20;50;Datum;20;65;"
    u"Zeit;20;40;%s;20;100;Priorität;20;20;%s;20;20;%s;20;20;Verkettung;20;20;Autor;20;20;TopChannel;20;20;"
    u"Service;20;20;Catchword;20;20;Embargo;20;20;Storytype;20;20;Titel;16;4048";
constexpr char16_t kKivLayout[] =
    u"Typ;25;%s;40;Meldung;70;Priorität;50;Autor;50;TopChannel;85;Service;30;Catchword;140;Embargo;110;"
    u"Storytype;110;Datum;65;Zeit;40;Titel;4048";

QString ToQ(const CString& text) { return QString::fromStdU16String(text.str()); }

// NEVO_NEW_MSG_TOP, NEVO_COMPLETED_NEW_MSG_TOP; NEVO_JUMP_LATEST, NEVO_COMPLETED_JUMP_LATEST,
// NEVO_JUMP_LATEST_ABLAGE; NEVO_FOCUS_AKTUELL, NEVO_COMPLETED_FOCUS_ATKUELL.
constexpr int kNewestFirst = 45, kCompletedNewestFirst = 28;
constexpr int kJumpLatest = 30, kCompletedJumpLatest = 29, kFolderJumpLatest = 31;
constexpr int kFocusNewest = 15, kCompletedFocusNewest = 27;
constexpr LONG kNewMessages = 0, kCompleted = 2;

} // namespace

NevoListColumns NevoColumnsFor(bool kiv, const QString& storedLayout) {
  NevoListColumns columns;
  if (kiv) {
    // The templates differ in their number of placeholders, four and one here, five and two below,
    // so a template and its formatter have to change together.
    columns.definitions = ToQ(FormatNevoColumnSpecNoRessort(CString(kKivDefinitions), true));
    columns.layout = ToQ(FormatNevoColumnSpecNote(CString(kKivLayout), true));
  } else {
    columns.definitions = ToQ(FormatNevoColumnSpec(CString(kDefinitions), false));
    columns.layout = ToQ(FormatNevoColumnSpecShort(CString(kLayout), false));
  }
  // Only the layout gives way to the user's; the definitions stay the edition's own.
  if (!storedLayout.isEmpty()) columns.layout = storedLayout;
  return columns;
}

NevoFolderListOptions NevoListOptionsFor(LONG folder, const std::function<LONG(int)>& nevoOption) {
  // A missing option function reads as off, which leaves all three flags false.
  const auto on = [&](int id) { return nevoOption && nevoOption(id) != 0; };
  const bool completed = folder == kCompleted;
  NevoFolderListOptions options;
  options.newestFirst = on(completed ? kCompletedNewestFirst : kNewestFirst);
  // Folder 2 reads option 29 and folder 0 reads 30; the inbox (1) and the named folders read 31.
  // For the other two flags, every folder but 2 shares one id.
  options.jumpToLatest = on(completed ? kCompletedJumpLatest : folder == kNewMessages ? kJumpLatest : kFolderJumpLatest);
  options.focusNewest = on(completed ? kCompletedFocusNewest : kFocusNewest);
  return options;
}

int NevoMaxAnimatedRows(const QString& setting) {
  constexpr int kDefaultRows = 10;
  const QString text = setting.trimmed();
  bool ok = false;
  const int rows = text.toInt(&ok);
  if (ok && rows >= 1) return rows;
  // Only the exact text "0" turns the fade off: "00" also parses to zero but gives 10, as does a
  // number too large for an int.
  return text == QStringLiteral("0") ? 0 : kDefaultRows;
}
