// The exports of the selection through the export plug-in (its own commands
// and its two export modes) and to the planning system, with their limits.
// Without the plug-in's bridge or the planning export the commands stay off.
#include "HitList/Control/HitListSettings.h"
#include "FrameManager/ListCommands.h"
#include "HitList/Shared/ListDialog/ListMenuRules.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "Output/CalendarFile.h"
#include "Output/TavexCaller.h"
#include "app/helpers/FileHelpers.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavSuchzeit.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QDir>
#include <QMenu>
#include <QSaveFile>

using namespace tlcmd;

namespace {
constexpr UINT kStringTavexLimit = 920;
constexpr UINT kStringCalendarNotWritten = 22170;
// The length and busy state of an event taken into the calendar.
constexpr int kOptionCalendarDuration = 27;   // "Prefs\\OutlookDuration", minutes
constexpr int kOptionCalendarBusyStatus = 28; // "Prefs\\OutlookBusyStatus"
// From this many selected rows the plug-in's commands are on without asking it about each hit.
constexpr int kTavexAskLimit = 29;

bool IsTavexCommand(UINT id) { return id >= FirstPluginCommand && id <= LastPluginCommand; }
} // namespace

void CZavTrefferListeDlg::CheckExportLimit(UINT id, int mode, std::function<void(CTavexCaller&)> run) {
  if (!CTavexCaller::GetInstance()) return;
  const int limit = TavexSelectionLimit(static_cast<int>(HitListSettings().GetIniLong(u"TAVEX"_qs, u"MAX_SEL"_qs, 1000)));
  if (GetSelectedCount() > limit) {
    zui::messageBox(this, zui::loadString(kStringTavexLimit).replace(u"%d"_qs, QString::number(limit)), {},
                    MB_OK | MB_ICONWARNING);
    return;
  }
  const auto collectAndRun = [this, id, mode, run] {
    // The bridge asked again: it may have gone while the hits loaded.
    CTavexCaller* bridge = CTavexCaller::GetInstance();
    if (!bridge) return;
    int collected = 0;
    if (m_pActive) {
      collected = CollectSelectedList(1, true, true, false, nullptr);
      if (m_bCancelExport) return;
    } else {
      m_aTreffers.clear();
    }
    if (!bridge->NeedsSelection(mode == 0 ? id : 0, mode) || (m_pActive && collected > 0)) run(*bridge);
  };
  if (m_pActive) WithScopeTreffer(1, collectAndRun);
  else collectAndRun();
}

int CZavTrefferListeDlg::GetTavexCommandState(UINT id) {
  const int pane = GetRechercheType();
  CTavexCaller* bridge = CTavexCaller::GetInstance();
  if (pane == 2 || pane == 3 || !bridge) return 2;
  const TavexEnabling enabling = bridge->Enabling(id);
  if (enabling == TavexEnabling::Never) return 2;
  if (enabling != TavexEnabling::Always && bridge->EnabledWithoutHits(id)) return 1;
  if (const int answer = bridge->CheckCommand(id)) return answer;
  if (!m_pActive) return 2;
  if (FullViewShown()) {
    std::vector<CComPtr<IZavTreffer>> shown;
    if (CComPtr<IZavTreffer> hit = m_pActive->GetSelectedTreffer(0, true, false, nullptr)) shown.push_back(hit);
    return bridge->UpdateFor(id, shown);
  }
  if (!PictureListShown() && GetSelectedCount() > kTavexAskLimit) return 1;
  CollectSelectedList(1, true, true, true, nullptr);
  return bridge->UpdateFor(id, m_aTreffers);
}

void CZavTrefferListeDlg::ExportToLyrPlan() {
  // The right is checked here too: a shortcut can fire the command while the list disables it.
  if (!lyrPlanExport || !ConnectionFlag(&IZavConnection::get_m_LyrPlanErlaubt)) return;
  WithScopeTreffer(1, [this] {
    if (CollectSelectedList(1, true, true, false, nullptr) <= 0 || m_bCancelExport) return;
    lyrPlanExport(m_aTreffers);
  });
}

bool CZavTrefferListeDlg::OnUpdateExportCommand(zui::CmdUI& ui) {
  const UINT id = ui.m_nID;
  if (IsTavexCommand(id)) {
    const int state = GetTavexCommandState(id);
    if (state == 1 || state == 2) ui.Enable(state == 1);
    return true;
  }
  if (id == TavexExport1 || id == TavexExport2) {
    ui.Enable(CTavexCaller::GetInstance() && m_nDisplayMode != 7);
    return true;
  }
  if (id == OutlookEvent) {
    ui.Enable(m_nDisplayMode == 7 && m_pActive && m_pActive->GetTrefferCount() > 0 && SelectionHasEvent());
    return true;
  }
  if (id == LyrPlanExport) {
    const int maxCount = static_cast<int>(HitListSettings().GetIniLong(u"LYRPLAN"_qs, u"MAX_EXPORT_COUNT"_qs, 0));
    ui.Enable(lyrPlanExport && HasSelection() &&
              LyrPlanExportAllowed(ConnectionFlag(&IZavConnection::get_m_LyrPlanErlaubt), GetSelectedCount(), maxCount));
    return true;
  }
  return false;
}

