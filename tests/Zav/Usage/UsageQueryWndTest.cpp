// The usage and cost report window on a stand-in query: the user list and
// its rules, Go on a worker with its answer posted back, per-user mode, the
// cost centre, the period checks, the copies.
#include "FakeUsageQuery.h"
#include "SearchControls/FixedClock.h"
#include "SearchControls/ZavZeitbandCtrlDlg.h"
#include "Controls/buttons/CheckListCtrl.h"
#include "Controls/common/ControlMessages.h"
#include "Controls/common/ControlServices.h"
#include "FrameManager/FrameServices.h"
#include "SearchControls/SourceAreaColours.h"
#include "SearchControls/SuchvorlageComboBox.h"
#include "Usage/UQEdit.h"
#include "Usage/UsageQueryPexWnd.h"
#include "Usage/UsageQueryWnd.h"
#include "support/HelpRecordingServices.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"
#include "utility/Registry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QMimeData>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

using usagefake::CQuery;

// Windows opened in one test share a single fake query object and a fixed clock, so a query left
// behind by a closed window still counts as running for the next one. Queries wait in `pending`
// and copies land in `copied`, which lets a test look at the window between the click and the
// answer.
struct UsageWindow : ::testing::Test {
  void SetUp() override {
    zui::setLanguage(zui::Language::English);
    ASSERT_EQ(zav::com::MakeObject(query), S_OK);
    // The names arrive unsorted, and the window is expected to list anna first. The second value
    // is the date since which a user is inactive; empty means active.
    query->all = {{u"bert", u""}, {u"anna", u""}, {u"carl", u""}, {u"dora", u"20230301"}};
  }

  // A window whose queries wait in `pending` until the test runs them.
  std::unique_ptr<CUsageQueryWnd> Open(bool deferred = true) {
    UsageWindowContext context;
    context.query = query;
    context.ownUser = QStringLiteral("anna");
    context.costCentres = {QStringLiteral("Redaktion"), QStringLiteral("Vertrieb")};
    context.csvSeparator = QStringLiteral(";");
    context.times = searchcontrolstest::FixedSource(clock);
    // Left unset, the window starts the query its own way, which the real-worker test needs.
    if (deferred)
      context.start = [this](std::function<void()> body) {
        pending.push_back(std::move(body));
        // True tells the window that the query has started, although the body has not run yet; Go
        // then stays disabled until RunPending.
        return true;
      };
    // Takes the place of the system clipboard; a later copy replaces the earlier one.
    context.clipboard = [this](std::unique_ptr<QMimeData> data) { copied = std::move(data); };
    auto window = std::make_unique<CUsageQueryWnd>(std::move(context));
    window->show();
    zuitest::pump();
    return window;
  }

  void RunPending() {
    std::vector<std::function<void()>> bodies;
    // Swapping first empties `pending`, so a body that queued another query would append to the
    // empty member and not to the vector being walked; that query would wait for the next
    // RunPending.
    bodies.swap(pending);
    for (auto& body : bodies) body();
    // The bodies post their answers; the pump delivers them, and until then the window keeps its
    // former state.
    zuitest::pump();
  }

  static int Row(CUsageQueryWnd& w, const QString& text) { return w.UserList()->FindItemByText(text); }
  // As a click on the row's box does: the check, then the list's notice.
  static void Check(CUsageQueryWnd& w, const QString& text, bool on = true) {
    const int row = Row(w, text);
    w.UserList()->SetCheck(row, on);
    // The low word carries 1164, the high word the new state, and the row goes along as the second
    // parameter. On this notice the window works out again which controls are enabled.
    zui::sendAppMessage(&w, WM_CHECKLIST_CHANGED, MakeWParam(1164, on ? 1 : 0), row);
    zuitest::pump();
  }

  // The default period is this clock's previous month, 20240701 to 20240731, which the expected
  // calls and copies rely on.
  std::shared_ptr<searchcontrolstest::Clock> clock = std::make_shared<searchcontrolstest::Clock>();
  CComPtr<CComObject<CQuery>> query;
  std::vector<std::function<void()>> pending;
  std::unique_ptr<QMimeData> copied;
};

