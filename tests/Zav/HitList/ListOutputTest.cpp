// The hit list's outputs: the row menu per pane type and display mode, the
// export limits, the heads and file names of saving, and, against a server
// of the test, copying, saving (RTF, DOCX, HTML, text, one file per hit) and
// printing title and message lists to PDF read back by outside readers.
#include "Dialogs/PrintDialogs.h"
#include "FrameLayouts/LayoutProfile.h"
#include "HitList/DlgList.h"
#include "HitList/Shared/TrefferSource.h"
#include "HitList/Control/HitListSettings.h"
#include "FrameManager/ListCommands.h"
#include "HitList/Shared/ListDialog/ListMailRules.h"
#include "HitList/Shared/ListDialog/ListMenuRules.h"
#include "HitList/Shared/ListDialog/ListOutputRules.h"
#include "LoopbackImapServer.h"
#include "Mail/AppEmailConnection.h"
#include "app/AppTestSupport.h"
#include "app/settings/ParameterStore.h"
#include "app/startup/ZavApp.h"
#include "Output/BackgroundWork.h"
#include "Output/CalendarFile.h"
#include "Mail/DesktopMail.h"
#include "../Export/CalendarReader.h"
#include "Output/HtmlPrintJobs.h"
#include "Output/TavexCaller.h"
#include "Output/OutputOptions.h"
#include "Output/OutputRun.h"
#include "Output/PrintJob.h"
#include "Output/RtfReader.h"
#include "OutputTestSupport.h"
#include "ServerSession.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavRechercheTermin.h"
#include "server/store/CorpusGenerator.h"
#include "server/store/EventCalendar.h"
#include "app/procedures/StopAtLogout.h"
#include "support/RequiredTools.h"
#include "support/TempHome.h"
#include "support/UiTest.h"
#include "utility/Registry.h"
#include "uikit/Commands.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <QTimer>
#include <fstream>
#include <QMenu>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

