// The template administration against zavserver: a section per product with
// a row per template, renaming and deleting written only by a save, Cancel asking
// first, the change and error marks of the name, a refused second save that
// loses no template, and the digest's delivery summary.
#include "Controls/common/Branding.h"
#include "FrameManager/AppServices.h"
#include "Output/OutputServices.h"
#include "uikit/Strings.h"
#include "TemplatesFixture.h"
#include "Controls/list/CheckEditCell.h"
#include "Controls/list/ListControl.h"
#include "Controls/list/ListEntry.h"
#include "Controls/list/ListHeader.h"
#include "Controls/list/AlarmSettingsDlg.h"
#include "FrameManager/TemplateEditing.h"
#include "MainFrame/ProgramResources.h"
#include "Templates/SVAdminDlg.h"
#include "Templates/SVAdminHeaderDlg.h"
#include "Templates/TemplateTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QDialogButtonBox>

namespace {

using tpltest::TemplatesTest;
using zav::com::Check;
using zuitest::ScriptedMessageBoxes;

// Drives the administration dialog as a user's edits would: a helper changes a cell and then hands
// it to CellChanged, which is where the dialog takes note of it. The name helpers work on the
// agencies section, and rows are found by the name they show at that moment.
class AdminDlgTest : public TemplatesTest {
 protected:
  // After a rename the row is found under its new name, even before anything is saved. A missing
  // row records a failure and gives null, and so does a cell of another kind through the cast, so
  // callers check the result before using it.
  CZavListEntryItemCheckEditDialog* NameCell(CSVAdminDlg& dlg, const QString& name) {
    const int row = dlg.FindRow(CSVAdminDlg::kAgenturen, name);
    EXPECT_GE(row, 0) << name.toStdString();
    return row < 0 ? nullptr
                   : dynamic_cast<CZavListEntryItemCheckEditDialog*>(dlg.Cell(CSVAdminDlg::kAgenturen, row, CSVAdminDlg::kName));
  }
  void Rename(CSVAdminDlg& dlg, const QString& from, const QString& to) {
    CZavListEntryItemCheckEditDialog* cell = NameCell(dlg, from);
    // ASSERT leaves this helper but not the test that called it; the test goes on with the name
    // unchanged.
    ASSERT_TRUE(cell);
    cell->SetEditText(to, false);
    dlg.CellChanged(cell);
  }
  // Ticking only selects the row. It is taken out of the list by OnDeleteSelected and deleted on
  // the server by the save.
  void Tick(CSVAdminDlg& dlg, const QString& name) {
    CZavListEntryItemCheckEditDialog* cell = NameCell(dlg, name);
    ASSERT_TRUE(cell);
    cell->SetCheck(true);
    dlg.CellChanged(cell);
  }
  // Runs a save to its end on the services' workers: true when it went through.
  static bool Save(CSVAdminDlg& dlg) {
    // A false here means the save was refused before any worker started, for example for an empty
    // or duplicate name. Otherwise events are pumped until the dialog stops saving, and Saved()
    // tells how it ended; running past 30 seconds also counts as a failure.
    if (!dlg.SaveChanges()) return false;
    return zuitest::pumpUntil([&] { return !dlg.IsSaving(); }, 30000) && dlg.Saved();
  }
  // Sorted, so that expectations do not depend on the order in which the server lists the names. A
  // rename can change that order.
  QStringList SortedOnServer() {
    QStringList names = NamesOnServer();
    names.sort();
    return names;
  }
};

TEST_F(AdminDlgTest, EveryProductHasItsSectionAndEveryTemplateItsRow) {
  SavedAgency(QStringLiteral("Wahl"), u"wahl");
  CSVAdminDlg dlg(nullptr);
  CZavListControl* list = dlg.GetList(CSVAdminDlg::kAgenturen);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->GetRowCount(), 1);
  EXPECT_EQ(dlg.Cell(CSVAdminDlg::kAgenturen, 0, CSVAdminDlg::kTerm)->GetText(), QStringLiteral("wahl"));
  EXPECT_FALSE(dlg.Cell(CSVAdminDlg::kAgenturen, 0, CSVAdminDlg::kPeriod)->GetText().isEmpty());
  EXPECT_EQ(dlg.GetHeader(CSVAdminDlg::kAgenturen)->Choice()->count(), 1);
  // The other sections are built even though no template was saved for them.
  EXPECT_TRUE(dlg.GetList(CSVAdminDlg::kAlleQuellen));
  EXPECT_TRUE(dlg.GetList(CSVAdminDlg::kTermine));
  EXPECT_TRUE(dlg.GetList(CSVAdminDlg::kWatchThis));
  // Filling the rows must not count as an edit, or closing an untouched dialog would ask whether
  // to save.
  EXPECT_FALSE(dlg.IsModified());
  // The icon-only check columns (alarm on screen, push) are as narrow as the edit button's.
  int narrow = 0;
  for (int i = 0; i < list->GetHeader()->GetColumnCount(); ++i) {
    const CZavListColumn* column = list->GetHeader()->GetColumn(i);
    if (!column || (column->m_key != CSVAdminDlg::kAlarm && column->m_key != CSVAdminDlg::kPush &&
                    column->m_key != CSVAdminDlg::kEdit))
      continue;
    EXPECT_EQ(column->m_initialWidth, 20) << column->m_key;
    EXPECT_EQ(column->m_minWidth, 20) << column->m_key;
    ++narrow;
  }
  // Counted so that a missing column fails the test; without this the loop would simply skip it
  // and pass.
  EXPECT_EQ(narrow, 3);
}