TEST_F(UsageWindow, OpensWithTheCustomersUsersAndTheOwnUserChecked) {
  auto w = Open();
  EXPECT_EQ(w->Headline(), "Usage data for ACME");
  CCheckListCtrl* list = w->UserList();
  ASSERT_EQ(list->GetItemCount(), 4);
  EXPECT_EQ(list->GetItemText(0), "anna");
  EXPECT_EQ(list->GetItemText(3), "dora (inaktiv seit 01.03.2023)");
  EXPECT_TRUE(list->GetCheck(0));
  // With the own user as the sole checked one, a cost centre can be chosen, but there is nothing
  // to split per user.
  EXPECT_TRUE(w->CostCentreBox()->isEnabled());
  EXPECT_FALSE(w->PerUserCheck()->isEnabled());
  EXPECT_TRUE(w->GoButton()->isEnabled());
  EXPECT_FALSE(w->CopyButton()->isEnabled());
  // Two fixed entries, all usage and usage without a cost centre, plus the two centres from the
  // context make four.
  EXPECT_EQ(w->CostCentreBox()->count(), 4);
  EXPECT_EQ(w->CostCentreBox()->currentText(), "-- all usage data --");
  // The five other fields take the size the document lines chose, also after a resize.
  for (int size : {0, 1}) {
    // The first pass checks the layout as opened, the second the layout after a resize.
    if (size) w->resize(1500, 700);
    zuitest::pump();
    for (int id : {1174, 1173, 1175, 1177, 1180})
      EXPECT_EQ(w->Field(id)->AppliedFontIndex(), w->Field(1179)->GetFontIndex()) << id;
  }
  EXPECT_EQ(QFontInfo(w->Field(1179)->font()).fixedPitch(), true);
  // Hiding inactive users takes their rows away; showing them brings them back.
  w->ShowInactiveCheck()->click();
  // dora is the one user with an inactivity date, so four rows become three.
  EXPECT_EQ(list->GetItemCount(), 3);
  w->ShowInactiveCheck()->click();
  EXPECT_EQ(list->GetItemCount(), 4);
}

// The boxes and the time band of both windows take the program's colours,
// the band on the dialog's face; SetColors with the same colours changes nothing.
TEST_F(UsageWindow, TheBoxesAndTheBandTakeTheProgramsColours) {
  CDefaultFrameServices settings;
  const COLORREF text = RGB(10, 20, 30), frame = RGB(40, 50, 60), link = RGB(70, 80, 90);
  settings.SetColor(kColorFore, text);
  settings.SetColor(kColorFrame, frame);
  settings.SetColor(kColorLink, link);
  SetFrameServices(&settings);
  // Read after the services are installed, so the expected selection colours come from the same
  // settings the windows see.
  const SelectionColors selection = ReadSourceAreaColours().selection;
  auto sameBand = [&](CZavZeitbandCtrlDlg* band) {
    // SetColors returns whether anything changed, so false means the window had already applied
    // exactly these values. The call itself applies them, so a second one on the same band would
    // prove nothing.
    return !band->SetColors(zui::GetSysColor(zui::COLOR_BTNFACE), text, selection, frame, link,
                            settings.GetColor(kColorMouseOverLink), settings.GetDWORD(kOptionLinkUnderline) != 0 ? 1 : 0);
  };
  {
    auto w = Open();
    for (CSuchvorlageComboBox* box : {w->CostCentreBox(), w->DisplayedUserBox()})
      EXPECT_FALSE(box->SetColors(text, selection, frame));
    EXPECT_TRUE(sameBand(w->TimeBand()));
  }
  {
    CComPtr<CComObject<usagefake::CPexQuery>> pexQuery;
    ASSERT_EQ(zav::com::MakeObject(pexQuery), S_OK);
    UsagePexWindowContext context;
    context.query = pexQuery;
    context.times = searchcontrolstest::FixedSource(clock);
    // This window is not shown, so the band must have its colours from construction on.
    CUsageQueryPexWnd pex(std::move(context));
    EXPECT_TRUE(sameBand(pex.TimeBand()));
  }
  // `settings` is a local object and the installed pointer must not outlive it; both windows are
  // already destroyed at the end of their blocks.
  SetFrameServices(nullptr);
}

