/*
 * Turns appointment hits into calendar events, writes them to one temporary calendar file and
 * remembers their uids. The work runs in three steps that must keep their order: ReadRecord,
 * Gather, which asks the user and collects events and messages, and Write, which adds the texts,
 * writes the file and updates the record. Run does them in one go on the caller's thread;
 * RunAppointmentExport spreads them over a worker and the application's thread. Written files are
 * listed behind a mutex until DeleteExportFilesAtExit removes them.
 */
#include "Export/AppointmentExport.h"

#include "Export/BstrText.h"
#include "Export/ExportStrings.h"
#include "Export/ExportedUids.h"
#include "Export/SafeFileWrite.h"
#include "Output/OutputServices.h"
#include "Output/TripString.h"
#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavSuchzeit.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "middleware/interfaces/ZavnetTypes.h"
#include "uikit/AppThreadPost.h"
#include "uikit/Strings.h"
#include "utility/Paths.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <exception>
#include <mutex>
#include <unistd.h>

using exporttext::Text;

namespace {

constexpr UINT kStringGathering = 422; // "Meldungen werden gesammelt.\nMeldung %d von %d"
const QString kAllDayName = QStringLiteral(u"ganzt\u00E4gig");

// Reads one text property through a pointer to its getter; a failed call looks the same as an
// empty field.
QString Field(IZavTreffer* hit, HRESULT (IZavTreffer::*get)(BSTR*)) {
  CComBSTR value;
  if (FAILED((hit->*get)(&value))) return {};
  return Text(value).trimmed();
}

// A hit's title or text without its markup.
QString CodeFree(const QString& text, bool keepBreaks) {
  CTripString parsed;
  parsed.Parse(CString(text.toStdU16String()), nullptr);
  return QString::fromStdU16String((keepBreaks ? parsed.ToPlainText(TRIP_PLAIN_ALL_BREAKS | TRIP_PLAIN_LF)
                                               : parsed.GetText()).str())
      .trimmed();
}

// Guards the list, since Write registers files from a worker while the exit clean-up may run on
// another thread.
std::mutex g_exitFilesMutex;
std::vector<std::string>& ExitFiles() {
  static std::vector<std::string> files;
  return files;
}

} // namespace

bool IsAppointmentHit(IZavTreffer* hit) {
  CComPtr<IZavQuelle> source;
  char type = 0;
  return hit && SUCCEEDED(hit->get_m_Quelle(&source)) && source && SUCCEEDED(source->get_m_Typ(&type)) &&
         (type == 'T' || type == 't');
}

QString ShortSubject(const QString& subject) {
  // A subject of 100 characters stays as it is; one of 101 becomes 103 with the dots.
  return subject.size() > 100 ? subject.left(100) + QStringLiteral("...") : subject;
}

std::optional<CalendarEvent> AppointmentOf(IZavTreffer* hit, QString& reason) {
  CComPtr<IZavSuchzeit> time;
  if (!hit || FAILED(hit->get_m_Time(&time)) || !time) {
    reason = zui::loadString(exportstrings::kInvalidFormat);
    return std::nullopt;
  }
  // The results of the getters are not checked: a part left at 0 makes the date invalid for day,
  // month or year, and means midnight or the full hour for hour and minute.
  LONG day = 0, month = 0, year = 0, hour = 0, minute = 0;
  time->get_m_Tag(&day);
  time->get_m_Monat(&month);
  time->get_m_Jahr(&year);
  time->get_m_Stunde(&hour);
  time->get_m_Minute(&minute);
  CalendarEvent event;
  event.date = QDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
  if (!event.date.isValid()) {
    reason = zui::loadString(exportstrings::kInvalidFormat);
    return std::nullopt;
  }
  // Values out of range become 0 so that QTime stays valid: 24:75 gives 00:00, and 14:60 gives
  // 14:00.
  event.time = QTime(hour < 1 || hour > 23 ? 0 : static_cast<int>(hour), minute < 1 || minute > 59 ? 0 : static_cast<int>(minute));
  CComBSTR name;
  event.allDay = SUCCEEDED(time->get_m_Name(&name)) && Text(name).compare(kAllDayName, Qt::CaseInsensitive) == 0;
  event.title = CodeFree(Field(hit, &IZavTreffer::get_m_Titel), false).left(kAppointmentSubjectLength);
  event.location = Field(hit, &IZavTreffer::get_m_Ort);
  // The uid is what the record is searched for, so changing the key's source or the suffix would
  // make events exported earlier look new.
  QString key = Field(hit, &IZavTreffer::get_m_UniKey);
  if (key.isEmpty()) key = Field(hit, &IZavTreffer::get_m_MeldungsKey);
  event.uid = key + QStringLiteral("@zav-termine");
  return event;
}

