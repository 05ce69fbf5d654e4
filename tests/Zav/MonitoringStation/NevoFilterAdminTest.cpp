// "Filter verwalten" against zavserver: the grid shows the station's stored
// filters, offers only its named folders, checks names and OK's rows, deletes
// through the list index under the stored name, and saves on the runner; a
// filter saved here moves a fed matching message into its folder.
#include "MonitoringStation/Dialogs/DlgNevoFilterAdmin.h"
#include "MonitoringStation/NevoSession.h"
#include "middleware/interfaces/IZavNevoAutomaticFilter.h"
#include "middleware/interfaces/IZavRechercheNevo.h"

#include "FrameManager/FormatText.h"
#include "StationServer.h"
#include "support/UiTest.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// SetUp hands this id to SignIn; the window below does not compare it but picks the answer out by
// its type and the number 1.
constexpr UINT WM_ADMIN_SIGNED_IN = 0xA605;

// Catches the sign-in's answer: SignIn is given this window's id, the message arrives while SetUp
// pumps, and SetUp then reads the result from the member.
class AdminSignInWindow : public QWidget, public zui::AppMessageHandler {
 public:
  LRESULT onAppMessage(zui::AppMessage& message) override {
    // The 1 is the number SetUp gave to SignIn. The local pointer hides the member of the same
    // name, hence this->. A message that yields no result leaves the member as it was.
    if (auto* signIn = CurrentResult<NevoSignInResult>(message, 1)) this->signIn = std::move(*signIn);
    return 1;
  }
  // Empty until the answer has come, which is what SetUp pumps for; only then may its error or its
  // connection be read.
  std::optional<StationResult<NevoSignInResult>> signIn;
};

// The temporary UTF-16 string lives until the end of the expression, so its pointer is still valid
// while the CComBSTR is built.
CComBSTR AdminBstr(const QString& text) { return CComBSTR(text.toStdU16String().c_str()); }
QString AdminText(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }

// One filter of the server copied into plain values, so that a test can compare it after the
// interfaces are released.
struct StoredFilter {
  QString name, folder;
  LONG exclude = 0, active = 0;
};