TEST_F(UsageWindow, CheckedUsersDecideCostCentrePerUserAndGo) {
  auto w = Open();
  // anna is checked from the start, so bert makes two. The cost centre applies to the own user
  // alone, and per-user mode needs more than one user.
  Check(*w, "bert");
  EXPECT_FALSE(w->CostCentreBox()->isEnabled());
  EXPECT_TRUE(w->PerUserCheck()->isEnabled());
  Check(*w, "anna", false);
  Check(*w, "bert", false);
  // Nobody is checked now, and a query needs at least one user.
  EXPECT_FALSE(w->GoButton()->isEnabled());
  w->SelectAllCheck()->click();
  for (int i = 0; i < w->UserList()->GetItemCount(); ++i) EXPECT_TRUE(w->UserList()->GetCheck(i));
}

TEST_F(UsageWindow, GoRunsOnTheWorkerAndShowsThePostedAnswer) {
  auto w = Open();
  w->GoButton()->click();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_FALSE(w->GoButton()->isEnabled()); // while the query runs
  // The click queues the body without calling the query; the call is made when the body runs.
  EXPECT_TRUE(query->calls.empty());
  RunPending();
  ASSERT_EQ(query->calls.size(), 1u);
  const usagefake::Call& call = query->calls[0];
  EXPECT_EQ(call.users, std::vector<std::u16string>{u"anna"});
  EXPECT_EQ(call.from, u"20240701"); // the previous month of the fixed clock
  EXPECT_EQ(call.until, u"20240731");
  // 1 asks for usage regardless of cost centre, matching the entry the box opens with.
  EXPECT_EQ(call.all, 1);
  EXPECT_TRUE(w->GoButton()->isEnabled());
  ASSERT_EQ(w->Records().size(), 1u);
  EXPECT_TRUE(w->Field(1173)->toPlainText().startsWith("02.01.2024"));
  // The screen shows amounts with a point, while the copies use a comma.
  EXPECT_TRUE(w->Field(1173)->toPlainText().contains("12.34 EURO"));
  EXPECT_TRUE(w->Field(1179)->toPlainText().contains("Frankfurter Zeitung"));
  EXPECT_TRUE(w->CopyButton()->isEnabled());
  EXPECT_TRUE(w->PrintButton()->isEnabled());
}

TEST_F(UsageWindow, AnAnswerAfterCloseIsDropped) {
  auto w = Open();
  w->GoButton()->click();
  ASSERT_EQ(pending.size(), 1u);
  // The window goes while its query is still queued. The body must manage without it: the server
  // call still happens and is counted below, but its answer has nowhere to go.
  w.reset();
  RunPending(); // posts to a window that is gone
  EXPECT_EQ(query->calls.size(), 1u);
}

