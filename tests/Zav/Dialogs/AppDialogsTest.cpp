// The application's dialogs as the panes reach them through the
// application's services: the boxes show their check box and hand its state
// back, a written file puts the progress window into its file-copy display,
// the page set-up keeps what the user chose on OK only, and the e-mail
// address request of the sign-in explains itself.
#include "Controls/dialogs/ServiceDialogs.h"
#include "Dialogs/AppDialogs.h"
#include "Dialogs/MessageCheckWnd.h"
#include "Dialogs/PrintDialogs.h"
#include "app/startup/AppServicesBridge.h"
#include "app/startup/ZavApp.h"
#include "support/TempHome.h"
#include "support/UiTest.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class AppDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { app.SetDialogs(&dialogs); }
  void TearDown() override { app.SetDialogs(nullptr); }

  zavtest::TempHome home; // the settings the page set-up stores
  CZavApp app;
  CAppDialogs dialogs{app, nullptr};
  CAppServices services{app};
};

TEST_F(AppDialogsTest, ThePanesBoxesShowTheirCheckBoxAndBringItsStateBack) {
  struct Case {
    bool question;
    UINT style;
    bool second; // the second button ends the box, else the first
    int expected;
    bool okOnly;
  } cases[] = {
      {true, MB_YESNO | MB_ICONQUESTION, true, IDNO, false},
      {true, MB_YESNO | MB_ICONQUESTION, false, IDYES, false},
      {false, MB_YESNOCANCEL | MB_SYSTEMMODAL, true, IDCANCEL, false},
      {false, MB_OK, false, IDOK, true},
  };
  for (const Case& c : cases) {
    bool okOnly = false;
    zuitest::whenModalShows([&](QWidget* modal) {
      auto* box = dynamic_cast<CCheckMessageBase*>(modal);
      ASSERT_NE(box, nullptr) << "a box with a check box";
      EXPECT_EQ(box->MessageLabel()->text(), QStringLiteral("Ordner löschen?"));
      okOnly = !box->SecondButton()->isVisible();
      box->CheckBox()->setChecked(true);
      (c.second ? box->SecondButton() : box->FirstButton())->click();
    });
    bool checked = false;
    const int answer = c.question ? services.QuestionBoxCheck(QStringLiteral("Ordner löschen?"), checked, c.style)
                                  : services.MessageBoxCheck(QStringLiteral("Ordner löschen?"), c.style, checked, nullptr);
    EXPECT_EQ(answer, c.expected) << c.style;
    EXPECT_TRUE(checked) << c.style;
    EXPECT_EQ(okOnly, c.okOnly) << c.style;
  }
}

TEST_F(AppDialogsTest, AWrittenFileShowsInTheProgressWindowsFileCopyDisplay) {
  services.ShowProgressFile(QStringLiteral("/home/demo/Export/Meldung.rtf"));
  CProgressWnd* window = dialogs.ProgressWindow();
  ASSERT_NE(window, nullptr) << "made on first use";
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->Text()->text(), zui::loadString(748));
  EXPECT_EQ(window->MainBar()->value(), 100);
  EXPECT_EQ(window->Text2()->text(), QStringLiteral("/home/demo/Export/Meldung.rtf"));
  EXPECT_EQ(window->m_strFolderPath, QStringLiteral("/home/demo/Export"));
  EXPECT_TRUE(window->OpenFolderButton()->isEnabled());
  EXPECT_EQ(window->CancelButton()->text(), zui::loadString(157));
  window->CancelButton()->click();
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(window->IsCancelled(false)) << "Close after the copy only hides";
}

