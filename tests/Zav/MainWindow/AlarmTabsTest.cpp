// The main window's side of the alarm and inbox tabs: the caption count of a
// tab on view or not and the tab's history when a hit is shown.
#include "MainWindowFixture.h"

#include "Alarms/AlarmRules.h"
#include "Document/SearchTab.h"
#include "Document/ZavDoc.h"
#include "FrameManager/TemplateDialogs.h"
#include "TabStrip/DlgHeader.h"
#include "View/CommandIds.h"
#include "View/ZavView.h"

#include <gtest/gtest.h>

namespace mwtest {
namespace {

struct SignedIn {
  SignedIn() {
    frame = MakeFrame();
    SignIn(services, *frame);
  }
  CZavDoc& Doc() { return frame->Document(); }

  Services services;
  std::unique_ptr<CMainFrame> frame;
};

TEST(AlarmTabs, TheInboxCountGetsATabOfItsOwnButTheAlarmTabIsNotOpenedForIt) {
  SignedIn s;
  ASSERT_EQ(s.Doc().CountSearchTabs(4), 0);
  ASSERT_EQ(s.Doc().CountSearchTabs(6), 0);
  s.frame->UpdateAlarmTab(alarms::kAlarm, 2);
  EXPECT_EQ(s.Doc().CountSearchTabs(4), 0);
  s.frame->UpdateAlarmTab(alarms::kInbox, 3);
  CSearchTab* inbox = s.Doc().FindSearchTabByType(6);
  ASSERT_TRUE(inbox);
  EXPECT_EQ(CDlgHeader::GetInstance()->GetTabText(6, inbox->GetNumber()), QStringLiteral("Eingang [3]"));
  // A second count reuses the tab.
  s.frame->UpdateAlarmTab(alarms::kInbox, 4);
  EXPECT_EQ(s.Doc().CountSearchTabs(6), 1);
  EXPECT_EQ(CDlgHeader::GetInstance()->GetTabText(6, inbox->GetNumber()), QStringLiteral("Eingang [4]"));
}

// A burst counted hit by hit, as the alarm manager counts it, with the alarm
// tab on view and then behind another tab: the caption always says the count.
TEST(AlarmTabs, TheAlarmTabsCaptionCountsABurstWhetherOnViewOrNot) {
  SignedIn s;
  CSearchTab* start = s.Doc().GetActiveSearchTab();
  ASSERT_TRUE(start);
  const int number = s.Doc().AddSearchTab(4, -1, QString());
  ASSERT_GE(number, 0);
  ASSERT_TRUE(s.frame->View()->ActivateSearchTab(4, number, false));
  CSearchTab* alarm = s.Doc().GetActiveSearchTab();
  ASSERT_TRUE(alarm && alarm->IsType(4));
  for (int count = 1; count <= 1000; ++count) s.frame->UpdateAlarmTab(alarms::kAlarm, count);
  EXPECT_EQ(CDlgHeader::GetInstance()->GetTabText(4, alarm->GetNumber()), QStringLiteral("Alarme [1000]"));
  ASSERT_TRUE(s.frame->View()->ActivateSearchTab(start->GetType(), start->GetNumber(), false));
  s.frame->UpdateAlarmTab(alarms::kAlarm, 1001);
  EXPECT_EQ(CDlgHeader::GetInstance()->GetTabText(4, alarm->GetNumber()), QStringLiteral("Alarme [1001]"));
}

TEST(AlarmTabs, ShowingAHitTakesTheTabBackToItsFirstEntryAndKeepsThatOne) {
  SignedIn s;
  CSearchTab* start = s.Doc().GetActiveSearchTab();
  ASSERT_TRUE(start);
  ASSERT_TRUE(s.frame->View()->ActivateSearchTab(4, -1, true));
  CSearchTab* alarm = s.Doc().GetActiveSearchTab();
  ASSERT_TRUE(alarm && alarm->IsType(4));
  const int first = alarm->GetEntryCount();
  ASSERT_GE(first, 1);
  alarm->PushViewEntry(1, CTabPaneSet(alarm->GetLayout()));
  alarm->PushViewEntry(1, CTabPaneSet(alarm->GetLayout()));
  ASSERT_EQ(alarm->GetEntryCount(), first + 2);
  ASSERT_TRUE(s.frame->View()->ActivateSearchTab(start->GetType(), start->GetNumber(), false));
  s.frame->ShowAlarmTreffer(alarms::kAlarm, 0, true);
  EXPECT_EQ(alarm->GetEntryCount(), first);
  EXPECT_TRUE(s.Doc().GetActiveSearchTab() == alarm);
}

struct CountingTemplateDialogs : ITemplateDialogs {
  CountingTemplateDialogs() { SetTemplateDialogs(this); }
  ~CountingTemplateDialogs() override { SetTemplateDialogs(nullptr); }
  bool SaveSearchAsTemplate(QWidget*, IUnknown*, int, IUnknown*, const QString&, const QString&, UINT,
                            QString&) override {
    return false;
  }
  bool AdministerTemplates(QWidget*) override {
    ++administered;
    return true;
  }
  bool DeleteTemplate(QWidget*, IUnknown*, const QString&, const QString&) override { return false; }
  int administered = 0;
};

// The alarm tab's search center is closed and has no session: Extras'
// template administration is offered there all the same, and opens it.
// Deleting one template, a command of the search inputs, is not offered
// there and never opens the administration.
TEST(AlarmTabs, TheAlarmTabOffersAndOpensTheTemplateAdministrationButNoDeletion) {
  SignedIn s;
  ASSERT_TRUE(s.frame->View()->ActivateSearchTab(4, -1, true));
  CSearchTab* alarm = s.Doc().GetActiveSearchTab();
  ASSERT_TRUE(alarm && alarm->IsType(4) && alarm->GetLayout());
  auto* list = PaneAs<IListPane>(s.frame->View()->GetFrameSetInfo().GetDlgList<CFMDialogBase>());
  ASSERT_TRUE(list);
  ASSERT_EQ(list->GetRechercheType(), 4);
  QAction* edit = s.frame->Router().action(cmd::EditTemplates);
  ASSERT_TRUE(edit);
  s.frame->Router().updateActions();
  EXPECT_FALSE(edit->isEnabled()) << "without the dialogs installed the entry would do nothing";
  CountingTemplateDialogs dialogs;
  s.frame->Router().updateActions();
  EXPECT_TRUE(edit->isEnabled());
  s.frame->Router().execute(cmd::EditTemplates);
  EXPECT_EQ(dialogs.administered, 1);
  QAction* remove = s.frame->Router().action(cmd::DeleteTemplate);
  ASSERT_TRUE(remove);
  s.frame->Router().updateActions();
  EXPECT_FALSE(remove->isEnabled());
  // Sent all the same, it reaches the search center, which has no session
  // here and says the command is not available.
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  s.frame->View()->onCommand(cmd::DeleteTemplate);
  EXPECT_EQ(dialogs.administered, 1);
  EXPECT_EQ(boxes.shown().size(), 1u);
}

} // namespace
} // namespace mwtest