// Each test gets its own fixture object and so starts a station server of its own; filters and
// folders of one test are not seen by the next.
class NevoFilterAdminTest : public ::testing::Test {
 protected:
  // The sign-in answers by a message, so its result is pumped for before the connection is used. A
  // failed ASSERT here skips the test body, but TearDown still runs.
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    session.SignIn(zui::windowId(&window), WM_ADMIN_SIGNED_IN, 1, u"nevo1"_qs, u"6.8.2.0"_qs, 0);
    ASSERT_TRUE(zuitest::pumpUntil([&] { return window.signIn.has_value(); }, 30000));
    ASSERT_FALSE(window.signIn->Failed()) << window.signIn->error.toStdString();
    session.SetConnection(window.signIn->value.connection);
    // The order matters: the first test expects the dialog to offer Verkehr before Sport.
    for (const QString& name : {u"Verkehr"_qs, u"Sport"_qs}) {
      LONG index = -1;
      CComPtr<IZavRechercheNevo> folder;
      ASSERT_EQ(session.Connection()->CreateRechercheNevo(AdminBstr(name), &index, &folder), S_OK);
    }
  }
  // Runs before the members are destroyed, so the session has ended its work, within ten seconds,
  // while the server and the window still exist.
  void TearDown() override {
    session.SignOut();
    EXPECT_TRUE(session.Finish(std::chrono::milliseconds(10000)));
  }
  // Filters stored on the server before the dialog opens (each into "Sport", active, moving).
  void Store(const QStringList& names) {
    CComPtr<IZavNevoAutomaticFilterList> list;
    ASSERT_EQ(session.Connection()->GetNevoAutomaticFilterList(&list), S_OK);
    for (const QString& name : names) {
      LONG index = -1;
      CComPtr<IZavNevoAutomaticFilter> filter;
      ASSERT_EQ(list->CreateAutomaticFilter(&index, &filter), S_OK);
      filter->put_m_Name(AdminBstr(name));
      // The term is the filter's name again; the tests that use Store need some term but do not
      // look at it.
      filter->put_m_Suchbegriff(AdminBstr(name));
      filter->put_m_DestAblageName(AdminBstr(u"Sport"_qs));
      filter->put_m_Active(1);
      // The dialog shows the opposite flag: 1 here is read back as toInbox false.
      filter->put_m_ExcludeFromInbox(1);
    }
    // One Save after the loop stores all the new filters together. A failed ASSERT in this helper
    // ends the helper only, not the calling test.
    ASSERT_EQ(list->Save(), S_OK);
  }
  // Asks the connection for the list instead of looking at the dialog's rows, so a test sees what
  // was stored and not what the grid shows.
  std::vector<StoredFilter> StoredFilters() {
    std::vector<StoredFilter> stored;
    CComPtr<IZavNevoAutomaticFilterList> list;
    EXPECT_EQ(session.Connection()->GetNevoAutomaticFilterList(&list), S_OK);
    LONG count = 0;
    // ASSERT cannot be used in a function that returns a value. Without a list the count stays 0,
    // the loop is skipped and the result is empty.
    if (list) list->get_m_NrOfNevoAutomaticFilter(&count);
    for (LONG i = 0; i < count; ++i) {
      CComPtr<IZavNevoAutomaticFilter> filter;
      list->get_m_NevoAutomaticFilter(i, &filter);
      CComBSTR name, folder;
      StoredFilter s;
      filter->get_m_Name(&name);
      filter->get_m_DestAblageName(&folder);
      filter->get_m_ExcludeFromInbox(&s.exclude);
      filter->get_m_Active(&s.active);
      s.name = AdminText(name);
      s.folder = AdminText(folder);
      stored.push_back(s);
    }
    return stored;
  }
  // The dialog reads its filters and folders after it is shown; Rows() and FolderNames() are
  // meaningful only once Loading() is false, so the wait belongs here.
  std::unique_ptr<CDlgNevoFilterAdmin> Open() {
    auto dialog = std::make_unique<CDlgNevoFilterAdmin>(session.Connection(), session.Jobs());
    dialog->show();
    EXPECT_TRUE(zuitest::pumpUntil([&] { return !dialog->Loading(); }, 30000));
    return dialog;
  }
  // Writes through the model as a finished cell edit would. A message box from the name check
  // comes up during the pump, so its answer must be scripted before this call.
  static void Set(CDlgNevoFilterAdmin& dialog, int row, int column, const QString& text) {
    dialog.Model()->item(row, column)->setText(text);
    zuitest::pump(20); // the posted name check
  }
  static void Tick(CDlgNevoFilterAdmin& dialog, int row, int column, bool ticked) {
    dialog.Model()->item(row, column)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }
  // Saving also ends when the server refuses, so the end of the wait alone proves nothing: the
  // result must be Accepted too. To be called after accept().
  static bool Saved(CDlgNevoFilterAdmin& dialog) {
    return zuitest::pumpUntil([&] { return !dialog.Saving(); }, 30000) && dialog.result() == QDialog::Accepted;
  }

  // Declared first because the session is built from it; members are destroyed in reverse order,
  // so the server outlives the session and the window.
  std::unique_ptr<CStationServer> server = CStationServer::Start();
  AdminSignInWindow window;
  CNevoSession session{server->Main()};
};

TEST_F(NevoFilterAdminTest, TheGridShowsTheStoredFiltersOffersTheNamedFoldersAndANewRowsDefaults) {
  Store({u"Alt"_qs});
  auto dialog = Open();
  EXPECT_EQ(dialog->FolderNames(), (QStringList{u"Verkehr"_qs, u"Sport"_qs})) << "never the inbox pair or the completed list";
  ASSERT_EQ(dialog->Rows().size(), 1u);
  // A copy, so the values compared are those from before the row is inserted further down.
  const NevoFilterRow stored = dialog->Rows()[0];
  EXPECT_EQ(stored.name, u"Alt"_qs);
  EXPECT_EQ(stored.folder, u"Sport"_qs);
  EXPECT_FALSE(stored.toInbox) << "a filter that excludes from the inbox";
  EXPECT_TRUE(stored.active);
  EXPECT_EQ(stored.listIndex, 0);
  EXPECT_FALSE(dialog->DeleteButton()->isEnabled()) << "nothing selected";

  // The folder cell's editor offers exactly the named folders.
  dialog->Grid()->edit(dialog->Model()->index(0, CDlgNevoFilterAdmin::ColFolder));
  // The combo exists only while the cell is being edited; edit() creates it inside the grid, where
  // it is found by its object name.
  auto* combo = dialog->Grid()->findChild<QComboBox*>(u"FolderChoice"_qs);
  ASSERT_TRUE(combo);
  QStringList offered;
  for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
  EXPECT_EQ(offered, dialog->FolderNames());
  EXPECT_EQ(combo->currentText(), u"Sport"_qs);
  dialog->Grid()->setFocus(); // the editor closes

  dialog->OnInsert();
  ASSERT_EQ(dialog->Rows().size(), 2u);
  const NevoFilterRow added = dialog->Rows()[1];
  EXPECT_TRUE(added.name.isEmpty());
  EXPECT_TRUE(added.toInbox) << "a new filter also delivers to the inbox";
  EXPECT_FALSE(added.active);
  // -1 marks a row that has no filter in the server's list yet. That is why the deletion below
  // leaves PendingDeletions() empty.
  EXPECT_EQ(added.listIndex, -1);
  EXPECT_EQ(dialog->Grid()->currentIndex().column(), CDlgNevoFilterAdmin::ColName);
  auto* editor = dialog->Grid()->findChild<QLineEdit*>();
  EXPECT_TRUE(editor && editor->isVisible()) << "its name cell is open";
  EXPECT_TRUE(dialog->DeleteButton()->isEnabled());
  // Deleting a row of no filter only removes the row.
  dialog->OnDelete();
  EXPECT_EQ(dialog->Rows().size(), 1u);
  EXPECT_TRUE(dialog->PendingDeletions().empty());
}