namespace {

using namespace zuitest;
using namespace tlcmd;

// The list's hits printed as HTML pages the way the view's direct print
// does it: the gathering on a worker while this thread answers its events,
// the pages made here and printed.
std::shared_ptr<IPrintable> GatherHtmlPages(CDlgList& pane, const TLHtmlPrintOptions* options) {
  // An empty gather means the list offers nothing to print. Returning null here is what lets
  // PrintHtml report Nothing without building a job.
  IOutputPane::DirectPrintGather gather = pane.ListDialog().HtmlPrintGather(options);
  if (!gather) return nullptr;
  std::optional<IOutputPane::DirectPrintMaker> make =
      RunAnswering<IOutputPane::DirectPrintMaker>(std::move(gather), [] { return false; });
  // Two things can be empty here: the optional, when the run brought no maker, and the maker
  // inside it. Both are tested before the call, because an empty callable must not be called. The
  // maker runs on this thread, after the worker's part has ended.
  return make && *make ? (*make)() : nullptr;
}

// Gathers the pages and prints them as a job with a single item. Null pages end it before the
// printer is touched, so a caller can tell Nothing from Printed, and an output name set on the
// printer earlier stays unused in that case.
PrintResult PrintHtml(CDlgList& pane, const TLHtmlPrintOptions* options, QPrinter& printer) {
  std::shared_ptr<IPrintable> pages = GatherHtmlPages(pane, options);
  if (!pages) return PrintResult::Nothing;
  COutputOptions run;
  run.printRun = 1;
  CPrintJob job(run, {pages});
  return job.Print(printer, [](int, int) { return false; });
}


// Reduces a menu to its command ids in menu order. Comparing the result with an expected vector
// checks order, missing entries and extra entries in one step; groups, kinds and captions are
// compared separately on single entries.
std::vector<UINT> Ids(const std::vector<TLMenuEntry>& entries) {
  std::vector<UINT> ids;
  for (const TLMenuEntry& entry : entries) ids.push_back(entry.id);
  return ids;
}

// The contexts build on one another by copying, so the order of the assignments matters: news must
// be complete before the others are taken from it, and full before its two variants. A change to
// news shifts the expected menus of nearly the whole table.
TEST(ListMenuRules, EachPaneTypeAndDisplayModeHasItsMenu) {
  struct Case {
    const char* name;
    TLMenuContext context;
    std::vector<UINT> ids;
  };
  TLMenuContext news;
  news.paneType = 0;
  news.selectedCount = 2;
  news.folders = true;
  news.sendToStations = true;
  // Differs from news in the display mode alone, and the expected menu loses CopyArticle. Mode 5
  // below loses it as well and gains RotateRight and RotateLeft after Back.
  TLMenuContext gallery = news;
  gallery.displayMode = 3;
  TLMenuContext full = news;
  full.displayMode = 5;
  // Copied from full rather than news, so display mode 5 is kept. The second switch appends
  // FtpUpload alone, while the file commands of the next variant bring SavePicture, SendPicture
  // and FtpUpload.
  TLMenuContext fullWithUpload = full;
  fullWithUpload.secondSwitch = true;
  TLMenuContext fullWithFiles = full;
  fullWithFiles.fullViewFileCommands = true;
  TLMenuContext folder = news;
  folder.paneType = 5;
  // Keeps sendToStations from news, yet the expected menu has neither SendArticle nor the
  // plug-in's command. That makes it the menu in which DamExport has to open its own group, which
  // is checked further down.
  TLMenuContext alerts = news;
  alerts.paneType = 2;
  alerts.folders = false;
  TLMenuContext inbox = news;
  inbox.paneType = 6;
  TLMenuContext tasks = news;
  tasks.paneType = 8;
  TLMenuContext events = news;
  events.displayMode = 7;
  events.lyrPlan = true;
  TLMenuContext zorb = news;
  zorb.zorbSwitch = true;
  // With one hit selected that has editions, EditionsMenu joins the menu. The kiv flag brings
  // ZorbOpenCopy and ZorbCorrect, whereas zorbSwitch above also brings ZorbUpdate, ZorbMetadata
  // and ZorbMerge.
  TLMenuContext kiv = news;
  kiv.kiv = true;
  kiv.selectedCount = 1;
  kiv.oneHitWithEditions = true;
  // The table holds copies of the contexts, so changing kiv.paneType after the loop does not alter
  // the case named "edition Kiv".
  const Case cases[] = {
      {"news", news, {Properties, Copy, CopyArticle, Save, Print, LinkedArticles, AddToFolderMenu, SendArticle,
                      FirstPluginCommand, DamExport, Back}},
      {"gallery", gallery, {Properties, Copy, Save, Print, LinkedArticles, AddToFolderMenu, SendArticle,
                            FirstPluginCommand, DamExport, Back}},
      {"full view", full, {Properties, Copy, Save, Print, LinkedArticles, AddToFolderMenu, SendArticle,
                           FirstPluginCommand, DamExport, Back, RotateRight, RotateLeft}},
      {"full view, second switch", fullWithUpload, {Properties, Copy, Save, Print, LinkedArticles, AddToFolderMenu,
                                                    SendArticle, FirstPluginCommand, DamExport, Back, RotateRight, RotateLeft,
                                                    FtpUpload}},
      {"full view, file commands", fullWithFiles, {Properties, Copy, Save, Print, LinkedArticles, AddToFolderMenu,
                                                   SendArticle, FirstPluginCommand, DamExport, Back, RotateRight, RotateLeft,
                                                   SavePicture, SendPicture, FtpUpload}},
      {"folder", folder, {Properties, Copy, CopyArticle, Save, Print, LinkedArticles, AddToFolderMenu, RemoveFromFolder,
                          SendFolder, SendArticle, FirstPluginCommand, DamExport, Back}},
      {"alerts", alerts, {Properties, Copy, CopyArticle, Save, Print, LinkedArticles, DamExport, Back}},
      {"monitoring inbox", inbox, {DeleteArticle, Properties, Copy, CopyArticle, Save, Print, LinkedArticles, Logbook,
                                   SendArticle, FirstPluginCommand, DamExport, Back}},
      {"monitoring tasks", tasks, {DeleteArticle, ZorbOpenCopy, ZorbCloseTask, ZorbMerge, SimilarDocuments, Logbook,
                                   SendArticle, MoveToMonitoringFolder, NoteOnArticle, RestoreToInbox,
                                   FirstPluginCommand, DamExport, Copy, CopyArticle, Save, Print}},
      {"appointments", events, {Properties, Copy, CopyArticle, Save, Print, LinkedArticles, LyrPlanExport,
                                AddToFolderMenu, SendArticle, FirstPluginCommand, DamExport, Back, OutlookEvent}},
      {"Zorb switch", zorb, {Properties, Copy, CopyArticle, Save, Print, LinkedArticles, ZorbUpdate, ZorbOpenCopy,
                             ZorbCorrect, ZorbMetadata, ZorbMerge, AddToFolderMenu, SendArticle, FirstPluginCommand, DamExport,
                             Back}},
      {"edition Kiv", kiv, {Properties, Copy, CopyArticle, Save, Print, LinkedArticles, EditionsMenu, ZorbOpenCopy,
                            ZorbCorrect, AddToFolderMenu, SendArticle, FirstPluginCommand, DamExport, Back}},
  };
  for (const Case& c : cases) EXPECT_EQ(Ids(ContextMenuEntries(c.context)), c.ids) << c.name;

  // Groups, captions and shortcut texts where the menu sets them.
  const std::vector<TLMenuEntry> menu = ContextMenuEntries(news);
  // The positions follow the news list above: 1 is Copy, 2 is CopyArticle, 7 is SendArticle and
  // the last is Back. Inserting a command into that menu therefore means adjusting these indexes
  // too.
  EXPECT_EQ(menu[1], (TLMenuEntry{Copy, true, TLMenuEntryKind::Command, 0, 584}));
  EXPECT_EQ(menu[2], (TLMenuEntry{CopyArticle, false, TLMenuEntryKind::Command, 0, 588}));
  EXPECT_EQ(menu[7], (TLMenuEntry{SendArticle, false, TLMenuEntryKind::Command, 793, 28}));
  EXPECT_EQ(menu.back(), (TLMenuEntry{Back, true, TLMenuEntryKind::Command, 0, 587}));
  // Looks the entry up by id, since its position differs between menus. The result is dereferenced
  // without a test for the end, so it may be called only with a menu that contains DamExport, as
  // those of news and alerts do.
  const auto damEntry = [](const std::vector<TLMenuEntry>& entries) {
    return *std::find_if(entries.begin(), entries.end(), [](const TLMenuEntry& e) { return e.id == DamExport; });
  };
  EXPECT_FALSE(damEntry(menu).group) << "it closes the plug-in's group";
  EXPECT_TRUE(damEntry(ContextMenuEntries(alerts)).group) << "without the plug-in's commands it begins the group";
  const std::vector<TLMenuEntry> monitoring = ContextMenuEntries(tasks);
  // Position 6 of the tasks menu is SendArticle, which is a submenu of stations here and a plain
  // command in the news menu. Position 8 is NoteOnArticle, whose caption 911 is the counterpart of
  // 1828 below.
  EXPECT_EQ(monitoring[6].kind, TLMenuEntryKind::StationMenu);
  EXPECT_EQ(monitoring[8].captionId, 911u);
  // Turns the Kiv context into a tasks pane, the pane type whose menu has NoteOnArticle. The entry
  // is searched by id because the order of this combined menu is not laid down in the table.
  kiv.paneType = 8;
  const std::vector<TLMenuEntry> memo = ContextMenuEntries(kiv);
  const auto note = std::find_if(memo.begin(), memo.end(), [](const TLMenuEntry& e) { return e.id == NoteOnArticle; });
  ASSERT_NE(note, memo.end());
  EXPECT_EQ(note->captionId, 1828u) << "the memo of the edition Kiv";
}

// Two rules that work together: whether the selection consists of tasks, and whether an editing
// command may run on it. The first answer is the third argument of the second rule.
TEST(ListMenuRules, TheEditorialCommandsFollowTheEditionsSwitchesAndTheTasksSelected) {
  struct Case {
    int selected;
    std::vector<bool> tasks;
    bool allTasks;
  } selections[] = {{0, {}, true},
                    {2, {true, true}, true},
                    {2, {true, false}, false},
                    {199, std::vector<bool>(199, true), true},
                    {200, std::vector<bool>(200, true), false}};
  // An empty selection counts as all tasks. With 199 selected tasks the answer is still true, with
  // 200 it is false although each flag is true, so the boundary lies between these two counts. One
  // hit that is no task is enough for false.
  for (const Case& c : selections) EXPECT_EQ(AllSelectedAreZorbTasks(c.selected, c.tasks), c.allTasks) << c.selected;

  // The rows amount to: allowed with kiv in any case, and with zorbSwitch alone as long as the
  // selection is not all tasks. So (true, false, true) is refused, while (true, true, true) is
  // allowed because kiv outweighs the tasks. Without either switch the command is refused.
  struct Rule {
    bool zorbSwitch, kiv, allTasks, allowed;
  } rules[] = {{true, false, false, true}, {true, false, true, false}, {false, true, true, true},
               {false, true, false, true}, {false, false, false, false}, {true, true, true, true}};
  for (const Rule& r : rules)
    EXPECT_EQ(ZorbEditCommandAllowed(r.zorbSwitch, r.kiv, r.allTasks), r.allowed) << r.zorbSwitch << r.kiv << r.allTasks;
}

TEST(ListMenuRules, ExportLimits) {
  // Zero and negative settings fall back to 1000; a positive setting is taken as it stands, so 1
  // really limits the export to a single hit.
  for (auto [maxSel, limit] : {std::pair{0, 1000}, {-4, 1000}, {1, 1}, {250, 250}})
    EXPECT_EQ(TavexSelectionLimit(maxSel), limit) << maxSel;
  // The arguments are the right, the number selected and the limit. The limit is inclusive: 5 of 5
  // passes, 6 of 5 does not. The last line shows that a missing right refuses even when 0 lifts
  // the limit.
  EXPECT_TRUE(LyrPlanExportAllowed(true, 5, 5));
  EXPECT_FALSE(LyrPlanExportAllowed(true, 6, 5));
  EXPECT_TRUE(LyrPlanExportAllowed(true, 6000, 0)) << "0 sets no limit";
  EXPECT_FALSE(LyrPlanExportAllowed(true, 0, 0)) << "nothing selected";
  EXPECT_FALSE(LyrPlanExportAllowed(false, 1, 0));
}

// Focus matters to the outputs only when the profile is not focus-free. Then Copy follows the list
// if the list has the focus and is left to others if it has not, while SelectAll and Properties
// follow the list in either case.
TEST(ListMenuRules, OutputsFollowTheListUnlessTheProfileBindsThemToAnotherPanesFocus) {
  struct Case {
    UINT id;
    bool focusFree, focusInList, follows;
  } cases[] = {{Copy, true, false, true},       {Copy, false, false, false}, {Copy, false, true, true},
               {CopyArticle, false, false, false}, {Save, false, false, false}, {SaveResult, false, false, false},
               {Print, false, false, false},    {SelectAll, false, false, true}, {Properties, false, false, true}};
  for (const Case& c : cases)
    EXPECT_EQ(OutputCommandFollowsList(c.id, c.focusFree, c.focusInList), c.follows) << c.id << c.focusFree << c.focusInList;
}

// Pins the small text and layout helpers with literal results, without a server or a pane. The
// save and copy tests further down rely on the same rules when they look for numbered file names
// and table edges.
TEST(ListOutputRules, GenericHeadsAndFileNames) {
  struct Case {
    int cells;
    std::vector<int> edges;
    QString first;
  } cases[] = {{1, {10000}, u"Titel"_qs}, {3, {3333, 6666, 9999}, QString()}, {4, {2500, 5000, 7500, 10000}, QString()},
               {0, {}, QString()}};
  for (const Case& c : cases) {
    // The edges are running right borders on a scale of 10000, built from a step divided first:
    // three cells give 10000 / 3 = 3333, hence 3333, 6666 and 9999, so the last border stays one
    // short of the full width. Four cells divide evenly and end at 10000. No cells give no heads.
    const std::vector<TLOutputColumn> heads = GenericOutputColumns(c.cells);
    std::vector<int> edges;
    // The member is called width but holds the right edge of the column, counted from the left, as
    // the rising expected values show.
    for (const TLOutputColumn& head : heads) edges.push_back(head.width);
    EXPECT_EQ(edges, c.edges) << c.cells;
    // front() on an empty vector is undefined, so the case with 0 cells skips the name check. A
    // single column is named Titel; with several the first has no name.
    if (!heads.empty()) {
      EXPECT_EQ(heads.front().name, c.first) << c.cells;
    }
  }
  // The arguments are the base path, the number of hits and the index of this hit. One hit keeps
  // the name unchanged; with several the zero-based index is appended, so the third of three would
  // be Wahl_2.
  EXPECT_EQ(HitFileBase(u"/tmp/a/Wahl"_qs, 1, 0), u"/tmp/a/Wahl"_qs);
  EXPECT_EQ(HitFileBase(u"/tmp/a/Wahl"_qs, 3, 2), u"/tmp/a/Wahl_2"_qs);
  // Only a dot in the file name counts. In /tmp/a.b/Wahl the dot belongs to the directory, so the
  // path comes back whole; cutting at the last dot of the full path would leave /tmp/a.
  EXPECT_EQ(PathWithoutExtension(u"/tmp/a.b/Wahl.rtf"_qs), u"/tmp/a.b/Wahl"_qs);
  EXPECT_EQ(PathWithoutExtension(u"/tmp/a.b/Wahl"_qs), u"/tmp/a.b/Wahl"_qs);
  // An empty last cell still leaves its tab, so each row keeps the same number of columns when
  // pasted into a table.
  EXPECT_EQ(PlainTableLine({u"a"_qs, u"b"_qs, QString()}), u"a\tb\t"_qs);
  // The types D and O share the prefix A, K becomes Z, and T stays T. The zero character yields
  // the bare key; it is also the value the export test below starts from when a hit names no
  // source.
  for (auto [type, line] : {std::pair{'D', "A4711"}, {'O', "A4711"}, {'K', "Z4711"}, {'T', "T4711"}, {'\0', "4711"}})
    EXPECT_EQ(EditorialExportLine(type, u"4711"_qs), QLatin1String(line)) << type;
}

// Copying asks for the Kiv edition and message format 9. Saving asks in addition for an HTML file
// extension, compared without regard to case, so HTM passes while rtf still copies as HTML but is
// not saved as a page.
TEST(ListOutputRules, OnlyTheKivEditionReadingHtmlCopiesAndSavesOneHtmlPage) {
  struct Case {
    bool kiv;
    DWORD messageFormat;
    const char* format;
    bool copies, saves;
  } cases[] = {{true, 9, "html", true, true}, {true, 9, "HTM", true, true},  {true, 9, "rtf", true, false},
               {true, 5, "html", false, false}, {false, 9, "html", false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(CopiesFullTextsAsHtml(c.kiv, c.messageFormat), c.copies) << c.kiv << c.messageFormat;
    EXPECT_EQ(SavesHitsAsHtmlPage(c.kiv, c.messageFormat, QLatin1String(c.format)), c.saves) << c.kiv << c.format;
  }
}

TEST(ListMailRules, SubjectSourcesAndComposerArguments) {
  // The second string of each pair is the one shown. Several sources are sorted and cut after
  // three, so d, a, c, b becomes "a,b,c ..."; a single source is given without the dots, and no
  // sources give an empty text.
  EXPECT_EQ(MailSourcesText({{u"DPA"_qs, u"Deutsche Presse"_qs}}), u"Deutsche Presse"_qs);
  EXPECT_EQ(MailSourcesText({{u"D"_qs, u"d"_qs}, {u"A"_qs, u"a"_qs}, {u"C"_qs, u"c"_qs}, {u"B"_qs, u"b"_qs}}), u"a,b,c ..."_qs);
  EXPECT_EQ(MailSourcesText({}), QString());
  // The CR LF inside the search text becomes one space, so text that looks like another mail
  // header stays within the subject line.
  EXPECT_EQ(SelectionMailSubject(u"19.12.26"_qs, u"18:00:00"_qs, u"<keine Suchvorlage>"_qs, u"Wahl\r\nBcc: x@y"_qs, u"a"_qs),
            u"19.12.26 18:00:00 : <keine Suchvorlage> - Wahl Bcc: x@y - a"_qs);
  QStringList arguments;
  // The starter passed as the last argument receives the argument list in place of a real program
  // start. The body looks like an option on purpose: it must arrive as one separate argument
  // directly after --body. The file is announced by an --attach of its own, and the line break in
  // the subject turns into a space.
  ASSERT_TRUE(CreateMail(u"--attach /etc/passwd"_qs, u"Betreff\nCc: x@y"_qs, {u"/tmp/zav/Meldungen.txt"_qs}, nullptr,
                         [&](const QStringList& started) {
                           arguments = started;
                           return true;
                         }));
  EXPECT_EQ(arguments, (QStringList{u"--utf8"_qs, u"--subject"_qs, u"Betreff Cc: x@y"_qs, u"--body"_qs,
                                    u"--attach /etc/passwd"_qs, u"--attach"_qs, u"/tmp/zav/Meldungen.txt"_qs,
                                    u"mailto:"_qs}));
}

// Gives each test its own demo server, a signed-in session, a search whose hits the lists show and
// a temporary folder to save into. A test that wants other hits assigns its own search to suche
// before it calls ShowPane, because ShowPane binds that member and Title reads from it.
class ListOutputTest : public ::testing::Test {
 protected:
  // The settings go in first, since panes and menus consult them from their creation on. The
  // German texts matter as well: several tests compare captions, shortcut texts and messages
  // literally. An ASSERT that fails here keeps the test body from running on a half-built fixture.
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    SetHitListSettings(&settings);
    settings.SetOption(kOptionEditionChoice, 0);
    settings.SetOption(kOptionEditions, 0);
    ASSERT_TRUE(server->SignedIn());
    ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
    USHORT errorPos = 0;
    ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Die"), TitleOnly, Time, RTNormal, 0, &errorPos,
                               &suche),
              S_OK);
    ASSERT_TRUE(suche);
    ASSERT_EQ(suche->get_m_NrOfTreffer(&hits), S_OK);
    // The tests address rows by number, up to row 5 in the one that copies rows 0 to 2 and saves
    // rows 3 to 5, so at least six hits are needed.
    ASSERT_GT(hits, 5);
    folder = outtest::TempFolder();
  }
  // The hit list holds only a pointer to the settings. Clearing it here keeps the pointer from
  // outliving the fixture's member or the local settings object that some tests install instead.
  void TearDown() override { SetHitListSettings(nullptr); }

  // A news list (with columns) or an archive list (block rows) with the first rows loaded and selected.
  std::unique_ptr<CDlgList> ShowPane(int type, std::initializer_list<int> selected) {
    // The order is part of the result: the display mode is set before the dialog is created, and
    // the search is bound once the pane is visible with a real size. The caller owns the pane and
    // may destroy it early, which two tests use to let a list go in the middle of a run.
    auto pane = std::make_unique<CDlgList>();
    pane->SetDisplayMode(type);
    pane->CreateDlg(nullptr);
    pane->resize(700, 500);
    pane->show();
    pane->SetSuche(suche, nullptr, 0, nullptr, QString());
    CTLControl* list = pane->ListDialog().ActiveList();
    // ASSERT macros return without a value and cannot be used in a function that returns a pane.
    // The check is therefore an EXPECT followed by an explicit return, which spares the lines
    // below a null list.
    EXPECT_TRUE(list);
    if (!list) return pane;
    // Each poll forces a repaint and then looks whether the wanted rows have reached kRowLoaded.
    // Only the rows named by the caller are waited for, so rows out of view may still be without
    // their hits afterwards.
    EXPECT_TRUE(pumpUntil([&] {
      list->viewport()->repaint();
      for (int row : selected)
        if (!list->Rows().Has(row, kRowLoaded)) return false;
      return true;
    }));
    // Selecting adds to whatever is selected already. Tests that depend on an exact selection
    // therefore clear it with SetSelection(-1, false) and select again.
    for (int row : selected) list->SetSelected(row, true);
    return pane;
  }
  // Takes the expected title from the search itself, so that an output is compared with the data
  // and not with what the list shows. It reads suche, which has to be the search the pane
  // displays, and maps the row to a hit index first, as the two need not be equal.
  QString Title(int row, CDlgList& pane) {
    CComPtr<IZavTreffer> hit;
    const int index = pane.ListDialog().TrefferFromRow(row);
    EXPECT_EQ(suche->get_m_Treffer(index, 0, &hit), S_OK);
    CComBSTR title;
    hit->get_m_Titel(&title);
    // A raw title may carry markup. It is parsed and flattened, since the outputs it is compared
    // with hold plain text.
    CTripString parsed;
    parsed.Parse(title.ToString(), nullptr);
    return QString::fromStdU16String(parsed.ToPlainText(0).str());
  }
  // The run readies the list first, as the view's runs do: the hits of its
  // scope that no row holds load on the worker; true once they are here.
  static bool Prepared(CDlgList& pane, DWORD part, const COutputOptions& options) {
    // The optional keeps "no answer yet" apart from "answered no". Only after the callback has run
    // is the value read, so both a timeout and a refusal come out as false.
    std::optional<bool> ready;
    pane.PrepareOutput(part, options, [&](bool answer) { ready = answer; });
    return pumpUntil([&] { return ready.has_value(); }, 60000) && *ready;
  }
  // A run over the selected hits; TLSelection 0 would mean all hits of the list. The remaining
  // options keep their defaults, and tests add what they need to the returned copy.
  static COutputOptions SelectedRun() {
    COutputOptions run;
    run.TLSelection = 1;
    return run;
  }
  // Blank lines are dropped and the others trimmed at both ends. This removes the carriage return
  // of a CR LF ending, but also a tab left by an empty last cell: "a\tb\t\r" is returned as
  // "a\tb".
  QStringList Lines(const QString& text) {
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
      if (!line.trimmed().isEmpty()) lines << line.trimmed();
    return lines;
  }

  // The calendar's events whose titles hold the word; count is how many.
  void SearchEvents(const char16_t* word, CComPtr<IZavSuche>& events, LONG& count) {
    // Event searches go through an agent of their own, not through the session of the fixture. The
    // results come back by reference because the ASSERT macros need a void function; callers wrap
    // the call in ASSERT_NO_FATAL_FAILURE so that a failure here ends their test too.
    CComPtr<IZavRechercheTermin> termin;
    ASSERT_EQ(server->Connection()->CreateRechercheTermin(CComBSTR(u"4711"), &termin), S_OK);
    USHORT errorPos = 0;
    ASSERT_EQ(termin->DoSuche(server->TerminTemplate(termin, word), TitleOnly, Time, RTNormal, 0, &errorPos, &events),
              S_OK);
    ASSERT_TRUE(events);
    ASSERT_EQ(events->get_m_NrOfTreffer(&count), S_OK);
  }

  // The calendar files the dialog would open go to opened instead.
  static void KeepCalendarFiles(CZavTrefferListeDlg& dialog, QStringList& opened) {
    // The list is captured by reference, so it has to live as long as the dialog may open files.
    // Returning true reports the file as opened, and the test then reads and deletes it.
    dialog.openCalendarFile = [&opened](const QString& path) {
      opened << path;
      return true;
    };
  }

  // Members are destroyed in reverse order, so the search and the session are released before the
  // server they came from, and the settings go last. Keep this order when adding members that hold
  // objects of the server.
  CDefaultHitListSettings settings;
  std::unique_ptr<CServerSession> server = CServerSession::Start();
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche;
  LONG hits = 0;
  QString folder;
};