// The disabled icon fills the strip from the left edge to the delete button,
// level with it, and follows it when the dialog is resized.
TEST_F(AdminDlgTest, TheDisabledIconSitsBetweenTheLeftEdgeAndTheDeleteButton) {
  RegisterProgramResources();
  CSVAdminDlg dlg(nullptr);
  dlg.show();
  // The button is found by its caption, accelerator mark included, so a changed caption fails at
  // the ASSERT below rather than in the geometry.
  QPushButton* remove = nullptr;
  for (auto* button : dlg.findChildren<QPushButton*>())
    if (button->text() == QStringLiteral("S&elektierte Suchvorlagen löschen")) remove = button;
  ASSERT_TRUE(remove);
  // The second size is set while the dialog is already visible, which tests that the icon follows
  // the button and is not placed just once.
  for (const QSize size : {QSize(1100, 560), QSize(900, 700)}) {
    dlg.resize(size);
    QApplication::processEvents();
    // The button's position is mapped into the dialog, because its own coordinates are relative to
    // its direct parent. With a button at x 700, y 520 and 24 high, the icon has to cover 0 to 700
    // at the same height.
    const QRect button(remove->mapTo(&dlg, QPoint(0, 0)), remove->size());
    QLabel* icon = dlg.Icon();
    ASSERT_TRUE(icon);
    EXPECT_FALSE(icon->isEnabled());
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->geometry(), QRect(0, button.top(), button.left(), button.height()));
    EXPECT_FALSE(icon->pixmap().isNull());
  }
}

TEST_F(AdminDlgTest, AHiddenProductHasNoSectionAndTheNextStartsAtTheTop) {
  SavedAgency(QStringLiteral("Wahl"), u"wahl");
  // Product 0 is the agencies section. A template exists for it, so the section is missing because
  // it is hidden and not because it is empty.
  services.hiddenProducts = {0};
  CSVAdminDlg dlg(nullptr);
  dlg.resize(1100, 560);
  dlg.show();
  EXPECT_FALSE(dlg.GetList(CSVAdminDlg::kAgenturen));
  EXPECT_FALSE(dlg.GetHeader(CSVAdminDlg::kAgenturen));
  ASSERT_TRUE(dlg.GetHeader(CSVAdminDlg::kAlleQuellen));
  // No gap is left where the hidden section would have been.
  EXPECT_EQ(dlg.GetHeader(CSVAdminDlg::kAlleQuellen)->y(), 0);
  EXPECT_TRUE(dlg.GetList(CSVAdminDlg::kTermine));
  EXPECT_TRUE(dlg.GetList(CSVAdminDlg::kWatchThis));
}

// The application's progress window as the administration fills it.
class ProgressApp : public CDefaultAppServices, public IOutputProgress {
 public:
  // Installs itself as the application's services and takes itself out again when destroyed. It is
  // therefore created before the dialog that reports to it and has to outlive it.
  ProgressApp() { SetAppServices(this); }
  ~ProgressApp() override { SetAppServices(nullptr); }
  IOutputProgress* ShowProgress(const QString& title, const QString& text, const QString&, int) override {
    caption = title;
    steps << text;
    return this;
  }
  void HideProgress() override { steps << QStringLiteral("hidden"); }
  // Never cancelled, so loading runs through all its steps.
  bool IsCancelled() override { return false; }
  // Logged as text and position in one string, so a single list comparison checks wording,
  // progress and order together.
  void SetTextAndPosition(const QString& text, int position) override {
    steps << QStringLiteral("%1 %2").arg(text).arg(position);
  }
  QString caption;
  QStringList steps;
};

TEST_F(AdminDlgTest, TheProgressWindowNamesEachSectionWhileItLoads) {
  ProgressApp app;
  services.hiddenProducts = {2};
  CSVAdminDlg dlg(nullptr);
  // Loading happens in the constructor, so the log is complete as soon as the dialog exists. With
  // product 2 hidden the position goes 25, 50, 100, and the closing "hidden" entry shows that the
  // window was taken down.
  EXPECT_EQ(app.steps, (QStringList{zui::loadString(761), zui::loadString(762) + QStringLiteral(" 25"),
                                    zui::loadString(763) + QStringLiteral(" 50"),
                                    zui::loadString(765) + QStringLiteral(" 100"),
                                    zui::loadString(748) + QStringLiteral(" 100"), QStringLiteral("hidden")}))
      << "the hidden events are not named";
  EXPECT_EQ(app.caption, CBranding::GetProductName()) << "the window is titled with the edition's product";
}

TEST_F(AdminDlgTest, TheQueryCellsOfARowLightUpTogetherUnderTheMouse) {
  SavedAgency(QStringLiteral("Wahl"), u"wahl");
  SavedAgency(QStringLiteral("Sport"), u"sport");
  CSVAdminDlg dlg(nullptr);
  // Gives one digit per cell in the order name, term, sources, period: "0111" means that the three
  // query cells are lit and the name is not.
  auto hovered = [&](int row) {
    QString states;
    for (UINT key : {CSVAdminDlg::kName, CSVAdminDlg::kTerm, CSVAdminDlg::kSources, CSVAdminDlg::kPeriod})
      states += dlg.Cell(CSVAdminDlg::kAgenturen, row, key)->IsHovered() ? u'1' : u'0';
    return states;
  };
  CZavListEntryItem* sources = dlg.Cell(CSVAdminDlg::kAgenturen, 0, CSVAdminDlg::kSources);
  sources->OnMouseEnter(0, {});
  EXPECT_EQ(hovered(0), QStringLiteral("0111"));
  EXPECT_EQ(hovered(1), QStringLiteral("0000")) << "the other row stays";
  sources->OnMouseLeave();
  EXPECT_EQ(hovered(0), QStringLiteral("0000"));
  dlg.Cell(CSVAdminDlg::kAgenturen, 0, CSVAdminDlg::kName)->OnMouseEnter(0, {});
  // The first digit, the name cell's own state, is left out of the comparison, since the test is
  // about the cells beside it.
  EXPECT_EQ(hovered(0).mid(1), QStringLiteral("000")) << "the name cell lights nothing else";
}

