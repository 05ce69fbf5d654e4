// The usage report of the running program on a virtual display: Ctrl+U opens
// it on the previous month, Go shows what the server's usage log holds for
// the signed-in user, its Copy (CSV chosen) is pasted by another program into
// a file, and the screens are saved.
#include "DesktopFixture.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/store/UsageLog.h"
#include "../../server/ServerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace programtest {
namespace {

class UsageDesktopTest : public CDesktopFixture {
 protected:
  // The 10th of the month before this one, as the window's preset period holds it.
  static std::string DayOfPreviousMonth() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    t.tm_mday = 10;
    t.tm_mon -= 1;
    std::mktime(&t);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &t);
    return text;
  }
  // The display's clipboard in that format, pasted into the file by a program of its own.
  bool Paste(const std::string& mimeType, const std::string& path) {
    const std::string command =
        "DISPLAY=" + display.Name() + " " + std::string(ZAV_XPASTE) + " '" + mimeType + "' '" + path + "'";
    return std::system(command.c_str()) == 0;
  }
  zavtest::CTestServer server{false, [](zav::server::ServerOptions& options) { options.demoStories = true; }};
};

TEST_F(UsageDesktopTest, CtrlUOpensTheReportGoShowsThePreviousMonthAndItsCsvCopyPastesIntoAFile) {
  zav::server::StoreEmail(server.Core(), "demo", "demo@example.org");
  zav::server::CUsageLog* usage = server.Core().Usage();
  ASSERT_NE(usage, nullptr);
  const std::string day = DayOfPreviousMonth();
  usage->RecordSearch("demo", day);
  usage->RecordDocument("demo", day, "dpa", "ZAV_MELDUNGSTEXT", 12);
  WriteServerIni(server.Server().MainPort());
  StoreSetting(u"Prefs\\UQCopyCSV", 1); // the report copies as CSV
  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  Key("ctrl+u");
  const std::string dialog = Dialog("Verbrauchsauskunft|Usage information");
  ASSERT_FALSE(dialog.empty()) << "Ctrl+U opened nothing\n" << anna.Log();
  window = dialog;
  ASSERT_TRUE(Settled("usage-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("usage-window.png")));
  KeyTo(dialog, "Return"); // Go is the default button
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Usage report shows 1 records") != std::string::npos; }))
      << anna.Log();
  ASSERT_TRUE(Settled("usage-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("usage-window-after-go.png")));

  Click(626 + 45, 462 + 14); // Copy, where the window places it
  const std::string pasted = Artefact("usage-copy.csv");
  std::remove(pasted.c_str());
  ASSERT_TRUE(zav->WaitFor([&] { return Paste("text/csv", pasted); })) << "no CSV on the clipboard";
  const std::string csv = zavtest::ReadFile(pasted);
  const std::string shown = day.substr(6, 2) + "." + day.substr(4, 2) + "." + day.substr(0, 4);
  EXPECT_NE(csv.find(shown), std::string::npos) << csv;
  EXPECT_NE(csv.find("dpa"), std::string::npos) << csv;
  EXPECT_NE(csv.find('\t'), std::string::npos) << "the tab separates the fields unless the INI names another";
  KeyTo(dialog, "Escape");
  ASSERT_TRUE(zav->WaitFor([&] { return ZavWindows(display) == 1; })) << display.State();
}

} // namespace
} // namespace programtest