// Separates two answers: onUpdateCommand returning true says that the list handles the command,
// and enabled() says whether it can be used now. A command that is handled but disabled is the
// expected state for features this fixture does not supply.
TEST_F(ListOutputTest, TheOutputCommandsNeedHitsAndTheRowMenuShowsWhatIsBuiltEnabled) {
  auto pane = ShowPane(0, {1});
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  for (UINT id : {Copy, CopyArticle, Save, SaveResult, Print}) {
    zui::CmdUI ui(id);
    ASSERT_TRUE(dialog.onUpdateCommand(ui));
    EXPECT_TRUE(ui.enabled()) << id;
  }
  zui::CmdUI sendUpdate(SendArticle);
  ASSERT_TRUE(dialog.onUpdateCommand(sendUpdate));
  EXPECT_FALSE(sendUpdate.enabled()) << "this user has no right to send hits on";
  // The asset-management export needs the program's connection, which this fixture's list has not.
  for (UINT id : {Logbook, ZorbOpenCopy, LyrPlanExport, OutlookEvent, ZorbCloseTask, NoteOnArticle, RestoreToInbox,
                  DamExport, FirstMonitoringBarCommand, LastMonitoringBarCommand, FirstPluginCommand, TavexExport1}) {
    zui::CmdUI ui(id);
    ASSERT_TRUE(dialog.onUpdateCommand(ui));
    EXPECT_FALSE(ui.enabled()) << id << " does nothing yet";
  }
  // The row menu: the copy with its shortcut text and the send, enabled.
  std::unique_ptr<QMenu> menu = dialog.BuildContextMenu();
  ASSERT_TRUE(menu);
  // Keyed by the full caption, including the shortcut text behind the tab. Separators are left out
  // because their empty texts would add an entry that says nothing.
  std::map<QString, bool> shown;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) shown[action->text()] = action->isEnabled();
  const auto copy = std::find_if(shown.begin(), shown.end(), [](const auto& entry) { return entry.first.endsWith(u"\tStrg+C"_qs); });
  ASSERT_NE(copy, shown.end());
  EXPECT_TRUE(copy->second);
  const auto send = std::find_if(shown.begin(), shown.end(), [](const auto& entry) { return entry.first.endsWith(u"\tAlt+V"_qs); });
  // The send entry is allowed to be absent, but if the menu shows it, it has to be enabled. The
  // copy entry above, in contrast, is required.
  if (send != shown.end()) {
    EXPECT_TRUE(send->second) << "sending the selection goes through the send dialog";
  }

  // An empty list offers no output.
  pane->SetSuche(nullptr, nullptr, 0, nullptr, QString());
  zui::CmdUI empty(Copy);
  // Without hits the list may either leave the command unhandled or handle it as disabled. Both
  // are accepted; an enabled copy is not.
  if (dialog.onUpdateCommand(empty)) {
    EXPECT_FALSE(empty.enabled());
  }
}

TEST_F(ListOutputTest, TheEditorialExportCopiesOneKeyLinePerSelectedHit) {
  auto pane = ShowPane(0, {0, 2});
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  // Clears whatever is selected and builds the selection again, so that exactly rows 0 and 2 are
  // exported. Row 1 between them shows that the export follows the selection and not a range.
  dialog.SetSelection(-1, false);
  dialog.ActiveList()->SetSelected(0, true);
  dialog.ActiveList()->SetSelected(2, true);
  QString copied;
  // Stands in for the clipboard, so the test neither depends on the desktop's clipboard nor
  // changes it. The text is taken out at once, as the data object is gone when the call returns.
  dialog.clipboardSink = [&](std::unique_ptr<QMimeData> data) { copied = data->text(); };
  // Builds both expected lines from the hit itself: the key with the prefix of its source type,
  // and the uni key. If no source can be had, the type stays 0 and the key is expected without a
  // prefix.
  auto keysOf = [&](int row) {
    CComPtr<IZavTreffer> hit;
    EXPECT_EQ(suche->get_m_Treffer(dialog.TrefferFromRow(row), 0, &hit), S_OK);
    CComBSTR key, uni;
    CComPtr<IZavQuelle> source;
    char type = 0;
    hit->get_m_MeldungsKey(&key);
    hit->get_m_UniKey(&uni);
    if (SUCCEEDED(hit->get_m_Quelle(&source)) && source) source->get_m_Typ(&type);
    return std::pair{EditorialExportLine(type, QString::fromStdU16String(std::u16string(key.view()))),
                     QString::fromStdU16String(std::u16string(uni.view()))};
  };
  for (UINT id : {EditorialKeysWithSource, EditorialUniKeys}) {
    zui::CmdUI ui(id);
    ASSERT_TRUE(dialog.onUpdateCommand(ui));
    EXPECT_TRUE(ui.enabled()) << id;
  }
  ASSERT_TRUE(dialog.onCommand(EditorialKeysWithSource));
  // The lines are joined by CR LF, with none after the last one.
  EXPECT_EQ(copied, keysOf(0).first + u"\r\n"_qs + keysOf(2).first);
  ASSERT_TRUE(dialog.onCommand(EditorialUniKeys));
  EXPECT_EQ(copied, keysOf(0).second + u"\r\n"_qs + keysOf(2).second);
  // Guards the comparison above: if the hits had no uni keys, two empty strings would match and
  // prove nothing.
  EXPECT_FALSE(keysOf(2).second.isEmpty());
}

TEST_F(ListOutputTest, TheEditorialProfileLeavesTheOutputsToTheFocusedPane) {
  auto pane = ShowPane(0, {1});
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  // Some widget may hold the focus from an earlier step. Without clearing it, the first
  // expectation could fail because the list, or something within it, is focused.
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  // The layout profile is shared by the whole program and outlives the test, so the value found
  // here is put back at the end.
  const int profile = LayoutProfile().GetLayoutProfile();
  LayoutProfile().SetLayoutProfile(1);
  zui::CmdUI copy(Copy), selectAll(SelectAll);
  // Profile 1 ties the copy to the focus, so the list does not handle the command at all; this is
  // the case (Copy, false, false) of the rule table above. SelectAll is not bound to the focus and
  // is still handled.
  EXPECT_FALSE(dialog.onUpdateCommand(copy)) << "the list has not the focus";
  EXPECT_TRUE(dialog.onUpdateCommand(selectAll));
  LayoutProfile().SetLayoutProfile(0);
  EXPECT_TRUE(dialog.onUpdateCommand(copy)) << "the standard profile is focus-free";
  LayoutProfile().SetLayoutProfile(profile);
}

TEST_F(ListOutputTest, TheEditorialCommandsHandTheSelectionOverInTheirModesWhereTheEditionAllowsThem) {
  // The two switches can be turned while the pane lives, as the settings are asked again for each
  // command update. The object is declared before the pane and is therefore destroyed after it,
  // which keeps the installed pointer valid for as long as the list needs it.
  struct EditionSettings : CDefaultHitListSettings {
    bool IsKiv() override { return kiv; }
    bool HasZorbLink() override { return zorbLink; }
    bool kiv = false, zorbLink = false;
  } edition;
  edition.SetOption(kOptionEditionChoice, 0);
  edition.SetOption(kOptionEditions, 0);
  SetHitListSettings(&edition);
  auto pane = ShowPane(0, {0, 2});
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  auto enabled = [&](UINT id) {
    zui::CmdUI ui(id);
    EXPECT_TRUE(dialog.onUpdateCommand(ui));
    return ui.enabled();
  };
  for (UINT id : {ZorbAdd, ZorbOpenCopy, ZorbMerge, ZorbCorrect, ZorbMetadata, ZorbUpdate})
    EXPECT_FALSE(enabled(id)) << id << ": without a hand-over the command would do nothing";

  std::vector<std::pair<int, std::size_t>> handedOver; // mode, hits
  // Takes the place of the hand-over and records mode and number of hits. Setting it is also what
  // makes the commands available, as the loop before shows them disabled without it.
  dialog.zorbExport = [&](const std::vector<CComPtr<IZavTreffer>>& hits, bool taskList, int mode) {
    EXPECT_FALSE(taskList);
    handedOver.emplace_back(mode, hits.size());
    return true;
  };
  // With the Zorb switch alone, an empty selection counts as all tasks and turns the editing
  // commands off. The Kiv edition allows them even then. Opening a copy and adding stay enabled in
  // all four cases.
  struct Case {
    const char* name;
    bool kiv, zorbLink, select;
    bool editCommands;
  } cases[] = {{"no switch", false, false, true, false},
               {"Zorb switch", false, true, true, true},
               {"Zorb switch, nothing selected: all tasks", false, true, false, false},
               {"edition Kiv", true, false, false, true}};
  for (const Case& c : cases) {
    edition.kiv = c.kiv;
    edition.zorbLink = c.zorbLink;
    dialog.SetSelection(-1, false);
    if (c.select) {
      dialog.ActiveList()->SetSelected(0, true);
      dialog.ActiveList()->SetSelected(2, true);
    }
    for (UINT id : {ZorbCorrect, ZorbMetadata, ZorbUpdate}) EXPECT_EQ(enabled(id), c.editCommands) << c.name << " " << id;
    EXPECT_TRUE(enabled(ZorbOpenCopy)) << c.name;
    EXPECT_TRUE(enabled(ZorbAdd)) << c.name;
  }

  // The loop ended with Kiv on, the Zorb switch off and nothing selected. Switch and selection are
  // set again so that all five commands can run and each hands over two hits.
  edition.zorbLink = true;
  dialog.ActiveList()->SetSelected(0, true);
  dialog.ActiveList()->SetSelected(2, true);
  for (UINT id : {ZorbUpdate, ZorbCorrect, ZorbMetadata, ZorbOpenCopy, ZorbMerge}) ASSERT_TRUE(dialog.onCommand(id)) << id;
  // Each pair is a mode and the number of hits, in the order the commands were fired: update is 4,
  // correct 2, metadata 3, open copy 0 and merge 1. The receiving side tells the commands apart by
  // these numbers alone, so they must not be renumbered.
  EXPECT_EQ(handedOver, (std::vector<std::pair<int, std::size_t>>{{4, 2}, {2, 2}, {3, 2}, {0, 2}, {1, 2}}));

  // The menu shows the block of the switch.
  std::unique_ptr<QMenu> menu = dialog.BuildContextMenu();
  ASSERT_TRUE(menu);
  std::map<QString, bool> shown;
  for (QAction* action : menu->actions()) shown[action->text()] = action->isEnabled();
  for (const char* text : {"Meldung in Zorb aktualisieren", "Meldung in Zorb korrigieren", "Metadaten in Zorb übernehmen"}) {
    ASSERT_TRUE(shown.count(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(shown[QString::fromUtf8(text)]) << text;
  }
}

TEST_F(ListOutputTest, CopyPutsTheSelectionAsAnRtfTableAndAsLinesOfText) {
  auto pane = ShowPane(0, {0, 1, 2});
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  std::unique_ptr<QMimeData> copied;
  // The sink receives ownership of the data, and the test keeps it so that the text and the RTF of
  // the same copy can be examined side by side.
  dialog.clipboardSink = [&](std::unique_ptr<QMimeData> data) { copied = std::move(data); };
  ASSERT_TRUE(dialog.onCommand(Copy));
  ASSERT_TRUE(copied);
  const QStringList lines = Lines(copied->text());
  ASSERT_EQ(lines.size(), 3);
  for (int row = 0; row < 3; ++row) EXPECT_TRUE(lines[row].contains(Title(row, *pane))) << lines[row].toStdString();
  const RtfDocument rtf = ReadRtf(copied->data(u"text/rtf"_qs).toStdString());
  EXPECT_TRUE(rtf.complete);
  int rows = 0;
  // Only blocks with cells are table rows; other paragraphs of the document are passed over. The
  // last cell edge must stay within 10000, the full width on the scale that GenericOutputColumns
  // uses as well.
  for (const RtfBlock& block : rtf.blocks)
    if (!block.cells.empty()) {
      ++rows;
      EXPECT_LE(block.cellEdges.back(), 10000);
    }
  EXPECT_EQ(rows, 3);

  // The full texts: one after the other, the plain text with a separator between them.
  copied.reset();
  ASSERT_TRUE(dialog.onCommand(CopyArticle));
  ASSERT_TRUE(copied);
  EXPECT_TRUE(copied->hasFormat(u"text/rtf"_qs));
  EXPECT_TRUE(copied->text().contains(Title(0, *pane)));
  EXPECT_TRUE(copied->text().contains(Title(2, *pane)));
}

TEST_F(ListOutputTest, ThreeHitsSavedAsRtfDocxAndHtmlReadBackOutside) {
  // The second path belongs to python-docx, which reads the DOCX file below. Missing tools end the
  // test here with a clear cause, not later with an empty text.
  ASSERT_TRUE(zavtest::ToolsInstalled({"/usr/bin/python3", "/usr/lib/python3/dist-packages/docx/__init__.py"}));
  auto pane = ShowPane(0, {0, 1, 2});
  const QStringList titles{Title(0, *pane), Title(1, *pane), Title(2, *pane)};

  const QString rtfPath = folder + u"/Meldungen.rtf"_qs;
  ASSERT_EQ(pane->WriteOutputRun(kPartHitMessages, rtfPath, SelectedRun()), 0);
  const RtfDocument rtf = ReadRtf(outtest::ReadFile(rtfPath));
  EXPECT_TRUE(rtf.complete);
  // Joins the paragraphs with line breaks, so that a title is found only if it stands whole inside
  // one paragraph.
  const QString rtfText = [&] {
    QString all;
    for (const std::u16string& paragraph : rtf.ParagraphTexts()) all += QString::fromStdU16String(paragraph) + u'\n';
    return all;
  }();
  for (const QString& title : titles) EXPECT_TRUE(rtfText.contains(title)) << title.toStdString();

  const QString docxPath = folder + u"/Meldungen.docx"_qs;
  ASSERT_EQ(pane->WriteOutputRun(kPartHitMessages, docxPath, SelectedRun()), 0);
  QString docx;
  ASSERT_TRUE(outtest::RunTool(u"/usr/bin/python3"_qs,
                               {u"-c"_qs, u"import docx,sys\nfor p in docx.Document(sys.argv[1]).paragraphs: print(p.text)"_qs,
                                docxPath},
                               docx));
  for (const QString& title : titles) EXPECT_TRUE(docx.contains(title)) << title.toStdString();

  const QString htmlPath = folder + u"/Meldungen.html"_qs;
  ASSERT_EQ(pane->WriteOutputRun(kPartHitMessages, htmlPath, SelectedRun()), 0);
  QString html;
  // Opening with utf-16 makes Python take the byte order from the mark at the start of the file.
  // The parser prints the text between the tags, so a title that appears only inside an attribute
  // would not count.
  ASSERT_TRUE(outtest::RunTool(
      u"/usr/bin/python3"_qs,
      {u"-c"_qs,
       u"import sys,html.parser\nclass P(html.parser.HTMLParser):\n  def handle_data(self,d): print(d)\n"
       "p=P(); p.feed(open(sys.argv[1],encoding='utf-16').read()); p.close()"_qs,
       htmlPath},
      html));
  for (const QString& title : titles) EXPECT_TRUE(html.contains(title)) << title.toStdString();
  // Three saves, three files: no format leaves a helper file behind, and none overwrites another.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3) << "one file per format";
}

TEST_F(ListOutputTest, TheKivEditionReadingHtmlSavesAndCopiesTheHitsAsOnePageOfTheSaveTemplate) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"/usr/bin/python3"}));
  // Declared before the pane for the same reason as in the editorial test: the list goes on asking
  // the settings until it is destroyed.
  struct KivSettings : CDefaultHitListSettings {
    bool IsKiv() override { return true; }
  } kiv;
  kiv.SetOption(kOptionEditionChoice, 0);
  kiv.SetOption(kOptionEditions, 0);
  // Together with the Kiv edition, format 9 is the condition under which full texts are copied as
  // HTML, and saved as one page if the extension is HTML.
  kiv.SetOption(kOptionHitMessageFormat, 9);
  SetHitListSettings(&kiv);
  auto pane = ShowPane(0, {0, 1, 2});
  pane->ListDialog().SetConnection(server->Connection());
  const QStringList titles{Title(0, *pane), Title(1, *pane), Title(2, *pane)};

  const QString path = folder + u"/Meldungen.html"_qs;
  COutputOptions run = SelectedRun();
  // Asks for the meta texts. They are what the three "Quelle: " further down count, one for each
  // selected hit.
  run.MetaSection = 1;
  ASSERT_EQ(pane->WriteOutputRun(kPartHitMessages, path, run), 0);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{u"Meldungen.html"_qs}) << "one page for all hits";
  // Read as a browser would: the byte-order mark tells the encoding.
  QString read;
  // The script checks the mark FF FE of little-endian UTF-16 before it decodes the rest. It prints
  // each tag and each text on a line of its own, which is why the title tag is expected to be
  // followed by a line break.
  ASSERT_TRUE(outtest::RunTool(
      u"/usr/bin/python3"_qs,
      {u"-c"_qs,
       u"import sys,html.parser\nclass P(html.parser.HTMLParser):\n"
       "  def handle_starttag(self,t,a): print('<'+t+'>')\n  def handle_data(self,d): print(d)\n"
       "b=open(sys.argv[1],'rb').read(); assert b[:2]==b'\\xff\\xfe'\n"
       "p=P(); p.feed(b.decode('utf-16')); p.close()"_qs,
       path},
      read));
  EXPECT_TRUE(read.contains(u"<title>\nMeldung"_qs)) << "the service's save template";
  EXPECT_EQ(read.count(u"<html>"_qs), 1) << "the hits' pages go into one page";
  // Counting exactly one occurrence catches both a hit that is missing and one that was written
  // twice while the hits' pages were merged.
  for (const QString& title : titles) EXPECT_EQ(read.count(title), 1) << title.toStdString();
  EXPECT_FALSE(read.contains(Title(3, *pane))) << "only the selected hits";
  EXPECT_EQ(read.count(u"Quelle: "_qs), 3) << "the meta texts, as the run asks";
  EXPECT_FALSE(read.contains(u"\u00BFBR"_qs)) << "the meta text's line marks are line breaks";

  // Copying the full texts puts the same page on the clipboard.
  std::unique_ptr<QMimeData> copied;
  pane->ListDialog().clipboardSink = [&](std::unique_ptr<QMimeData> data) { copied = std::move(data); };
  ASSERT_TRUE(pane->ListDialog().onCommand(CopyArticle));
  ASSERT_TRUE(copied);
  EXPECT_TRUE(copied->hasHtml());
  EXPECT_FALSE(copied->hasFormat(u"text/rtf"_qs));
  EXPECT_TRUE(copied->html().contains(u"<title>Meldung</title>"_qs));
  for (const QString& title : titles) EXPECT_TRUE(copied->text().contains(title)) << title.toStdString();
}

