// The order form of the running program on a virtual display: a story whose
// recording the user may not hear in full shows it in the attachment strip;
// a click opens the order form with its notice instead of the file, and Send
// with the fields empty warns and keeps the form. The screens are saved.
#include "DesktopFixture.h"
#include "PaneLayoutCheck.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/store/DemoTemplates.h"
#include "../../server/ServerTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace programtest {
namespace {

class OrderDesktopTest : public CDesktopFixture {
 protected:
  zavtest::CTestServer server{false, [](zav::server::ServerOptions& options) { options.demoStories = true; }};
};

TEST_F(OrderDesktopTest, ARecordingNotHeardInFullOpensTheOrderFormWhichWarnsOfAnEmptyField) {
  zav::server::StoreEmail(server.Core(), "demo", "demo@example.org");
  // The template the search center loads searches the whole archive.
  ASSERT_GT(zav::server::SeedDemoTemplates(*server.Core().Templates(), "demo"), 0u);
  WriteServerIni(server.Server().MainPort());
  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  SearchFromCenter("Konzertmitschnitt");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Hit list of type 0 shows") != std::string::npos; }))
      << anna.Log();
  display.Xdotool("windowfocus --sync " + window);
  // The hit shows by itself, its recording in the attachment strip.
  std::optional<ScreenRect> recording;
  ASSERT_TRUE(zav->WaitFor([&] { return (recording = AskWidgetGeometry(anna, "item attachmentStrip audio")).has_value(); }))
      << anna.Log();
  ASSERT_TRUE(Settled("order-probe.png"));
  display.Xdotool("mousemove " + std::to_string(recording->x + recording->width / 2) + " " +
                  std::to_string(recording->y + recording->height / 2) + " click 1");
  const std::string form = Dialog("Online-Bestellformular|Online order form");
  ASSERT_FALSE(form.empty()) << "no order form\n" << anna.Log();
  window = form;
  ASSERT_TRUE(Settled("order-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("order-form.png")));

  const std::set<std::string> withForm = ShownWindows(display, ".*");
  KeyTo(form, "Return"); // Send, the default button, with nothing filled in
  const std::string warning = NewDialog(".*", withForm);
  ASSERT_FALSE(warning.empty()) << "Send with empty fields warned of nothing\n" << display.State();
  ASSERT_TRUE(display.Screenshot(Artefact("order-form-warning.png")));
  EXPECT_TRUE(server.Core().OrdersOf("demo").empty()) << "nothing is sent while a field is missing";
  KeyTo(warning, "Return");
  ASSERT_TRUE(zav->WaitFor([&] { return ShownWindows(display, ".*").count(warning) == 0; })) << display.State();
  EXPECT_EQ(ShownWindows(display, ".*").count(form), 1u) << "the form stays for the field to be filled";
  KeyTo(form, "Escape");
  ASSERT_TRUE(zav->WaitFor([&] { return ZavWindows(display) == 1; })) << display.State();
}

} // namespace
} // namespace programtest
