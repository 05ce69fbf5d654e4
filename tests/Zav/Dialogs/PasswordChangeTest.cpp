// The password-change dialog: its checks in order, and the dialog that
// stays open on a failure with the field to correct selected.
#include "Dialogs/PWChangeDlg.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// One call of the check with its expected result, nullopt when the change is allowed. The name
// appears just in the failure message.
struct RuleCase {
  const char* name;
  QString old, fresh, confirm;
  std::optional<PasswordProblem> expected;
};

TEST(PasswordRulesTest, TheFirstFailingCheckNamesItsMessageAndField) {
  const QString login = QStringLiteral("alt-1");
  // One character over the limit; the 255 below are the longest password accepted.
  const QString long256(256, QLatin1Char('x'));
  const QString long255(255, QLatin1Char('x'));
  // Several rows break two rules at once to fix the order. 256 characters with another
  // confirmation give 633, not 634, so the confirmation comes before the length limit. In the last
  // row the old password is "alt-1x" while the login one is "alt-1", so 631 comes before the
  // complaint about an unchanged password.
  const RuleCase cases[] = {
      {"empty old, empty new fields", {}, {}, {}, PasswordProblem{630, PasswordField::Old}},
      {"old differs in case", QStringLiteral("ALT-1"), QStringLiteral("neu-123"), QStringLiteral("neu-123"),
       PasswordProblem{631, PasswordField::Old}},
      {"five characters", login, QStringLiteral("neu12"), QStringLiteral("neu12"), PasswordProblem{632, PasswordField::New}},
      {"six characters", login, QStringLiteral("neu123"), QStringLiteral("neu123"), std::nullopt},
      {"confirmation differs in case", login, QStringLiteral("neu-abc"), QStringLiteral("NEU-ABC"),
       PasswordProblem{633, PasswordField::Confirm}},
      {"too long and not confirmed", login, long256, QStringLiteral("anders"), PasswordProblem{633, PasswordField::Confirm}},
      {"256 characters", login, long256, long256, PasswordProblem{634, PasswordField::New}},
      {"255 characters", login, long255, long255, std::nullopt},
      {"the old one again", login + QStringLiteral("x"), login + QStringLiteral("x"), login + QStringLiteral("x"),
       PasswordProblem{631, PasswordField::Old}},
  };
  for (const RuleCase& c : cases)
    EXPECT_EQ(CheckPasswordChange(c.old, login, c.fresh, c.confirm), c.expected) << c.name;
  // The new password equal to the old (and right) one.
  const QString same = QStringLiteral("gleich-1");
  // Old and login password must agree here, or 631 would be named first. Eight characters and a
  // matching confirmation pass the other checks and leave just 635.
  EXPECT_EQ(CheckPasswordChange(same, same, same, same), (PasswordProblem{635, PasswordField::New}));
}

TEST(PasswordChangeDialogTest, AFailedCheckKeepsTheDialogOpenWithTheFieldSelected) {
  CPWChangeDlg dialog(QStringLiteral("alt-1"));
  dialog.show();
  zuitest::pump();
  for (PasswordField field : {PasswordField::Old, PasswordField::New, PasswordField::Confirm})
    EXPECT_EQ(dialog.Field(field)->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(dialog.Field(PasswordField::Old)->hasFocus());

  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  dialog.Field(PasswordField::Old)->setText(QStringLiteral("alt-1"));
  dialog.Field(PasswordField::New)->setText(QStringLiteral("neu-123"));
  // Differs from the new password in its last character, so the confirmation is the one check that
  // fails.
  dialog.Field(PasswordField::Confirm)->setText(QStringLiteral("neu-124"));
  dialog.accept();
  zuitest::pump();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, zui::loadString(633));
  // The part both typed passwords share, so one search covers the new one and its confirmation.
  EXPECT_FALSE(boxes.shown()[0].text.contains(QStringLiteral("neu-12"))) << "no box shows a password";
  EXPECT_TRUE(dialog.isVisible());
  // Rejected is also the result of a dialog that has not finished, so this says that accept did
  // not go through, not that the dialog was cancelled.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  QLineEdit* confirm = dialog.Field(PasswordField::Confirm);
  EXPECT_TRUE(confirm->hasFocus());
  // The whole text is selected, so the user's next key replaces it.
  EXPECT_EQ(confirm->selectedText(), QStringLiteral("neu-124"));
  // The new password is handed out after a successful accept, not while a failed check holds the
  // dialog open.
  EXPECT_TRUE(dialog.GetNewPassword().isEmpty());

  // Correcting the one field is enough, because the failed try left the old and the new password
  // in theirs.
  confirm->setText(QStringLiteral("neu-123"));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.GetNewPassword(), QStringLiteral("neu-123"));
}

} // namespace