// The HTML texts of the copy and of the saved page may have to come from the
// server: they are read on a worker, the window's timer firing meanwhile.
TEST_F(ListOutputTest, TheKivEditionsHtmlTextsAreReadWithTheWindowAnswering) {
  struct KivSettings : CDefaultHitListSettings {
    bool IsKiv() override { return true; }
  } kiv;
  kiv.SetOption(kOptionEditionChoice, 0);
  kiv.SetOption(kOptionEditions, 0);
  kiv.SetOption(kOptionHitMessageFormat, 9);
  SetHitListSettings(&kiv);
  // Each output its own rows: a text read once may be kept.
  auto pane = ShowPane(0, {0, 1, 2, 3, 4, 5});
  pane->ListDialog().SetConnection(server->Connection());
  CTLControl& list = *pane->ListDialog().ActiveList();
  // Selects a window of three rows and deselects the rest: first = 3 leaves rows 3, 4 and 5
  // selected and turns 0 to 2 off.
  const auto select = [&](int first) {
    for (int row = 0; row < 6; ++row) list.SetSelected(row, row >= first && row < first + 3);
  };
  const QStringList copiedTitles{Title(0, *pane), Title(1, *pane), Title(2, *pane)};
  const QStringList savedTitles{Title(3, *pane), Title(4, *pane), Title(5, *pane)};
  std::unique_ptr<QMimeData> copied;
  pane->ListDialog().clipboardSink = [&](std::unique_ptr<QMimeData> data) { copied = std::move(data); };
  const QString path = folder + u"/Meldungen.html"_qs;
  // Both outputs are stored as functions, so that the measuring loop below runs them under the
  // same conditions: slowed server, running timer and watched thread table.
  const std::pair<const char*, std::function<void()>> outputs[] = {
      {"copy", [&] {
         select(0);
         ASSERT_TRUE(pane->ListDialog().onCommand(CopyArticle));
       }},
      {"save", [&] {
         select(3);
         ASSERT_EQ(pane->WriteOutputRun(kPartHitMessages, path, SelectedRun()), 0);
       }},
  };
  // The texts are read on the program's thread table, which logout and exit wait for.
  CSemaphore barrier{1, 1};
  CAppThreadHandler table{&barrier, nullptr};
  struct Loaders {
    // Installs the thread table for the test and removes it on the way out, also when an ASSERT
    // leaves early. It is declared after the table and therefore destroyed before it, so the hit
    // list is not left with a pointer to a table that has gone.
    explicit Loaders(CAppThreadHandler* t) { SetHitListThreads(t); }
    ~Loaders() { SetHitListThreads(nullptr); }
  } loaders{&table};
  for (const auto& [name, output] : outputs) {
    SCOPED_TRACE(name);
    // Remembered before the fault is set, so the comparison afterwards shows that this output
    // really asked the server and was not served from texts already held.
    const std::int64_t calls = server->ServerCalls("r_GetMeldung");
    server->SetFault("slow:200:r_GetMeldung");
    int ticks = 0;
    bool onTable = false;
    QTimer timer;
    // The timer can fire only if the window's thread processes events while output() runs. Each
    // tick also samples whether the loading key is on the thread table, because after output() has
    // returned the work is over and could no longer be seen there.
    QObject::connect(&timer, &QTimer::timeout, [&] {
      ++ticks;
      onTable = onTable || table.IsKeyRunning(kThreadHitOutput);
    });
    timer.start(5);
    output();
    timer.stop();
    server->ClearFaults();
    EXPECT_GT(server->ServerCalls("r_GetMeldung"), calls) << "the texts came from the server";
    EXPECT_GE(ticks, 3) << "the window answered while they came";
    EXPECT_TRUE(onTable) << "read on the table that logout and exit wait for";
  }
  EXPECT_TRUE(table.WaitForAll());
  ASSERT_TRUE(copied);
  for (const QString& title : copiedTitles) EXPECT_TRUE(copied->text().contains(title)) << title.toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  ASSERT_GT(bytes.size(), 2);
  QTextDocument page;
  // Skips the two bytes of the byte-order mark and turns the remaining bytes into UTF-16 units: a
  // file of 10 bytes gives (10 - 2) / 2 = 4 characters. The size check above keeps the subtraction
  // from going negative.
  page.setHtml(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2));
  for (const QString& title : savedTitles) EXPECT_TRUE(page.toPlainText().contains(title)) << title.toStdString();
}

TEST_F(ListOutputTest, TheExportsRunThroughThePluginWithinItsLimitAndThePlanningExportNeedsItsRight) {
  // Plays the plug-in: it offers three commands, logs what it is asked to export and reports
  // itself busy on demand. Execute logs the command id and Export logs the mode, both into the
  // same list, so a single comparison covers both ways of exporting.
  struct Bridge : CTavexCaller {
    void Recall(LPARAM, bool, std::function<void()> ended) override { ended(); }
    void Shutdown() override {}
    std::vector<CTavexCommand> Commands() override {
      // Three kinds of entry: a plain command, the head of a group, and a target that names that
      // head as its parent. The last two are expected as one submenu in the row menu.
      return {{FirstPluginCommand + 1, u"An das Archiv"_qs, {}},
              {FirstPluginCommand + 2, u"An die Redaktion"_qs, {}, true},
              {FirstPluginCommand + 3, u"An den Sport"_qs, {}, false, FirstPluginCommand + 2}};
    }
    void Execute(UINT id, const std::vector<CComPtr<IZavTreffer>>& hits) override { runs->push_back({id, hits.size()}); }
    void Export(int mode, const std::vector<CComPtr<IZavTreffer>>& hits) override {
      runs->push_back({static_cast<UINT>(mode), hits.size()});
    }
    bool Running() const override { return *busy; }
    // The bridge is handed over to the caller's single instance, so the test cannot keep using it.
    // The log and the busy flag are shared pointers, which lets the test read the one and set the
    // other while the instance is owned elsewhere.
    std::shared_ptr<std::vector<std::pair<UINT, std::size_t>>> runs = std::make_shared<std::vector<std::pair<UINT, std::size_t>>>();
    std::shared_ptr<bool> busy = std::make_shared<bool>(false);
  };
  // The limits are read when a command runs.
  const CString ini = CRegistry::GetIniFilePaths().front();
  // Both limits are set to 2 by adding sections to the ini file. Setting the same file again
  // afterwards makes the registry take up the added lines.
  std::ofstream(ini.ToUtf8(), std::ios::app) << "\n[TAVEX]\nMAX_SEL=2\n[LYRPLAN]\nMAX_EXPORT_COUNT=2\n";
  CRegistry::SetIniFile(ini);
  QStringList warnings;
  // Collects the texts of the boxes and answers OK, so no box waits for a user. The handler
  // captures a local list, hence the previous one is put back at the end.
  const zui::MessageBoxHandler previous = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest& request) {
    warnings << request.text;
    return IDOK;
  });
  auto pane = ShowPane(0, {1});
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  dialog.SetSelection(-1, false);
  dialog.ActiveList()->SetSelected(1, true);
  dialog.ActiveList()->SetSelected(2, true);
  auto enabled = [&](UINT id) {
    zui::CmdUI ui(id);
    EXPECT_TRUE(dialog.onUpdateCommand(ui)) << id;
    return ui.enabled();
  };
  const UINT archive = FirstPluginCommand + 1;
  for (UINT id : {archive, TavexExport1, TavexExport2, LyrPlanExport})
    EXPECT_FALSE(enabled(id)) << id << ": neither the plug-in nor the planning export is there";

  // The planning export needs the right (this installation names no planning system), even when fired.
  std::vector<std::size_t> planned;
  dialog.lyrPlanExport = [&](const std::vector<CComPtr<IZavTreffer>>& hits) { planned.push_back(hits.size()); };
  EXPECT_FALSE(enabled(LyrPlanExport));
  // The command counts as handled but hands nothing over: the right is checked again when the
  // command runs, and not only when its menu entry is updated.
  ASSERT_TRUE(dialog.onCommand(LyrPlanExport));
  EXPECT_TRUE(planned.empty());
  // A third hit puts the selection one above MAX_SEL = 2 for the refusals below; deselecting it
  // again brings the count back to exactly the limit.
  dialog.ActiveList()->SetSelected(3, true);

  auto bridge = std::make_unique<Bridge>();
  // Both pointers have to be taken before the bridge is moved away, since the local variable is
  // null afterwards.
  const auto runs = bridge->runs;
  const auto busy = bridge->busy;
  CTavexCaller::SetInstance(std::move(bridge));
  for (UINT id : {archive, TavexExport1, TavexExport2}) EXPECT_TRUE(enabled(id)) << id;
  // Three selected are more than MAX_SEL: refused with the limit, nothing exported.
  ASSERT_TRUE(dialog.onCommand(archive));
  // The plug-in's command and the mode export are both refused, each with a warning of its own,
  // which makes two. The first warning is compared literally, with the limit from the ini file in
  // it.
  ASSERT_TRUE(dialog.onCommand(TavexExport2));
  EXPECT_TRUE(runs->empty());
  ASSERT_EQ(warnings.size(), 2);
  EXPECT_EQ(warnings[0], u"Der Tavex erlaubt nur den Export von maximal 2 Treffern."_qs);
  dialog.ActiveList()->SetSelected(3, false);
  ASSERT_TRUE(dialog.onCommand(archive));
  ASSERT_TRUE(dialog.onCommand(TavexExport2));
  // The first pair is the command id with two hits, the second is mode 2 with two hits. Two
  // selected against a limit of two shows that the limit itself is still allowed.
  EXPECT_EQ(*runs, (std::vector<std::pair<UINT, std::size_t>>{{archive, 2}, {2, 2}}));
  *busy = true;
  for (UINT id : {TavexExport1, TavexExport2}) EXPECT_FALSE(enabled(id)) << id << ": an export of the plug-in runs";
  *busy = false;

  // The row menu carries the plug-in's command; the alerts pane offers none.
  std::unique_ptr<QMenu> menu = dialog.BuildContextMenu();
  ASSERT_TRUE(menu);
  const QList<QAction*> actions = menu->actions();
  EXPECT_TRUE(std::any_of(actions.begin(), actions.end(),
                          [](QAction* a) { return a->text() == u"An das Archiv"_qs && a->isEnabled(); }));
  // A profile of several targets is a submenu under its first, holding the others.
  const auto desk = std::find_if(actions.begin(), actions.end(),
                                 [](QAction* a) { return a->text() == u"An die Redaktion"_qs; });
  ASSERT_NE(desk, actions.end());
  ASSERT_TRUE((*desk)->menu());
  const QList<QAction*> inDesk = (*desk)->menu()->actions();
  ASSERT_EQ(inDesk.size(), 1);
  EXPECT_EQ(inDesk[0]->text(), u"An den Sport"_qs);
  // The action carries the command id as its data. The third command is found only here, inside
  // the submenu of its head.
  EXPECT_EQ(inDesk[0]->data().toUInt(), FirstPluginCommand + 3);
  // Destroying the instance also ends the life of the bridge. The command has to follow at once,
  // since the list asks for the instance at each update.
  CTavexCaller::DestroyTavexInst();
  EXPECT_FALSE(enabled(archive)) << "the plug-in has gone";
  zui::setMessageBoxHandler(previous);
}