// The all-sources rows carry the alarm panel: what it switches is saved
// and shows again in the next administration.
TEST_F(AdminDlgTest, TheAlarmPanelOfAnAllSourcesRowIsSavedAndReadBack) {
  CComPtr<IZavSuchvorlage> made = session->CrossTemplate(cross, u"wahl").get();
  ASSERT_TRUE(made);
  Check(InfoOf(made)->put_m_Name(ToBstr(QStringLiteral("Alles Wahl"))));
  // Starts at the failing value, so a Save that does not set the level fails the check below
  // instead of passing by accident.
  ErrorLevel level = StopOp;
  Check(made->Save(0, &level));
  ASSERT_LT(level, StopOp);
  // The panel sits inside a dialog cell, so the cell is cast first and its inner dialog second.
  // Either step gives null when the kind does not match, and the callers assert on the result.
  auto panelOf = [](CSVAdminDlg& dlg) -> CAlarmSettingsDlg* {
    const int row = dlg.FindRow(CSVAdminDlg::kAlleQuellen, QStringLiteral("Alles Wahl"));
    auto* cell = dynamic_cast<CZavListEntryItemDialog*>(dlg.Cell(CSVAdminDlg::kAlleQuellen, row, CSVAdminDlg::kAlarmSettings));
    return cell ? dynamic_cast<CAlarmSettingsDlg*>(cell->GetDialog()) : nullptr;
  };
  auto box = [](CAlarmSettingsDlg* panel, int id) { return static_cast<QCheckBox*>(panel->Control(id)); };
  {
    // The block ends the first dialog before the next is built, so the second has to get its state
    // from what was saved and not from a panel still open.
    CSVAdminDlg dlg(nullptr);
    CAlarmSettingsDlg* panel = panelOf(dlg);
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->GetAlarm());
    // Compared with the right the connection reports rather than with a fixed value, so the check
    // holds for a user with or without e-mail alarms.
    EXPECT_EQ(panel->Control(1095)->isEnabled(), ConnectionFlag(&IZavConnection::get_m_EmailErlaubt) != 0)
        << "no other source than agencies: the e-mail channel as the rights allow";
    // click() raises the signals a user's click does, whereas setting the check state would not
    // emit clicked.
    box(panel, 1090)->click();
    EXPECT_TRUE(dlg.IsModified());
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(Save(dlg));
  }
  const std::vector<std::string> active = session->ActiveAlarmNames();
  EXPECT_NE(std::find(active.begin(), active.end(), "Alles Wahl"), active.end());
  CSVAdminDlg dlg(nullptr);
  CAlarmSettingsDlg* panel = panelOf(dlg);
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->GetAlarm()) << "read back from the server";
  const auto* number = static_cast<QLineEdit*>(panel->Control(1098));
  ASSERT_FALSE(number->text().isEmpty());
  EXPECT_EQ(number->cursorPosition(), 0) << "a narrow edit shows its text from the start";
  // The same click now switches the alarm off. After this save the name has to be gone from the
  // active alarms, so the test covers both directions.
  box(panel, 1090)->click();
  ScriptedMessageBoxes boxes;
  ASSERT_TRUE(Save(dlg));
  const std::vector<std::string> after = session->ActiveAlarmNames();
  EXPECT_EQ(std::find(after.begin(), after.end(), "Alles Wahl"), after.end());
}

TEST_F(AdminDlgTest, ARenameIsWrittenBySavingAndTheOldNameIsGone) {
  SavedAgency(QStringLiteral("Wahl"), u"wahl");
  CSVAdminDlg dlg(nullptr);
  Rename(dlg, QStringLiteral("Wahl"), QStringLiteral("Wahlen"));
  // The highlight marks a changed name that is not yet saved.
  EXPECT_EQ(NameCell(dlg, QStringLiteral("Wahlen"))->GetDlg()->GetOptions() & CCheckEditDlg::kEditHighlight,
            CCheckEditDlg::kEditHighlight);
  EXPECT_EQ(SortedOnServer(), QStringList{QStringLiteral("Wahl")}); // nothing written yet
  ScriptedMessageBoxes boxes;
  ASSERT_TRUE(Save(dlg));
  // One name left shows both halves of a rename: the template is stored under the new name and the
  // old one is deleted.
  EXPECT_EQ(SortedOnServer(), QStringList{QStringLiteral("Wahlen")});
}

// "Save changes" leaves the server calls to a worker: the window asks the
// server nothing, the controls wait greyed and Escape waits too; a save the
// server cuts off shows its failure and keeps the dialog with the change,
// and the next try closes it.
TEST_F(AdminDlgTest, TheSaveRunsOnAWorkerAndAFailureKeepsTheDialog) {
  SavedAgency(QStringLiteral("Wahl"), u"wahl");
  CSVAdminDlg dlg(nullptr);
  dlg.show();
  Rename(dlg, QStringLiteral("Wahl"), QStringLiteral("Wahlen"));
  auto* buttons = dlg.findChild<QDialogButtonBox*>();
  ASSERT_TRUE(buttons);
  // Worker jobs are now collected in services.held and run by RunHeld, so the test can look at the
  // dialog while a save is pending.
  services.holdWorkers = true;
  ScriptedMessageBoxes boxes;
  const struct {
    const char* fault;
    bool closes;
  } rounds[] = {{"close:r_SaveSuchvorlageAgentur", false}, {nullptr, true}};
  // The first round has its save cut off by the server, the second runs without a fault on the
  // same dialog. The second therefore shows that the rename survived the failure and can still be
  // written.
  for (const auto& round : rounds) {
    SCOPED_TRACE(round.fault ? round.fault : "no fault");
    if (round.fault) session->SetFault(round.fault);
    // Taken anew in each round, because the counter keeps running; an equal count after accept()
    // shows that the call was left to the worker.
    const auto saves = session->ServerCalls("r_SaveSuchvorlageAgentur");
    dlg.accept();
    ASSERT_TRUE(dlg.IsSaving());
    EXPECT_EQ(session->ServerCalls("r_SaveSuchvorlageAgentur"), saves) << "no call on the window's thread";
    ASSERT_EQ(services.held.size(), 1u);
    EXPECT_FALSE(buttons->isEnabled());
    EXPECT_FALSE(dlg.GetList(CSVAdminDlg::kAgenturen)->isEnabled());
    // Escape during a save must neither close the dialog nor ask whether to save, as the job still
    // works on the dialog's changes.
    dlg.reject();
    EXPECT_TRUE(dlg.isVisible()) << "Escape waits for the save's answer";
    // An answer is queued only for the round that fails; the successful save is not expected to
    // show a box.
    if (!round.closes) boxes.answer(IDOK);
    services.RunHeld();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return !dlg.IsSaving(); }, 30000));
    // Cleared before the server is read again, so that the check itself does not run into the
    // fault.
    session->ClearFaults();
    EXPECT_TRUE(buttons->isEnabled());
    EXPECT_TRUE(dlg.GetList(CSVAdminDlg::kAgenturen)->isEnabled());
    EXPECT_EQ(dlg.isVisible(), !round.closes);
    EXPECT_EQ(dlg.Saved(), round.closes);
    if (!round.closes) {
      ASSERT_EQ(boxes.shown().size(), 1u) << "the failure is told";
      EXPECT_FALSE(boxes.shown()[0].text.isEmpty());
      EXPECT_EQ(SortedOnServer(), QStringList{QStringLiteral("Wahl")});
      EXPECT_EQ(NameCell(dlg, QStringLiteral("Wahlen"))->GetEditText(), QStringLiteral("Wahlen")) << "the change is kept";
    }
  }
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(SortedOnServer(), QStringList{QStringLiteral("Wahlen")});
}

