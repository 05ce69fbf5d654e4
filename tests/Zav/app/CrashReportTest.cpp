// A crashing child process leaves a text report for its user alone, with a
// backtrace and nothing of its memory, and the next start finds it.
#include "AppTestSupport.h"
#include "app/crash/CrashHandler.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// Handed to the child as its environment, so that what a test sets with setenv before the spawn
// reaches the probe.
extern char** environ;

namespace {

// Runs the probe program (which arms the handler as Zav does, holds a
// password and a session id in memory and crashes) and gives its wait status.
int RunCrashProbe(const char* mode) {
  char probe[] = ZAV_CRASH_PROBE;
  std::string modeText = mode;
  // An empty mode puts the closing null right after the program's name, so the probe runs without
  // an argument instead of with an empty one.
  char* argv[] = {probe, modeText.empty() ? nullptr : modeText.data(), nullptr};
  pid_t child = 0;
  // posix_spawn returns the error number itself, and 0 means the child was started.
  EXPECT_EQ(posix_spawn(&child, probe, nullptr, nullptr, argv, environ), 0);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  return status;
}

TEST(CrashReportTest, ACrashLeavesAPrivateReportThatTheNextStartFinds) {
  apptest::AppHome home;
  const std::string state = (home.Root() / "state").string();
  // Both this process and the probe derive the report folder from this variable, so the reports
  // land in the private home and the search below finds them there.
  ASSERT_EQ(setenv("XDG_STATE_HOME", state.c_str(), 1), 0);
  // The sanitizer's runtime would give every thread a signal stack of its own.
  const char* sanitizer = getenv("ASAN_OPTIONS");
  // Copied before the variable is changed, since setenv may invalidate the text getenv points to.
  // Afterwards the pointer only tells whether the variable was set at all.
  const std::string sanitizerBefore = sanitizer ? sanitizer : "";
  // The options are separated by colons and a later one overrides an earlier one, so the addition
  // goes last. The runtime reads them at its start, which is why this affects the probe and not
  // the running test.
  ASSERT_EQ(setenv("ASAN_OPTIONS", (sanitizerBefore + ":use_sigaltstack=0").c_str(), 1), 0);
  EXPECT_TRUE(PendingCrashReports().empty());

  // A write through null; a stack overflow of the main thread and of a worker.
  for (const char* mode : {"", "overflow", "thread-overflow"}) {
    SCOPED_TRACE(mode);
    const int status = RunCrashProbe(mode);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the default action ends the process";
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    const std::vector<CString> reports = PendingCrashReports();
    // Exactly one in each round: the report of the round before was marked as offered at its end
    // and no longer counts.
    ASSERT_EQ(reports.size(), 1u);
    struct stat info {};
    ASSERT_EQ(stat(reports[0].ToUtf8().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(CrashReportFolder().ToUtf8().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    std::ifstream in(reports[0].ToUtf8());
    std::stringstream text;
    text << in.rdbuf();
    const std::string report = text.str();
    EXPECT_NE(report.find("Program: Uvo-Zavdesk 6.8.2.24"), std::string::npos) << report;
    EXPECT_NE(report.find("Signal: SIGSEGV (11)"), std::string::npos);
    EXPECT_NE(report.find("Backtrace:\n"), std::string::npos);
    // The three fixed lines looked for above cannot reach this count by themselves.
    EXPECT_GT(std::count(report.begin(), report.end(), '\n'), 6) << "a frame per line";
    // The password and the session id the probe keeps in memory; either would show up if the
    // report held a piece of the stack or heap.
    EXPECT_EQ(report.find("Pa55wort"), std::string::npos);
    EXPECT_EQ(report.find("987654321"), std::string::npos);
    // Only the write through null has a known address; the overflows fault wherever their stack
    // ends.
    if (*mode == '\0') {
      EXPECT_NE(report.find("Address: 0x0\n"), std::string::npos);
    }

    MarkCrashReportOffered(reports[0]);
    EXPECT_TRUE(PendingCrashReports().empty()) << "a report is offered once";
  }
  // Put back as found, because programs started by later tests inherit it: a variable that was not
  // set is removed, not left empty.
  if (sanitizer) setenv("ASAN_OPTIONS", sanitizerBefore.c_str(), 1);
  else unsetenv("ASAN_OPTIONS");
  unsetenv("XDG_STATE_HOME");
}

} // namespace

#include "Controls/dialogs/ServiceDialogs.h"
#include "app/crash/CrashReportOffer.h"
#include "support/UiTest.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>

namespace {

// At file level because the folder hook stays installed after the test and must not refer to a
// local that is gone.
QString g_openedFolder;

TEST(CrashReportOfferTest, EachReportIsOfferedOnceAndClosingDoesWhatWasTicked) {
  apptest::AppHome home;
  const std::string state = (home.Root() / "state").string();
  ASSERT_EQ(setenv("XDG_STATE_HOME", state.c_str(), 1), 0);
  const std::string folder = CrashReportFolder().ToUtf8();
  // No crash has made the folder here, so it must exist before the two reports are written by
  // hand.
  std::filesystem::create_directories(folder);
  zavtest::WriteFile(folder + "/zav-100-7.crash.txt", "Program: Zav\n");
  zavtest::WriteFile(folder + "/zav-200-8.crash.txt", "Program: Zav\n");
  g_openCrashReportFolder = [](const QString& opened) { g_openedFolder = opened; };
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  int shown = 0;
  // Plays the user in the dialog: ticks both boxes and closes it with OK, which is when the path
  // is copied and the folder opened.
  const auto answer = [&](CDumpFinishDlg& dialog) {
    ++shown;
    dialog.CopyPathBox()->setChecked(true);
    dialog.OpenFolderBox()->setChecked(true);
    dialog.accept();
  };
  // The answers are used up in the order the boxes appear, so the yes belongs to zav-100-7 and the
  // no to zav-200-8.
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDYES); // keep the first report
  boxes.answer(IDNO);  // not the second
  OfferCrashReports(nullptr, answer);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text,
            QStringLiteral("Ein Fehler ist aufgetreten. Möchten Sie ein Diagnose-File erzeugen?"));
  EXPECT_EQ(shown, 1) << "the dialog only for the report the user keeps";
  // The clipboard holds the name after the renaming from .crash.txt to .offered.txt; the old path
  // would lead nowhere.
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), folder + "/zav-100-7.offered.txt");
  EXPECT_EQ(g_openedFolder.toStdString(), folder);
  EXPECT_TRUE(std::filesystem::exists(folder + "/zav-100-7.offered.txt"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/zav-200-8.offered.txt")) << "declined: no diagnosis file";
  EXPECT_FALSE(std::filesystem::exists(folder + "/zav-200-8.crash.txt"));
  // Neither file carries its .crash.txt name any more, so this round asks nothing and the counts
  // stay.
  OfferCrashReports(nullptr, answer);
  EXPECT_EQ(boxes.shown().size(), 2u) << "offered once";
  EXPECT_EQ(shown, 1);
  unsetenv("XDG_STATE_HOME");
}

} // namespace
