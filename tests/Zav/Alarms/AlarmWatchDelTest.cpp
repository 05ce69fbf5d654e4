// The deactivation dialog through a connection against zavserver: without
// alarms it shows the three groups alone; the templates the user unticks
// have their alarms switched off on the server (deactivated where they also
// mail or text, removed otherwise), the ticked ones keep theirs.
#include "Alarms/AlarmActions.h"
#include "Alarms/DlgAlarmWatchDel.h"
#include "ServerSession.h"
#include "middleware/interfaces/IZavAlarmfilter.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavSuchvorlage.h"
#include "platform/com/Bstr.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Saves an agency template of the name with an active alarm.
void SaveAlarm(CServerSession& session, IZavRechercheAgentur* research, const char16_t* name) {
  CComPtr<IZavSuchvorlageAgentur> agency = session.AgencyTemplate(research, name);
  ASSERT_TRUE(agency);
  CComPtr<IZavSuchvorlage> suchvorlage(agency.get());
  CComPtr<IZavSuchvorlageInfo> info;
  ASSERT_EQ(suchvorlage->get_m_Info(&info), S_OK);
  info->put_m_Name(CComBSTR(CString(name)));
  CComPtr<IZavAlarmfilter> alarm;
  ASSERT_EQ(suchvorlage->MakeAlarmfilter(&alarm), S_OK);
  alarm->put_m_Aktiv(1);
  suchvorlage->putref_m_Alarmfilter(alarm);
  ErrorLevel level = Abort;
  ASSERT_EQ(suchvorlage->Save(0, &level), S_OK);
  ASSERT_EQ(level, None);
}

int RowOf(CSVAlarmListCtrl& list, const QString& name) {
  for (int row = 0; row < list.GetItemCount(); ++row)
    if (list.GetItemText(row).trimmed() == name) return row;
  return -1;
}

TEST(AlarmWatchDel, AnAlarmThatStillMailsOrTextsIsDeactivatedAnyOtherRemoved) {
  EXPECT_EQ(alarms::DeactivatedStatus(true, false), 'D');
  EXPECT_EQ(alarms::DeactivatedStatus(false, true), 'D');
  EXPECT_EQ(alarms::DeactivatedStatus(true, true), 'D');
  EXPECT_EQ(alarms::DeactivatedStatus(false, false), 'N');
}

TEST(AlarmWatchDel, TheUntickedTemplatesAlarmsAreSwitchedOffOnTheServerAndTheTickedOnesStay) {
  std::unique_ptr<CServerSession> session = CServerSession::Start();
  ASSERT_TRUE(session->SignedIn());
  IZavConnection* connection = session->Connection();
  {
    CDlgAlarmWatchDel empty(connection, QString());
    EXPECT_EQ(empty.List().GetItemCount(), 3) << "three groups and no entries";
    EXPECT_EQ(empty.ApplyUnticked(), 0);
  }
  CComPtr<IZavRecherche> research = alarms::AlarmResearch(connection, AFTAgentur, QString());
  CComPtr<IZavRechercheAgentur> agency;
  ASSERT_EQ(research->QueryInterface(iid_of<IZavRechercheAgentur>(), reinterpret_cast<void**>(&agency)), S_OK);
  SaveAlarm(*session, agency, u"Wetter");
  SaveAlarm(*session, agency, u"Sport");
  SaveAlarm(*session, agency, u"Börse");
  ASSERT_EQ(session->ActiveAlarmNames().size(), 3u);

  CDlgAlarmWatchDel dialog(connection, QString());
  CSVAlarmListCtrl& list = dialog.List();
  ASSERT_EQ(list.GetItemCount(), 6);
  const int wetter = RowOf(list, u"Wetter"_qs), sport = RowOf(list, u"Sport"_qs), boerse = RowOf(list, u"Börse"_qs);
  ASSERT_GE(wetter, 0);
  ASSERT_GE(sport, 0);
  ASSERT_GE(boerse, 0);
  EXPECT_FALSE(list.IsCheckable(0)) << "a group row has no check box";
  list.SetCheck(0, true);
  EXPECT_FALSE(list.GetCheck(0)) << "a group row is never ticked";
  EXPECT_TRUE(list.GetCheck(wetter) && list.GetCheck(sport) && list.GetCheck(boerse)) << "all start ticked";
  list.SetCheck(wetter, false);
  list.SetCheck(sport, false);
  dialog.show();
  zuitest::saveArtefact(dialog.grab().toImage(), u"alarm-deactivation-dialog"_qs);
  {
    // A group row is grey text and nothing else: no check box (a filled
    // patch of one colour that is not the row's background, which thin
    // anti-aliased letters never make), and its text begins at the left edge.
    const QImage group = list.viewport()->grab(list.visualItemRect(list.item(0))).toImage();
    const QRgb background = group.pixel(group.width() - 1, 0);
    int darkest = 255, firstInk = group.width();
    bool patch = false;
    for (int y = 0; y < group.height(); ++y)
      for (int x = 0; x < group.width(); ++x) {
        const QColor c = group.pixelColor(x, y);
        const int v = std::min({c.red(), c.green(), c.blue()});
        darkest = std::min(darkest, v);
        if (group.pixel(x, y) != background) firstInk = std::min(firstInk, x);
        if (group.pixel(x, y) == background || x + 5 > group.width() || y + 5 > group.height()) continue;
        bool same = true;
        for (int dy = 0; dy < 5 && same; ++dy)
          for (int dx = 0; dx < 5 && same; ++dx) same = group.pixel(x + dx, y + dy) == group.pixel(x, y);
        patch = patch || same;
      }
    EXPECT_FALSE(patch) << "no check box";
    EXPECT_GE(darkest, 0xA0) << "only grey text";
    EXPECT_LT(darkest, 0xF0) << "the group's name is drawn";
    EXPECT_LT(firstInk, 4) << "no room kept for a check box";
  }
  EXPECT_EQ(dialog.ApplyUnticked(), 2);
  EXPECT_EQ(session->ActiveAlarmNames(), (std::vector<std::string>{"Börse"}));

  auto statusOf = [&](const QString& name) {
    LONG count = 0;
    research->get_m_NrOfSuchvorlagen(&count);
    for (LONG i = 0; i < count; ++i) {
      CComPtr<IZavSuchvorlage> suchvorlage;
      research->get_m_Suchvorlage(i, &suchvorlage);
      if (suchvorlage && alarms::TemplateName(suchvorlage) == name) return alarms::AlarmStatus(suchvorlage);
    }
    return '?';
  };
  EXPECT_NE(statusOf(u"Sport"_qs), 'A');
  EXPECT_EQ(statusOf(u"Börse"_qs), 'A') << "a ticked entry is never changed";

  // The popup menu's deactivation: every active template of exactly that name.
  EXPECT_EQ(alarms::DeactivateAlarmsNamed(research, u"börse"_qs), 0) << "names compare exactly";
  EXPECT_EQ(alarms::DeactivateAlarmsNamed(research, u"Börse"_qs), 1);
  EXPECT_TRUE(session->ActiveAlarmNames().empty());
}

} // namespace
