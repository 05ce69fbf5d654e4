// The usage window with the middleware's own query against the protocol's
// server in this process: the customer's users, a Go on a real worker, the
// per-user records and the days the usage log holds.
#include "UsageServerSession.h"

#include "Controls/buttons/CheckListCtrl.h"
#include "Controls/common/ControlMessages.h"
#include "SearchControls/FixedClock.h"
#include "Usage/UQEdit.h"
#include "Usage/UsageQueryWnd.h"
#include "SearchControls/SuchvorlageComboBox.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <QCheckBox>
#include <QMimeData>
#include <QPushButton>

namespace {

class UsageAgainstServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before a window is opened, because the copied text is searched for the English "User:".
    zui::setLanguage(zui::Language::English);
    session = CUsageServerSession::Start();
    session->RecordDocument("demo", "20240703", "dpa");
    session->RecordDocument("redaktion1", "20240704", "afp");
    session->RecordDocument("praktikant", "20240705", "dpa");
    session->RecordDocument("expired", "20240705", "dpa"); // another customer
    query = session->Query();
    ASSERT_NE(query, nullptr);
  }
  void TearDown() override {
    // The query came from the session, so it is let go before the session is destroyed.
    query.Release();
    session.reset();
  }

  std::unique_ptr<CUsageQueryWnd> Open() {
    UsageWindowContext context;
    context.query = query;
    context.ownUser = QStringLiteral("demo");
    context.times = searchcontrolstest::FixedSource(clock);
    // The window keeps a callback into this fixture and must be gone first; the test holds it in a
    // local variable, which ends before TearDown.
    context.clipboard = [this](std::unique_ptr<QMimeData> data) { copied = std::move(data); };
    auto w = std::make_unique<CUsageQueryWnd>(std::move(context));
    w->show();
    zuitest::pump();
    return w;
  }

  // Ticks the row, then sends the window the list's change message for control 1164 itself. The
  // text has to match the whole row, including any note on inactivity.
  static void Check(CUsageQueryWnd& w, const QString& user) {
    const int row = w.UserList()->FindItemByText(user);
    ASSERT_GE(row, 0) << user.toStdString();
    w.UserList()->SetCheck(row, true);
    zui::sendAppMessage(&w, WM_CHECKLIST_CHANGED, MakeWParam(1164, 1), row);
  }

  // The answer arrives from a worker, so events are pumped until the window stops running. The
  // tests assert the result, since the fields mean nothing before that.
  static bool Go(CUsageQueryWnd& w) {
    w.GoButton()->click();
    return zuitest::pumpUntil([&] { return !w.Running(); });
  }

  std::unique_ptr<CUsageServerSession> session;
  std::shared_ptr<searchcontrolstest::Clock> clock = std::make_shared<searchcontrolstest::Clock>();
  CComPtr<IZavRechercheVDBD> query;
  std::unique_ptr<QMimeData> copied;
};

TEST_F(UsageAgainstServer, UsersOfOneCustomerTogetherAndOneByOne) {
  auto w = Open();
  CCheckListCtrl* list = w->UserList();
  EXPECT_GE(list->FindItemByText("redaktion1"), 0);
  EXPECT_EQ(list->GetItemCount(), 3);
  EXPECT_LT(list->FindItemByText("expired"), 0); // another customer's user is not offered
  // The user's own name, demo, is already chosen, so ticking redaktion1 makes two.
  Check(*w, "redaktion1");
  ASSERT_TRUE(Go(*w));
  // Without the per-user box both users share one record, which is why the days of demo (03.07.)
  // and redaktion1 (04.07.) appear in the same field.
  ASSERT_EQ(w->Records().size(), 1u);
  const QString days = w->Field(1173)->toPlainText();
  EXPECT_TRUE(days.contains("03.07.2024")) << days.toStdString();
  EXPECT_TRUE(days.contains("04.07.2024"));
  // The log has entries for this day, but from praktikant and expired, and neither was asked.
  EXPECT_FALSE(days.contains("05.07.2024"));
  zuitest::saveArtefact(zuitest::grabWidget(w.get()), "Usage_Window_afterGo");
  const QString docs = w->Field(1179)->toPlainText();
  EXPECT_TRUE(docs.contains("dpa"));
  EXPECT_TRUE(docs.contains("afp"));

  // Adds to the two users still ticked, so the next Go covers three and must give three records.
  Check(*w, "praktikant (inaktiv seit 01.01.2025)");
  w->PerUserCheck()->setChecked(true);
  ASSERT_TRUE(Go(*w));
  ASSERT_EQ(w->Records().size(), 3u);
  EXPECT_EQ(w->DisplayedUserBox()->count(), 3);
  // In the list's order, each record with its own user's days only.
  EXPECT_EQ(w->Records()[0].users, "demo");
  // Compares just the beginning, which leaves room for the inactivity note after the name.
  EXPECT_TRUE(w->Records()[1].users.startsWith("praktikant"));
  EXPECT_TRUE(w->Records()[1].dayLines.contains("05.07.2024"));
  EXPECT_EQ(w->Records()[2].users, "redaktion1");
  EXPECT_TRUE(w->Records()[2].dayLines.contains("04.07.2024"));
  EXPECT_FALSE(w->Records()[2].dayLines.contains("03.07.2024"));

  w->CsvCheck()->setChecked(true);
  w->CopyAllButton()->click();
  ASSERT_TRUE(copied);
  // One "User:" heading for each of the three records shows that the copy takes them all and not
  // just the one displayed.
  EXPECT_EQ(QString::fromUtf8(copied->data("text/csv")).count("User:"), 3);
}

} // namespace