// The busy state belongs to the shared query object, not to a window. `shown` holds a finished
// July report, `closed` leaves a July query running, and `again` asks for January, so a period
// that leaked from one window into another's call would show.
TEST_F(UsageWindow, ANewWindowWaitsForTheQueryAClosedOneLeftRunning) {
  zuitest::ScriptedMessageBoxes boxes;
  const SuchzeitSource source = searchcontrolstest::FixedSource(clock);
  auto shown = Open();
  shown->GoButton()->click();
  RunPending();
  ASSERT_EQ(shown->Records().size(), 1u);
  const QString shownLines = shown->Field(1173)->toPlainText();

  auto closed = Open();
  closed->GoButton()->click();
  ASSERT_EQ(pending.size(), 1u);
  closed.reset(); // its query goes on running on the shared object
  auto again = Open();
  again->TimeBand()->SetZeit(searchcontrolstest::At(source, 2024, 1, 1), searchcontrolstest::At(source, 2024, 1, 31));
  for (CUsageQueryWnd* w : {shown.get(), again.get()}) {
    // The reply is queued before the click, because the message box opens during it.
    boxes.answer(IDOK);
    w->GoButton()->click();
  }
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, "The last query is still running. Try again in a moment.");
  EXPECT_EQ(pending.size(), 1u); // nothing more started on the shared object
  // A refused Go leaves the report it shows alone.
  EXPECT_EQ(shown->Records().size(), 1u);
  EXPECT_EQ(shown->Field(1173)->toPlainText(), shownLines);
  // Finishes the closed window's query, which frees the shared object for the next Go.
  RunPending();
  ASSERT_EQ(query->calls.size(), 2u);
  // The running query reads the period it was started with at its server call.
  EXPECT_EQ(query->calls[1].from, u"20240701");
  EXPECT_EQ(query->calls[1].until, u"20240731");
  again->GoButton()->click();
  EXPECT_EQ(pending.size(), 1u);
  RunPending();
  EXPECT_EQ(query->calls.back().from, u"20240101");
  EXPECT_EQ(again->Records().size(), 1u);
}

TEST_F(UsageWindow, PerUserModeRunsOneQueryPerUserInTurn) {
  auto w = Open();
  Check(*w, "bert");
  Check(*w, "carl");
  w->PerUserCheck()->setChecked(true);
  // The fake gives no result for this user, so three calls leave two records.
  query->noResultFor = u"carl";
  w->GoButton()->click();
  RunPending();
  ASSERT_EQ(query->calls.size(), 3u);
  EXPECT_EQ(query->calls[0].users, std::vector<std::u16string>{u"anna"});
  EXPECT_EQ(query->calls[1].users, std::vector<std::u16string>{u"bert"});
  EXPECT_EQ(query->calls[2].users, std::vector<std::u16string>{u"carl"});
  ASSERT_EQ(w->Records().size(), 2u); // carl's query gave none
  // The box lists the three queried users, including the one without a record.
  EXPECT_EQ(w->DisplayedUserBox()->count(), 3);
  EXPECT_TRUE(w->DisplayedUserBox()->isEnabled());
  w->DisplayedUserBox()->SelectSuchvorlage("bert", "anna");
  zuitest::pump();
  // Records keep the order of the queries: anna's is 0, bert's is 1.
  EXPECT_EQ(w->ShownRecord(), 1);
  // Choosing a user without a record must clear the amounts and not leave bert's on the screen.
  w->DisplayedUserBox()->SelectSuchvorlage("carl", "anna");
  zuitest::pump();
  EXPECT_EQ(w->Field(1175)->toPlainText(), "");
  EXPECT_FALSE(w->Field(1173)->toPlainText().contains("EURO"));
}

TEST_F(UsageWindow, TheCostCentreOfTheOwnUserFiltersTheQuery) {
  // Two entries send an empty name, so the flag alone separates them: 0 filters for usage without
  // a cost centre, 1 takes everything.
  struct Case {
    const char* entry;
    std::u16string name;
    LONG all;
  } cases[] = {{"Vertrieb", u"Vertrieb", 0}, {"-- Usage data without cost center --", u"", 0},
               {"-- all usage data --", u"", 1}};
  auto w = Open();
  for (const Case& c : cases) {
    w->CostCentreBox()->SelectSuchvorlage(c.entry, "anna");
    w->GoButton()->click();
    RunPending();
    ASSERT_FALSE(query->calls.empty());
    EXPECT_EQ(query->calls.back().costCentre, c.name) << c.entry;
    EXPECT_EQ(query->calls.back().all, c.all) << c.entry;
  }
  // A second user disables the box: all usage, whatever it shows.
  w->CostCentreBox()->SelectSuchvorlage("Vertrieb", "anna");
  Check(*w, "bert");
  w->GoButton()->click();
  RunPending();
  EXPECT_EQ(query->calls.back().all, 1);
}