QString BodyOf(IZavTreffer* hit) {
  if (!hit) return {};
  // The text in the hit's own format and meta mode, as its panes show it;
  // a format that is not the message markup (a page, the export
  // parameters) would put its tags into the calendar, so those read the
  // full text instead.
  MeldungsFormat format = VollFormat;
  if (FAILED(hit->get_m_MeldungsFormat(&format)) || format == VollFormatHTML || format == Tavex ||
      format == TavexCustom || format == MetaInfo)
    format = VollFormat;
  // Mode 1 stands in when the hit cannot tell its own; a text that cannot be read gives an empty
  // description, and the event is still exported.
  LONG meta = 1;
  if (FAILED(hit->get_m_MetaText(&meta))) meta = 1;
  CComBSTR text;
  if (FAILED(hit->GetTextInFormat(format, meta, &text))) return {};
  return CodeFree(Text(text), true);
}

// Values out of range fall back instead of failing: a duration of 0 or less becomes 60 minutes, a
// busy status outside 0 to 3 becomes 1.
CAppointmentExport::CAppointmentExport(int durationMinutes, int busyStatus, QString recordPath, Hooks hooks)
    : m_durationMinutes(durationMinutes > 0 ? durationMinutes : 60),
      m_busyStatus(busyStatus >= 0 && busyStatus <= 3 ? busyStatus : 1),
      m_recordPath(std::move(recordPath)),
      m_hooks(std::move(hooks)) {}

QString CAppointmentExport::Exported(const CalendarEvent& event) const {
  const QLocale locale;
  const QString detail = event.allDay ? zui::loadString(exportstrings::kAllDayTaken)
                                      : zui::loadString(exportstrings::kTimedTaken)
                                            .arg(locale.toString(event.time, QLocale::ShortFormat))
                                            .arg(m_durationMinutes);
  // The three texts go in with a single arg call, so a title that itself contains "%2" is not
  // taken for a placeholder, as it would be with chained calls.
  return zui::loadString(exportstrings::kAppointmentTaken)
      .arg(ShortSubject(event.title), locale.toString(event.date, QLocale::ShortFormat), detail);
}

std::shared_ptr<CExportedUids> CAppointmentExport::ReadRecord() const {
  return std::make_shared<CExportedUids>(m_recordPath);
}

