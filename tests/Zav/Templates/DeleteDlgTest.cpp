// Deleting a single template against zavserver: only the user's own
// templates are offered, one with an active alarm goes only after the
// user agrees, and the dialog ends accepted either way.
#include "TemplatesFixture.h"
#include "Templates/SVDeleteDlg.h"
#include "Templates/SVSaveDlg.h"

#include <QComboBox>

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
    dlg.OnDelete();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(boxes.shown().size(), row.answer ? 1u : 0u);
    if (row.answer) {
      EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Zu dieser Suchvorlage existiert ein Alarm")));
    }
    EXPECT_EQ(NamesOnServer().contains(QString::fromUtf8(row.name)), !row.gone);
  }
  EXPECT_TRUE(NamesOnServer().isEmpty());
}

} // namespace
