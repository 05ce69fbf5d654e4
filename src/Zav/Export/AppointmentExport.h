#pragma once
// Event-date hits put into the desktop's calendar: one calendar file per
// run with an event per appointment hit, a question before an event the
// user has put there before, and one box that tells what became of each.
// The file is the user's own, goes at the program's end and is handed to
// the desktop's calendar only as a document.
#include "Output/CalendarFile.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/com/ComPtr.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CExportedUids;
class IOutputProgress;
class QWidget;

// From this many hits on the run shows its progress.
inline constexpr int kAppointmentProgressFrom = 6;
// A subject is kept to this length; the messages show its first 100 characters.
inline constexpr int kAppointmentSubjectLength = 250;

// The hit as an event, or the reason it cannot be one. Only the hit's own
// fields are read: its text, which asks the server, comes with BodyOf.
std::optional<CalendarEvent> AppointmentOf(IZavTreffer* hit, QString& reason);
// The event's description: the hit's message text as plain text with every
// line break kept. It may ask the server, so never on the window's thread.
QString BodyOf(IZavTreffer* hit);
// Whether the hit's source is one of event dates.
bool IsAppointmentHit(IZavTreffer* hit);
// The subject in the messages: its first 100 characters, "..." after a longer one.
QString ShortSubject(const QString& subject);

class CAppointmentExport {
 public:
  struct Hooks {
    // The application's progress window (null: none), and hiding it.
    std::function<IOutputProgress*(const QString& caption)> showProgress;
    std::function<void()> hideProgress;
    // Asked for an event exported before: true to put it in again.
    std::function<bool(const QString& question)> askAgain;
    // Hands the written file to the desktop; false when nothing took it.
    std::function<bool(const QString& path)> open;
  };
  struct Result {
    QString text;    // the box's text
    bool failed = false;
    QString path;    // the file written, empty for none
    bool cancelled = false;
  };

  CAppointmentExport(int durationMinutes, int busyStatus, QString recordPath, Hooks hooks);
  // Exports the appointment hits of the array in one go; the caller shows Result.text.
  Result Run(const std::vector<CComPtr<IZavTreffer>>& hits);
  const std::function<bool(const QString&)>& HookOpen() const { return m_hooks.open; }

  // The same in three steps, so the files are read and written on a worker:
  // the record read (worker), the hits gathered with their questions (the
  // window's thread), the texts read, the file written and the record kept
  // (worker).
  struct Gathered {
    Result result;
    std::vector<CalendarEvent> events;
    std::vector<CComPtr<IZavTreffer>> eventHits; // the hit of each event, for its text
  };
  std::shared_ptr<CExportedUids> ReadRecord() const;
  Gathered Gather(const std::vector<CComPtr<IZavTreffer>>& hits, const CExportedUids& record);
  void Write(Gathered& gathered, CExportedUids& record) const;

 private:
  QString Exported(const CalendarEvent& event) const;

  int m_durationMinutes;
  int m_busyStatus;
  QString m_recordPath;
  Hooks m_hooks;
};

// The export of a window: the record read and the file written on a
// worker (run), the questions and the hand-over to the desktop on the
// window's thread; finished gets the result there, unless the window went.
void RunAppointmentExport(QWidget* window, std::shared_ptr<CAppointmentExport> exporter,
                          std::vector<CComPtr<IZavTreffer>> hits, std::function<bool(std::function<void()>)> run,
                          std::function<void(const CAppointmentExport::Result&)> finished);

// Files the exports hand to other programs, removed when the program ends.
void RegisterExportFileForExit(const QString& path);
void DeleteExportFilesAtExit();