TEST_F(AdminDlgTest, ADeletedRowIsKeptOnCancelAndGoneOnSave) {
  SavedAgency(QStringLiteral("Wahl"), u"wahl");
  SavedAgency(QStringLiteral("Sport"), u"sport");
  {
    CSVAdminDlg dlg(nullptr);
    Tick(dlg, QStringLiteral("Wahl"));
    dlg.OnDeleteSelected();
    // The row leaves the list at once, while the server keeps the template until a save.
    EXPECT_EQ(dlg.GetList(CSVAdminDlg::kAgenturen)->GetRowCount(), 1);
    ScriptedMessageBoxes boxes;
    // "No" discards the removal: the dialog closes without writing, and both templates are still
    // on the server afterwards.
    boxes.answer(IDNO);
    dlg.reject();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Möchten Sie Ihre Änderungen speichern")));
  }
  EXPECT_EQ(SortedOnServer(), (QStringList{QStringLiteral("Sport"), QStringLiteral("Wahl")}));
  {
    CSVAdminDlg dlg(nullptr);
    Tick(dlg, QStringLiteral("Wahl"));
    dlg.OnDeleteSelected();
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(Save(dlg));
  }
  EXPECT_EQ(SortedOnServer(), QStringList{QStringLiteral("Sport")});
}

// Cancel, then "save changes? Yes": what was written is reported as saved,
// so the callers reload the templates they list.
TEST_F(AdminDlgTest, CancelWithSaveClosesAsSaved) {
  SavedAgency(QStringLiteral("Wahl"), u"wahl");
  CSVAdminDlg dlg(nullptr);
  dlg.show();
  Rename(dlg, QStringLiteral("Wahl"), QStringLiteral("Wahlen"));
  ScriptedMessageBoxes boxes;
  boxes.answer(IDYES);
  // reject() asks, is told Yes and starts the save, but the dialog closes only when the worker is
  // done, hence the pumping before the checks.
  dlg.reject();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dlg.IsSaving(); }, 30000));
  EXPECT_FALSE(dlg.isVisible());
  // Accepted although the user pressed Cancel, because callers decide by this result whether to
  // read their templates again.
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(SortedOnServer(), QStringList{QStringLiteral("Wahlen")});
}

// The row listed first takes over the name of a removed row listed after it:
// the removal must not take the renamed template with it.
TEST_F(AdminDlgTest, ANameFreedByARemovedRowCanBeTakenOverInTheSameSave) {
  SavedAgency(QStringLiteral("Sport"), u"sport");
  SavedAgency(QStringLiteral("Wahl"), u"wahl");
  CSVAdminDlg dlg(nullptr);
  Tick(dlg, QStringLiteral("Wahl"));
  dlg.OnDeleteSelected();
  // Both changes now concern the name "Wahl": one template is to be deleted under it and another
  // stored under it. If the deletion by name ran after the rename was written, it would remove the
  // renamed template.
  Rename(dlg, QStringLiteral("Sport"), QStringLiteral("Wahl"));
  ScriptedMessageBoxes boxes;
  ASSERT_TRUE(Save(dlg));
  EXPECT_TRUE(boxes.shown().empty());
  CComPtr<IZavRechercheAgentur> fresh;
  // A newly created search reads the list from the server, so the result does not rest on objects
  // the dialog has changed.
  Check(session->Connection()->CreateRechercheAgentur(CComBSTR(u""), &fresh));
  ASSERT_EQ(Names(fresh), QStringList{QStringLiteral("Wahl")});
  CComPtr<IZavSuchvorlage> kept;
  Check(fresh->get_m_Suchvorlage(0, &kept));
  // The name alone could belong to either template; the search term tells which one survived.
  EXPECT_EQ(SuchbegriffOf(kept), QStringLiteral("sport")) << "the renamed template, not the removed one";
}

TEST_F(AdminDlgTest, NamesAreMarkedAndAnEmptyOneStopsTheSave) {
  SavedAgency(QStringLiteral("Wahl"), u"wahl");
  SavedAgency(QStringLiteral("Sport"), u"sport");
  CSVAdminDlg dlg(nullptr);
  CZavListEntryItemCheckEditDialog* wahl = NameCell(dlg, QStringLiteral("Wahl"));
  CZavListEntryItemCheckEditDialog* sport = NameCell(dlg, QStringLiteral("Sport"));
  Rename(dlg, QStringLiteral("Sport"), QStringLiteral("Wahl"));
  // Both rows are marked, the one being edited and the one whose name it repeats.
  EXPECT_TRUE(wahl->GetDlg()->GetOptions() & CCheckEditDlg::kEditWrong);
  EXPECT_TRUE(sport->GetDlg()->GetOptions() & CCheckEditDlg::kEditWrong);
  sport->SetEditText(QStringLiteral("Sport"), false);
  dlg.CellChanged(sport);
  // Back at its saved name, the cell is neither wrong nor changed, so both marks go.
  EXPECT_FALSE(sport->GetDlg()->GetOptions() & (CCheckEditDlg::kEditWrong | CCheckEditDlg::kEditHighlight));
  EXPECT_TRUE(wahl->GetDlg()->GetOptions() & CCheckEditDlg::kEditWrong); // only the edited cell is cleared
  sport->SetEditText(QString(), false);
  dlg.CellChanged(sport);
  const auto saves = session->ServerCalls("r_SaveSuchvorlageAgentur");
  ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  // Called directly and not through Save, because the refusal comes at once and no worker is
  // started. The unchanged call count below confirms that nothing reached the server.
  EXPECT_FALSE(dlg.SaveChanges());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Bitte geben Sie einen Namen")));
  EXPECT_EQ(session->ServerCalls("r_SaveSuchvorlageAgentur"), saves);
}