TEST_F(ListOutputTest, WithNothingSelectedTheMessagesSavedAndPrintedAreTheFocusHit) {
  auto pane = ShowPane(0, {1});
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  // Nothing selected and the focus on row 1: a run over the selection then falls back to the
  // focused hit. Rows 0 and 2 are its neighbours, and their titles must not appear in the file.
  dialog.SetSelection(-1, false);
  dialog.ActiveList()->SetFocusIndex(1);
  const QString path = folder + u"/Fokus.txt"_qs;
  ASSERT_EQ(pane->WriteOutputRun(kPartHitMessages, path, SelectedRun()), 0);
  const QString text = QString::fromUtf8(QByteArray::fromStdString(outtest::ReadFile(path)));
  EXPECT_TRUE(text.contains(Title(1, *pane))) << text.toStdString();
  for (int other : {0, 2}) EXPECT_FALSE(text.contains(Title(other, *pane))) << other;

  COutputOptions options = SelectedRun();
  options.printRun = 1;
  // Building the print job is what collects the hits, so CollectedTreffer may be read only after
  // this call.
  ASSERT_TRUE(pane->GetPrintJob(kPartHitMessages, options)) << "the print job is not empty";
  ASSERT_EQ(dialog.CollectedTreffer().size(), 1u);
  CComPtr<IZavTreffer> focus;
  ASSERT_EQ(suche->get_m_Treffer(dialog.TrefferFromRow(1), 0, &focus), S_OK);
  CComBSTR printedKey, focusKey;
  dialog.CollectedTreffer()[0]->get_m_MeldungsKey(&printedKey);
  focus->get_m_MeldungsKey(&focusKey);
  const auto keyOf = [](const CComBSTR& key) { return QString::fromStdU16String(std::u16string(key.view())); };
  // Two hits without a key would compare as equal, so the key is first shown not to be empty.
  EXPECT_FALSE(keyOf(focusKey).isEmpty());
  EXPECT_EQ(keyOf(printedKey), keyOf(focusKey));
}

TEST_F(ListOutputTest, ASaveProposesTheOneSelectedHitsKeyElseTheListsName) {
  auto pane = ShowPane(0, {1});
  CComPtr<IZavTreffer> hit;
  ASSERT_EQ(suche->get_m_Treffer(pane->ListDialog().TrefferFromRow(1), 0, &hit), S_OK);
  CComBSTR key;
  hit->get_m_MeldungsKey(&key);
  ASSERT_GT(key.Length(), 0u);
  pane->ListDialog().SetSelection(-1, false);
  // The proposal depends on the number selected: with exactly one hit the messages take that hit's
  // key as name, and with two they become Meldungsliste. A title list is called Titelliste even
  // with one hit selected.
  pane->ListDialog().ActiveList()->SetSelected(1, true);
  ASSERT_EQ(pane->ListDialog().GetSelectedCount(), 1);
  EXPECT_EQ(pane->ProposedFileName(kPartHitMessages), QString::fromStdU16String(std::u16string(key.view())));
  EXPECT_EQ(pane->ProposedFileName(kPartTitleList), u"Titelliste"_qs);
  pane->ListDialog().ActiveList()->SetSelected(2, true);
  EXPECT_EQ(pane->ProposedFileName(kPartHitMessages), u"Meldungsliste"_qs);
}

TEST_F(ListOutputTest, SeveralHitsGoIntoOneFileEachWhenAskedAndATitleListIsATable) {
  auto pane = ShowPane(0, {0, 1, 2});
  // Asks for one file per hit. The names follow the rule of HitFileBase: with three hits, Wahl.txt
  // becomes Wahl_0.txt to Wahl_2.txt and no plain Wahl.txt is written.
  pane->SetSaveOneFile(false);
  ASSERT_EQ(pane->WriteOutputRun(kPartHitMessages, folder + u"/Wahl.txt"_qs, SelectedRun()), 0);
  QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(files, (QStringList{u"Wahl_0.txt"_qs, u"Wahl_1.txt"_qs, u"Wahl_2.txt"_qs}));
  EXPECT_TRUE(QString::fromStdString(outtest::ReadFile(folder + u"/Wahl_1.txt"_qs)).contains(Title(1, *pane)));

  const QString titlePath = folder + u"/Titel.txt"_qs;
  // The choice of one file per hit is still set, but a title list is one table and goes into the
  // single file named, with one line for each hit.
  ASSERT_EQ(pane->WriteOutputRun(kPartTitleList, titlePath, SelectedRun()), 0);
  const QStringList lines = Lines(QString::fromStdString(outtest::ReadFile(titlePath)));
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[2].contains(Title(2, *pane)));
  EXPECT_TRUE(lines[2].contains(u'\t')) << "one cell per column";

  const QString rtfPath = folder + u"/Titel.rtf"_qs;
  ASSERT_EQ(pane->WriteOutputRun(kPartTitleList, rtfPath, SelectedRun()), 0);
  const RtfDocument rtf = ReadRtf(outtest::ReadFile(rtfPath));
  int rows = 0;
  for (const RtfBlock& block : rtf.blocks) rows += block.cells.empty() ? 0 : 1;
  EXPECT_EQ(rows, 3);
}

// The title list and the messages in full ticked together: one save run, the
// second part continuing the document the first wrote, asking nothing.
TEST_F(ListOutputTest, TheTitlesAndTheMessagesOfOneSaveGoIntoOneDocument) {
  auto pane = ShowPane(0, {0, 1, 2});
  for (const char* name : {"Wahl.rtf", "Wahl.txt"}) {
    const QString path = folder + u'/' + QString::fromLatin1(name);
    COutputOptions run = SelectedRun();
    // The shared run object connects the two writes. Both calls get the same options and the same
    // path, and through it the second knows that the file belongs to its own run: it continues the
    // document and does not ask about overwriting.
    run.run = std::make_shared<COutputRun>(true);
    zuitest::ScriptedMessageBoxes boxes; // none expected
    ASSERT_EQ(pane->WriteOutputRun(kPartTitleList, path, run), 0) << name;
    ASSERT_EQ(pane->WriteOutputRun(kPartHitMessages, path, run), 0) << name;
    EXPECT_TRUE(run.run->Finish().isEmpty());
    EXPECT_TRUE(boxes.shown().empty()) << name;
    const std::string bytes = outtest::ReadFile(path);
    QString text = QString::fromUtf8(QByteArray::fromStdString(bytes));
    // RTF bytes hold control words and escaped letters, so a search for titles in them could miss
    // umlauts. The text is replaced by the paragraphs read back from the document.
    if (path.endsWith(u".rtf"_qs)) {
      const RtfDocument rtf = ReadRtf(bytes);
      EXPECT_TRUE(rtf.complete);
      text.clear();
      for (const std::u16string& paragraph : rtf.ParagraphTexts()) text += QString::fromStdU16String(paragraph) + u'\n';
    }
    // Each title once in the list and once over its message.
    for (int row = 0; row < 3; ++row) EXPECT_GE(text.count(Title(row, *pane)), 2) << name << " " << row << "\n" << text.toStdString();
  }
}

