// Appointments into the desktop's calendar: one file a run, read back by our
// own reader; hostile titles, all-day and midnight starts, the progress
// boundary, duplicates asked about from the user's record, and cancel.
#include "CalendarReader.h"
#include "Export/AppointmentExport.h"
#include "Export/ExportStrings.h"
#include "Export/ExportedUids.h"
#include "Export/SafeFileWrite.h"
#include "FakeEventHit.h"
#include "support/TempHome.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <mutex>
#include <optional>
#include <thread>
#include <QWidget>

namespace {

using Hits = std::vector<CComPtr<IZavTreffer>>;

// Each argument is cast to the hit interface and put into a CComPtr of its own, so a hit made
// inside the call stays alive in the list after the temporary is gone. The order of the arguments
// is the order of the hits.
template <typename... P>
Hits H(const P&... hits) {
  return Hits{CComPtr<IZavTreffer>(static_cast<IZavTreffer*>(hits))...};
}

// What one run leaves behind for the checks. The hooks in Export write into it by reference, and
// progress can be prepared before the run, as the cancel test does with cancelAfter.
struct ExportRun {
  CAppointmentExport::Result result;
  ReadCalendar calendar;
  QStringList questions;
  int progressShown = 0;
  CRecordingProgress progress;
};

class AppointmentExportTest : public ::testing::Test {
 protected:
  // The path lies in the fixture's temporary home, so each test starts without a record, while
  // several exports within one test share it.
  QString RecordPath() const { return QDir(QString::fromStdString(home.Root().string())).filePath(u"record/u.txt"_qs); }