// Two rows of one name would collide on the server: the save is refused with
// a message, writes nothing, and the rows stay as the user left them.
TEST_F(AdminDlgTest, ADuplicateNameStopsTheSaveAndKeepsTheRows) {
  SavedAgency(QStringLiteral("Wahl"), u"wahl");
  SavedAgency(QStringLiteral("Sport"), u"sport");
  CSVAdminDlg dlg(nullptr);
  CZavListEntryItemCheckEditDialog* sport = NameCell(dlg, QStringLiteral("Sport"));
  Rename(dlg, QStringLiteral("Sport"), QStringLiteral("Wahl"));
  // Saves and deletions are both counted, since a rename needs one of each and either alone would
  // already change the server's list.
  const auto saves = session->ServerCalls("r_SaveSuchvorlageAgentur");
  const auto deletes = session->ServerCalls("r_DeleteSuchvorlage");
  {
    ScriptedMessageBoxes boxes;
    boxes.answer(IDOK);
    EXPECT_FALSE(dlg.SaveChanges());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Eine andere Suchvorlage dieser Liste trägt bereits")));
  }
  EXPECT_EQ(session->ServerCalls("r_SaveSuchvorlageAgentur"), saves);
  EXPECT_EQ(session->ServerCalls("r_DeleteSuchvorlage"), deletes);
  EXPECT_EQ(SortedOnServer(), (QStringList{QStringLiteral("Sport"), QStringLiteral("Wahl")}));
  EXPECT_EQ(dlg.GetList(CSVAdminDlg::kAgenturen)->GetRowCount(), 2);
  // The clashing name is left in the edit with its mark, so the user can correct it there.
  EXPECT_EQ(sport->GetEditText(), QStringLiteral("Wahl"));
  EXPECT_TRUE(sport->GetDlg()->GetOptions() & CCheckEditDlg::kEditWrong);
  // Mended in the same dialog, the rename goes through.
  sport->SetEditText(QStringLiteral("Fussball"), false);
  dlg.CellChanged(sport);
  ScriptedMessageBoxes boxes;
  ASSERT_TRUE(Save(dlg));
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(SortedOnServer(), (QStringList{QStringLiteral("Fussball"), QStringLiteral("Wahl")}));
}

TEST_F(AdminDlgTest, ARefusedSecondSaveLosesNoTemplate) {
  SavedAgency(QStringLiteral("Sport"), u"sport");
  SavedAgency(QStringLiteral("Wahl"), u"wahl");
  CSVAdminDlg dlg(nullptr);
  Rename(dlg, QStringLiteral("Sport"), QStringLiteral("Fussball"));
  Rename(dlg, QStringLiteral("Wahl"), QStringLiteral("Wahlen"));
  // Lets one save call through and refuses the following ones with the given text. "Sport" is
  // written as "Fussball" first, then "Wahl" is refused.
  session->SetFault("after:1:status:r_SaveSuchvorlageAgentur:3:Speicher voll");
  ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  EXPECT_FALSE(Save(dlg)) << "the refusal keeps the dialog for another try";
  session->ClearFaults();
  ASSERT_EQ(boxes.shown().size(), 1u);
  // The message names the template by its old name, the one the server still knows, and not by the
  // new name that was refused.
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(
      QStringLiteral("Die Änderungen für Suchvorlage Wahl konnten nicht übernommen werden.")))
      << boxes.shown()[0].text.toStdString();
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("Speicher voll"))) << "with the server's word";
  EXPECT_EQ(SortedOnServer(), (QStringList{QStringLiteral("Fussball"), QStringLiteral("Wahl")}));
  // The next try saves the refused one and leaves the saved one as it is.
  ASSERT_TRUE(Save(dlg));
  // The count is still the one from the first try, so the second save had nothing to report.
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(SortedOnServer(), (QStringList{QStringLiteral("Fussball"), QStringLiteral("Wahlen")}));
}

// Given up with Cancel and "Nein" after a refused save: when the save wrote
// part of the changes the dialog closes as saved, so that the callers read
// their templates anew; when it wrote nothing there is nothing to read.
TEST_F(AdminDlgTest, GivingUpAfterAPartlyWrittenSaveClosesAsSaved) {
  SavedAgency(QStringLiteral("Sport"), u"sport");
  SavedAgency(QStringLiteral("Wahl"), u"wahl");
  const struct {
    const char* what;
    const char* fault;
    // The number of templates refused, which is also the number of messages to answer: two when
    // both are turned down, one when the first went through.
    std::size_t refused;
    QDialog::DialogCode closed;
    QStringList onServer;
  } cases[] = {
      {"nothing written", "status:r_SaveSuchvorlageAgentur:3:Speicher voll", 2, QDialog::Rejected,
       {QStringLiteral("Sport"), QStringLiteral("Wahl")}},
      {"one of two written", "after:1:status:r_SaveSuchvorlageAgentur:3:Speicher voll", 1, QDialog::Accepted,
       {QStringLiteral("Fussball"), QStringLiteral("Wahl")}},
  };
  // The cases build on each other. The first writes nothing, so the second again finds "Sport" and
  // "Wahl" to rename; in the opposite order "Sport" would already be gone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CSVAdminDlg dlg(nullptr);
    dlg.show();
    Rename(dlg, QStringLiteral("Sport"), QStringLiteral("Fussball"));
    Rename(dlg, QStringLiteral("Wahl"), QStringLiteral("Wahlen"));
    session->SetFault(c.fault);
    ScriptedMessageBoxes boxes;
    for (std::size_t i = 0; i < c.refused; ++i) boxes.answer(IDOK);
    EXPECT_FALSE(Save(dlg));
    session->ClearFaults();
    EXPECT_EQ(SortedOnServer(), c.onServer);
    boxes.answer(IDNO); // "save the changes?"
    dlg.reject();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), c.closed);
    // The refusals plus the one question asked by Cancel.
    EXPECT_EQ(boxes.shown().size(), c.refused + 1);
  }
}