TEST_F(UsageWindow, APeriodOutsideTheDataSaysSoAndRunsNothing) {
  zuitest::ScriptedMessageBoxes boxes;
  auto w = Open();
  query->minDatum = u"20240715"; // after the band took its earliest time
  boxes.answer(IDOK);
  // The default period starts on 01.07., before the first available day, 15.07., so Go is refused
  // with that day in the text.
  w->GoButton()->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Usage data only available from 15.07.2024.");
  query->minDatum = u"20000101";
  // The start passes now, but the period's end, 31.07., lies after 20.07.
  query->today = u"20240720";
  boxes.answer(IDOK);
  w->GoButton()->click();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].text, "Usage data only available until 20.07.2024.");
  EXPECT_TRUE(pending.empty());

  // A refused Go leaves the shown records with the period they were asked for.
  query->today = u"20991231";
  w->GoButton()->click();
  RunPending();
  ASSERT_EQ(w->Records().size(), 1u);
  const SuchzeitSource source = searchcontrolstest::FixedSource(clock);
  // January 1999 lies before minDatum 20000101, so this Go is refused too. The copy must still
  // name July, the period of the records shown, and not what the band displays now.
  w->TimeBand()->SetZeit(searchcontrolstest::At(source, 1999, 1, 1), searchcontrolstest::At(source, 1999, 1, 31));
  boxes.answer(IDOK);
  w->GoButton()->click();
  ASSERT_EQ(boxes.shown().size(), 3u);
  w->CopyButton()->click();
  ASSERT_TRUE(copied);
  EXPECT_TRUE(copied->text().contains("20240701-20240731")) << copied->text().toStdString();
}

TEST_F(UsageWindow, CopiesCsvWithCommasOrRtfAndText) {
  auto w = Open();
  w->GoButton()->click();
  RunPending();
  // CSV goes to the clipboard as text/csv and again as plain text. The decimal comma does not
  // clash with the semicolon that Open set as separator.
  w->CsvCheck()->setChecked(true);
  w->CopyButton()->click();
  ASSERT_TRUE(copied);
  const QString csv = QString::fromUtf8(copied->data("text/csv"));
  EXPECT_TRUE(csv.contains("02.01.2024;1,00;12,34;EURO")) << csv.toStdString();
  EXPECT_TRUE(csv.contains("Frankfurter Zeitung;RMINP;1;9,00;EURO"));
  EXPECT_EQ(copied->text(), csv);
  // Without CSV the copy carries the same RTF under two type names, with a plain text version
  // beside it.
  w->CsvCheck()->setChecked(false);
  w->CopyAllButton()->click();
  ASSERT_TRUE(copied);
  EXPECT_TRUE(copied->data("text/rtf").startsWith("{\\rtf"));
  EXPECT_EQ(copied->data("application/rtf"), copied->data("text/rtf"));
  EXPECT_TRUE(copied->text().contains("Usage information for ACME"));
  EXPECT_TRUE(copied->text().contains("12,34 EURO"));
  EXPECT_TRUE(copied->text().contains("02.01.2024"));
}

TEST_F(UsageWindow, ConnectTimeRerunsTheQuery) {
  auto w = Open();
  w->GoButton()->click();
  RunPending();
  ASSERT_EQ(query->calls.size(), 1u);
  // The click itself starts a second query, without Go, and its lines then carry the connect time.
  w->ConnectTimeCheck()->click();
  RunPending();
  EXPECT_EQ(query->calls.size(), 2u);
  EXPECT_TRUE(w->Field(1173)->toPlainText().contains("00:05:00"));
  // The setting outlives the window, so a test that left it switched on would change what later
  // windows show. RunPending finishes the query this click starts.
  w->ConnectTimeCheck()->click(); // back to the stored default
  RunPending();
}