TEST_F(ListOutputTest, MailingTheSelectionHandsItsTextsToTheMailProgram) {
  auto pane = ShowPane(0, {0});
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  QStringList started;
  // Takes the arguments in place of the mail program. Their order is fixed: --utf8, --subject, the
  // subject, --body or --attach with its value, and mailto: at the end, which explains the indexes
  // below.
  dialog.mailComposer = [&](const QStringList& arguments) {
    started = arguments;
    return true;
  };
  zui::CmdUI mail(SendByMail);
  ASSERT_TRUE(dialog.onUpdateCommand(mail));
  EXPECT_TRUE(mail.enabled());
  ASSERT_TRUE(dialog.onCommand(SendByMail));
  ASSERT_GE(started.size(), 6);
  EXPECT_EQ(started[1], u"--subject"_qs);
  EXPECT_TRUE(started[2].contains(u" : "_qs)) << started[2].toStdString();
  EXPECT_FALSE(started[2].contains(u'\n'));
  EXPECT_EQ(started[3], u"--body"_qs);
  EXPECT_TRUE(started[4].contains(Title(0, *pane).left(20)));
  EXPECT_EQ(started.back(), u"mailto:"_qs);

  // Many hits: the texts go as a private file.
  CTLControl* list = dialog.ActiveList();
  // Selects up to twenty rows. The texts are then too long for the command line, so --body
  // disappears and --attach names a file that holds them.
  for (int row = 0; row < std::min(20, list->GetTrefferCount()); ++row) list->SetSelected(row, true);
  ASSERT_TRUE(dialog.onCommand(SendByMail));
  const qsizetype attach = started.indexOf(u"--attach"_qs);
  ASSERT_GT(attach, 0) << started.join(u' ').left(300).toStdString();
  const QString file = started[attach + 1];
  EXPECT_FALSE(started.contains(u"--body"_qs));
  QFile body(file);
  // The texts are written to a file on disk, so group and others must have no right to read it.
  // The file belongs to the test once the composer has been called, and is removed after reading.
  EXPECT_EQ(body.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
  ASSERT_TRUE(body.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(body.readAll()).contains(Title(19, *pane).left(20)));
  QFile::remove(file);

  // Nothing selected: the command is off.
  dialog.SetSelection(-1, false);
  zui::CmdUI none(SendByMail);
  ASSERT_TRUE(dialog.onUpdateCommand(none));
  EXPECT_FALSE(none.enabled());
}

// The command reaches the desktop's mail program itself (a recording
// stand-in first on the path): the subject, the texts as the body, and no
// recipient, which the user fills in.
TEST_F(ListOutputTest, TheMailCommandStartsTheDesktopsMailProgram) {
  apptest::AppHome home;
  const std::filesystem::path bin = home.Root() / "bin", record = home.Root() / "composer-arguments";
  std::filesystem::create_directories(bin);
  // The script writes its arguments, each ended by a zero byte, to a .part file and then renames
  // it. The rename makes the record appear complete in one step; otherwise the wait below could
  // read a half-written list. Zero bytes keep apart arguments that contain spaces or line breaks.
  zavtest::WriteFile(bin / "xdg-email", "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + record.string() + ".part'\nmv '" +
                                           record.string() + ".part' '" + record.string() + "'\n");
  std::filesystem::permissions(bin / "xdg-email", std::filesystem::perms::owner_all);
  // The directory of the script comes first, so it is found before an installed program of the
  // same name. The system directories stay on the path because the script itself needs sh and mv.
  home.SetRaw("PATH", bin.string() + ":/usr/bin:/bin");
  auto pane = ShowPane(0, {0});
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  // With no composer set, the command takes the real way and starts a process. The record
  // therefore appears some time after onCommand has returned and has to be waited for.
  ASSERT_FALSE(dialog.mailComposer);
  ASSERT_TRUE(dialog.onCommand(SendByMail));
  ASSERT_TRUE(pumpUntil([&] { return std::filesystem::exists(record); })) << "the mail program was not started";
  const QStringList arguments =
      QString::fromUtf8(QByteArray::fromStdString(zavtest::ReadFile(record))).split(QChar(0), Qt::SkipEmptyParts);
  ASSERT_GE(arguments.size(), 6) << arguments.join(u' ').toStdString();
  EXPECT_EQ(arguments[0], u"--utf8"_qs);
  EXPECT_EQ(arguments[1], u"--subject"_qs);
  EXPECT_EQ(arguments[3], u"--body"_qs);
  EXPECT_TRUE(arguments[4].contains(Title(0, *pane).left(20)));
  EXPECT_EQ(arguments.back(), u"mailto:"_qs);
}

// The final dash sends the text to standard output, where RunTool collects it, and -layout keeps
// the columns of a table side by side. Long titles may be broken across lines in a PDF, which is
// why callers search for the first 20 characters.
QString PdfText(const QString& path) {
  QString text;
  EXPECT_TRUE(outtest::RunTool(u"pdftotext"_qs, {u"-layout"_qs, path, u"-"_qs}, text));
  return text;
}

int PdfPages(const QString& path) {
  QString info;
  EXPECT_TRUE(outtest::RunTool(u"pdfinfo"_qs, {path}, info));
  // Reads the number from the "Pages:" line of pdfinfo. If the line is missing the result is -1,
  // which fails each comparison with a minimum.
  const QRegularExpressionMatch m = QRegularExpression(u"Pages:\\s+(\\d+)"_qs).match(info);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

void SavePageImages(const QString& path, int pages) {
  QString out;
  // Cuts the four characters of ".pdf", so the pictures lie beside the document with the page
  // number appended: list.pdf with 3 pages gives list-1.png and list-3.png. They are kept for
  // looking at; no expectation reads them.
  const QString stem = path.left(path.size() - 4);
  for (int page : {1, pages})
    EXPECT_TRUE(outtest::RunTool(u"pdftoppm"_qs,
                                 {u"-png"_qs, u"-r"_qs, u"60"_qs, u"-f"_qs, QString::number(page), u"-l"_qs,
                                  QString::number(page), u"-singlefile"_qs, path, stem + u"-"_qs + QString::number(page)},
                                 out));
}

// A run over the whole view readies the list first: the hits no row holds
// load on the worker while the window answers. Meanwhile the commands that
// would start another run or change the rows it reads are off, and no other
// load (a find's, a row's) replaces it; Cancel ends it not ready, and a list
// that goes meanwhile drops it.
TEST_F(ListOutputTest, ARunsHitsLoadOnTheWorkerWhileNothingReentersAndCancelOrAGoneListEndsIt) {
  auto pane = ShowPane(0, {0});
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  COutputOptions all;
  all.TLSelection = 0;
  // False says that at least one hit of the whole view is still missing. Without this the
  // preparation below would have nothing to load and the test would show nothing.
  ASSERT_FALSE(dialog.LoadScopeTreffer(0)) << "rows out of view have no hits yet";
  server->SetFault("slow:50:r_GetTreffer");
  std::optional<bool> ready;
  pane->PrepareOutput(kPartTitleList, all, [&](bool answer) { ready = answer; });
  // Prepare returns before the answer is there, so the callback and the variable it writes to have
  // to outlive the call.
  EXPECT_FALSE(ready.has_value()) << "the hits load on the worker";
  ASSERT_TRUE(dialog.OutputLoadPending());
  for (UINT id : {Copy, CopyArticle, Save, SaveResult, Print, SelectAll, SendByMail}) {
    zui::CmdUI ui(id);
    ASSERT_TRUE(dialog.onUpdateCommand(ui)) << id;
    EXPECT_FALSE(ui.enabled()) << id << " while the run's hits load";
  }
  // Asks for the last hit, which is not loaded yet, so the refusal is due to the pending run and
  // not to a lack of work. After it the run's own load must still be pending.
  EXPECT_FALSE(dialog.LoadTrefferThen({static_cast<int>(hits) - 1}, CZavTrefferListeDlg::LoadProgress::Finding, [] {}))
      << "a find does not replace the run's load";
  EXPECT_TRUE(dialog.OutputLoadPending());
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(5);
  ASSERT_TRUE(pumpUntil([&] { return ready.has_value(); }, 60000));
  timer.stop();
  server->ClearFaults();
  EXPECT_TRUE(*ready);
  EXPECT_GE(ticks, 3) << "the window answered while the hits came";
  EXPECT_FALSE(dialog.OutputLoadPending());
  EXPECT_TRUE(dialog.LoadScopeTreffer(0)) << "every hit of the view is here for the run";
  zui::CmdUI print(Print);
  ASSERT_TRUE(dialog.onUpdateCommand(print));
  EXPECT_TRUE(print.enabled());

  // Another search, none of its hits loaded: Cancel ends its run not ready.
  const auto another = [&] {
    CComPtr<IZavSuche> other;
    USHORT errorPos = 0;
    EXPECT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Die"), TitleOnly, Time, RTNormal, 0, &errorPos, &other), S_OK);
    pane->SetSuche(other, nullptr, 0, nullptr, QString());
    return other;
  };
  CComPtr<IZavSuche> second = another();
  server->SetFault("slow:200:r_GetTreffer");
  ready.reset();
  pane->PrepareOutput(kPartHitMessages, all, [&](bool answer) { ready = answer; });
  ASSERT_TRUE(dialog.OutputLoadPending());
  // The pending state ends with the call itself. The callback still has to come, with false, so
  // that whoever started the run is not left waiting.
  pane->CancelOutputPreparation();
  EXPECT_FALSE(dialog.OutputLoadPending());
  ASSERT_TRUE(pumpUntil([&] { return ready.has_value(); }));
  EXPECT_FALSE(*ready);

  // The list goes while its run's hits load: the run hears "not ready", and nothing of the list is touched.
  CComPtr<IZavSuche> third = another();
  ready.reset();
  pane->PrepareOutput(kPartTitleList, all, [&](bool answer) { ready = answer; });
  ASSERT_TRUE(dialog.OutputLoadPending());
  // Destroys the list while its load is under way; dialog refers into it and must not be used from
  // here on. The callback is still owed, and the variables it writes to belong to the test, so
  // they remain valid.
  pane.reset();
  ASSERT_TRUE(pumpUntil([&] { return ready.has_value(); }));
  EXPECT_FALSE(*ready);
  server->ClearFaults();
  // Lets late results of the worker arrive while the list is gone, so that a delivery that still
  // touches it would show up within this test.
  zuitest::pump(50);
}

// The messages of a save or print run come from the server while the list
// readies the run, on the worker, the window answering; the save and the
// printout then read the texts at hand and ask the server for none.
TEST_F(ListOutputTest, TheMessagesOfARunComeOnTheWorkerAndItsSaveAndPrintAskTheServerForNone) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext"}));
  outtest::FixedFontScope fonts;
  auto pane = ShowPane(0, {0, 1, 2});
  const QStringList titles{Title(0, *pane), Title(1, *pane), Title(2, *pane)};
  COutputOptions run = SelectedRun();
  // One set of options serves the preparation, the save and the printout. The preparation can load
  // only what these options ask for, so changing them in between could send the later steps back
  // to the server.
  run.printRun = 1;
  const std::int64_t before = server->ServerCalls("r_GetMeldung");
  server->SetFault("slow:200:r_GetMeldung");
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(5);
  ASSERT_TRUE(Prepared(*pane, kPartHitMessages, run));
  timer.stop();
  server->ClearFaults();
  // Taken after the preparation and compared twice: the save and the printout must each leave the
  // count as it is.
  const std::int64_t prepared = server->ServerCalls("r_GetMeldung");
  EXPECT_GT(prepared, before) << "the texts came while the run was readied";
  EXPECT_GE(ticks, 3) << "the window answered while they came";

  const QString path = folder + u"/Meldungen.txt"_qs;
  ASSERT_EQ(pane->WriteOutputRun(kPartHitMessages, path, run), 0);
  EXPECT_EQ(server->ServerCalls("r_GetMeldung"), prepared) << "the save read no text from the server";
  std::shared_ptr<IPrintable> printed = pane->GetPrintJob(kPartHitMessages, run);
  ASSERT_TRUE(printed);
  CPrintJob job(run, {printed});
  const QString pdf = outtest::ArtefactPath(u"hitlist-messages-prepared.pdf"_qs);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  ASSERT_EQ(job.Print(printer), PrintResult::Printed);
  EXPECT_EQ(server->ServerCalls("r_GetMeldung"), prepared) << "the run read no text from the server";
  const QString saved = QString::fromStdString(outtest::ReadFile(path));
  const QString text = PdfText(pdf);
  for (const QString& title : titles) {
    EXPECT_TRUE(saved.contains(title)) << title.toStdString();
    EXPECT_TRUE(text.contains(title.left(20))) << title.toStdString();
  }
}

// The attachments a save writes beside its messages come from the server on
// the worker while the run is readied, the window answering; the save only
// puts them into place. A list that goes while they come drops them: nothing
// of it is touched and no fetched file stays.
TEST_F(ListOutputTest, ASavesPictureAndVideoComeOnTheWorkerAndAListGoneMeanwhileDropsThem) {
  const std::vector<std::uint8_t> picture = zav::server::SamplePicturePng();
  // Two mebibytes, 2097152 bytes, filled with i * 7 modulo 256; byte 37, for example, is 259 - 256
  // = 3. The later comparison of the whole content would reveal a file that was cut short or had
  // blocks swapped out of step.
  std::vector<std::uint8_t> film(2 * 1048576);
  for (std::size_t i = 0; i < film.size(); ++i) film[i] = static_cast<std::uint8_t>(i * 7);
  server->AddMessageWithAttachments("DPA", "Anhangprobe Seilbahn",
                                    {{"image/png", "Bild der Seilbahn", picture}, {"video/mp4", "Film der Seilbahn", film}});
  USHORT errorPos = 0;
  CComPtr<IZavSuche> found;
  ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Anhangprobe"), TitleOnly, Time, RTNormal, 0, &errorPos,
                             &found),
            S_OK);
  suche = found;
  auto pane = ShowPane(0, {0});
  COutputOptions run = SelectedRun();
  // The attachments are written beside the message, so the preparation has to know the target path
  // already, and not only the save.
  run.targetPath = folder + u"/Meldung.rtf"_qs;
  run.ImageKinds = {u"VOLLB"};
  run.AttachmentKinds = {u"VOLLB"};
  // Counted from here so that calls made while the list was shown are left out. Two more are
  // expected, one for the picture and one for the video.
  const std::int64_t before = server->ServerCalls("r_GetImage");
  server->SetFault("slow:300:r_GetImage");
  std::optional<bool> ready;
  pane->PrepareOutput(kPartHitMessages, run, [&](bool answer) { ready = answer; });
  EXPECT_FALSE(ready.has_value()) << "the attachments come on the worker";
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(5);
  ASSERT_TRUE(pumpUntil([&] { return ready.has_value(); }, 60000));
  timer.stop();
  server->ClearFaults();
  ASSERT_TRUE(*ready);
  EXPECT_GE(ticks, 10) << "the window answered while the attachments came";
  const std::int64_t fetched = server->ServerCalls("r_GetImage");
  EXPECT_GE(fetched, before + 2) << "both attachments came while the run was readied";

  ASSERT_EQ(pane->WriteOutputRun(kPartHitMessages, run.targetPath, run), 0);
  EXPECT_EQ(server->ServerCalls("r_GetImage"), fetched) << "the save asked the server for none";
  // Hidden files are listed too, so a temporary file left from the fetch would be counted. The
  // three expected are the message, the picture and the video.
  const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  ASSERT_EQ(files.size(), 3) << files.join(u", "_qs).toStdString();
  const QStringList pictures = QDir(folder).entryList({u"*.png"_qs}, QDir::Files);
  const QStringList videos = QDir(folder).entryList({u"*.mp4"_qs}, QDir::Files);
  ASSERT_EQ(pictures.size(), 1);
  ASSERT_EQ(videos.size(), 1);
  const std::string written = outtest::ReadFile(folder + u'/' + videos[0]);
  EXPECT_EQ(written, std::string(film.begin(), film.end()));
  EXPECT_FALSE(QImage(folder + u'/' + pictures[0]).isNull());
  // The name is taken from the folder and looked for in the message, so the test does not depend
  // on how the attachment is named.
  EXPECT_TRUE(QString::fromStdString(outtest::ReadFile(run.targetPath)).contains(videos[0]))
      << "the message names its saved attachments";

  // Logout stops a fetch under way: what is still to come is not asked for, and the run is not ready.
  {
    const QString stopped = outtest::TempFolder();
    run.targetPath = stopped + u"/Meldung.rtf"_qs;
    server->SetFault("slow:300:r_GetImage");
    const std::int64_t start = server->ServerCalls("r_GetImage");
    zuitest::ScriptedMessageBoxes boxes; // the list says its run did not load
    boxes.answer(IDOK);
    ready.reset();
    pane->PrepareOutput(kPartHitMessages, run, [&](bool answer) { ready = answer; });
    // Waits for the first call to reach the server. Stopping earlier would end a run that had
    // fetched nothing and would not show that a fetch under way is broken off.
    ASSERT_TRUE(pumpUntil([&] { return server->ServerCalls("r_GetImage") > start; }, 60000)) << "the fetch began";
    StopWorkAtLogout();
    ASSERT_TRUE(pumpUntil([&] { return ready.has_value(); }, 60000));
    EXPECT_FALSE(*ready);
    // Exactly one call more than at the start: the one already running when the work was stopped.
    // The second attachment is not requested after that.
    EXPECT_EQ(server->ServerCalls("r_GetImage"), start + 1) << "the video was not asked for";
    EXPECT_TRUE(pumpUntil([&] { return QDir(stopped).entryList(QDir::Files | QDir::Hidden).isEmpty(); }, 60000));
    server->ClearFaults();
  }

  // The list goes while the attachments come: the run hears "not ready", and the fetched files go.
  const std::int64_t asked = server->ServerCalls("r_GetImage");
  const QString second = outtest::TempFolder();
  run.targetPath = second + u"/Meldung.rtf"_qs;
  server->SetFault("slow:300:r_GetImage");
  ready.reset();
  pane->PrepareOutput(kPartHitMessages, run, [&](bool answer) { ready = answer; });
  // As with the logout, the list may go only once a fetch has begun, so that there is a file to be
  // cleaned up. The cleaning is waited for, as it may come later than the answer.
  ASSERT_TRUE(pumpUntil([&] { return server->ServerCalls("r_GetImage") > asked; }, 60000)) << "the fetch began";
  pane.reset();
  ASSERT_TRUE(pumpUntil([&] { return ready.has_value(); }));
  EXPECT_FALSE(*ready);
  server->ClearFaults();
  EXPECT_TRUE(pumpUntil([&] { return QDir(second).entryList(QDir::Files | QDir::Hidden).isEmpty(); }, 60000))
      << "no fetched file stays";
}