// A removed row or a new default the server refuses is no success: the
// server's word is shown, the dialog stays, and the next try writes it.
TEST_F(AdminDlgTest, ARefusedDeletionOrDefaultKeepsTheDialogWithTheServersWord) {
  const struct {
    const char* what;
    const char* fault;
    const char* name;
    bool remove; // else made the default
  } cases[] = {
      {"deletion", "status:r_DeleteSuchvorlage:3:Gesperrt", "Wahl", true},
      {"default", "status:r_SaveSuchvorlageAgentur:3:Speicher voll", "Sport", false},
  };
  SavedAgency(QStringLiteral("Sport"), u"sport");
  SavedAgency(QStringLiteral("Wahl"), u"wahl");
  // The order matters here as well: the deletion round ends with "Wahl" removed, which leaves
  // "Sport" for the round that sets the default.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Read afresh for each round, because the successful retry of the first round changes the
    // list.
    const QStringList before = SortedOnServer();
    const QString name = QString::fromUtf8(c.name);
    CSVAdminDlg dlg(nullptr);
    if (c.remove) {
      Tick(dlg, name);
      dlg.OnDeleteSelected();
    } else {
      CSVAdminHeaderDlg* header = dlg.GetHeader(CSVAdminDlg::kAgenturen);
      ASSERT_TRUE(header);
      header->SelectSuchvorlage(name, QStringLiteral("demo"));
    }
    session->SetFault(c.fault);
    ScriptedMessageBoxes boxes;
    boxes.answer(IDOK);
    EXPECT_FALSE(Save(dlg));
    session->ClearFaults();
    ASSERT_EQ(boxes.shown().size(), 1u);
    const QString told = boxes.shown()[0].text;
    EXPECT_TRUE(told.startsWith(
        QStringLiteral("Die Änderungen für Suchvorlage %1 konnten nicht übernommen werden.").arg(name)))
        << told.toStdString();
    // Splits the fault at its colons and takes what follows the third one:
    // "status:r_DeleteSuchvorlage:3:Gesperrt" gives "Gesperrt", the text that must reach the user.
    EXPECT_TRUE(told.contains(QString::fromUtf8(c.fault).section(QLatin1Char(':'), 3))) << "with the server's word";
    EXPECT_EQ(SortedOnServer(), before);
    ASSERT_TRUE(Save(dlg)) << "the next try goes through";
    CComPtr<IZavRechercheAgentur> fresh;
    Check(session->Connection()->CreateRechercheAgentur(CComBSTR(u""), &fresh));
    if (c.remove) {
      EXPECT_EQ(Names(fresh), QStringList{QStringLiteral("Sport")});
    } else {
      CComPtr<IZavSuchvorlage> standard;
      // Index -1 asks for the default template instead of one from the list.
      Check(fresh->get_m_Suchvorlage(-1, &standard));
      ASSERT_TRUE(standard);
      EXPECT_EQ(NameOf(standard), name);
    }
  }
}

// Renamed templates whose old form the server will not delete: both names
// stay there, and the user hears of it once, with every old name.
TEST_F(AdminDlgTest, ARenameWhoseOldTemplateStaysIsToldToTheUser) {
  SavedAgency(QStringLiteral("Sport"), u"sport");
  SavedAgency(QStringLiteral("Wahl"), u"wahl");
  CSVAdminDlg dlg(nullptr);
  Rename(dlg, QStringLiteral("Sport"), QStringLiteral("Fussball"));
  Rename(dlg, QStringLiteral("Wahl"), QStringLiteral("Wahlen"));
  // Deletions are refused while saves work, so both new names are written and both old ones stay.
  session->SetFault("status:r_DeleteSuchvorlage:3:Gesperrt");
  ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  // Counts as a successful save in spite of the message: the user's changes are stored, and just
  // the clean-up of the old names failed.
  ASSERT_TRUE(Save(dlg));
  session->ClearFaults();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text,
            QStringLiteral("Umbenannte Suchvorlagen wurden unter dem neuen Namen gespeichert, konnten aber unter dem "
                           "alten Namen nicht gelöscht werden. Weiterhin vorhanden:\nSport\nWahl\nGesperrt"))
      << "with the server's word, once";
  // The new forms are saved, and the session's list still names the old
  // ones the server kept, as the server lists them to a new session.
  const QStringList both{QStringLiteral("Fussball"), QStringLiteral("Sport"), QStringLiteral("Wahl"),
                         QStringLiteral("Wahlen")};
  EXPECT_EQ(SortedOnServer(), both);
  // Read through the session the dialog worked with. Had it dropped the old names without waiting
  // for the server's answer, it would list two templates instead of four.
  QStringList listed = Names(agentur);
  listed.sort();
  EXPECT_EQ(listed, both) << "the dialog's own session lists what the server holds";
}