TEST_F(UsageWindow, ARealWorkerAnswersThroughThePostedMessage) {
  auto w = Open(false);
  w->GoButton()->click();
  // The answer is posted to this thread, so it arrives only while messages are pumped; Running has
  // to turn false before the records can be checked.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !w->Running(); }));
  EXPECT_EQ(w->Records().size(), 1u);
}

// F1 in either usage window, from a report field, opens the window's help
// topic; with [DEBUG] HELP the call is shown and logged first.
TEST(UsageHelp, F1InEitherWindowOpensItsTopic) {
  zuitest::CHelpRecordingServices services;
  SetControlServices(&services);
  zuitest::ScriptedMessageBoxes boxes;
  auto clock = std::make_shared<searchcontrolstest::Clock>();
  CComPtr<CComObject<usagefake::CQuery>> query;
  CComPtr<CComObject<usagefake::CPexQuery>> pexQuery;
  ASSERT_EQ(zav::com::MakeObject(query), S_OK);
  ASSERT_EQ(zav::com::MakeObject(pexQuery), S_OK);
  auto press = [&](QWidget& window, QWidget* field) {
    window.show();
    QApplication::setActiveWindow(&window);
    zuitest::pump();
    // Queued ahead of the key press, as the help call's message box opens during it.
    boxes.answer(IDOK);
    QTest::keyClick(field, Qt::Key_F1);
  };
  {
    UsageWindowContext context;
    context.query = query;
    context.times = searchcontrolstest::FixedSource(clock);
    CUsageQueryWnd window(std::move(context));
    press(window, window.Field(1179));
  }
  {
    UsagePexWindowContext context;
    context.query = pexQuery;
    context.times = searchcontrolstest::FixedSource(clock);
    CUsageQueryPexWnd window(std::move(context));
    press(window, window.Field(1179));
  }
  // The pointer is cleared before the local `services` goes out of scope; its recorded calls can
  // still be read below.
  SetControlServices(nullptr);
  EXPECT_EQ(services.contexts, (std::vector<DWORD>{0x21019, 0x2101A}));
  ASSERT_EQ(boxes.shown().size(), 2u);
  // The text gives the topic in both notations: 0x21019 is 2 * 65536 + 4121 = 135193.
  EXPECT_EQ(boxes.shown()[0].text, "HtmlHelp 15 (0xf), 135193 (0x21019)\n");
  EXPECT_EQ(boxes.shown()[1].text, "HtmlHelp 15 (0xf), 135194 (0x2101a)\n");
  EXPECT_EQ(services.logged.size(), 2);
}

// The CSV copy's separator as the INI writes it, its escapes decoded; a
// tab when the INI names none.
TEST(UsageCsvSeparatorTest, ReadFromTheIniWithItsEscapes) {
  // The INI file is process-wide state. Its first path is put back at the end, or an empty one if
  // there was none, so later tests do not read from the deleted temporary directory.
  const std::vector<CString> before = CRegistry::GetIniFilePaths();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(u"usage-csv-separator.ini"_qs);
  // The doubled backslash writes a backslash and a letter into the file, while the expected value
  // holds the decoded control character. The last line lacks the key and so yields the default
  // tab.
  const struct {
    const char* line;
    QString separator;
  } cases[] = {{"CSV_SEPERATOR=\\t", u"\t"_qs}, {"CSV_SEPERATOR=;", u";"_qs},
               {"CSV_SEPERATOR=\\r\\n", u"\r\n"_qs}, {"OTHER=1", u"\t"_qs}};
  for (const auto& c : cases) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray("[ZAV]\n") + c.line + "\n");
    // Closed before the INI is read, so the written line has left the file's buffer.
    file.close();
    CRegistry::SetIniFile(CString(path.toStdU16String()));
    EXPECT_EQ(UsageCsvSeparator(), c.separator) << c.line;
  }
  CRegistry::SetIniFile(before.empty() ? CString() : before.front());
}

} // namespace