CAppointmentExport::Gathered CAppointmentExport::Gather(const std::vector<CComPtr<IZavTreffer>>& hits,
                                                        const CExportedUids& record) {
  Gathered gathered;
  Result& result = gathered.result;
  const int count = static_cast<int>(hits.size());
  // Stays null below six hits or without the hook, so each later use checks it.
  IOutputProgress* progress =
      count >= kAppointmentProgressFrom && m_hooks.showProgress
          ? m_hooks.showProgress(zui::loadString(exportstrings::kCalendarExportCaption))
          : nullptr;
  QStringList messages;
  for (int i = 0; i < count; ++i) {
    // A cancel ends the gathering but keeps the events collected so far; Write still exports them.
    if (progress && progress->IsCancelled()) {
      result.cancelled = true;
      break;
    }
    IZavTreffer* hit = hits[static_cast<std::size_t>(i)];
    if (progress) {
      const QString title = hit ? CodeFree(Field(hit, &IZavTreffer::get_m_Titel), false) : QString();
      QString text = zui::loadString(kStringGathering);
      // Each replace takes the first "%d" left, so the order matters: the third of eight hits
      // reads "Meldung 3 von 8".
      text.replace(text.indexOf(u"%d"_qs), 2, QString::number(i + 1));
      text.replace(text.indexOf(u"%d"_qs), 2, QString::number(count));
      // The division is in floating point: with 8 hits, i = 3 gives 37.5 and so position 37, where
      // whole numbers would give 36.
      progress->SetTextAndPosition(text + u'\n' + title, static_cast<int>(100.0 / count * i));
    }
    // Other hits are passed over without a message and do not count as a failure.
    if (!IsAppointmentHit(hit)) continue;
    QString reason;
    std::optional<CalendarEvent> event = AppointmentOf(hit, reason);
    if (!event) {
      messages << reason;
      result.failed = true;
      continue;
    }
    if (record.Contains(event->uid)) {
      const QString subject = ShortSubject(event->title);
      // Without the hook the answer is no. A refused event marks the result as failed, though the
      // others still go into the file.
      if (!m_hooks.askAgain || !m_hooks.askAgain(zui::loadString(exportstrings::kAskAgain).arg(subject))) {
        messages << zui::loadString(exportstrings::kAlreadyThere).arg(subject);
        result.failed = true;
        continue;
      }
    }
    // The message has to be built before the event is moved away in the next statement.
    messages << Exported(*event);
    gathered.events.push_back(std::move(*event));
    // Pushed together with the event, so both vectors share an index; Write relies on it to find
    // the hit for each description.
    gathered.eventHits.emplace_back(hit);
  }
  if (progress && !result.cancelled && m_hooks.hideProgress) m_hooks.hideProgress();
  result.text = messages.join(u"\n\n"_qs);
  return gathered;
}

void CAppointmentExport::Write(Gathered& gathered, CExportedUids& record) const {
  Result& result = gathered.result;
  // The texts are fetched only now because BodyOf may ask the server, and this step runs on the
  // worker in the windowed export.
  for (std::size_t i = 0; i < gathered.events.size() && i < gathered.eventHits.size(); ++i)
    gathered.events[i].description = BodyOf(gathered.eventHits[i]);
  if (!gathered.events.empty()) {
    const QByteArray file =
        BuildCalendarFile(gathered.events, m_durationMinutes, m_busyStatus, QDateTime::currentDateTimeUtc());
    const CString name = GetZavTempFilename(u"ics", CString(u"ZavTermine"), CString(), CString(u"Termine"));
    const QString path = QString::fromStdU16String(name.str());
    // With no temporary name nothing is written and the case joins the failure below, without a
    // reason text.
    const SafeWriteResult written = path.isEmpty() ? SafeWriteResult{false, {}} : WriteFileSafely(path, file, 0600);
    if (!written.ok) {
      result.failed = true;
      // Replaces the messages gathered so far, since they tell of events as taken. The early
      // return also leaves the record unchanged, so a new attempt does not ask about these events.
      result.text = zui::loadString(exportstrings::kCalendarNotWritten).arg(path) +
                    (written.reason.isEmpty() ? QString() : u"\n"_qs + written.reason);
      return;
    }
    RegisterExportFileForExit(path);
    result.path = path;
    // Only after the file is written do the uids count as exported.
    for (const CalendarEvent& event : gathered.events) record.Add(event.uid);
    record.Save();
  }
  if (result.failed && result.text.isEmpty()) result.text = zui::loadString(exportstrings::kCalendarExportFailed);
}

