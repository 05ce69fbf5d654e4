// The help of a control dialog and the help of a program pane end in the
// same place: the application's help behind IAppServices, with the same
// trace line in the application's log when [DEBUG] HELP is set.
#include "AppTestSupport.h"
#include "Controls/common/ControlServices.h"
#include "Controls/dialogs/ServiceDialogs.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FrameServices.h"
#include "FrameSupport/ZavPropertySheet.h"
#include "app/bridges/ServiceBridges.h"
#include "app/settings/ParameterStore.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

namespace {

// Stands at the end of both help routes and keeps the contexts and log lines in the order they
// arrive.
class HelpApp : public CDefaultAppServices {
 public:
  std::vector<int> contexts;
  QStringList logged;
  void ShowHelpContext(int context) override { contexts.push_back(context); }
  void TimestampLog(const QString& line) override { logged << line; }
};

class HelpRouteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.SetSecretStore(&secrets);
    store.Open(u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60");
    SetAppServices(&app);
    SetFrameServices(&frames);
    SetControlServices(&controls);
  }
  void TearDown() override {
    // The three registrations point at fixture members, so they are taken back before those
    // members are destroyed, in the reverse order of SetUp.
    SetControlServices(nullptr);
    SetFrameServices(nullptr);
    SetAppServices(nullptr);
  }

  apptest::AppHome home;
  apptest::MemorySecretStore secrets;
  // Declared ahead of frames and controls, which are constructed from it, so it also outlives
  // them.
  CParameterStore store;
  HelpApp app;
  CAppFrameServices frames{store, QStringLiteral("ZAV")};
  CAppControlServices controls{store};
};

constexpr int kEMailAddressHelp = 135170;
constexpr int kGeneralOptionsHelp = 135182;

TEST_F(HelpRouteTest, AControlsHelpAndAPanesHelpReachTheApplicationsHelp) {
  CEMailAddressWnd control;
  zuitest::pressKey(&control, Qt::Key_F1);
  CZavPropertySheet pane(396);
  pane.OnHelpCommand();
  // The control was asked first and the pane second, and the order counts in the comparison. The
  // pane built with 396 asks for context 135182.
  EXPECT_EQ(app.contexts, (std::vector<int>{kEMailAddressHelp, kGeneralOptionsHelp}));
  EXPECT_TRUE(app.logged.isEmpty());
}

TEST_F(HelpRouteTest, WithTheHelpSwitchBothTraceTheCallToTheApplicationsLog) {
  home.WriteIni("[DEBUG]\nHELP=1\n");
  zuitest::ScriptedMessageBoxes boxes;
  // Each route shows one message box while the switch is on, so two answers are queued before the
  // calls.
  boxes.answer(IDOK);
  boxes.answer(IDOK);
  CEMailAddressWnd control;
  zuitest::pressKey(&control, Qt::Key_F1);
  CZavPropertySheet pane(396);
  pane.OnHelpCommand();
  // The traced number is the context itself in decimal and hexadecimal: 135170 is 0x21002.
  EXPECT_EQ(app.logged, (QStringList{QStringLiteral("HtmlHelp 15 (0xf), 135170 (0x21002)\n"),
                                     QStringLiteral("HtmlHelp 15 (0xf), 135182 (0x2100e)\n")}));
  EXPECT_EQ(boxes.shown().size(), 2u);
  // Tracing comes on top of the help and does not replace it: both contexts still arrive.
  EXPECT_EQ(app.contexts, (std::vector<int>{kEMailAddressHelp, kGeneralOptionsHelp}));
}

} // namespace
