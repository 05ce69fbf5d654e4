// The favourite name check: the boxes it shows and the favourite a save replaces.
#include "Dialogs/FavoritDlg.h"
#include "uikit/MessageBox.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <vector>

namespace {

// The boxes answered by a function while it lives.
class BoxAnswers {
 public:
  // The function is copied into the handler and sees just the box's text. Installing it hands back
  // the handler that was active before, which is kept for the destructor.
  explicit BoxAnswers(std::function<int(const QString&)> answer)
      : m_previous(zui::setMessageBoxHandler([answer](const zui::MessageBoxRequest& box) { return answer(box.text); })) {}
  // Puts back the handler found at construction, so objects of this class that overlap must end in
  // reverse order of their creation.
  ~BoxAnswers() { zui::setMessageBoxHandler(m_previous); }
  // A copy would put the previous handler back a second time, perhaps over one installed since.
  BoxAnswers(const BoxAnswers&) = delete;
  BoxAnswers& operator=(const BoxAnswers&) = delete;

 private:
  zui::MessageBoxHandler m_previous;
};

struct FavouriteNameCase {
  const char* what;
  QString typed;
  bool ask;
  int answer; // the box's answer, 0 when none is expected
  bool passes;
  QString name;
  int replaceIndex;
};

// ReplaceIndex is the position in this list, or -1 when nothing is to be replaced: Sport gives 1
// and Politik 0. The comparison is exact, so "sport" counts as a new name.
TEST(FavoritDlg, CheckNameSaysWhyAndFindsTheFavouriteToReplace) {
  const QStringList existing{u"Politik"_qs, u"Sport"_qs};
  const std::vector<FavouriteNameCase> cases = {
      {"a new name, blanks after it", u"Wirtschaft  "_qs, true, 0, true, u"Wirtschaft"_qs, -1},
      {"blanks only", u"   "_qs, true, IDOK, false, QString(), -1},
      {"100 characters", QString(100, u'x'), true, 0, true, QString(100, u'x'), -1},
      {"101 characters", QString(101, u'x'), true, IDOK, false, QString(101, u'x'), -1},
      {"another letter case", u"sport"_qs, true, 0, true, u"sport"_qs, -1},
      {"an existing name, replace agreed", u"Sport"_qs, true, IDYES, true, u"Sport"_qs, 1},
      {"an existing name, replace refused", u"Sport"_qs, true, IDNO, false, u"Sport"_qs, -1},
      {"an existing name, not asked", u"Politik"_qs, false, 0, true, u"Politik"_qs, 0},
  };
  for (const FavouriteNameCase& c : cases) {
    // Declared before the answers object, which refers to it, and so destroyed after it.
    std::vector<QString> shown;
    const BoxAnswers answers([&](const QString& text) {
      shown.push_back(text);
      return c.answer;
    });
    CFavoritDlg check(existing, c.typed, nullptr);
    EXPECT_EQ(check.CheckName(c.ask), c.passes) << c.what;
    // The name is set even when the check fails: the 101 characters stay whole, and blanks alone
    // are trimmed to an empty name.
    EXPECT_EQ(check.Name(), c.name) << c.what;
    EXPECT_EQ(check.ReplaceIndex(), c.replaceIndex) << c.what;
    // The answer doubles as the expected number of boxes: IDOK, IDYES and IDNO are not zero and
    // mean exactly one box, 0 means none.
    EXPECT_EQ(shown.size(), c.answer ? 1u : 0u) << c.what;
  }
}

TEST(FavoritDlg, TheTooLongBoxNamesTheLimit) {
  QString text;
  const BoxAnswers answers([&](const QString& shown) {
    text = shown;
    return IDOK;
  });
  // The dialog is a temporary that is gone after this statement. That is enough because the box is
  // answered inside CheckName, which fills the text before it returns.
  CFavoritDlg(QStringList(), QString(101, u'x'), nullptr).CheckName(true);
  EXPECT_TRUE(text.contains(u"100"_qs)) << text.toStdString();
}

} // namespace