// The dialog tells each refusal once, with the server's own word on it; what
// the server said on the way (a term it flags, the save went on) is not the
// dialog's and reaches the user through the connection's box.
TEST_F(AdminDlgTest, TheConnectionTellsOnlyWhatTheDialogDoesNot) {
  SavedAgency(QStringLiteral("Sport"), u"sport");
  // The open bracket makes a term the server remarks on but still saves, so this save produces a
  // remark and a refused deletion together.
  SavedAgency(QStringLiteral("Wahl"), u"wahl AND (");
  CSVAdminDlg dlg(nullptr);
  Rename(dlg, QStringLiteral("Sport"), QStringLiteral("Fussball"));
  Rename(dlg, QStringLiteral("Wahl"), QStringLiteral("Wahlen"));
  // Records what the connection itself would show, separately from the dialog's own boxes, so that
  // each message can be traced to one of the two.
  const auto connectionBoxes = tpltest::CConnectionBoxesSeen::On(session->Connection());
  session->SetFault("status:r_DeleteSuchvorlage:3:Gesperrt");
  ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  ASSERT_TRUE(Save(dlg));
  session->ClearFaults();
  connectionBoxes->Leave();
  const std::vector<std::string> seen = connectionBoxes->Seen();
  EXPECT_EQ(std::count(seen.begin(), seen.end(), std::string("Gesperrt")), 0) << "the refusal is the dialog's to tell";
  ASSERT_EQ(seen.size(), 1u) << "the flagged term, once";
  // Compares the first three words and leaves out the position that follows them.
  EXPECT_EQ(QString::fromStdString(seen[0]).section(QLatin1Char(' '), 0, 2), QStringLiteral("Suchbegriff an Position"));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.endsWith(QStringLiteral("\nGesperrt"))) << boxes.shown()[0].text.toStdString();
  EXPECT_FALSE(boxes.shown()[0].text.contains(QStringLiteral("Suchbegriff")));
}

TEST_F(AdminDlgTest, UntickingTheDigestAndSavingRemovesIt) {
  CComPtr<IZavSuchvorlage> made = session->CrossTemplate(cross, u"klima").get();
  Check(InfoOf(made)->put_m_Name(ToBstr(QStringLiteral("Klima"))));
  CComPtr<IZavDigestfilter> digest;
  Check(made->MakeDigestfilter(&digest));
  Check(digest->put_m_Email(CComBSTR(u"leser@example.org")));
  // The digest filter is attached to the template before Save, so that both reach the server
  // together.
  Check(made->putref_m_Digestfilter(digest));
  ErrorLevel level = StopOp;
  Check(made->Save(0, &level));
  ASSERT_LT(level, StopOp);
  CSVAdminDlg dlg(nullptr);
  ASSERT_EQ(dlg.GetList(CSVAdminDlg::kAlleQuellen)->GetRowCount(), 1);
  auto* cell = dynamic_cast<CZavListEntryItemCheckEditDialog*>(dlg.Cell(CSVAdminDlg::kAlleQuellen, 0, CSVAdminDlg::kDigest));
  ASSERT_TRUE(cell);
  EXPECT_TRUE(cell->GetCheck());
  EXPECT_EQ(cell->GetEditText(), QStringLiteral("leser@example.org"));
  EXPECT_TRUE(dlg.Cell(CSVAdminDlg::kAlleQuellen, 0, CSVAdminDlg::kDigestSettings)->GetText().startsWith(
      QStringLiteral("Zustellung: täglich um 08:00")));
  cell->SetCheck(false);
  dlg.CellChanged(cell);
  // The summary changes as soon as the box is unticked, before any save.
  EXPECT_EQ(dlg.Cell(CSVAdminDlg::kAlleQuellen, 0, CSVAdminDlg::kDigestSettings)->GetText(),
            QStringLiteral("E-Mail-Zustellung nicht aktiv"));
  ScriptedMessageBoxes boxes;
  ASSERT_TRUE(Save(dlg));
  // Read through a new search object, so a filter merely dropped from the dialog's copy would
  // still be found here.
  CComPtr<IZavRechercheCross> fresh;
  Check(session->Connection()->CreateRechercheCross(CComBSTR(u""), &fresh));
  CComPtr<IZavSuchvorlage> reread;
  Check(fresh->get_m_Suchvorlage(0, &reread));
  ASSERT_TRUE(reread);
  EXPECT_FALSE(DigestfilterOf(reread));
}

// Stands in for the search settings dialog: answers as told and, when it
// confirms, applies the change to the template it was given.
struct ScriptedEditor {
  ScriptedEditor() {
    // Replaces the program-wide editor hook with a lambda that points at this object. The
    // destructor clears the hook again, so the object must live as long as a dialog that may open
    // the editor.
    TemplateEditing().edit = [this](QWidget*, const QString& caption, IUnknown* recherche, IUnknown* suchvorlage) {
      captions << caption;
      CComQIPtr<IZavSuchvorlage> vorlage(suchvorlage);
      if (confirm && change) change(CComQIPtr<IZavRecherche>(recherche), vorlage);
      return confirm;
    };
  }
  ~ScriptedEditor() { TemplateEditing().edit = nullptr; }
  // False by default, which plays a user who cancels; change is then not applied, but the caption
  // is still recorded.
  bool confirm = false;
  std::function<void(IZavRecherche*, IZavSuchvorlage*)> change;
  QStringList captions;
};

// The edit button lights the query cells while hot and opens the editor when
// pressed; Cancel there changes nothing, OK shows and saves the new query.
TEST_F(AdminDlgTest, TheEditButtonRefinesTheQueryAndCancelChangesNothing) {
  SavedAgency(QStringLiteral("Wahl"), u"wahl");
  ScriptedEditor editor;
  editor.change = [](IZavRecherche*, IZavSuchvorlage* t) { Check(t->put_m_Suchbegriff(CComBSTR(u"wahlen"))); };
  CSVAdminDlg dlg(nullptr);
  auto* button = dynamic_cast<CZavListEntryItemButton*>(dlg.Cell(CSVAdminDlg::kAgenturen, 0, CSVAdminDlg::kEdit));
  ASSERT_TRUE(button);
  CZavListEntryItem* term = dlg.Cell(CSVAdminDlg::kAgenturen, 0, CSVAdminDlg::kTerm);
  // Hovering and pressing are separate steps: a hot button lights the row but opens nothing, as
  // the empty caption list shows.
  button->SetHot();
  EXPECT_TRUE(term->IsHovered()) << "a hot button lights its row's query";
  EXPECT_TRUE(editor.captions.isEmpty());
  button->SetPushed();
  EXPECT_EQ(editor.captions, QStringList{QStringLiteral("Suchvorlage Wahl")});
  EXPECT_EQ(term->GetText(), QStringLiteral("wahl"));
  EXPECT_FALSE(dlg.IsModified()) << "cancelled: nothing changed";
  button->SetNormal();
  EXPECT_FALSE(term->IsHovered());

  editor.confirm = true;
  // The second press goes through the same path with the editor confirming, so any difference from
  // before comes from its answer.
  button->SetPushed();
  EXPECT_EQ(term->GetText(), QStringLiteral("wahlen"));
  EXPECT_EQ(term->GetBackground(), RGB(180, 200, 150)) << "marked as changed";
  EXPECT_TRUE(dlg.IsModified());
  ScriptedMessageBoxes boxes;
  ASSERT_TRUE(Save(dlg));
  CComPtr<IZavRechercheAgentur> fresh;
  Check(session->Connection()->CreateRechercheAgentur(CComBSTR(u""), &fresh));
  CComPtr<IZavSuchvorlage> reread;
  Check(fresh->get_m_Suchvorlage(0, &reread));
  ASSERT_TRUE(reread);
  EXPECT_EQ(SuchbegriffOf(reread), QStringLiteral("wahlen"));
}