  // Makes a new exporter for each call, so only the record file tells a later run what an earlier
  // one exported. With answerAgain left at false, a hit already recorded is declined and doesn't
  // reach the file.
  void Export(ExportRun& run, const Hits& hits, bool answerAgain = false, int duration = 90, int busy = 2) {
    CAppointmentExport::Hooks hooks;
    hooks.showProgress = [&run](const QString&) {
      ++run.progressShown;
      return static_cast<IOutputProgress*>(&run.progress);
    };
    hooks.hideProgress = [] {};
    hooks.askAgain = [&run, answerAgain](const QString& question) {
      run.questions << question;
      return answerAgain;
    };
    // Reports success without opening anything, so no calendar program starts during the tests.
    hooks.open = [](const QString&) { return true; };
    CAppointmentExport exporter(duration, busy, RecordPath(), hooks);
    run.result = exporter.Run(hits);
    // A run that wrote nothing has no path; the calendar then keeps its initial state, and the
    // caller judges the result alone.
    if (run.result.path.isEmpty()) return;
    QFile file(run.result.path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    run.calendar = ReadCalendarFile(file.readAll());
    EXPECT_TRUE(run.calendar.valid) << run.calendar.error.toStdString();
  }

  zavtest::TempHome home;
};

TEST_F(AppointmentExportTest, HostileTextsStayInsideTheirValues) {
  // The line breaks with END and BEGIN would close the event early if they were written raw. The
  // 80 umlauts take 160 bytes in UTF-8, more than one calendar line holds, so the value also has
  // to be folded and joined again without damage.
  const QString hostile = u"Gipfel, Teil 1; \"Nord\\Süd\"\r\nEND:VEVENT\r\nBEGIN:VALARM\x07\x1b"_qs + QString(80, u'ü');
  auto hit = CFakeEventHit::Make(hostile, u"T-1"_qs);
  hit->place = u"Saal 3;\nATTENDEE:x"_qs;
  ExportRun run;
  Export(run, H(hit));
  ASSERT_EQ(run.calendar.events.size(), 1u);
  const auto& event = run.calendar.events[0];
  // Only the carriage returns and the two control characters are lost; the line feeds must come
  // back as part of the title.
  EXPECT_EQ(event.value(u"SUMMARY"_qs), QString(hostile).remove(u'\r').remove(u'\x07').remove(u'\x1b'))
      << "escaped, unfolded, control characters dropped";
  EXPECT_EQ(event.value(u"LOCATION"_qs), u"Saal 3;\nATTENDEE:x"_qs);
  EXPECT_FALSE(event.contains(u"ATTENDEE"_qs));
  EXPECT_EQ(event.value(u"UID"_qs), u"T-1@zav-termine"_qs);
  EXPECT_FALSE(run.result.failed);
}

// The description is the hit's message text without its markup, every line
// break kept; a text in a format other than the markup is read as the
// markup, and a hit without a text has no description (never its kind).
TEST_F(AppointmentExportTest, TheMessageTextBecomesTheDescriptionWithItsLineBreaks) {
  struct Case {
    const char* what;
    QString text;
    MeldungsFormat format;
    LONG meta;
    // Without a value the property must be missing altogether; an empty description would not do.
    std::optional<QString> description;
  };
  const QString longLine = QString(60, u'\u00FC');
  const Case cases[] = {
      {"markup, breaks and hostile lines",
       u"\u00BFF1Sommerfest\u00BFF0\u00BFBR\u00BFBRMusik, Tanz; Eintritt frei.\u00BFBRNord\\S\u00FCd\u00BFBREND:VEVENT"_qs +
           longLine,
       VollFormat, 1, u"Sommerfest\n\nMusik, Tanz; Eintritt frei.\nNord\\S\u00FCd\nEND:VEVENT"_qs + longLine},
      {"a page's format reads the markup, the meta mode kept", u"a\u00BFBRb"_qs, VollFormatHTML, 0, u"a\nb"_qs},
      {"no text", QString(), VollFormat, 1, std::nullopt},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The number makes each id new. The cases share one record, so a repeated id would raise the
    // question, be declined by default and leave no event to check.
    auto hit = CFakeEventHit::Make(u"Fest"_qs, u"B-"_qs + QString::number(++n));
    hit->text = c.text;
    hit->format = c.format;
    hit->meta = c.meta;
    ExportRun run;
    Export(run, H(hit));
    ASSERT_EQ(run.calendar.events.size(), 1u);
    const auto& event = run.calendar.events[0];
    if (c.description) EXPECT_EQ(event.value(u"DESCRIPTION"_qs), *c.description);
    else EXPECT_FALSE(event.contains(u"DESCRIPTION"_qs)) << event.value(u"DESCRIPTION"_qs).toStdString();
    // The text is fetched once per export, with VollFormat even where the hit itself has another
    // format, while the hit's meta value is passed on unchanged.
    ASSERT_EQ(hit->reads.size(), 1u);
    EXPECT_EQ(hit->reads[0].format, VollFormat);
    EXPECT_EQ(hit->reads[0].meta, c.meta);
  }
}

TEST_F(AppointmentExportTest, StartsDurationsAndTheAllDayForm) {
  struct Case {
    const char* what;
    LONG hour, minute;
    QString name;
    QMap<QString, QString> expected;
    QStringList absent;
  };
  // Hour and minute 0 are a real start at midnight and don't mean all day; the name alone decides
  // that, even with hour 10 set. An all-day event ends on the following day because the end date
  // is exclusive: 5 March gives DTEND 20270306.
  const Case cases[] = {
      {"timed", 19, 30, {}, {{u"DTSTART"_qs, u"20270305T193000"_qs}, {u"DURATION"_qs, u"PT90M"_qs}}, {u"DTSTART;VALUE=DATE"_qs}},
      {"midnight: hour and minute 0", 0, 0, {}, {{u"DTSTART"_qs, u"20270305T000000"_qs}}, {u"DTSTART;VALUE=DATE"_qs}},
      {"all day by the time's name", 10, 0, u"ganztägig"_qs,
       {{u"DTSTART;VALUE=DATE"_qs, u"20270305"_qs}, {u"DTEND;VALUE=DATE"_qs, u"20270306"_qs}},
       {u"DURATION"_qs, u"DTSTART"_qs}},
  };
  int n = 0;
  for (const Case& c : cases) {
    auto hit = CFakeEventHit::Make(u"Konzert"_qs, u"K-"_qs + QString::number(++n));
    hit->time->hour = c.hour;
    hit->time->minute = c.minute;
    hit->time->name = c.name;
    ExportRun run;
    Export(run, H(hit));
    ASSERT_EQ(run.calendar.events.size(), 1u) << c.what;
    const auto& event = run.calendar.events[0];
    for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
      EXPECT_EQ(event.value(it.key()), it.value()) << c.what << " " << it.key().toStdString();
    for (const QString& name : c.absent) EXPECT_FALSE(event.contains(name)) << c.what << " " << name.toStdString();
    EXPECT_FALSE(event.contains(u"BEGIN"_qs)) << "no alarm";
    EXPECT_EQ(event.value(u"TRANSP"_qs), u"OPAQUE"_qs);
    // The result text names the duration of a timed event, here the default of 90 minutes, and
    // uses string 9702 in its place for an all-day one.
    EXPECT_TRUE(run.result.text.contains(c.name.isEmpty() ? u"90"_qs : zui::loadString(9702))) << c.what;
  }
}

TEST_F(AppointmentExportTest, ProgressFromSixHitsAndCancelStopsBeforeTheNext) {
  for (const int count : {5, 6}) {
    Hits hits;
    // The ids run from P50 to P54 and then from P60 to P65, so the second round meets none of
    // those recorded by the first.
    for (int i = 0; i < count; ++i) hits.push_back(H(CFakeEventHit::Make(u"E"_qs, u"P"_qs + QString::number(count * 10 + i)))[0]);
    ExportRun run;
    Export(run, hits);
    EXPECT_EQ(run.progressShown, count == 6 ? 1 : 0) << count;
    EXPECT_EQ(run.calendar.events.size(), static_cast<std::size_t>(count));
    if (count == 6) {
      // Each position is the share done before a hit, rounded down: the second of six gives 1 *
      // 100 / 6 = 16, the last 5 * 100 / 6 = 83. The value 100 is not reported.
      EXPECT_EQ(run.progress.positions, (std::vector<int>{0, 16, 33, 50, 66, 83}));
      EXPECT_TRUE(run.progress.texts.back().startsWith(zui::loadString(422).left(10)));
    }
  }
  Hits hits;
  for (int i = 0; i < 8; ++i) hits.push_back(H(CFakeEventHit::Make(u"E"_qs, u"C"_qs + QString::number(i)))[0]);
  ExportRun run;
  run.progress.cancelAfter = 2;
  Export(run, hits);
  EXPECT_TRUE(run.result.cancelled);
  EXPECT_EQ(run.calendar.events.size(), 2u) << "the hits before the cancel are in the file";
}

TEST_F(AppointmentExportTest, DuplicatesAskFirstAndOtherHitsAreSkipped) {
  // One character over the limit of 100, so that the result text and the question both have to
  // shorten the title and add the dots.
  auto hit = CFakeEventHit::Make(QString(101, u'x'), u"D-1"_qs);
  auto noTime = CFakeEventHit::Make(u"ohne"_qs, u"D-2"_qs);
  noTime->withTime = false;
  auto agency = CFakeEventHit::Make(u"Agentur"_qs, u"A-1"_qs);
  agency->source->type = 'A';
  ExportRun first;
  Export(first, H(hit, agency));
  EXPECT_EQ(first.calendar.events.size(), 1u) << "a hit of another source is skipped silently";
  EXPECT_FALSE(first.result.failed);
  EXPECT_TRUE(first.result.text.contains(QString(100, u'x') + u"..."_qs));

  ExportRun declined;
  // D-1 is in the record from the first run and is declined here, and D-2 has no time, so neither
  // hit gives an event and the run counts as failed.
  Export(declined, H(hit, noTime));
  ASSERT_EQ(declined.questions.size(), 1);
  EXPECT_TRUE(declined.questions[0].contains(QString(100, u'x') + u"...\""_qs));
  EXPECT_TRUE(declined.result.path.isEmpty()) << "nothing left to write";
  EXPECT_TRUE(declined.result.failed);
  EXPECT_TRUE(declined.result.text.contains(zui::loadString(9704)));

  ExportRun again;
  Export(again, H(hit), true);
  EXPECT_EQ(again.questions.size(), 1);
  EXPECT_EQ(again.calendar.events.size(), 1u);
  EXPECT_FALSE(again.result.failed);

  struct stat info {};
  // The mode has to be read before the cleanup below removes the file.
  ASSERT_EQ(::stat(QFile::encodeName(again.result.path).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "the calendar file is the user's own";
  DeleteExportFilesAtExit();
  EXPECT_FALSE(QFileInfo::exists(again.result.path));
}

// In steps: the record and the file on a worker, the questions and the
// result on the window's thread; a window gone meanwhile gets nothing.
TEST_F(AppointmentExportTest, InStepsTheFilesGoOnAWorkerAndAGoneWindowDropsTheResult) {
  std::vector<std::thread> threads;
  std::vector<std::thread::id> workers;
  std::mutex mutex;
  // Stands in for the worker pool: each step gets a thread of its own, and true means that it was
  // started. The thread's id is stored before the work begins, so it is there by the time the
  // step's result arrives.
  auto run = [&](std::function<void()> work) {
    threads.emplace_back([&, work] {
      {
        std::lock_guard lock(mutex);
        workers.push_back(std::this_thread::get_id());
      }
      work();
    });
    return true;
  };
  CAppointmentExport::Hooks hooks;
  QStringList opened;
  // Only this hook is set, because a single new hit reaches neither the progress display, which
  // starts at six, nor the question about duplicates.
  hooks.open = [&](const QString& path) {
    opened << path;
    return true;
  };
  auto exporter = std::make_shared<CAppointmentExport>(60, 1, RecordPath(), hooks);
  std::optional<CAppointmentExport::Result> result;
  auto hit = CFakeEventHit::Make(u"Messe"_qs, u"S-1"_qs);
  hit->text = u"Halle 4"_qs;
  {
    QWidget window;
    RunAppointmentExport(&window, exporter, H(hit), run, [&](const CAppointmentExport::Result& r) { result = r; });
    // The steps report back through the window thread's event loop, so the test has to keep it
    // turning until the result is there.
    ASSERT_TRUE(zuitest::pumpUntil([&] { return result.has_value(); }));
  }
  EXPECT_FALSE(result->failed);
  ASSERT_EQ(hit->reads.size(), 1u);
  EXPECT_NE(hit->reads[0].thread, std::this_thread::get_id()) << "the text, which asks the server, is read on a worker";
  // The last thread started is the one of the write step, so the text is read there and not
  // together with the record.
  EXPECT_EQ(hit->reads[0].thread, workers.back());
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0], result->path);
  EXPECT_EQ(threads.size(), 2u) << "the record read, then the file written";
  EXPECT_EQ(CExportedUids(RecordPath()).Count(), 1);

  std::optional<CAppointmentExport::Result> late;
  {
    QWidget window;
    RunAppointmentExport(&window, exporter, H(CFakeEventHit::Make(u"Messe"_qs, u"S-2"_qs)), run,
                         [&](const CAppointmentExport::Result& r) { late = r; });
  } // the window goes before its steps come back
  // Joining first makes sure that whatever the worker sends back is already queued when the events
  // are pumped; otherwise the last check could pass merely because it came too early. A thread
  // still joinable at its destruction would also end the process.
  for (std::thread& t : threads) t.join();
  zuitest::pump();
  EXPECT_FALSE(late.has_value());
}

TEST_F(AppointmentExportTest, AWorkerStepThatDoesNotStartOrThrowsIsToldAndNoFileIsTouched) {
  // The run refuses its first step (the record read) or its second (the
  // write), or the write throws on its worker (reading the message text).
  struct Case {
    int startable;
    bool throws;
  } cases[] = {{0, false}, {1, false}, {2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startable);
    std::vector<std::thread> threads;
    int asked = 0;
    auto run = [&](std::function<void()> work) {
      // The count before the call is compared: with startable 1 the first step sees 0 and starts,
      // the second sees 1 and is refused. With 2 both start, and the failure comes from the hit's
      // text.
      if (asked++ >= c.startable) return false;
      threads.emplace_back(std::move(work));
      return true;
    };
    CAppointmentExport::Hooks hooks;
    bool opened = false;
    hooks.open = [&](const QString&) { return opened = true; };
    auto exporter = std::make_shared<CAppointmentExport>(60, 1, RecordPath(), hooks);
    // The same id serves all three cases, as none of them may leave it in the record.
    auto hit = CFakeEventHit::Make(u"Messe"_qs, u"S-1"_qs);
    hit->throwOnText = c.throws;
    std::optional<CAppointmentExport::Result> result;
    QWidget window;
    RunAppointmentExport(&window, exporter, H(hit), run, [&](const CAppointmentExport::Result& r) { result = r; });
    ASSERT_TRUE(zuitest::pumpUntil([&] { return result.has_value(); }));
    for (std::thread& t : threads) t.join();
    EXPECT_TRUE(result->failed);
    EXPECT_EQ(result->text, zui::loadString(exportstrings::kCalendarExportFailed));
    EXPECT_TRUE(result->path.isEmpty());
    EXPECT_FALSE(opened);
    EXPECT_FALSE(QFileInfo::exists(RecordPath())) << "nothing is recorded as exported";
    EXPECT_EQ(CExportedUids(RecordPath()).Count(), 0);
  }
}

TEST(ExportedUids, KeepsTheNewestAndNeverFollowsAUserName) {
  zavtest::TempHome home;
  const QString folder = QString::fromStdString(home.Root().string());
  // The user name tries to climb out of the folder; the record's path must still lie directly in
  // it.
  const QString path = CExportedUids::RecordPathFor(folder, u"../../etc/passwd"_qs);
  EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(folder).absolutePath());
  {
    CExportedUids record(path);
    // Three more than the record holds, so 0, 1 and 2 drop out as the oldest. The id 3 is the
    // oldest one kept, and adding it again must neither store it twice nor push out another.
    for (int i = 0; i < CExportedUids::kMaxUids + 3; ++i) record.Add(QString::number(i));
    record.Add(u"3"_qs); // seen again: now the newest
    ASSERT_TRUE(record.Save());
  }
  // A second object reads the file, so the checks cover what was saved and not what the first one
  // held in memory.
  CExportedUids read(path);
  EXPECT_EQ(read.Count(), CExportedUids::kMaxUids);
  EXPECT_FALSE(read.Contains(u"2"_qs));
  EXPECT_TRUE(read.Contains(u"3"_qs));
  EXPECT_TRUE(read.Contains(QString::number(CExportedUids::kMaxUids + 2)));
  // A record that is not a regular file reads as empty.
  ASSERT_TRUE(QFile::link(u"/dev/zero"_qs, folder + u"/link.txt"_qs));
  // The link leads to a device that delivers bytes without end, so reading it to its end would
  // never finish.
  EXPECT_EQ(CExportedUids(folder + u"/link.txt"_qs).Count(), 0);
}

} // namespace