bool CZavTrefferListeDlg::OnExportCommand(UINT id) {
  if (IsTavexCommand(id)) {
    CheckExportLimit(id, 0, [this, id](CTavexCaller& bridge) { bridge.Execute(id, m_aTreffers); });
    return true;
  }
  if (id == TavexExport1 || id == TavexExport2) {
    const int mode = id == TavexExport1 ? 1 : 2;
    CheckExportLimit(0, mode, [this, mode](CTavexCaller& bridge) { bridge.Export(mode, m_aTreffers); });
    return true;
  }
  if (id == LyrPlanExport) {
    ExportToLyrPlan();
    return true;
  }
  if (id == OutlookEvent) {
    if (m_nDisplayMode == 7) AddEventsToCalendar();
    return true;
  }
  return false;
}

namespace {

bool IsEventHit(IZavTreffer* hit) {
  CComPtr<IZavQuelle> source;
  char type = 0;
  return hit && SUCCEEDED(hit->get_m_Quelle(&source)) && source && SUCCEEDED(source->get_m_Typ(&type)) && type == 'T';
}

QString TextOf(IZavTreffer* hit, HRESULT (IZavTreffer::*get)(BSTR*)) {
  CComBSTR value;
  if (FAILED((hit->*get)(&value)) || !value.m_str) return {};
  return QString::fromStdU16String(std::u16string(value.view())).trimmed();
}

CalendarEvent EventOf(IZavTreffer* hit) {
  CalendarEvent event;
  event.title = TextOf(hit, &IZavTreffer::get_m_Titel);
  event.location = TextOf(hit, &IZavTreffer::get_m_Ort);
  const QString kind = TextOf(hit, &IZavTreffer::get_m_Veranstaltungsart);
  const QString key = TextOf(hit, &IZavTreffer::get_m_UniKey);
  event.uid = (key.isEmpty() ? TextOf(hit, &IZavTreffer::get_m_MeldungsKey) : key) + QStringLiteral("@zav-termine");
  event.description = kind;
  CComPtr<IZavSuchzeit> time;
  LONG day = 0, month = 0, year = 0, hour = 0, minute = 0;
  if (SUCCEEDED(hit->get_m_Time(&time)) && time) {
    time->get_m_Tag(&day);
    time->get_m_Monat(&month);
    time->get_m_Jahr(&year);
    time->get_m_Stunde(&hour);
    time->get_m_Minute(&minute);
  }
  event.date = QDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
  // The event's own time of day ("19:30 Uhr"), else the hit's when it has one.
  const QString clock = TextOf(hit, &IZavTreffer::get_m_Uhrzeit);
  QTime at = QTime::fromString(clock.left(5), QStringLiteral("HH:mm"));
  if (!at.isValid()) at = QTime::fromString(clock.left(5), QStringLiteral("H:mm"));
  if (!at.isValid() && (hour != 0 || minute != 0)) at = QTime(static_cast<int>(hour), static_cast<int>(minute));
  event.time = at;
  return event;
}

} // namespace

bool CZavTrefferListeDlg::SelectionHasEvent() {
  if (!m_pActive) return false;
  const int selected = GetSelectedCount();
  // Rows not loaded yet count once they are: the rule reads no server.
  for (int i = 0; i < selected; ++i)
    if (IsEventHit(m_pActive->GetSelectedTreffer(i, i == 0, false, nullptr))) return true;
  return false;
}

void CZavTrefferListeDlg::AddEventsToCalendar() {
  if (!m_pActive) return;
  WithScopeTreffer(1, [this] {
    if (CollectSelectedList(1, true, true, false, nullptr) <= 0 || m_bCancelExport) return;
    std::vector<CalendarEvent> events;
    for (const CComPtr<IZavTreffer>& hit : m_aTreffers)
      if (IsEventHit(hit))
        if (CalendarEvent event = EventOf(hit); event.date.isValid()) events.push_back(std::move(event));
    if (events.empty()) return;
    IHitListSettings& settings = HitListSettings();
    const QByteArray file = BuildCalendarFile(events, static_cast<int>(settings.GetOption(kOptionCalendarDuration)),
                                              static_cast<int>(settings.GetOption(kOptionCalendarBusyStatus)),
                                              QDateTime::currentDateTimeUtc());
    const QString path = QString::fromStdU16String(MakeTempFileName(CString(u"ics"), CString(u"ZavTermine")).str());
    QSaveFile out(path);
    if (path.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(file) != file.size() || !out.commit()) {
      zui::messageBox(this, zui::loadString(kStringCalendarNotWritten).arg(QDir::toNativeSeparators(path)), {},
                      MB_OK | MB_ICONERROR);
      return;
    }
    if (openCalendarFile) openCalendarFile(path);
    else OpenWithShell(this, CString(path.toStdU16String()));
  });
}

void CZavTrefferListeDlg::AppendTavexCommands(QMenu& menu) {
  CTavexCaller* bridge = CTavexCaller::GetInstance();
  if (!bridge) return;
  for (const CTavexCommand& command : bridge->Commands()) {
    if (!IsTavexCommand(command.id)) continue;
    QAction* action = m_router->action(command.id);
    action->setText(command.caption);
    action->setIcon(command.icon);
    menu.addAction(action);
  }
}
