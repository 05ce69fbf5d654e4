// The mail-client back-end has nothing to offer on this system: every
// question is answered "none", selections are refused, and the settings
// dialog says why instead of showing empty choices; the back-end's own
// settings, set in the INI, are reported as having no effect.
#include "app/AppTestSupport.h"

#include "Mail/DlgNevoEMailSettings.h"
#include "Mail/ZavMapi.h"
#include "app/startup/ZavApp.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

TEST(MapiStandInTest, AnswersNotAvailableAndRefusesSelections) {
  apptest::AppHome home;
  CZavMapi mapi;
  int defaultProfile = 7, currentStore = 7;
  EXPECT_TRUE(mapi.GetProfileNames(defaultProfile).isEmpty());
  EXPECT_EQ(defaultProfile, -1);
  EXPECT_TRUE(mapi.GetMessageStores(currentStore).isEmpty());
  EXPECT_EQ(currentStore, -1);
  EXPECT_EQ(mapi.SetMessageStore(0), -1);
  EXPECT_EQ(mapi.SelectedStore(), -1);
  EXPECT_FALSE(mapi.SetMessageStore(u"Postfach"_qs));
  EXPECT_FALSE(mapi.IsInitialized());
  EXPECT_FALSE(mapi.IsMAPIDllInitialized());
  EXPECT_TRUE(CZavMapi::NotAvailableText().contains(u"MAPI"_qs));
}

TEST(MapiStandInTest, OnlyTheSettingsThatAreSetAreNamedAsIneffective) {
  apptest::AppHome home;
  EXPECT_TRUE(IneffectiveMailSettingsSet().isEmpty());
  home.WriteIni("[NEVO]\nMAPI_EXTERN=0\nUSEMAPI=1\n[USERTYPE]\nTASK_SCHED_ZAV_SYNC=1\nTASK_SCHED_PRINTING=1\n");
  EXPECT_EQ(IneffectiveMailSettingsSet(),
            QStringList({u"[NEVO] MAPI_EXTERN"_qs, u"[USERTYPE] TASK_SCHED_ZAV_SYNC"_qs}));
}

TEST(MapiStandInTest, TheMailSettingsSayWhyThereAreNoProfilesOrStores) {
  apptest::AppHome home;
  CZavApp app;
  app.OpenSettingsRoot();
  CDlgNevoEMailSettings dialog;
  ASSERT_NE(dialog.MapiStateLabel(), nullptr);
  EXPECT_EQ(dialog.MapiStateLabel()->text(), CZavMapi::NotAvailableText());
  EXPECT_FALSE(dialog.MapiStateLabel()->text().isEmpty());
}

} // namespace
