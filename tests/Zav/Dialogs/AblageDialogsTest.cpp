// The storage folders' dialogs: the proposed free name, the characters a
// name may hold, and the received-folder question with its three answers,
// reject when closed any other way, and no plain accept for a name the user
// has; the application's services reach the name dialog.
#include "Dialogs/AblageDialogs.h"
#include "Dialogs/AppDialogs.h"
#include "app/startup/AppServicesBridge.h"
#include "app/startup/ZavApp.h"
#include "support/TempHome.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using namespace zuitest;

// Proposals count up from 1 and take the first number whose full name is not in the list. The
// later tests meet this proposal again as the name dialog's initial text, and check that dialog's
// limits, the question for a received folder, and finally both dialogs as opened through the
// application. Dialogs that are not run modally are driven by calling accept(), reject() or a
// button's click() directly.
TEST(AblageDialogs, TheProposalIsTheFirstFreeNumberComparedExactly) {
  const QString base = u"Persönliche Ablage"_qs;
  EXPECT_EQ(ProposeAblageName(base, {}), u"Persönliche Ablage 1"_qs);
  // With 1 and 3 taken the gap at 2 is filled, rather than continuing at 4.
  EXPECT_EQ(ProposeAblageName(base, {u"Persönliche Ablage 1"_qs, u"Persönliche Ablage 3"_qs}), u"Persönliche Ablage 2"_qs);
  EXPECT_EQ(ProposeAblageName(base, {u"persönliche ablage 1"_qs}), u"Persönliche Ablage 1"_qs);
  QStringList all;
  for (int n = 1; n <= 198; ++n) all << u"%1 %2"_qs.arg(base).arg(n);
  // The search is bounded: with 1 to 198 all taken it still returns 198, so a proposal is not
  // guaranteed to be free.
  EXPECT_EQ(ProposeAblageName(base, all), u"Persönliche Ablage 198"_qs);
}

TEST(AblageDialogs, NamesHoldLettersDigitsAndAFewSignsOnly) {
  struct Case {
    const char16_t* name;
    bool valid;
  } cases[] = {{u"Wahl 2026", true}, {u"Über-Sicht_v1.2", true}, {u"a/b", true}, {u"", true},
               {u"a:b", false},     {u"<b>", false},          {u"x\ty", false}, {u"Zürich+Genf", true}};
  for (const Case& c : cases) EXPECT_EQ(IsValidAblageName(QString::fromUtf16(c.name)), c.valid) << QString::fromUtf16(c.name).toStdString();
}

TEST(AblageDialogs, TheNameDialogRefusesWhatIsNotAllowedAndStaysOpen) {
  zui::setLanguage(zui::Language::German);
  CDlgAblageProperties dialog({}, {u"Persönliche Ablage 1"_qs}, false);
  EXPECT_EQ(dialog.Edit()->text(), u"Persönliche Ablage 2"_qs);
  EXPECT_EQ(dialog.Edit()->selectedText(), dialog.Edit()->text()) << "typing replaces the proposal";
  std::vector<QString> warned;
  // Collects the warnings, so the test can count them and compare their text.
  dialog.warn = [&](const QString& text) { warned.push_back(text); };
  dialog.Edit()->setText(u"a:b"_qs);
  dialog.accept();
  ASSERT_EQ(warned.size(), 1u);
  EXPECT_EQ(warned[0], zui::loadString(583));
  // A QDialog's result starts as Rejected, so this shows that accept() was refused and did not
  // finish the dialog.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  // One character over the limit of 100 for personal folders; the characters themselves are
  // allowed.
  dialog.Edit()->setText(QString(101, u'x'));
  dialog.accept();
  EXPECT_EQ(warned.size(), 2u);
  dialog.Edit()->setText(u"Wahl/Wien"_qs);
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Name(), u"Wahl/Wien"_qs);
  // A name passed in is shown as it is, without a number, and is selected like a proposal.
  CDlgAblageProperties preset(u"Sport"_qs, {}, true);
  EXPECT_EQ(preset.Edit()->text(), u"Sport"_qs);
  EXPECT_EQ(preset.Edit()->selectedText(), u"Sport"_qs);
}

// A station's folder is bounded in UTF-8 bytes as the server counts them,
// not by the personal folders' 100 characters; "ä" takes two bytes.
TEST(AblageDialogs, AStationFolderNameMayHave4000Bytes) {
  zui::setLanguage(zui::Language::German);
  // Both sides of the limit, in one-byte and two-byte letters: 2000 times "ä" makes 4000 bytes and
  // passes, while 1999 times "ä" plus "xyz" makes 3998 + 3 = 4001 and fails with only 2002
  // characters.
  struct Case {
    QString name;
    bool accepted;
  } const cases[] = {{QString(4000, u'x'), true},
                     {QString(4001, u'x'), false},
                     {QString(2000, u'\u00e4'), true},
                     {QString(1999, u'\u00e4') + u"xyz"_qs, false}};
  for (const Case& c : cases) {
    CDlgAblageProperties dialog({}, {}, true);
    std::vector<QString> warned;
    dialog.warn = [&](const QString& text) { warned.push_back(text); };
    dialog.Edit()->setText(c.name);
    // If the edit cut the text short, the oversized cases would be checked with a shorter name.
    ASSERT_EQ(dialog.Edit()->text(), c.name) << "the edit takes the whole name";
    dialog.accept();
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.name.toUtf8().size();
    EXPECT_EQ(warned.size(), c.accepted ? 0u : 1u) << c.name.toUtf8().size();
    if (c.accepted) {
      EXPECT_EQ(dialog.Name(), c.name);
    }
  }
}