// A user who may have alarms sent by e-mail and SMS.
class AdminDlgAlarmRightsTest : public TemplatesTest {
 protected:
  // The rights are handed to the base fixture. Without them the channels would be closed from the
  // start, and the test could not show that the newspaper closes them.
  AdminDlgAlarmRightsTest() : TemplatesTest({"EMAIL_ALARM", "SMS_ALARM"}) {}
};

// Refining an all-sources template with a newspaper switches its e-mail and
// SMS alarm off and says why; the panel's channels are closed.
TEST_F(AdminDlgAlarmRightsTest, ANewspaperSourceSwitchesTheEmailAndSmsAlarmOff) {
  CComPtr<IZavSuchvorlage> made = session->CrossTemplate(cross, u"wahl").get();
  ASSERT_TRUE(made);
  Check(InfoOf(made)->put_m_Name(ToBstr(QStringLiteral("Alles Wahl"))));
  ErrorLevel level = StopOp;
  Check(made->Save(0, &level));
  ASSERT_LT(level, StopOp);
  ScriptedEditor editor;
  editor.confirm = true;
  bool added = false;
  // Looks through the sources the search offers for the first newspaper and puts it behind those
  // the template holds: with held sources at 0 to held - 1, the new index is held. The added flag
  // ends the loop and later proves that a newspaper was found.
  editor.change = [&](IZavRecherche* recherche, IZavSuchvorlage* t) {
    LONG offered = 0, held = 0;
    Check(recherche->get_m_NrOfQuellen(&offered));
    Check(t->get_m_NrOfQuellen(&held));
    for (LONG i = 0; i < offered && !added; ++i) {
      CComPtr<IZavQuelle> source;
      Check(recherche->get_m_Quelle(i, &source));
      // Preset to an agency, so an empty source is passed over like any other that is not a
      // newspaper.
      QuellenTyp typ = QTAgentur;
      if (source) Check(source->get_m_QuellenTyp(&typ));
      if (typ != QTZeitung) continue;
      Check(t->putref_m_Quelle(held, source));
      added = true;
    }
  };
  CSVAdminDlg dlg(nullptr);
  const int row = dlg.FindRow(CSVAdminDlg::kAlleQuellen, QStringLiteral("Alles Wahl"));
  ASSERT_GE(row, 0);
  CComPtr<IZavAlarmfilter> alarm = AlarmfilterOf(dlg.WorkingCopy(CSVAdminDlg::kAlleQuellen, row), true);
  // Both channels are switched on in the dialog's working copy, not on the server, so that
  // refining the query has something to switch off.
  Check(alarm->put_m_EmailAktiv(1));
  Check(alarm->put_m_SMSAktiv(1));
  ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  // A double click on a query cell opens the editor as the button does.
  dlg.CellChanged(dlg.Cell(CSVAdminDlg::kAlleQuellen, row, CSVAdminDlg::kSources));
  ASSERT_TRUE(added) << "the catalogue offers a newspaper";
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Durch das Hinzuf\u00FCgen dieser Quelle")))
      << boxes.shown()[0].text.toStdString();
  // The filter fetched before the edit is asked again, so the change has to be made in the working
  // copy itself and not merely shown in the panel.
  EXPECT_EQ(AlarmFlag(alarm, &IZavAlarmfilter::get_m_EmailAktiv), 0);
  EXPECT_EQ(AlarmFlag(alarm, &IZavAlarmfilter::get_m_SMSAktiv), 0);
  auto* cell = dynamic_cast<CZavListEntryItemDialog*>(dlg.Cell(CSVAdminDlg::kAlleQuellen, row, CSVAdminDlg::kAlarmSettings));
  auto* panel = cell ? dynamic_cast<CAlarmSettingsDlg*>(cell->GetDialog()) : nullptr;
  ASSERT_TRUE(panel);
  EXPECT_FALSE(panel->Control(1095)->isEnabled());
  EXPECT_FALSE(panel->Control(1096)->isEnabled());
}

// The interval letter chooses the wording. Weekly and monthly name the start date, padded to two
// digits, and the first time only: 'W' with 0800 and 1800 gives 08:00. Daily leaves the date out
// and joins its times with commas and a final "und". An unknown letter such as 'X' reads as daily.
TEST(DigestSummary, IntervalStartAndTimesReadAsASentence) {
  const struct {
    DigestDelivery delivery;
    const char* text;
  } cases[] = {
      {{'W', 5, 3, 2024, {QStringLiteral("0800"), QStringLiteral("1800")}},
       "Zustellung: wöchentlich ab 05.03.2024 um 08:00 Uhr"},
      {{'T', 5, 3, 2024, {QStringLiteral("0800"), QStringLiteral("1200"), QStringLiteral("1800")}},
       "Zustellung: täglich um 08:00, 12:00 und 18:00 Uhr"},
      {{'M', 1, 12, 2025, {QStringLiteral("0700")}}, "Zustellung: monatlich ab 01.12.2025 um 07:00 Uhr"},
      {{'X', 1, 1, 2024, {QStringLiteral("0900")}}, "Zustellung: täglich um 09:00 Uhr"},
  };
  for (const auto& c : cases) EXPECT_EQ(DigestSummaryText(c.delivery), QString::fromUtf8(c.text)) << c.text;
}

} // namespace