CAppointmentExport::Result CAppointmentExport::Run(const std::vector<CComPtr<IZavTreffer>>& hits) {
  const std::shared_ptr<CExportedUids> record = ReadRecord();
  Gathered gathered = Gather(hits, *record);
  Write(gathered, *record);
  if (!gathered.result.path.isEmpty() && m_hooks.open) m_hooks.open(gathered.result.path);
  return gathered.result;
}

// The path is run(ReadRecord), post, Gather, run(Write), post, then open and finished. The
// function run takes a task for a worker and returns false when it could not; finished is called
// on that account or from a posted step.
void RunAppointmentExport(QWidget* window, std::shared_ptr<CAppointmentExport> exporter,
                          std::vector<CComPtr<IZavTreffer>> hits, std::function<bool(std::function<void()>)> run,
                          std::function<void(const CAppointmentExport::Result&)> finished) {
  // Copied into the tasks, but tested only in the steps posted to the application's thread.
  QPointer<QWidget> alive(window);
  // Each step goes back to the program's thread queued on the application
  // object, which outlives every window; there a window that went drops it.
  auto written = [alive, exporter, finished](std::shared_ptr<CAppointmentExport::Gathered> gathered) {
    zui::postToAppThread([alive, exporter, finished, gathered] {
      if (!alive) return;
      if (!gathered->result.path.isEmpty() && exporter->HookOpen()) exporter->HookOpen()(gathered->result.path);
      finished(gathered->result);
    });
  };
  // No worker to read or write on: the files are never touched from the
  // window's thread, the user hears the export did not happen.
  auto notStarted = [finished] {
    CAppointmentExport::Result none;
    none.failed = true;
    none.text = zui::loadString(exportstrings::kCalendarExportFailed);
    finished(none);
  };
  // A worker's step that throws (no memory, say) still answers: the user hears
  // the export failed instead of waiting for a result that never comes.
  auto failedOnWorker = [alive, notStarted] {
    zui::postToAppThread([alive, notStarted] {
      if (alive) notStarted();
    });
  };
  auto read = [alive, exporter, hits, run, written, notStarted, failedOnWorker](std::shared_ptr<CExportedUids> record) {
    zui::postToAppThread([alive, exporter, hits, run, written, notStarted, failedOnWorker, record] {
      if (!alive) return;
      auto gathered = std::make_shared<CAppointmentExport::Gathered>(exporter->Gather(hits, *record));
      // Cancelled with nothing collected: there is nothing to write, so the answer goes out
      // without a second worker task.
      if (gathered->events.empty() && gathered->result.cancelled) return written(gathered);
      // The shared pointers keep the exporter, the gathered data and the record alive for the
      // worker; this thread does not touch them again until the result is posted.
      if (!run([exporter, gathered, record, written, failedOnWorker] {
            try {
              exporter->Write(*gathered, *record);
            } catch (const std::exception&) {
              // Returning here keeps written from running as well, so finished is not called
              // twice.
              return failedOnWorker();
            }
            written(gathered);
          })) {
        notStarted();
      }
    });
  };
  // If this first task is refused, finished is called directly, before RunAppointmentExport
  // returns.
  if (!run([exporter, read, failedOnWorker] {
        std::shared_ptr<CExportedUids> record;
        try {
          record = exporter->ReadRecord();
        } catch (const std::exception&) {
          return failedOnWorker();
        }
        read(std::move(record));
      }))
    notStarted();
}

void RegisterExportFileForExit(const QString& path) {
  std::lock_guard lock(g_exitFilesMutex);
  ExitFiles().push_back(path.toStdString());
}

void DeleteExportFilesAtExit() {
  std::lock_guard lock(g_exitFilesMutex);
  // The result of unlink is ignored, so a file already gone does not stop the rest; clearing the
  // list makes a second call do nothing.
  for (const std::string& file : ExitFiles()) ::unlink(file.c_str());
  ExitFiles().clear();
}