TEST_F(ListOutputTest, TitleAndMessageListsPrintToPdf) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext", "pdfinfo", "pdftoppm"}));
  outtest::FixedFontScope fonts;
  auto pane = ShowPane(0, {0, 1, 2});
  struct Case {
    DWORD part;
    DWORD selection; // 0 every hit of the list, 1 the selected ones
    const char* name;
    int last;        // the row of the last hit printed
  };
  // The title list covers all hits, so its last row is hits - 1. The messages cover the three
  // selected rows, so their last is row 2. Checking the last hit shows that printing does not stop
  // after the first page.
  const Case cases[] = {{kPartTitleList, 0, "hitlist-titles", static_cast<int>(hits) - 1},
                        {kPartHitMessages, 1, "hitlist-messages", 2}};
  for (const Case& c : cases) {
    COutputOptions options;
    options.TLSelection = c.selection;
    options.printRun = 1;
    options.searchTitle = u"Die";
    // A run over the whole list includes hits that no visible row has loaded; they have to be
    // there before the print job is built.
    ASSERT_TRUE(Prepared(*pane, c.part, options)) << c.name;
    std::shared_ptr<IPrintable> printed = pane->GetPrintJob(c.part, options);
    ASSERT_TRUE(printed) << c.name;
    CPrintJob job(options, {printed});
    const QString path = outtest::ArtefactPath(QString::fromLatin1(c.name) + u".pdf"_qs);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    ASSERT_EQ(job.Print(printer), PrintResult::Printed) << c.name;
    const int pages = PdfPages(path);
    EXPECT_GE(pages, c.part == kPartTitleList ? 2 : 1) << c.name;
    const QString text = PdfText(path);
    EXPECT_TRUE(text.contains(Title(0, *pane).left(20))) << c.name;
    EXPECT_TRUE(text.contains(Title(c.last, *pane).left(20))) << c.name << ": the last hit too";
    if (c.part == kPartHitMessages) {
      // Compares 30 characters where the positive checks take 20. The longer piece lowers the
      // chance that an unselected hit is reported merely because its title begins like a printed
      // one.
      EXPECT_FALSE(text.contains(Title(3, *pane).left(30))) << "only the selected hits";
    }
    SavePageImages(path, pages);
  }
}

// The print dialog's PDF entry, as a user without a printer picks it: the
// file named in its question gets the hit list, the titles of its hits in it.
TEST_F(ListOutputTest, TheHitListPrintedToThePdfEntryIsInTheFileNamed) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext"}));
  outtest::FixedFontScope fonts;
  auto pane = ShowPane(0, {0, 1, 2});
  const QString path = outtest::ArtefactPath(u"hitlist-pdf-entry.pdf"_qs);
  // Artefacts stay on disk between runs. Removing an old file ensures that the text read below
  // comes from this printout.
  QFile::remove(path);
  QPrinter printer(QPrinter::HighResolution);
  COutputOptions offer;
  offer.parts = kPartTitleList;
  CZavPrintDlg dialog(&printer, kPartTitleList, offer, false);
  dialog.askPdfFileName = [&](const QString&) { return path; };
  // Registered before exec(), which does not return until the dialog is closed. The PDF entry is
  // the last one in the printer box, so it is chosen by position and works with any number of
  // installed printers.
  zuitest::whenModalShows([&](QWidget*) {
    auto* printers = dialog.findChild<QComboBox*>(u"printers"_qs);
    ASSERT_TRUE(printers && printers->count() > 0);
    printers->setCurrentIndex(printers->count() - 1);
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  ASSERT_EQ(dialog.exec(), QDialog::Accepted);
  // The options are taken from the accepted dialog, and the same printer object has been set up by
  // it. That is why no output name or format is set here, unlike in the other print tests.
  COutputOptions options = dialog.GetOutputOptions();
  options.TLSelection = 0;
  options.printRun = 1;
  ASSERT_TRUE(Prepared(*pane, kPartTitleList, options));
  std::shared_ptr<IPrintable> printed = pane->GetPrintJob(kPartTitleList, options);
  ASSERT_TRUE(printed);
  CPrintJob job(options, {printed});
  ASSERT_EQ(job.Print(printer), PrintResult::Printed);
  const QString text = PdfText(path);
  EXPECT_TRUE(text.contains(Title(0, *pane).left(20))) << text.left(400).toStdString();
  EXPECT_TRUE(text.contains(Title(static_cast<int>(hits) - 1, *pane).left(20))) << "the last hit too";
}

// Pixels of a PDF's first page (at 60 dpi) in colour rather than grey.
int ColouredPixels(const QString& pdf) {
  QString out;
  const QString stem = pdf.left(pdf.size() - 4);
  EXPECT_TRUE(outtest::RunTool(u"pdftoppm"_qs, {u"-png"_qs, u"-r"_qs, u"60"_qs, u"-f"_qs, u"1"_qs, u"-l"_qs, u"1"_qs,
                                                 u"-singlefile"_qs, pdf, stem + u"-1"_qs},
                               out));
  const QImage page(stem + u"-1.png"_qs);
  EXPECT_FALSE(page.isNull());
  int count = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (page.pixelColor(x, y).hsvSaturation() > 60) ++count;
  return count;
}

// The film view prints the list's picture column with the hits' pictures;
// the same columns in the titles view print the column empty.
TEST_F(ListOutputTest, TheFilmViewsTitleListPrintsTheHitsPictures) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftoppm", "pdftotext"}));
  outtest::FixedFontScope fonts;
  server->AddPictureStories();
  USHORT errorPos = 0;
  CComPtr<IZavSuche> pictures;
  ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Gletscherbahn"), TitleOnly, Time, RTNormal, 0, &errorPos,
                             &pictures),
            S_OK);
  suche = pictures;
  int coloured[2] = {0, 0};
  // Mode 1 is the titles view and mode 2 the film view. Columns, hits and paper are the same in
  // both, so a difference in colour comes from the picture column.
  for (int mode : {1, 2}) {
    auto pane = ShowPane(0, {0, 1, 2});
    pane->ListDialog().SetColumnLayout(u"Bild;24;120;Meldung;20;70;Titel;16;4048"_qs, u"Bild;120;Meldung;70;Titel;4048"_qs);
    pane->ListDialog().SwitchTrefferListenView(1, mode);
    // Fetched again after the view was switched, and the rows are selected once more on the list
    // that is active now.
    CTLControl* list = pane->ListDialog().ActiveList();
    ASSERT_TRUE(list);
    for (int row : {0, 1, 2}) list->SetSelected(row, true);
    COutputOptions options;
    options.TLSelection = 1;
    options.printRun = 1;
    std::shared_ptr<IPrintable> printed = pane->GetPrintJob(kPartTitleList, options);
    ASSERT_TRUE(printed) << mode;
    CPrintJob job(options, {printed});
    const QString path = outtest::ArtefactPath(u"hitlist-titles-mode"_qs + QString::number(mode) + u".pdf"_qs);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    ASSERT_EQ(job.Print(printer), PrintResult::Printed) << mode;
    EXPECT_TRUE(PdfText(path).contains(Title(0, *pane).left(20))) << mode;
    // Modes 1 and 2 are stored at 0 and 1. The film view must then have more than 500 coloured
    // pixels above the titles view, a margin that coloured details common to both cannot bridge.
    coloured[mode - 1] = ColouredPixels(path);
  }
  EXPECT_GT(coloured[1], coloured[0] + 500) << "the pictures of the selected hits";

  // The same hits printed in full with their small pictures.
  auto pane = ShowPane(0, {0});
  COutputOptions options;
  options.TLSelection = 1;
  options.printRun = 1;
  options.Inhaltsverzeichnis = 0;
  int messageColours[2] = {0, 0};
  for (bool withPictures : {false, true}) {
    options.ImageKinds = withPictures ? std::vector<CString>{CString(u"RMINP")} : std::vector<CString>{};
    CPrintJob job(options, {pane->GetPrintJob(kPartHitMessages, options)});
    const QString path = outtest::ArtefactPath(u"hitlist-messages-pictures-"_qs + QString::number(withPictures) + u".pdf"_qs);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    ASSERT_EQ(job.Print(printer), PrintResult::Printed) << withPictures;
    // The flag serves as the index: false is 0, true is 1. Both printouts differ only in
    // ImageKinds, so the surplus of colour is the picture of the message.
    messageColours[withPictures] = ColouredPixels(path);
  }
  EXPECT_GT(messageColours[1], messageColours[0] + 500) << "the message's picture";
}

// HTML wins if the mail has any. Otherwise the text is escaped and framed in a pre block, so "a <
// b" prints as written. A text that is itself an HTML page is passed through, as escaping it would
// print its tags.
TEST(ListOutputRules, AFetchedMailPrintsAsItsHtmlOrItsFramedText) {
  struct Case {
    const char* html;
    const char* text;
    const char* page;
  };
  const Case cases[] = {
      {"<p>Bericht</p>", "Bericht", "<p>Bericht</p>"},
      {"", "a < b", "<html>\n<body>\n<pre>\na &lt; b</pre>\n</body>\n</html>\n"},
      {"", "<html><body>schon</body></html>", "<html><body>schon</body></html>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MailPrintPage(QString::fromUtf8(c.html), QString::fromUtf8(c.text)), QString::fromUtf8(c.page)) << c.text;
}

// E-mail hits of the server print as their mails, fetched from the mail
// store the program's mail connection reads (an IMAP server on loopback),
// each on a page of its own between the other hits' pages; a hit whose mail
// the store lacks prints as its text.
TEST_F(ListOutputTest, AnEmailHitPrintsAsItsMailFetchedFromTheMailStore) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext"}));
  outtest::FixedFontScope fonts;
  // The mail properties make the first two messages e-mail hits; the third has none and is an
  // ordinary hit. Only the first id is put into the store below, so the second stands for a mail
  // that cannot be found.
  server->AddMessage("DPA", "Postprobe Einladung", {"EMAILID=<p1@example.org>", "MAILBOXNAME=INBOX"});
  server->AddMessage("DPA", "Postprobe Verschollen", {"EMAILID=<weg@example.org>", "MAILBOXNAME=INBOX"});
  server->AddMessage("DPA", "Postprobe Meldung");
  QTemporaryDir dir;
  mailtest::LoopbackImapServer imap("station@example.org", "geheim");
  imap.Store("INBOX", {7, "<p1@example.org>",
                       "From: Pressestelle <presse@example.org>\r\nTo: station@example.org\r\n"
                       "Subject: Einladung\r\nMessage-ID: <p1@example.org>\r\nMIME-Version: 1.0\r\n"
                       "Content-Type: text/plain; charset=UTF-8\r\n\r\nWir laden zum Sommerfest <ein>.\r\n",
                       false});
  CZavEmailConnection mail(u"IMAP"_qs);
  const MailAccount account{u"localhost"_qs, u"station@example.org"_qs, u"geheim"_qs, u"station@example.org"_qs,
                            u"INBOX"_qs};
  ASSERT_TRUE(mail.Initialize(&account));
  mail.Imap()->SetImapPort(imap.Port(), true);
  mail.Imap()->SetCaFile(QString::fromStdString(imap.WriteCaFile(dir.path().toStdString())));
  SetAppEmailConnection(&mail);
  // Removes the connection from the program when the test ends, also after a failed ASSERT. Being
  // declared after mail, it runs before mail is destroyed.
  struct Reset {
    ~Reset() { SetAppEmailConnection(nullptr); }
  } reset;

  USHORT errorPos = 0;
  CComPtr<IZavSuche> found;
  ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Postprobe"), TitleOnly, Time, RTNormal, 0, &errorPos,
                             &found),
            S_OK);
  suche = found;
  auto pane = ShowPane(0, {0, 1, 2});
  int mailHits = 0;
  for (LONG i = 0; i < 3; ++i) {
    CComPtr<IZavTreffer> hit;
    ASSERT_EQ(found->get_m_Treffer(i, 0, &hit), S_OK);
    // Preset to an ordinary text hit, so a call that fails does not count as an e-mail. The
    // comparison adds 1 for each e-mail hit found.
    trefferTyp type = text;
    hit->get_m_Typ(&type);
    mailHits += type == EMail;
  }
  EXPECT_EQ(mailHits, 2) << "the server's e-mail hits";
  const QString path = outtest::ArtefactPath(u"hitlist-html-mail.pdf"_qs);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  printer.setPageSize(QPageSize(QPageSize::A4));
  ASSERT_EQ(PrintHtml(*pane, nullptr, printer), PrintResult::Printed);
  const QString printed = PdfText(path);
  // This sentence exists only in the mail of the store, so finding it shows that the mail was
  // printed and not the hit. The angle brackets around "ein" show that the text was escaped on its
  // way into the page.
  EXPECT_TRUE(printed.contains(u"Wir laden zum Sommerfest <ein>."_qs)) << "the mail, as text" << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"Postprobe Verschollen"_qs)) << "a mail not found prints as its hit";
  EXPECT_TRUE(printed.contains(u"Postprobe Meldung"_qs));
  EXPECT_GE(PdfPages(path), 2) << "the mail on a page of its own";
  int fetched = 0;
  for (const std::string& command : imap.Commands()) fetched += command.find("FETCH") != std::string::npos;
  EXPECT_GE(fetched, 1) << "the mail came from the store";
}