TEST_F(NevoFilterAdminTest, NamesAreCheckedAfterTheEditAndOkChecksEveryRowInTheOrderAdded) {
  Store({u"Alt"_qs});
  // An omitted argument is a null QString and gives the plain string; an argument that was passed,
  // even an empty one that is not null, is formatted into it.
  const auto text = [](UINT id, const QString& arg = {}) {
    return arg.isNull() ? zui::loadString(id) : zui::FormatText(zui::loadString(id), arg);
  };
  {
    auto dialog = Open();
    zuitest::ScriptedMessageBoxes boxes;
    // Two answers for the two boxes expected: one for the name already taken, one for the emptied
    // name. The lower-case name between them must use up none.
    boxes.answer(IDOK);
    boxes.answer(IDOK);
    dialog->OnInsert();
    Set(*dialog, 1, CDlgNevoFilterAdmin::ColName, u"Alt"_qs);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, text(894, u"Alt"_qs));
    Set(*dialog, 1, CDlgNevoFilterAdmin::ColName, u"alt"_qs);
    EXPECT_EQ(boxes.shown().size(), 1u) << "the comparison minds the case";
    Set(*dialog, 1, CDlgNevoFilterAdmin::ColName, QString());
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text, text(897));
    // After the message the cell with the missing name is current again, so the user can type at
    // once.
    EXPECT_EQ(dialog->Grid()->currentIndex(), dialog->Model()->index(1, CDlgNevoFilterAdmin::ColName));
  }
  struct Case {
    const char* what;
    QString name, term, folder;
    QString message;
    int row, column; // the cell opened
  } cases[] = {
      {"no name", {}, u"Bahn"_qs, u"Verkehr"_qs, text(897), 1, CDlgNevoFilterAdmin::ColName},
      {"no term", u"Neu"_qs, {}, u"Verkehr"_qs, text(895, u"Neu"_qs), 1, CDlgNevoFilterAdmin::ColTerm},
      {"no folder", u"Neu"_qs, u"Bahn"_qs, {}, text(896, u"Neu"_qs), 1, CDlgNevoFilterAdmin::ColFolder},
      // The server keeps one filter per name: two rows of one name would become one.
      // The first row added of the two is opened.
      {"a name twice", u"Alt"_qs, u"Bahn"_qs, u"Verkehr"_qs, text(894, u"Alt"_qs), 0, CDlgNevoFilterAdmin::ColName},
  };
  // Each case opens a new dialog. As no case saves, every one finds the stored "Alt" in row 0 and
  // its own new row in row 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto dialog = Open();
    dialog->OnInsert();
    zuitest::ScriptedMessageBoxes boxes;
    Set(*dialog, 1, CDlgNevoFilterAdmin::ColTerm, c.term);
    Set(*dialog, 1, CDlgNevoFilterAdmin::ColFolder, c.folder);
    dialog->Model()->blockSignals(true); // no check while editing: OK's own is under test
    dialog->Model()->item(1, CDlgNevoFilterAdmin::ColName)->setText(c.name);
    dialog->Model()->blockSignals(false);
    boxes.answer(IDOK);
    // The check runs inside accept(), before anything goes to the runner: the box has been shown
    // and Saving() is false when the call returns.
    dialog->accept();
    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_EQ(boxes.shown().back().text, c.message);
    EXPECT_FALSE(dialog->Saving());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    // For the name used twice, rows 0 and 1 both hold "Alt" and row 0 is opened; in the other
    // cases it is the new row 1.
    EXPECT_EQ(dialog->Grid()->currentIndex(), dialog->Model()->index(c.row, c.column));
  }
  EXPECT_EQ(StoredFilters().size(), 1u) << "nothing was saved";
}