TEST(AblageDialogs, AReceivedFolderIsAcceptedRenamedOrRejected) {
  zui::setLanguage(zui::Language::English);
  {
    CDlgAblageReceiver dialog(u"Wahl"_qs, u"kollege"_qs, u"<b>Bitte</b> ansehen"_qs, {u"Sport"_qs});
    EXPECT_TRUE(dialog.Text().contains(u"A new folder \"Wahl\" was received from kollege."_qs)) << dialog.Text().toStdString();
    EXPECT_TRUE(dialog.Text().contains(u"<b>Bitte</b> ansehen"_qs));
    // Reject is the choice before any button is pressed, which is why closing the box needs no
    // handling of its own.
    EXPECT_EQ(dialog.Choice(), CDlgAblageReceiver::kReject);
    EXPECT_TRUE(dialog.AcceptButton()->isEnabled());
    dialog.RenameButton()->click();
    EXPECT_EQ(dialog.Choice(), CDlgAblageReceiver::kAcceptRename);
    // Renaming also ends the dialog as Accepted, so callers must look at Choice() to tell it from
    // a plain accept.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  CDlgAblageReceiver taken(u"Wahl"_qs, u"kollege"_qs, {}, {u"Wahl"_qs});
  EXPECT_FALSE(taken.AcceptButton()->isEnabled()) << "a folder of that name exists";
  taken.reject(); // Esc or the close box
  EXPECT_EQ(taken.Choice(), CDlgAblageReceiver::kReject);
  // The comparison is case-sensitive: an existing "wahl" leaves the accept button usable for
  // "Wahl".
  CDlgAblageReceiver accepted(u"Wahl"_qs, u"kollege"_qs, {}, {u"wahl"_qs});
  accepted.AcceptButton()->click();
  EXPECT_EQ(accepted.Choice(), CDlgAblageReceiver::kAccept);
}

TEST(AblageDialogs, TheApplicationAsksThroughTheRealDialogs) {
  zui::setLanguage(zui::Language::German);
  zavtest::TempHome home;
  CZavApp app;
  CAppDialogs dialogs{app, nullptr};
  CAppServices services{app};
  app.SetDialogs(&dialogs);
  // Answers the dialog that opens with the given action.
  auto answer = [](std::function<void(QWidget*)> act) {
    // The dialog call blocks, so the answer is queued beforehand and runs inside the dialog's own
    // event loop. The action is captured by value because the timer fires after this function has
    // returned.
    QTimer::singleShot(0, [act] {
      QWidget* modal = nullptr;
      ASSERT_TRUE(pumpUntil([&] { return (modal = QApplication::activeModalWidget()) != nullptr; }));
      act(modal);
    });
  };
  answer([](QWidget* modal) {
    // The cast is unchecked; each answer must be queued directly before the call that opens the
    // matching dialog.
    static_cast<CDlgAblageReceiver*>(modal)->RenameButton()->click();
  });
  EXPECT_EQ(dialogs.AskAblageReceived(u"Wahl", u"kollege", u"Hinweis", {}), CDlgAblageReceiver::kAcceptRename);
  answer([](QWidget* modal) {
    auto* dialog = static_cast<CDlgAblageProperties*>(modal);
    dialog->Edit()->setText(u"Wahl 2"_qs);
    dialog->accept();
  });
  // The name is passed in and out: "Wahl" goes in and the accepted "Wahl 2" comes back.
  QString name = u"Wahl"_qs;
  EXPECT_TRUE(services.AskAblageName(nullptr, name));
  EXPECT_EQ(name, u"Wahl 2"_qs);
  answer([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  // A cancelled dialog yields no value, which the services report as false.
  EXPECT_FALSE(dialogs.AskAblageName(u"Wahl").has_value());
  // A rename names itself in the caption, a new folder keeps its own.
  QString caption;
  answer([&](QWidget* modal) {
    caption = modal->windowTitle();
    static_cast<QDialog*>(modal)->reject();
  });
  EXPECT_FALSE(services.AskAblageName(nullptr, name, zui::loadString(769)));
  EXPECT_EQ(caption, zui::loadString(769));
  answer([&](QWidget* modal) {
    caption = modal->windowTitle();
    static_cast<QDialog*>(modal)->reject();
  });
  EXPECT_FALSE(services.AskAblageName(nullptr, name));
  EXPECT_NE(caption, zui::loadString(769));
  // The dialogs are destroyed before the application, so it must let go of its pointer first.
  app.SetDialogs(nullptr);
}

} // namespace
