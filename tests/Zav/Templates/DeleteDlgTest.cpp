// Deleting a single template against zavserver: only the user's own
// templates are offered, one with an active alarm goes only after the
// user agrees, and the dialog ends accepted either way.
#include "TemplatesFixture.h"
#include "Templates/SVDeleteDlg.h"
#include "Templates/SVSaveDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>

namespace {

using tpltest::TemplatesTest;
using zuitest::ScriptedMessageBoxes;

class DeleteDlgTest : public TemplatesTest {
 protected:
  // The agency templates as a new session lists them.
  CComPtr<IZavRechercheAgentur> Fresh() {
    CComPtr<IZavRechercheAgentur> fresh;
    zav::com::Check(session->Connection()->CreateRechercheAgentur(CComBSTR(u""), &fresh));
    return fresh;
  }
  void SaveWithAlarm(const QString& name, const char16_t* term) {
    CComPtr<IZavSuchvorlage> stored = SavedAgency(name, term);
    CSVSaveDlg dlg(agentur, 0, stored, name, QStringLiteral("demo"), nullptr, kCommandToggleAlert);
    ASSERT_EQ(dlg.DoModal(), QDialog::Accepted);
  }
  // The deletion runs on a worker: back when its answer came.
  static void DeleteAndWait(CSVDeleteDlg& dlg) {
    dlg.OnDelete();
    EXPECT_TRUE(zuitest::pumpUntil([&] { return !dlg.IsDeleting(); }, 30000));
  }
  static QStringList Offered(CSVDeleteDlg& dlg) {
    QStringList names;
    for (int i = 0; i < dlg.Choice()->count(); ++i) names << dlg.Choice()->itemText(i);
    return names;
  }
};

// The demo templates with one of them copied to another owner, on the server
// before the program first lists them.
class DeleteDlgOwnersTest : public DeleteDlgTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(session->SeedDemoTemplates(), 40u);
    ASSERT_TRUE(session->AddTemplateCopy("Bundesregierung", "anna"));
    DeleteDlgTest::SetUp();
  }
};

TEST_F(DeleteDlgOwnersTest, OnlyTheUsersOwnTemplatesAreOfferedAndTheCallersIsChosen) {
  CComPtr<IZavRechercheAgentur> listed = Fresh();
  const QStringList all = Names(listed);
  ASSERT_EQ(all.count(QStringLiteral("Bundesregierung")), 2);
  {
    CSVDeleteDlg dlg(listed, QStringLiteral("Bundesregierung"), QStringLiteral("demo"), nullptr);
    EXPECT_EQ(Offered(dlg).count(QStringLiteral("Bundesregierung")), 1);
    EXPECT_EQ(Offered(dlg).size(), all.size() - 1);
    for (int i = 0; i < dlg.Choice()->count(); ++i) EXPECT_EQ(dlg.Choice()->itemData(i).toString(), QStringLiteral("demo"));
    EXPECT_EQ(dlg.Choice()->currentText(), QStringLiteral("Bundesregierung"));
  }
  // Another owner's template chosen by the caller: nothing is chosen, and Delete deletes nothing.
  CSVDeleteDlg dlg(listed, QStringLiteral("Bundesregierung"), QStringLiteral("anna"), nullptr);
  EXPECT_EQ(dlg.Choice()->currentIndex(), -1);
  dlg.OnDelete();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(Names(Fresh()).size(), all.size());
}

TEST_F(DeleteDlgTest, AnActiveAlarmAsksFirstAndNoKeepsTheTemplate) {
  SaveWithAlarm(QStringLiteral("Wahl"), u"wahl");
  SavedAgency(QStringLiteral("Sport"), u"sport");
  struct Row {
    const char* name;
    int answer; // 0: no question expected
    bool gone;
  } rows[] = {{"Wahl", IDNO, false}, {"Sport", 0, true}, {"Wahl", IDYES, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CComPtr<IZavRechercheAgentur> listed = Fresh();
    CSVDeleteDlg dlg(listed, QString::fromUtf8(row.name), QStringLiteral("demo"), nullptr);
    ScriptedMessageBoxes boxes;
    if (row.answer) boxes.answer(row.answer);
    DeleteAndWait(dlg);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(boxes.shown().size(), row.answer ? 1u : 0u);
    if (row.answer) {
      EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Zu dieser Suchvorlage existiert ein Alarm")));
    }
    EXPECT_EQ(NamesOnServer().contains(QString::fromUtf8(row.name)), !row.gone);
  }
  EXPECT_TRUE(NamesOnServer().isEmpty());
}

// The server deletes on a worker, the buttons greyed meanwhile; a refusal or a
// cut connection is shown with the server's text and the dialog stays.
TEST_F(DeleteDlgTest, TheDeletionRunsOnAWorkerAndAFailureKeepsTheDialogOpen) {
  SavedAgency(QStringLiteral("Sport"), u"sport");
  CComPtr<IZavRechercheAgentur> listed = Fresh();
  CSVDeleteDlg dlg(listed, QStringLiteral("Sport"), QStringLiteral("demo"), nullptr);
  dlg.show();
  ScriptedMessageBoxes boxes;
  struct Fault {
    const char* fault;
    const char* told;
  } faults[] = {{"status:r_DeleteSuchvorlage:3:Gesperrt", "Gesperrt"}, {"close:r_DeleteSuchvorlage", ""}};
  const auto connectionBoxes = tpltest::CConnectionBoxesSeen::On(session->Connection());
  for (const Fault& row : faults) {
    SCOPED_TRACE(row.fault);
    session->SetFault(row.fault);
    const std::size_t told = boxes.shown().size();
    boxes.answer(IDOK);
    DeleteAndWait(dlg);
    session->ClearFaults();
    ASSERT_EQ(boxes.shown().size(), told + 1) << "the failure is told";
    EXPECT_FALSE(boxes.shown().back().text.isEmpty());
    EXPECT_TRUE(boxes.shown().back().text.contains(QString::fromUtf8(row.told)));
    const std::vector<std::string> seen = connectionBoxes->Seen();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), std::string(row.told)), 0) << "one box: the dialog's";
    EXPECT_TRUE(dlg.isVisible()) << "the dialog stays";
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.Buttons()->isEnabled());
    EXPECT_TRUE(NamesOnServer().contains(QStringLiteral("Sport")));
  }
  connectionBoxes->Leave();

  services.holdWorkers = true;
  const auto deletes = session->ServerCalls("r_DeleteSuchvorlage");
  dlg.OnDelete();
  EXPECT_EQ(session->ServerCalls("r_DeleteSuchvorlage"), deletes) << "no call on the window's thread";
  ASSERT_EQ(services.held.size(), 1u);
  EXPECT_FALSE(dlg.Buttons()->isEnabled());
  EXPECT_FALSE(dlg.Choice()->isEnabled());
  dlg.reject();
  EXPECT_TRUE(dlg.isVisible()) << "Escape waits for the deletion's answer";
  services.RunHeld();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dlg.IsDeleting(); }, 30000));
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_FALSE(NamesOnServer().contains(QStringLiteral("Sport")));
}

} // namespace