TEST_F(NevoFilterAdminTest, AFilterSavedHereMovesAFedMatchingMessageIntoItsFolder) {
  auto dialog = Open();
  dialog->OnInsert();
  Set(*dialog, 0, CDlgNevoFilterAdmin::ColName, u"Bahnfilter"_qs);
  Set(*dialog, 0, CDlgNevoFilterAdmin::ColTerm, u"Bahn"_qs);
  Set(*dialog, 0, CDlgNevoFilterAdmin::ColFolder, u"Verkehr"_qs);
  // A new row starts inactive and delivers to the inbox, so both ticks must be changed for the
  // filter to move anything.
  Tick(*dialog, 0, CDlgNevoFilterAdmin::ColActive, true);
  Tick(*dialog, 0, CDlgNevoFilterAdmin::ColToInbox, false);
  dialog->resize(760, 320);
  zuitest::saveArtefact(zuitest::grabWidget(dialog.get()), u"nevo-filter-admin"_qs);
  dialog->accept();
  ASSERT_TRUE(Saved(*dialog));
  const std::vector<StoredFilter> stored = StoredFilters();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].name, u"Bahnfilter"_qs);
  EXPECT_EQ(stored[0].folder, u"Verkehr"_qs);
  EXPECT_EQ(stored[0].exclude, 1) << "unticking \"Auch in Eingang zustellen\" moves";
  EXPECT_EQ(stored[0].active, 1);

  // Counted after the filter is saved and before the message arrives, so an unchanged count shows
  // that the message did not stay in the inbox as well.
  const long long inbox = server->InFolder("NEVO1", "INBOX");
  server->Arrive("Die Bahn fährt wieder");
  ASSERT_TRUE(zuitest::pumpUntil([&] { return server->InNamedFolder("Verkehr") == 1; }, 30000));
  EXPECT_EQ(server->InFolder("NEVO1", "INBOX"), inbox) << "moved, not copied";
}

TEST_F(NevoFilterAdminTest, DeletionsGoThroughTheListIndexUnderTheStoredNameAndKeepTheLaterIndexes) {
  Store({u"A"_qs, u"B"_qs, u"C"_qs});
  auto dialog = Open();
  ASSERT_EQ(dialog->Rows().size(), 3u);
  // A renamed row still deletes its stored filter.
  Set(*dialog, 0, CDlgNevoFilterAdmin::ColName, u"A2"_qs);
  QItemSelectionModel* selection = dialog->Grid()->selectionModel();
  // Select adds to the selection instead of replacing it, so after the next line rows 0 and 1 are
  // both selected.
  selection->select(dialog->Model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  selection->select(dialog->Model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  dialog->OnDelete();
  ASSERT_EQ(dialog->Rows().size(), 1u);
  EXPECT_EQ(dialog->Rows()[0].name, u"C"_qs);
  EXPECT_EQ(dialog->Rows()[0].listIndex, 0) << "each deletion moved the later filter up";
  // The indexes apply one after the other: A is deleted at 0, B has then moved from 1 to 0 and is
  // deleted there, and C ends at 0 instead of 2.
  EXPECT_EQ(dialog->PendingDeletions(), (std::vector<LONG>{0, 0}));
  dialog->accept();
  ASSERT_TRUE(Saved(*dialog));
  const std::vector<StoredFilter> stored = StoredFilters();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].name, u"C"_qs);
}

TEST_F(NevoFilterAdminTest, ARefusedSaveKeepsTheDialogOpenAndTheSecondOkGoesOnWithTheSameList) {
  auto dialog = Open();
  dialog->OnInsert();
  Set(*dialog, 0, CDlgNevoFilterAdmin::ColName, u"Sportfilter"_qs);
  Set(*dialog, 0, CDlgNevoFilterAdmin::ColTerm, u"Fußball"_qs);
  Set(*dialog, 0, CDlgNevoFilterAdmin::ColFolder, u"Verkehr"_qs);
  // The folder goes on the server after the dialog read it: the server refuses the filter.
  ASSERT_EQ(session.Connection()->DeleteRechercheNevo(AdminBstr(u"Verkehr"_qs)), S_OK);
  dialog->accept();
  // Saved() would not do here, since it wants an accepted dialog; this waits only until the
  // refused save has come back.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog->Saving(); }, 30000));
  EXPECT_NE(dialog->result(), QDialog::Accepted);
  EXPECT_TRUE(dialog->OkButton()->isEnabled());
  // The list had already made the filter before its Save was refused. The index kept in the row
  // lets the second OK change that filter instead of creating another.
  EXPECT_GE(dialog->Rows()[0].listIndex, 0) << "the row keeps the filter the list made for it";
  EXPECT_TRUE(StoredFilters().empty());

  Set(*dialog, 0, CDlgNevoFilterAdmin::ColFolder, u"Sport"_qs);
  dialog->accept();
  ASSERT_TRUE(Saved(*dialog));
  const std::vector<StoredFilter> stored = StoredFilters();
  ASSERT_EQ(stored.size(), 1u) << "one filter, not a second one made by the second OK";
  EXPECT_EQ(stored[0].folder, u"Sport"_qs);
}

} // namespace
