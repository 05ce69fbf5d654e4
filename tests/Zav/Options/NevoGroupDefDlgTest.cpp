// The source group dialog offscreen: names added once whatever their case
// and without blanks, deleting several at once, OK's stored text, Cancel's
// nothing, and the separators of the stored text.
#include "Options/NevoGroupDefDlg.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Goes through the button as a user would, so the rules for enabling it apply too: a click on a
// disabled button does nothing.
void Type(CNevoGroupDefDlg& dialog, const QString& text) {
  dialog.Entry()->setText(text);
  dialog.AddButton()->click();
}

TEST(NevoGroupDefDlgTest, AddingTrimsKeepsOneOfEachCaseAndSelectsTheName) {
  CNevoGroupDefDlg dialog(2, QStringLiteral("dpa|AFP"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Quellen - Gruppen 2"));
  EXPECT_EQ(dialog.Names(), (QStringList{QStringLiteral("AFP"), QStringLiteral("dpa")}));
  EXPECT_FALSE(dialog.AddButton()->isEnabled()) << "nothing to add";

  Type(dialog, QStringLiteral("  Reuters \t"));
  // Differs from the listed "dpa" only in case, so nothing is added and the first spelling stays.
  // The entry is still emptied and the existing name selected, just as after a real addition.
  Type(dialog, QStringLiteral("DPA"));
  EXPECT_EQ(dialog.Names(), (QStringList{QStringLiteral("AFP"), QStringLiteral("dpa"), QStringLiteral("Reuters")}));
  ASSERT_EQ(dialog.List()->selectedItems().size(), 1);
  EXPECT_EQ(dialog.List()->selectedItems().front()->text(), QStringLiteral("dpa")) << "the existing name is chosen";
  EXPECT_TRUE(dialog.Entry()->text().isEmpty());

  // Enter in the entry adds; with the entry empty it is OK's.
  dialog.show();
  dialog.Entry()->setText(QStringLiteral("APA"));
  // Text in the entry makes Add the default button, which is how Enter reaches it. Adding empties
  // the entry and takes the default away again, so a second Enter would not add.
  EXPECT_TRUE(dialog.AddButton()->isDefault());
  QTest::keyClick(dialog.Entry(), Qt::Key_Return);
  EXPECT_TRUE(dialog.Names().contains(QStringLiteral("APA")));
  EXPECT_FALSE(dialog.AddButton()->isDefault());
  EXPECT_EQ(dialog.result(), 0) << "Enter while adding leaves the dialog open";

  Type(dialog, QStringLiteral("   "));
  EXPECT_EQ(dialog.Names().size(), 4) << "blanks add nothing";
}

TEST(NevoGroupDefDlgTest, DeletingRemovesEverySelectedName) {
  CNevoGroupDefDlg dialog(1, QStringLiteral("a|b|c|d|e"));
  EXPECT_TRUE(dialog.DeleteButton()->isEnabled()) << "the first name is chosen at start";
  // Rows 0, 1 and 3 are a, b and d. Removing by these numbers from the top would go wrong, since
  // each removal moves the later rows up: taking 0, then 1, then 3 from a to e would leave b, d
  // and e.
  for (int row : {0, 1, 3}) dialog.List()->item(row)->setSelected(true);
  dialog.DeleteButton()->click();
  EXPECT_EQ(dialog.Names(), (QStringList{QStringLiteral("c"), QStringLiteral("e")}));
  dialog.List()->clearSelection();
  EXPECT_FALSE(dialog.DeleteButton()->isEnabled());
}

TEST(NevoGroupDefDlgTest, OkStoresTheSortedNamesAndCancelNothing) {
  CNevoGroupDefDlg dialog(3, QString());
  for (const char* name : {"c", "a", "B"}) Type(dialog, QString::fromLatin1(name));
  dialog.OnOK();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The order ignores case; sorting by character code would give "B|a|c". The text is read after
  // OnOK.
  EXPECT_EQ(dialog.GroupText(), QStringLiteral("a|B|c"));

  CNevoGroupDefDlg cancelled(3, QStringLiteral("x"));
  Type(cancelled, QStringLiteral("y"));
  cancelled.reject();
  // Empty although the dialog started with "x". An emptied group stored by OK gives the same text,
  // so a caller has to look at the dialog's result to tell the two apart.
  EXPECT_TRUE(cancelled.GroupText().isEmpty());

  CNevoGroupDefDlg empty(1, QStringLiteral("x"));
  empty.List()->item(0)->setSelected(true);
  empty.DeleteButton()->click();
  empty.OnOK();
  EXPECT_EQ(empty.GroupText(), QString()) << "an empty list stores an empty group";
}

TEST(NevoGroupDefDlgTest, SeparatorsInTheTextAndTheEntryGiveSeparateNames) {
  struct Case {
    const char* text;
    QStringList names;
  };
  // Both '|' and '_' separate names, and empty pieces are dropped: "||a||" gives just "a", while
  // "dpa_ch|afp" gives three names, which are then sorted.
  const Case cases[] = {
      {"", {}},
      {"||a||", {QStringLiteral("a")}},
      {"dpa_ch|afp", {QStringLiteral("afp"), QStringLiteral("ch"), QStringLiteral("dpa")}},
  };
  for (const Case& c : cases) {
    CNevoGroupDefDlg dialog(1, QString::fromLatin1(c.text));
    EXPECT_EQ(dialog.Names(), c.names) << c.text;
  }
  // A typed name holding a separator is listed as the names it would come back as.
  CNevoGroupDefDlg dialog(1, QString());
  Type(dialog, QStringLiteral("dpa_ch | sda"));
  dialog.OnOK();
  EXPECT_EQ(dialog.GroupText(), QStringLiteral("ch|dpa|sda"));
}

} // namespace