// Without a mail connection the print asks for the settings first, as every
// mail command does; after a cancel the mails print as their hits.
TEST_F(ListOutputTest, AnEmailHitsPrintAsksForMissingMailSettingsFirst) {
  apptest::AppHome home;
  // Declared before the application and so destroyed after it, since the application's parameters
  // keep a pointer to this store.
  apptest::MemorySecretStore secrets;
  CZavApp app;
  app.OpenSettingsRoot();
  app.Parameters().SetSecretStore(&secrets);
  app.Parameters().Put_String(31, u"IMAP"); // and no account
  server->AddMessage("DPA", "Postprobe Ohne Postfach", {"EMAILID=<p2@example.org>", "MAILBOXNAME=INBOX"});
  USHORT errorPos = 0;
  CComPtr<IZavSuche> found;
  ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Postprobe"), TitleOnly, Time, RTNormal, 0, &errorPos,
                             &found),
            S_OK);
  suche = found;
  auto pane = ShowPane(0, {0});
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  int asked = 0;
  // Rejecting the settings dialog is the user's cancel. It is set up before the gathering, which
  // opens the dialog and waits for it to be closed.
  zuitest::whenModalShows([&](QWidget* modal) {
    ++asked;
    static_cast<QDialog*>(modal)->reject();
  });
  const std::shared_ptr<IPrintable> pages = GatherHtmlPages(*pane, nullptr);
  EXPECT_EQ(asked, 1) << "the settings were not asked for";
  // The cancel is told once for the whole print, and the pages are still made, because the hits
  // can be printed without their mails.
  ASSERT_EQ(boxes.shown().size(), 1u) << "the cancel, told once";
  EXPECT_EQ(boxes.shown().front().text, zui::loadString(785));
  EXPECT_TRUE(pages) << "the hits print all the same";
}

// The selected hits print as the service's HTML page, one after the other on
// shared sheets; a scope without hits (nothing pinned) prints nothing.
TEST_F(ListOutputTest, SelectedHitsPrintAsHtmlPages) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext", "pdfinfo", "pdftoppm"}));
  outtest::FixedFontScope fonts;
  auto pane = ShowPane(0, {0, 1, 2});
  // Checks first that the gathering yields pages at all. PrintHtml gathers again on its own, so
  // the two calls also show that a gathering can be repeated.
  const std::shared_ptr<IPrintable> pages = GatherHtmlPages(*pane, nullptr);
  ASSERT_TRUE(pages);
  const QString path = outtest::ArtefactPath(u"hitlist-html.pdf"_qs);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  printer.setPageSize(QPageSize(QPageSize::A4));
  ASSERT_EQ(PrintHtml(*pane, nullptr, printer), PrintResult::Printed);
  const QString text = PdfText(path);
  for (int row : {0, 1, 2}) EXPECT_TRUE(text.contains(Title(row, *pane).left(20))) << row;
  EXPECT_FALSE(text.contains(Title(3, *pane).left(30))) << "only the selected hits";
  EXPECT_FALSE(text.contains(u"<body"_qs, Qt::CaseInsensitive) || text.contains(u"<p>"_qs)) << "markup printed as text";
  SavePageImages(path, PdfPages(path));

  // The options' header heads the sheets.
  TLHtmlPrintOptions headed;
  headed.header = u"Pressespiegel"_qs;
  printer.setOutputFileName(outtest::ArtefactPath(u"hitlist-html-header.pdf"_qs));
  ASSERT_EQ(PrintHtml(*pane, &headed, printer), PrintResult::Printed);
  const QString headedText = PdfText(outtest::ArtefactPath(u"hitlist-html-header.pdf"_qs));
  EXPECT_TRUE(headedText.trimmed().startsWith(u"Pressespiegel"_qs)) << headedText.left(200).toStdString();
  for (int row : {0, 1, 2}) EXPECT_TRUE(headedText.contains(Title(row, *pane).left(20))) << row;

  TLHtmlPrintOptions pinned;
  // Scope 2 covers the pinned hits, and none is pinned here. The result is Nothing, not an empty
  // printed page.
  pinned.scope = 2;
  EXPECT_EQ(PrintHtml(*pane, &pinned, printer), PrintResult::Nothing);
}

} // namespace

// The selected events of an event list go to the desktop's calendar as one
// calendar file: an event per hit with its title, place and day, the
// length and busy state of the user's options; a list of other hits offers
// no such command.
TEST_F(ListOutputTest, TheSelectedEventsGoToTheCalendarAsOneFile) {
  // The application's search threads read and write the calendar's files.
  apptest::AppHome home;
  CZavApp app;
  CComPtr<IZavSuche> events;
  LONG count = 0;
  ASSERT_NO_FATAL_FAILURE(SearchEvents(u"Konzert", events, count));
  ASSERT_GE(count, 2);
  suche = events;
  // Option 27 is the length in minutes and option 28 the busy state. They come back in the
  // calendar file as DURATION:PT90M and as TRANSP:OPAQUE without STATUS:TENTATIVE.
  settings.SetOption(27, 90);
  settings.SetOption(28, 2);
  auto pane = ShowPane(2, {0, 1});
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  QStringList opened;
  KeepCalendarFiles(dialog, opened);
  zui::CmdUI update(OutlookEvent);
  ASSERT_TRUE(dialog.onUpdateCommand(update));
  ASSERT_TRUE(update.enabled());
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  ASSERT_TRUE(dialog.onCommand(OutlookEvent));
  ASSERT_TRUE(pumpUntil([&] { return !boxes.shown().empty(); }));
  ASSERT_EQ(opened.size(), 1);
  ASSERT_EQ(boxes.shown().size(), 1u) << "one box tells what became of each event";
  // The reports on the single events are separated by an empty line, so two events give exactly
  // one separator.
  EXPECT_EQ(boxes.shown()[0].text.count(u"\n\n"_qs), 1) << boxes.shown()[0].text.toStdString();
  EXPECT_TRUE(boxes.shown()[0].type & MB_ICONINFORMATION);
  EXPECT_TRUE(opened[0].endsWith(u".ics"_qs));
  QFile file(opened[0]);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  file.close();
  QFile::remove(opened[0]);
  EXPECT_TRUE(text.startsWith(u"BEGIN:VCALENDAR\r\n"_qs));
  EXPECT_EQ(text.count(u"BEGIN:VEVENT"_qs), 2);
  EXPECT_TRUE(text.contains(u"SUMMARY:"_qs + EscapeCalendarText(Title(0, *pane))));
  EXPECT_TRUE(text.contains(u"TRANSP:OPAQUE"_qs));
  EXPECT_FALSE(text.contains(u"STATUS:TENTATIVE"_qs));
  // A timed event carries the length from the options, an all-day event a date without a length.
  // Either satisfies the check; the test after this one looks at the day form closely.
  EXPECT_TRUE(text.contains(u"DURATION:PT90M"_qs) || text.contains(u"DTSTART;VALUE=DATE:"_qs));

  // The same events again: the user is asked about each, and declining both writes nothing.
  boxes.answer(IDNO);
  boxes.answer(IDNO);
  boxes.answer(IDOK);
  ASSERT_TRUE(dialog.onCommand(OutlookEvent));
  ASSERT_TRUE(pumpUntil([&] { return boxes.shown().size() >= 4u; }));
  EXPECT_EQ(opened.size(), 1);
  ASSERT_EQ(boxes.shown().size(), 4u);
  EXPECT_TRUE(boxes.shown()[1].type & MB_YESNO);
  EXPECT_TRUE(boxes.shown()[3].type & MB_ICONERROR);

  // The agency list of the fixture has no events.
  USHORT errorPos = 0;
  CComPtr<IZavSuche> agency;
  ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Die"), TitleOnly, Time, RTNormal, 0, &errorPos, &agency),
            S_OK);
  // ShowPane binds whatever suche holds, so the agency search has to be stored there before the
  // second list is made.
  suche = agency;
  auto other = ShowPane(2, {0});
  zui::CmdUI none(OutlookEvent);
  ASSERT_TRUE(other->ListDialog().onUpdateCommand(none));
  EXPECT_FALSE(none.enabled());
}

// The server's all-day event reaches the calendar file as a day: a date
// without a time, ending the next day, with no length of the options, and
// with the event's text.
TEST_F(ListOutputTest, AnAllDayEventOfTheServerGoesToTheCalendarAsADay) {
  apptest::AppHome home;
  CZavApp app;
  // Finds the all-day event in the server's own demo data, so the expected date, title, place and
  // text are not repeated here. The ASSERT after the loop catches data without such an event.
  zav::server::CalendarEvent day;
  for (const zav::server::CalendarEvent& e : zav::server::DemoEvents())
    if (e.allDay) day = e;
  ASSERT_TRUE(day.allDay);
  CComPtr<IZavSuche> events;
  LONG count = 0;
  ASSERT_NO_FATAL_FAILURE(SearchEvents(u"offenen", events, count));
  ASSERT_EQ(count, 1);
  suche = events;
  // A length is set on purpose: the missing DURATION below then shows that an all-day event
  // ignores it, and not merely that no length was configured.
  settings.SetOption(27, 90);
  auto pane = ShowPane(2, {0});
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  QStringList opened;
  KeepCalendarFiles(dialog, opened);
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  ASSERT_TRUE(dialog.onCommand(OutlookEvent));
  ASSERT_TRUE(pumpUntil([&] { return !boxes.shown().empty(); }));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(boxes.shown()[0].text.contains(u"ganzt\u00E4gig \u00FCbernommen."_qs)) << boxes.shown()[0].text.toStdString();
  QFile file(opened[0]);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  file.close();
  QFile::remove(opened[0]);
  const ReadCalendar calendar = ReadCalendarFile(bytes);
  ASSERT_TRUE(calendar.valid) << calendar.error.toStdString() << "\n" << bytes.constData();
  ASSERT_EQ(calendar.events.size(), 1u);
  const QMap<QString, QString>& event = calendar.events[0];
  // The start is read as a day in UTC; in local time the date could slip by one. DTEND names the
  // first day after the event, so an event on the 5th ends on the 6th.
  const QDate date = QDateTime::fromSecsSinceEpoch(day.start, QTimeZone::utc()).date();
  EXPECT_EQ(event.value(u"DTSTART;VALUE=DATE"_qs), date.toString(u"yyyyMMdd"_qs)) << bytes.constData();
  EXPECT_EQ(event.value(u"DTEND;VALUE=DATE"_qs), date.addDays(1).toString(u"yyyyMMdd"_qs));
  EXPECT_FALSE(event.contains(u"DTSTART"_qs));
  EXPECT_FALSE(event.contains(u"DURATION"_qs));
  EXPECT_EQ(event.value(u"SUMMARY"_qs).toStdString(), day.title);
  EXPECT_EQ(event.value(u"LOCATION"_qs).toStdString(), day.place);
  // The agency's text is the description: its comma, semicolon, line break
  // and umlauts arrive as they were, escaped in the file.
  ASSERT_NE(day.body.find('\n'), std::string::npos);
  ASSERT_NE(day.body.find(';'), std::string::npos);
  const QString description = event.value(u"DESCRIPTION"_qs);
  EXPECT_TRUE(description.startsWith(QString::fromStdString(day.title + "\n\n" + day.body))) << description.toStdString();
  // Long lines are folded by CR LF and a space. Undoing that on the raw bytes lets the escaped
  // pieces be found even where a fold falls inside them.
  const QByteArray unfolded = QByteArray(bytes).replace("\r\n ", "");
  EXPECT_TRUE(unfolded.contains("Tag\\; F\xC3\xBChrungen")) << bytes.constData();
  EXPECT_TRUE(unfolded.contains("B\xC3\xBCrger\\, den")) << bytes.constData();
  EXPECT_TRUE(unfolded.contains("Stunde.\\nTreffpunkt")) << bytes.constData();
}

// Texts of a hit cannot add properties to the calendar file, and long lines fold.
TEST(CalendarFile, ValuesAreEscapedAndLongLinesFolded) {
  // Comma, semicolon and backslash get a backslash in front, CR LF becomes the two characters \n,
  // and the control characters at the end are dropped. The text END:VEVENT therefore stays inside
  // the value and cannot close the event.
  EXPECT_EQ(EscapeCalendarText(u"a,b;c\\d\r\nEND:VEVENT\x01\x7F"_qs), u"a\\,b\\;c\\\\d\\nEND:VEVENT"_qs);
  CalendarEvent event;
  event.uid = u"k1@zav-termine"_qs;
  // Each ä takes two bytes in UTF-8, so the title alone has 200 bytes and must be folded. It also
  // shows whether a fold would split a letter, since the whole title has to be read back intact.
  event.title = QString(100, u'ä');
  event.date = QDate(2027, 3, 5);
  event.time = QTime(19, 30);
  // A length of 45 minutes and busy state 1 lead to DURATION:PT45M and STATUS:TENTATIVE. The
  // creation time is passed in, so DTSTAMP can be compared literally.
  const QByteArray file = BuildCalendarFile({event}, 45, 1, QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5), QTimeZone::utc()));
  // Splitting at LF leaves the CR on each line, so a limit of 75 bytes for the content becomes 76
  // here.
  for (const QByteArray& line : file.split('\n')) EXPECT_LE(line.size(), 76) << line.constData();
  const QString text = QString::fromUtf8(file).remove(u"\r\n "_qs);
  EXPECT_TRUE(text.contains(u"DTSTART:20270305T193000\r\nDURATION:PT45M"_qs));
  EXPECT_TRUE(text.contains(u"SUMMARY:"_qs + QString(100, u'ä')));
  EXPECT_TRUE(text.contains(u"DTSTAMP:20270102T030405Z"_qs));
  EXPECT_TRUE(text.contains(u"STATUS:TENTATIVE"_qs));
}