TEST_F(AppDialogsTest, ThePageSetupStoresHeaderAndFooterOnOkOnlyAndKeepsTheMargins) {
  CParameterStore& stored = app.Parameters();
  stored.Open(u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60");
  stored.SetUser(u"anna", nullptr);
  stored.Put_Rect(0, {1000, 1500, 2000, 2500});
  stored.Put_String(kStrPrintHeader, u"Kopf&bRechts");
  stored.Put_String(kStrPrintFooter, u"Fuß");
  for (const bool ok : {false, true}) {
    zuitest::whenModalShows([&](QWidget* modal) {
      auto* dialog = dynamic_cast<CPageSetupDlg*>(modal);
      ASSERT_NE(dialog, nullptr) << "the page set-up";
      EXPECT_EQ(dialog->GetMargins(), zui::Rect(1000, 1500, 2000, 2500)) << "opens with the stored margins";
      EXPECT_EQ(dialog->GetHeaderText(), QStringLiteral("Kopf&bRechts"));
      dialog->Pane()->Footer()->setText(QStringLiteral("Seite &p"));
      ok ? dialog->accept() : dialog->reject();
    });
    services.PageSetup();
    EXPECT_EQ(stored.Get_String(kStrPrintFooter), ok ? u"Seite &p" : u"Fuß");
  }
  const ParameterRect margins = stored.Get_Rect(0);
  EXPECT_EQ(margins.left, 1000) << "OK without a change keeps the margins";
  EXPECT_EQ(margins.top, 1500);
  EXPECT_EQ(margins.right, 2000);
  EXPECT_EQ(margins.bottom, 2500);
  EXPECT_EQ(stored.Get_String(kStrPrintHeader), u"Kopf&bRechts");
}

// The sign-in's forced request says why it wants the address and has OK
// alone; asked from the menu it has the short text and may be cancelled.
TEST_F(AppDialogsTest, AForcedAddressRequestExplainsItselfAndHasOkAlone) {
  struct Case {
    bool forced;
    UINT text;
    bool cancel; // the user ends it with Cancel where it has one
    std::optional<CString> expected;
  } cases[] = {{true, 707, false, CString(u"neu@example.com")},
               {false, 18333, true, std::nullopt},
               {false, 18333, false, CString(u"neu@example.com")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "forced " << c.forced << ", cancel " << c.cancel);
    zuitest::whenModalShows([&](QWidget* modal) {
      auto* dialog = dynamic_cast<CEMailAddressWnd*>(modal);
      ASSERT_NE(dialog, nullptr) << "the e-mail address request";
      EXPECT_EQ(dialog->ExplainLabel()->text(), zui::loadString(c.text));
      EXPECT_EQ(dialog->CancelButton()->isVisible(), !c.forced);
      if (c.forced) {
        EXPECT_EQ(dialog->OkButton()->x(), (dialog->width() - dialog->OkButton()->width()) / 2) << "OK in the middle";
      }
      EXPECT_EQ(dialog->AddressField()->text(), QStringLiteral("alt@example.com"));
      dialog->AddressField()->setText(QStringLiteral("neu@example.com"));
      (c.cancel ? dialog->CancelButton() : dialog->OkButton())->click();
    });
    const std::optional<CString> entered = dialogs.AskEmailAddress(CString(u"alt@example.com"), c.forced, false);
    EXPECT_EQ(entered, c.expected);
  }
}

// Before the main frame has made the application's dialogs, a box asked
// for still has its check box.
TEST(AppWithoutDialogsTest, ABoxWithACheckBoxStillShowsItsCheckBox) {
  CZavApp app;
  CAppServices services{app};
  std::vector<QString> checkTexts;
  const zui::MessageBoxHandler previous = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest& box) {
    checkTexts.push_back(box.checkText);
    if (box.checked) *box.checked = true;
    return IDYES;
  });
  bool messageChecked = false, questionChecked = false;
  EXPECT_EQ(services.MessageBoxCheck(QStringLiteral("Ordner löschen?"), MB_YESNO, messageChecked, nullptr), IDYES);
  EXPECT_EQ(services.QuestionBoxCheck(QStringLiteral("Ordner löschen?"), questionChecked, MB_YESNO), IDYES);
  zui::setMessageBoxHandler(previous);
  ASSERT_EQ(checkTexts.size(), 2u);
  EXPECT_FALSE(checkTexts[0].isEmpty());
  EXPECT_TRUE(messageChecked);
  EXPECT_TRUE(questionChecked);
}

} // namespace
